// Where sounds are heard from (the listener on the camera, sources following
// their objects, sounds at points) and the world-wide pause, read from the
// loopback device's mixed output.
#include <gtest/gtest.h>

#include "audio_fixture.h"

using engine::AudioListener;
using engine::AudioSource;
using engine::SoundSpace;
using engine::Vec3;
using test::channel_rms;
using test::kFrame;
using test::tone;

namespace {

// Adds a level meter to the loopback world. Measuring steps the world, so each call to listen()
// also moves the sounds on by 0.1 s.
class Spatial : public test::LoopbackWorld {
  protected:
    // Left and right levels of the next few frames.
    std::pair<float, float> listen() {
        // Each frame's mix is gathered before the next step. Six frames are 0.1 s, 44 periods of
        // the 440 Hz tone, so the level hardly depends on where in the wave the window begins.
        std::vector<float> mixed;
        for (int i = 0; i < 6; ++i) {
            world.step(kFrame);
            mixed.insert(mixed.end(), device->last_output().begin(), device->last_output().end());
        }
        return {channel_rms(mixed, 0), channel_rms(mixed, 1)};
    }
};

// One placing of source and listener, with the ear that should hear more of it.
struct SideCase {
    const char* name;
    Vec3 source;
    float listener_yaw;  // degrees about +Y; 0 faces +Z with +X on the right
    SoundSpace space;
    int louder;  // -1 left, 1 right, 0 the same in both
};
void PrintTo(const SideCase& c, std::ostream* os) {
    *os << c.name;
}

// Spatial is already a gtest fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class HeardFromTheSide : public Spatial, public ::testing::WithParamInterface<SideCase> {};

// Sets up a listener at the origin with the given yaw and a looping source at the given place,
// then compares the two channels.
TEST_P(HeardFromTheSide, PannedByWhereTheListenerFaces) {
    const SideCase& c = GetParam();
    auto& ears = world.create_object("camera");
    ears.add_component<AudioListener>();
    ears.transform().set_euler_angles({0, c.listener_yaw, 0});
    auto& source = make_source(tone(1.0f));
    source.space = c.space;
    source.loop = true;
    source.game_object().transform().set_position(c.source);
    source.play();
    // The frame in which the sound starts is stepped here and stays out of the measured levels.
    world.step(kFrame);

    const auto [left, right] = listen();
    // Silence would pass the centred cases below, since zero equals zero, so the test stops here
    // if nothing is heard.
    ASSERT_GT(left + right, 0.01f) << "something is heard";
    if (c.louder == 0) {
        // The tolerance grows with the level: at 0.1 in each ear the two may differ by 0.01.
        EXPECT_NEAR(left, right, 0.05f * (left + right));
    } else {
        // Picks the channels by the expected side, so one comparison serves left and right. Half
        // as much again is asked for, so a slight imbalance is not taken for panning.
        const float near_side = c.louder > 0 ? right : left;
        const float far_side = c.louder > 0 ? left : right;
        EXPECT_GT(near_side, 1.5f * far_side);
    }
}

// Yaw 90 turns the listener towards +X, which puts -Z on its right: a source at x = 5 is then
// straight ahead, and one at z = -5 is heard on the right.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeardFromTheSide,
    ::testing::Values(
        SideCase{"right_of_a_listener_facing_forward", {5, 0, 0}, 0, SoundSpace::Positional, 1},
        SideCase{"left_of_a_listener_facing_forward", {-5, 0, 0}, 0, SoundSpace::Positional, -1},
        SideCase{"turned_around_right_is_left", {5, 0, 0}, 180, SoundSpace::Positional, -1},
        SideCase{"facing_right_a_sound_ahead_is_centred", {5, 0, 0}, 90, SoundSpace::Positional, 0},
        SideCase{"facing_plus_x_minus_z_is_on_the_right", {0, 0, -5}, 90, SoundSpace::Positional, 1},
        SideCase{"flat_sources_ignore_place", {5, 0, 0}, 0, SoundSpace::Flat, 0}),
    [](const auto& info) { return info.param.name; });

