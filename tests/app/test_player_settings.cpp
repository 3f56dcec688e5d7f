// The saved settings the app applies itself: the frame-rate cap with the battery
// saver, and the master volume.
#include <gtest/gtest.h>

#include "app/player_settings.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "game/mission/keys.h"

namespace {

TEST(PlayerSettings, FrameCapFollowsTheSavedCapAndTheBatterySaver) {
    struct Case {
        int cap;    // -1: never saved
        int saver;  // -1: never saved
        bool battery;
        int expected;
    };
    // With nothing saved the cap is 60, and a negative cap counts as 0. The saver needs both the
    // setting and battery power, and then gives 30 even for a cap of 0, where a plain minimum
    // would give 0.
    const Case cases[] = {
        {-1, -1, false, 60}, {30, -1, false, 30}, {0, -1, false, 0}, {-1, -1, true, 60},  // saver off by default
        {60, 1, true, 30},   {0, 1, true, 30},    {30, 1, true, 30}, {60, 1, false, 60},  // only on battery
        {-5, -1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cap " << c.cap << " saver " << c.saver << " battery " << c.battery);
        // A new store for each case, so that "never saved" holds and the defaults are really
        // tested.
        engine::Prefs prefs(engine::Prefs::kInMemory);
        if (c.cap != -1) prefs.set_int(keys::Frame_Cap, c.cap);
        if (c.saver != -1) prefs.set_int(keys::Battery_Saver, c.saver);
        EXPECT_EQ(app::frame_cap(prefs, c.battery), c.expected);
    }
}

TEST(PlayerSettings, MasterVolumeGoesToTheWorldsSoundWithinRange) {
    engine::Prefs prefs(engine::Prefs::kInMemory);
    engine::World world;
    app::apply_master_volume(prefs, world);
    // Nothing has been saved yet, so this is the default, full volume.
    EXPECT_FLOAT_EQ(world.extension<engine::AudioSystem>().volume(), 1);
    // Values are clamped to 0 to 1: 1.7 becomes 1 and -1 becomes 0, while 0.3 passes unchanged.
    for (const auto& [saved, applied] : {std::pair{0.3f, 0.3f}, std::pair{1.7f, 1.0f}, std::pair{-1.0f, 0.0f}}) {
        prefs.set_float(keys::Master_Volume, saved);
        app::apply_master_volume(prefs, world);
        EXPECT_FLOAT_EQ(world.extension<engine::AudioSystem>().volume(), applied) << saved;
    }
}

}  // namespace
