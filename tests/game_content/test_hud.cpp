// The HUD of the game scene on screens of every common shape: each control on
// screen, none over another, the stick where a left thumb and the automation
// put it.
#include "app/diagnostics.h"
#include "engine/ui/rect_transform.h"
#include "game_scene.h"

using test::GameScene;

namespace {

// Every control and read-out of the HUD; none may cover another.
const char* const kControls[] = {
    "Canvas/HUD/Controls/Fire",          "Canvas/HUD/Controls/Aim",         "Canvas/HUD/Controls/Melee",
    "Canvas/HUD/Controls/Reload",        "Canvas/HUD/Controls/Crouch",      "Canvas/HUD/Controls/Switch",
    "Canvas/HUD/Controls/Move_Stick",    "Canvas/HUD/Controls/Jump",        "Canvas/HUD/Controls/Grenade",
    "Canvas/HUD/Controls/Medkit",        "Canvas/HUD/Controls/Pause",       "Canvas/HUD/Stats/Health",
    "Canvas/HUD/Stats/Health/Bar",       "Canvas/HUD/Stats/Health/Value",   "Canvas/HUD/Stats/Ammo",
    "Canvas/HUD/Stats/Grenades",         "Canvas/HUD/Stats/Grenades/Value", "Canvas/HUD/Stats/Crosshair",
};

bool overlap(const engine::ScreenRect& a, const engine::ScreenRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// At both ends of the HUD sizes the menu offers, and in between.
TEST(GameHud, EveryControlIsOnScreenAndClearOfTheOthersAtEveryAspect) {
  for (const float hud_scale : {1.0f, 0.8f, 1.1f}) {
    SCOPED_TRACE("HUD_Scale " + std::to_string(hud_scale));
    GameScene scene(0, [&](engine::Prefs& prefs) { prefs.set_float(keys::HUD_Scale, hud_scale); });
    struct Size {
        int w, h;
    };
    // 16:9, a small old phone, 4:3 tablet, a tall 20:9 phone, a large 2:1 one, a 21:9 one.
    for (const Size s : {Size{1280, 720}, Size{800, 480}, Size{1024, 768}, Size{2400, 1080}, Size{2960, 1440},
                         Size{2520, 1080}}) {
        scene.world.extension<engine::Screen>().set_size(s.w, s.h);
        scene.driver.step();
        const std::string at = std::to_string(s.w) + "x" + std::to_string(s.h);
        std::vector<engine::ScreenRect> rects;
        for (const char* path : kControls) {
            const engine::ScreenRect r = engine::screen_rect(scene.at(path));
            EXPECT_GE(r.min.x, 0) << path << " at " << at;
            EXPECT_GE(r.min.y, 0) << path << " at " << at;
            EXPECT_LE(r.max.x, s.w) << path << " at " << at;
            EXPECT_LE(r.max.y, s.h) << path << " at " << at;
            for (size_t i = 0; i < rects.size(); ++i) {
                EXPECT_FALSE(overlap(r, rects[i])) << path << " overlaps " << kControls[i] << " at " << at;
            }
            rects.push_back(r);
        }
        // The stick's handle sits where the automation's stick finger lands.
        const engine::ScreenRect handle =
            engine::screen_rect(scene.at("Canvas/HUD/Controls/Move_Stick/Handle"));
        EXPECT_TRUE(handle.contains({s.w * 0.15f, s.h * 0.25f})) << at;
    }
  }
}

// The frame-rate overlay of a windowed run (F3) is read while playing: it covers no control or
// read-out, at any screen shape or HUD size.
TEST(GameHud, TheFrameRateOverlayCoversNothingOfTheHud) {
  for (const float hud_scale : {1.0f, 0.8f, 1.1f}) {
    SCOPED_TRACE("HUD_Scale " + std::to_string(hud_scale));
    GameScene scene(0, [&](engine::Prefs& prefs) { prefs.set_float(keys::HUD_Scale, hud_scale); });
    app::Diagnostics overlay(scene.world);
    overlay.toggle();
    for (const auto& [w, h] : {std::pair{1280, 720}, {800, 480}, {1024, 768}, {2400, 1080}, {2960, 1440}, {2520, 1080}}) {
        scene.world.extension<engine::Screen>().set_size(w, h);
        scene.driver.step();
        const engine::ScreenRect label = engine::screen_rect(scene.at("(diagnostics)/Label"));
        const std::string at = std::to_string(w) + "x" + std::to_string(h);
        EXPECT_GE(label.min.x, 0) << at;
        EXPECT_LE(label.max.x, w) << at;
        for (const char* path : kControls) {
            EXPECT_FALSE(overlap(label, engine::screen_rect(scene.at(path)))) << "covers " << path << " at " << at;
        }
    }
  }
}

}  // namespace