// Moves the source, then the listener, then a parent of the source, and expects the louder side to
// change each time without play() being called again.
TEST_F(Spatial, SourcesAndListenerFollowTheirObjects) {
    auto& camera = world.create_object("camera");
    camera.add_component<AudioListener>();
    auto& source = make_source(tone(2.0f));
    source.space = SoundSpace::Positional;
    source.loop = true;
    auto& body = source.game_object();
    body.transform().set_position({-4, 0, 0});
    source.play();
    world.step(kFrame);
    auto [l1, r1] = listen();
    EXPECT_GT(l1, r1);

    body.transform().set_position({4, 0, 0});
    auto [l2, r2] = listen();
    EXPECT_GT(r2, l2) << "the source moved to the right";

    // The listener at x = 8 now has the source at x = 4 on its left, though the source has not
    // moved.
    camera.transform().set_position({8, 0, 0});
    auto [l3, r3] = listen();
    EXPECT_GT(l3, r3) << "the listener walked past it";

    // A source on a child follows its parent.
    auto& parent = world.create_object("tank");
    body.set_parent(&parent, false);
    // With a zero local position the source sits exactly on its parent, so moving the parent to x
    // = 16 puts it 8 units to the right of the listener.
    body.transform().set_local_position({0, 0, 0});
    parent.transform().set_position({16, 0, 0});
    auto [l4, r4] = listen();
    EXPECT_GT(r4, l4);
}

// The source is straight ahead in both measurements, first 2 and then 40 units away, so only
// distance changes. Both channels are summed, and the far level must be below a quarter of the
// near one.
TEST_F(Spatial, FartherIsQuieter) {
    world.create_object("camera").add_component<AudioListener>();
    auto& source = make_source(tone(2.0f));
    source.space = SoundSpace::Positional;
    source.loop = true;
    source.play();
    source.game_object().transform().set_position({0, 0, 2});
    world.step(kFrame);
    auto [ln, rn] = listen();
    source.game_object().transform().set_position({0, 0, 40});
    world.step(kFrame);
    auto [lf, rf] = listen();
    EXPECT_LT(lf + rf, 0.25f * (ln + rn));
}

// With two listeners enabled the later one is used. Disabling it hands over to the earlier one,
// and with none left the system reports null.
TEST_F(Spatial, LastEnabledListenerIsTheOneInUse) {
    auto& first = world.create_object("first").add_component<AudioListener>();
    auto& second = world.create_object("second").add_component<AudioListener>();
    EXPECT_EQ(audio().listener(), &second);
    second.set_enabled(false);
    EXPECT_EQ(audio().listener(), &first);
    world.destroy(first.game_object());
    // Destruction is given a frame to take effect before the listener is read.
    world.step(kFrame);
    EXPECT_EQ(audio().listener(), nullptr);
}

// A point sound belongs to no source in the scene, so the audio system has to hold it and give its
// voice back when it ends.
TEST_F(Spatial, SoundAtAPointIsHeardThereAndThenGivenBack) {
    world.create_object("camera").add_component<AudioListener>();
    engine::AudioSource::play_clip_at_point(world, tone(0.3f), {6, 0, 0}, 0.8f);
    EXPECT_EQ(audio().point_sound_count(), 1u);
    auto [l, r] = listen();
    EXPECT_GT(r, 1.5f * l);
    // listen() has already used 0.1 s, so this brings the total to about 0.4 s, past the end of
    // the 0.3 s clip.
    step_for(0.3f);
    EXPECT_EQ(audio().point_sound_count(), 0u);
    EXPECT_EQ(audio().voice_count(), 0u);

    // No frame is stepped between these calls, so no sound can end by itself; the count stays at
    // the limit only because the system enforces it.
    for (size_t i = 0; i < engine::AudioSystem::kMaxPointSounds + 5; ++i) {
        audio().play_clip_at_point(tone(1.0f), {0, 0, 1});
    }
    EXPECT_EQ(audio().point_sound_count(), engine::AudioSystem::kMaxPointSounds);
}

// --- The world-wide pause.

using WorldPause = test::LoopbackWorld;

