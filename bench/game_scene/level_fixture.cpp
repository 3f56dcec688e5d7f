/*
 * Sets up a level of the real game as one large fight for benchmarks to step through. The
 * constructor works in a fixed order: preferences and content before the scene loads, then the
 * waves, then the alerts, then a warm-up through step(). After that the caller drives the frames
 * with step(), which tops up the player, and calls keep_fighting() to refill soldiers and
 * ammunition, as step() does not do so itself. The remaining methods only count.
 */
#include "bench/game_scene/level_fixture.h"

#include "app/nav_cache.h"
#include "app/registration.h"
#include "engine/audio/audio_device.h"
#include "engine/content/content.h"
#include "engine/core/screen.h"
#include "game/enemies/enemy_controller.h"
#include "game/mission/game_controller.h"
#include "game/mission/keys.h"
#include "game/player/playercontroller.h"
#include "game/player/ui_controller.h"
#include "game/player/weaponselector.h"
#include "game/player/weapons/generic_shooter.h"

namespace bench {

LevelFixture::LevelFixture(int index, const char* weapon) {
    engine::AudioDevice::set_shared(std::make_shared<engine::AudioDevice>(engine::AudioDevice::Options::silent()));
    prefs.set_int(keys::L_No, index);
    if (weapon) prefs.set_string(keys::Status(weapon), keys::Equipped);
    world.set_prefs(&prefs);
    world.extension<engine::Screen>().set_size(1280, 720);
    engine::Content& content = engine::Content::of(world);
    app::register_everything(content.assets());
    content.set_root(app::find_content_root());
    app::configure_nav_cache(world, SHOOTER_BENCH_NAV_CACHE);  // the benchmarks' own folder
    content.scenes().load_scene_now(1);
    world.step(kFrame);

    // The waves as the mission controller releases them, then everyone alerted.
    Game_Controller& mission = *Game_Controller::Instance;
    // The level index also selects this entry, and at() throws if it is out of range.
    const auto& waves = mission.Levels_Info.at(static_cast<size_t>(index)).Waves_Count;
    for (size_t w = 0; w < waves.size(); ++w) {
        // WC counts from one here: the first wave is released with WC = 1.
        mission.WC = static_cast<int>(w) + 1;
        mission.Call_Next_Wave();
    }
    world.visit_active([&](engine::GameObject& o) {
        if (auto* s = o.get_component<Enemy_Controller>()) {
            s->Active_Enemy();
            ++soldiers;
        }
    });
    for (int i = 0; i < 120; ++i) step();
}

void LevelFixture::step() {
    // Restored before the frame, so damage cannot add up from one frame to the next.
    playercontroller::Instance->hitpoints = 100;
    world.step(kFrame);
}

void LevelFixture::keep_fighting() {
    world.visit_active([&](engine::GameObject& o) {
        if (auto* s = o.get_component<Enemy_Controller>(); s && !s->Death) s->E_Health = 1000;
        if (auto* gun = o.get_component<genericShooter>()) gun->ammo = 1000;
    });
    if (UI_Controller* hud = UI_Controller::Instance.get()) hud->Fire = true;
}

size_t LevelFixture::objects() const {
    size_t n = 0;
    // A lambda cannot name itself, so it is passed in as self to recurse. Unlike visit_active,
    // this walk does not test whether an object is active.
    auto count = [&](const engine::GameObject& o, auto& self) -> void {
        ++n;
        for (const auto& c : o.children()) self(*c, self);
    };
    for (const auto& root : world.roots()) count(*root, count);
    return n;
}

int LevelFixture::alerted() const {
    int n = 0;
    world.visit_active([&](engine::GameObject& o) {
        if (auto* s = o.get_component<Enemy_Controller>(); s && s->Alert && !s->Death) ++n;
    });
    return n;
}

}  // namespace bench
