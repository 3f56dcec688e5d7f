// The menu's HUD settings as the HUD takes them at a level's start: the size of the controls
// (clamped) and the colour of the enemy markers.
#include <gtest/gtest.h>

#include "engine/core/headless.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/services/off_screen_indicator.h"
#include "game/frontend/hud_settings.h"
#include "game/mission/keys.h"

namespace {

// Builds a small HUD per case in a fresh world, with in-memory preferences written first, and
// checks what Hud_Settings did to it. No frame is stepped: the results are read straight after the
// batch ends, so the settings must be applied by then.
TEST(HudSettings, ControlsTakeTheSavedSizeAndMarkersTheSafeColour) {
    struct Case {
        float scale;      // < 0: never saved
        int colour_safe;  // < 0: never saved
        float applied;
        bool safe;
    };
    // Sizes inside 0.8 to 1.1 pass unchanged; 3 comes out as 1.1 and 0.1 as 0.8. With nothing
    // saved the scale is 1 and the markers are not recoloured.
    const Case cases[] = {{-1, -1, 1, false}, {1.05f, 0, 1.05f, false}, {0.9f, 1, 0.9f, true},
                          {3, 1, 1.1f, true}, {0.1f, -1, 0.8f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " colour-safe " << c.colour_safe);
        // Declared before the world that keeps its address, so it is destroyed after it.
        engine::Prefs prefs(engine::Prefs::kInMemory);
        if (c.scale >= 0) prefs.set_float(keys::HUD_Scale, c.scale);
        if (c.colour_safe >= 0) prefs.set_int(keys::Colour_Safe, c.colour_safe);
        engine::World world;
        world.set_prefs(&prefs);
        // Groups and Markers are filled in before the batch ends, because the component needs them
        // when it applies the settings.
        world.begin_batch();
        engine::GameObject& hud = world.create_object("HUD");
        engine::GameObject& controls = world.create_object("Controls", &hud);
        engine::GameObject& fire = world.create_object("Fire", &controls);
        engine::GameObject& stick = world.create_object("Stick", &controls);
        engine::GameObject& other = world.create_object("Other", &hud);
        auto& markers = world.create_object("Indicators", &hud).add_component<engine::OffScreenIndicator>();
        const engine::Color red{1, 0.25f, 0.18f, 0.9f};
        // Two styles, so recolouring only the first would fail.
        markers.styles.resize(2);
        for (auto& style : markers.styles) style.color = red;
        auto& settings = hud.add_component<Hud_Settings>();
        settings.Groups = {&controls};
        settings.Markers = &markers;
        world.end_batch();
        for (engine::GameObject* o : {&fire, &stick}) {
            EXPECT_FLOAT_EQ(o->transform().local_scale().x, c.applied) << o->name();
            EXPECT_FLOAT_EQ(o->transform().local_scale().y, c.applied) << o->name();
        }
        EXPECT_FLOAT_EQ(other.transform().local_scale().x, 1) << "only the groups' children";
        // When safe is false this only requires a colour different from Safe_Colour, not that red
        // was kept.
        for (const auto& style : markers.styles) EXPECT_EQ(style.color == settings.Safe_Colour, c.safe);
    }
}

}  // namespace