// Compares a source that obeys the world pause with one that ignores it, from before the pause
// until after the resume.
TEST_F(WorldPause, HoldsEverySoundUntilResumedExceptThoseThatIgnoreIt) {
    auto& music = make_source(tone(1.0f), "music");
    auto& click = make_source(tone(1.0f), "click");
    click.ignore_pause = true;
    music.play();
    click.play();
    audio().play_clip_at_point(tone(1.0f), {0, 0, 0});
    step_for(0.2f);
    // The place to be held; it is compared again during the pause and serves as the starting point
    // after the resume.
    const float at = music.time();

    audio().set_paused(true);
    step_for(0.5f);
    EXPECT_FLOAT_EQ(music.time(), at) << "held";
    EXPECT_TRUE(music.is_playing()) << "a held sound still counts as playing";
    EXPECT_FALSE(music.is_paused());
    // The clip has played about 0.5 s more by now. At some 0.7 s it is still short of its 1 s end,
    // so its time is still moving and can be compared.
    EXPECT_GT(click.time(), at + 0.4f) << "ignores the pause";
    EXPECT_EQ(audio().point_sound_count(), 1u);

    // Started while paused: waits for the resume.
    auto& late = make_source(tone(0.5f), "late");
    // Accepted during the pause but kept at time 0, and not dropped: the last check sees it
    // running once the world resumes.
    late.play();
    step_for(0.2f);
    EXPECT_EQ(late.time(), 0);

    audio().set_paused(false);
    step_for(0.1f);
    EXPECT_NEAR(music.time(), at + 0.1f, 2 * kFrame);
    EXPECT_GT(late.time(), 0);
}

// The source's own pause and the world pause are separate states, and resuming the world lifts
// only its own.
TEST_F(WorldPause, ASourcePausedOnItsOwnStaysPausedOnResume) {
    auto& source = make_source(tone(1.0f));
    source.play();
    audio().set_paused(true);
    source.pause();
    audio().set_paused(false);
    EXPECT_TRUE(source.is_paused());
    EXPECT_FALSE(source.is_playing());
}

// Sounds run on the unscaled frame time: with the game's time stopped, 0.3 s of frames still moves
// the clip by 0.3 s.
TEST_F(WorldPause, TimeScaleZeroDoesNotPauseSound) {
    auto& source = make_source(tone(1.0f));
    source.play();
    world.set_time_scale(0);
    step_for(0.3f);
    EXPECT_NEAR(source.time(), 0.3f, 2 * kFrame);
}

TEST_F(WorldPause, MasterVolumeScalesTheMix) {
    auto& source = make_source(tone(2.0f));
    source.loop = true;
    source.play();
    // The level is read from the last frame after 0.1 s, here and again after the volume change,
    // so each reading is taken with the sound well under way.
    step_for(0.1f);
    const float full = channel_rms(device->last_output(), 0);
    audio().set_volume(0.25f);
    step_for(0.1f);
    const float quarter = channel_rms(device->last_output(), 0);
    // The ratio is compared, not the levels, so the result does not depend on how loud the tone
    // is.
    EXPECT_NEAR(quarter / full, 0.25f, 0.05f);
}

}  // namespace

// The app in the background: the device itself stops, every sound with it (also one that
// ignores the game's pause), and each goes on from where it was once the app is back.
TEST_F(WorldPause, ASuspendedDeviceIsSilentAndEverySoundGoesOnWhereItWas) {
    auto& music = make_source(tone(2.0f), "music");
    auto& click = make_source(tone(2.0f), "click");
    click.ignore_pause = true;
    music.play();
    click.play();
    step_for(0.2f);
    // The tone has to be audible first, or the silence checked below would prove nothing.
    ASSERT_GT(test::channel_rms(device->last_output(), 0), 0.01f);
    const float music_at = music.time();
    const float click_at = click.time();

    device->set_suspended(true);
    device->set_suspended(true);  // the phone's "will" and "did" both say so
    for (float t = 0; t < 0.5f; t += test::kFrame) {
        world.step(test::kFrame);
        // Exactly zero is expected, from the very first frame: a suspended device gives no fading
        // tail.
        EXPECT_EQ(test::channel_rms(device->last_output(), 0), 0.0f);
    }
    // World steps go on during the suspension, so unchanged times show that the sounds were held
    // and did not merely run unheard.
    EXPECT_NEAR(music.time(), music_at, 1e-3f);
    EXPECT_NEAR(click.time(), click_at, 1e-3f);

    // One call undoes the two above, so suspension is a switch and not a count.
    device->set_suspended(false);
    step_for(0.1f);
    EXPECT_GT(test::channel_rms(device->last_output(), 0), 0.01f);
    EXPECT_NEAR(music.time(), music_at + 0.1f, 2 * test::kFrame);
    EXPECT_TRUE(music.is_playing());
}
