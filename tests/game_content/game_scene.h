#pragma once
// The real game scene from the content folder, loaded into a headless world
// with a fresh preferences store, for tests that check what the level content
// promises: what loads, where things stand, what can be climbed, where the HUD is.
#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

#include "app/nav_cache.h"
#include "app/registration.h"
#include "engine/audio/audio_device.h"
#include "engine/content/content.h"
#include "engine/core/headless.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "game/enemies/enemy_controller.h"
#include "game/mission/game_controller.h"
#include "game/mission/keys.h"

namespace test {

// The level indexes whose content is in: their enemies, waves, cover and pickups.
inline const std::vector<int> kPopulatedLevels = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

// Warnings and errors logged while it lives: a scene that plays right logs neither.
class Complaints {
  public:
    Complaints() {
        id_ = engine::log::add_sink([this](engine::log::Level level, std::string_view text) {
            if (level != engine::log::Level::Info) lines_.emplace_back(text);
        });
    }
    ~Complaints() { engine::log::remove_sink(id_); }
    const std::vector<std::string>& lines() const { return lines_; }

  private:
    int id_ = 0;
    std::vector<std::string> lines_;
};

struct GameScene {
    engine::Prefs prefs{engine::Prefs::kInMemory};
    engine::World world;
    engine::HeadlessDriver driver{world};

    // Starts the game scene on level `index`, as the menu would after writing "L_No"; `saved`
    // writes whatever else the level should find saved as it starts.
    explicit GameScene(int index, const std::function<void(engine::Prefs&)>& saved = {}) {
        engine::AudioDevice::set_shared(
            std::make_shared<engine::AudioDevice>(engine::AudioDevice::Options::silent()));
        world.set_prefs(&prefs);
        prefs.set_int(keys::L_No, index);
        if (saved) saved(prefs);
        world.extension<engine::Screen>().set_size(1280, 720);
        engine::Content& content = engine::Content::of(world);
        app::register_everything(content.assets());
        content.set_root(app::find_content_root());
        app::configure_nav_cache(world);  // the tests' own folder, with the baked meshes installed
        content.scenes().load_scene_now(1);
    }

    engine::Content& content() { return engine::Content::of(world); }
    engine::GameObject& at(const std::string& path) {
        engine::GameObject* o = world.find_path(path);
        if (!o) throw std::runtime_error("no object at " + path);
        return *o;
    }
    Game_Controller& mission() { return *at("Game_Controller").get_component<Game_Controller>(); }
    // Every level switched off: no soldiers, the player moves alone.
    void without_levels() {
        for (const Level_Info& level : mission().Levels_Info) level.Level->set_active(false);
    }

    // Every soldier of a level's root, the released and the waiting ones.
    std::vector<Enemy_Controller*> soldiers_of(const std::string& level) {
        std::vector<Enemy_Controller*> out;
        for (size_t i = 0; i < at(level).child_count(); ++i) {
            if (auto* s = at(level).child(i).get_component<Enemy_Controller>()) out.push_back(s);
        }
        return out;
    }
};

}  // namespace test
