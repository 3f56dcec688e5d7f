#pragma once
// The real menu scene from the content folder in a headless world whose sound is
// mixed by the frame clock, so clicks and music can be heard (counted) in tests.
// Controls are tapped by path through the event system, as a finger would.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/registration.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/content/content.h"
#include "engine/core/headless.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "game/frontend/main_menu.h"
#include "game/mission/keys.h"

namespace test {

inline const char* const kPanels[] = {"Canvas/Exit_Panel",  "Canvas/Main_Panel",     "Canvas/Mission_Panel",
                                      "Canvas/Level_Panel", "Canvas/Settings_Panel", "Canvas/Weapons_Panel"};

struct MenuScene {
    engine::Prefs prefs{engine::Prefs::kInMemory};
    engine::World world;
    engine::HeadlessDriver driver{world};

    // `before` writes the saved state the menu opens on (nothing: a fresh installation).
    explicit MenuScene(const std::function<void(engine::Prefs&)>& before = {}) {
        engine::AudioDevice::set_shared(
            std::make_shared<engine::AudioDevice>(engine::AudioDevice::Options::loopback()));
        world.set_prefs(&prefs);
        if (before) before(prefs);
        world.extension<engine::Screen>().set_size(1280, 720);
        engine::Content& content = engine::Content::of(world);
        app::register_everything(content.assets());
        content.set_root(app::find_content_root());
        // As a headless run does: a scene switch comes at the same frame every time.
        content.scenes().set_wait_for_reading(true);
        content.scenes().load_scene_now(0);
        driver.step();
    }

    engine::GameObject& at(const std::string& path) {
        engine::GameObject* o = world.find_path(path);
        if (!o) throw std::runtime_error("no object at " + path);
        return *o;
    }
    bool shown(const std::string& path) { return at(path).active_in_hierarchy(); }
    Main& main() { return *at("Menu").get_component<Main>(); }
    engine::AudioSource& source() { return *at("Menu").get_component<engine::AudioSource>(); }
    engine::Button& button(const std::string& path) { return *at(path).get_component<engine::Button>(); }
    const std::string& text(const std::string& path) { return at(path).get_component<engine::Text>()->text; }

    // A tap on the control at `path`, then one frame.
    void tap(const std::string& path) {
        engine::ControlResult result = engine::EventSystem::of(world).click(path);
        if (!result) throw std::runtime_error("tap " + path + ": " + result.message);
        driver.step();
    }
    // Escape on desktop, the back key on Android: one press and release.
    void back_key() {
        engine::Input& input = engine::Input::of(world);
        input.inject_button("Back", true);
        driver.step();
        input.inject_button("Back", false);
        driver.step();
    }
    // Which of the six panels show, by index.
    std::vector<int> shown_panels() {
        std::vector<int> out;
        for (int i = 0; i < 6; ++i) {
            if (shown(kPanels[i])) out.push_back(i);
        }
        return out;
    }
};

}  // namespace test
