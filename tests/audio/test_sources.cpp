// Audio sources through OpenAL Soft: the state they set on the null device,
// and how long they sound on the loopback device stepped by game frames.
#include <gtest/gtest.h>

#include "audio_fixture.h"
#include "engine/core/log.h"

using engine::AudioDevice;
using engine::AudioSource;
using engine::AudioSystem;
using test::al_float;
using test::al_int;
using test::kFrame;
using test::tone;

namespace {

// --- The null device (ALSOFT_DRIVERS=null): what play() hands to OpenAL.

struct PlayCase {
    // One row sets the fields on the source and gives the values OpenAL should then report, which
    // differ from them where the source clamps.
    const char* name;
    bool loop;
    float pitch, volume;
    float expect_pitch, expect_gain;
};
// Found by gtest through the type's namespace, so a failing case is printed by its name and not as
// raw bytes.
void PrintTo(const PlayCase& c, std::ostream* os) {
    *os << c.name;
}

class NullDevicePlay : public ::testing::TestWithParam<PlayCase> {};

// Runs one source through play, a field change and stop, reading the state back from OpenAL itself
// and not from the component's fields.
TEST_P(NullDevicePlay, SetsStateOfTheOpenAlSource) {
    const PlayCase& c = GetParam();
    engine::World world;
    auto& audio = world.extension<AudioSystem>();
    audio.use_device(std::make_shared<AudioDevice>());
    ASSERT_TRUE(audio.device().available()) << "the null driver should give a device";

    auto& source = world.create_object("gun").add_component<AudioSource>();
    source.clip = tone(2.0f);
    source.loop = c.loop;
    source.pitch = c.pitch;
    source.volume = c.volume;
    source.play();

    ASSERT_NE(source.al_source(), 0u);
    // OpenAL calls act on the current context, so this device's context must be current before its
    // sources are queried.
    audio.device().make_current();
    EXPECT_EQ(al_int(source.al_source(), AL_SOURCE_STATE), AL_PLAYING);
    EXPECT_EQ(al_int(source.al_source(), AL_LOOPING), c.loop ? AL_TRUE : AL_FALSE);
    EXPECT_FLOAT_EQ(al_float(source.al_source(), AL_PITCH), c.expect_pitch);
    EXPECT_FLOAT_EQ(al_float(source.al_source(), AL_GAIN), c.expect_gain);
    EXPECT_TRUE(source.is_playing());

    // Fields changed while playing reach OpenAL with the next frame.
    source.pitch = 1.5f;
    world.step(kFrame);
    audio.device().make_current();
    EXPECT_FLOAT_EQ(al_float(source.al_source(), AL_PITCH), 1.5f);

    source.stop();
    EXPECT_FALSE(source.is_playing());
    // Checked with no frame in between: stop gives the voice back at once.
    EXPECT_EQ(audio.voice_count(), 0u);
}

// The last two rows go past both ends: pitch -1 and 10 land on the lowest and highest pitch
// allowed, and volume 3 lands on a gain of 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, NullDevicePlay,
    ::testing::Values(PlayCase{"plain", false, 1, 1, 1, 1},
                      PlayCase{"looped_low_and_quiet", true, 0.9f, 0.5f, 0.9f, 0.5f},
                      PlayCase{"pitch_and_volume_clamped", false, -1, 3, AudioSource::kMinPitch, 1},
                      PlayCase{"pitch_above_range", true, 10, 0, AudioSource::kMaxPitch, 0}),
    [](const auto& info) { return info.param.name; });

// --- The loopback device: sounds last as long as their clip at their pitch.

using Sources = test::LoopbackWorld;

// Pitch changes the playing speed, so the half-second clip should be heard for 0.5 s, 0.25 s and 1
// s in turn.
TEST_F(Sources, ClipEndsAfterItsLengthOverPitch) {
    const auto clip = tone(0.5f);
    for (float pitch : {1.0f, 2.0f, 0.5f}) {
        auto& source = make_source(clip);
        source.pitch = pitch;
        source.play();
        const float heard = step_until([&] { return !source.is_playing(); }, 3);
        // Time only moves in whole frames, so the end can be seen no more exactly than that; two
        // frames are about 0.033 s.
        EXPECT_NEAR(heard, 0.5f / pitch, 2 * kFrame) << "pitch " << pitch;
        // The voice count is read one frame after the sound ended, which gives the audio update a
        // chance to collect the finished voice.
        world.step(kFrame);
        EXPECT_EQ(audio().voice_count(), 0u) << "an ended sound gives its OpenAL source back";
        world.destroy(source.game_object());
    }
}

// Four whole passes take 1.0 s, so after 1.1 s the source is about 0.1 s into its fifth; time()
// counts within the pass and not from the start.
TEST_F(Sources, LoopKeepsPlayingAndWraps) {
    auto& source = make_source(tone(0.25f));
    source.loop = true;
    source.play();
    step_for(1.1f);
    EXPECT_TRUE(source.is_playing());
    EXPECT_LT(source.time(), 0.25f);
    EXPECT_NEAR(source.time(), 0.1f, 2 * kFrame);  // 1.1 s into a 0.25 s loop

    // Turning the loop off lets the current pass finish.
    source.loop = false;
    // About 0.15 s of the pass is left at this point; one full pass is the upper bound, and a
    // source still looping would run into the 1 s limit.
    const float rest = step_until([&] { return !source.is_playing(); }, 1);
    EXPECT_LE(rest, 0.25f);
}

// Pausing at about 0.3 s has to leave 0.7 s to be heard, however long the pause lasts.
TEST_F(Sources, PauseHoldsThePlaceAndPlayResumes) {
    auto& source = make_source(tone(1.0f));
    source.play();
    step_for(0.3f);
    source.pause();
    // Read after the pause and before any further frame, so it is the exact place the source must
    // still report half a second later.
    const float at = source.time();
    EXPECT_FALSE(source.is_playing());
    EXPECT_TRUE(source.is_paused());
    step_for(0.5f);
    EXPECT_FLOAT_EQ(source.time(), at);

    source.play();
    EXPECT_TRUE(source.is_playing());
    EXPECT_NEAR(source.time(), at, 2 * kFrame);
    const float rest = step_until([&] { return !source.is_playing(); }, 2);
    EXPECT_NEAR(rest, 1.0f - at, 3 * kFrame);
}

// A second play() sends the clip back from 0.5 s to its start and still uses one voice, where a
// one-shot would have added another.
TEST_F(Sources, PlayWhilePlayingRestartsTheClip) {
    auto& source = make_source(tone(1.0f));
    source.play();
    step_for(0.5f);
    source.play();
    EXPECT_LT(source.time(), kFrame);
    EXPECT_EQ(audio().voice_count(), 1u);
}

TEST_F(Sources, OneShotsLayerOverTheClipAndStopEndsAll) {
    auto& source = make_source(tone(2.0f));
    source.loop = true;
    source.play();
    step_for(0.2f);
    // The clip is 2 s long and has played for only 0.2 s, so its time cannot have wrapped before
    // the comparison below.
    const float before = source.time();
    source.play_one_shot(tone(0.3f, 880, "shot"), 0.5f);
    EXPECT_EQ(source.one_shot_count(), 1u);
    EXPECT_GE(source.time(), before) << "a one-shot does not restart the clip";
    device->make_current();
    const ALuint clip_voice = source.al_source();
    EXPECT_EQ(al_int(clip_voice, AL_SOURCE_STATE), AL_PLAYING);

    // 0.4 s is longer than the 0.3 s shot, so its voice is finished and collected while the
    // looping clip goes on.
    step_for(0.4f);
    EXPECT_EQ(source.one_shot_count(), 0u) << "the ended one-shot is given back";
    EXPECT_TRUE(source.is_playing());

    // This one lasts 1 s and is still sounding when stop() is called, so a voice count of zero
    // shows that stop ends one-shots as well as the clip.
    source.play_one_shot(tone(1.0f, 660, "long"));
    source.stop();
    EXPECT_FALSE(source.is_playing());
    EXPECT_EQ(audio().voice_count(), 0u);
}

// The source has no clip, so its playing state here rests on the one-shots alone.
TEST_F(Sources, OneShotAloneCountsAsPlayingAndExtraOnesReplaceTheOldest) {
    auto& source = make_source({});
    const auto shot = tone(0.5f);
    source.play_one_shot(shot);
    EXPECT_TRUE(source.is_playing()) << "game code waits for a source to fall idle before its next one-shot";
    // With the shot before the loop this asks for four more than the limit, yet both counts must
    // stay at the limit.
    for (size_t i = 0; i < AudioSource::kMaxOneShots + 3; ++i) source.play_one_shot(shot);
    EXPECT_EQ(source.one_shot_count(), AudioSource::kMaxOneShots);
    EXPECT_EQ(audio().voice_count(), AudioSource::kMaxOneShots);
    // No frame has been stepped since the shots began, so they all run out together after 0.5 s.
    const float heard = step_until([&] { return !source.is_playing(); }, 2);
    EXPECT_NEAR(heard, 0.5f, 2 * kFrame);
}

// The first clip would have 0.9 s left, but the frame after the swap ends it. The new clip does
// not start by itself and needs its own play().
TEST_F(Sources, SwappingTheClipEndsTheOldOne) {
    const auto first = tone(1.0f, 440, "first");
    const auto second = tone(0.2f, 880, "second");
    auto& source = make_source(first);
    source.play();
    step_for(0.1f);
    source.clip = second;
    world.step(kFrame);
    EXPECT_FALSE(source.is_playing());
    source.play();
    const float heard = step_until([&] { return !source.is_playing(); }, 2);
    EXPECT_NEAR(heard, 0.2f, 2 * kFrame);
}

TEST_F(Sources, DisablingDeactivatingOrDestroyingStopsTheSound) {
    const auto clip = tone(5.0f);
    struct Case {
        const char* name;
        std::function<void(AudioSource&)> end;
    };
    // Three ways to take a source out of use; each must silence the looping clip, which would
    // never end by itself, and the one-shot layered over it.
    const Case cases[] = {
        {"disable", [](AudioSource& s) { s.set_enabled(false); }},
        {"deactivate", [](AudioSource& s) { s.game_object().set_active(false); }},
        {"destroy", [this](AudioSource& s) { world.destroy(s.game_object()); }},
    };
    for (const Case& c : cases) {
        auto& source = make_source(clip);
        source.loop = true;
        source.play();
        source.play_one_shot(clip);
        ASSERT_EQ(audio().voice_count(), 2u) << c.name;
        c.end(source);
        // The count is read after a frame, so an ending that takes effect only with the next step
        // passes too.
        world.step(kFrame);
        EXPECT_EQ(audio().voice_count(), 0u) << c.name;
    }
}

TEST_F(Sources, PlayOnEnableStartsWithTheObject) {
    auto& object = world.create_object("radio");
    // The object is made inactive before the component is added, so the clip and the flag are in
    // place by the time activation enables the source.
    object.set_active(false);
    auto& source = object.add_component<AudioSource>();
    source.clip = tone(1.0f);
    source.play_on_enable = true;
    EXPECT_FALSE(source.is_playing());
    object.set_active(true);
    EXPECT_TRUE(source.is_playing());
}

// Each source is told to play twice while it cannot, and may log only one line for it; for the
// disabled one, play() and play_one_shot() share that line.
TEST_F(Sources, InactiveSourceOrMissingClipSaysSoOnceAndPlaysNothing) {
    engine::log::Capture log;
    auto& source = make_source({});
    source.play();
    source.play();
    EXPECT_FALSE(source.is_playing());

    auto& off = make_source(tone(1.0f), "off");
    off.set_enabled(false);
    off.play();
    off.play_one_shot(tone(1.0f));
    EXPECT_FALSE(off.is_playing());

    int no_clip = 0, inactive = 0;
    for (const auto& line : log.lines()) {
        // The search text holds the object's name, and make_source names its object "emitter" when
        // given no other name.
        no_clip += line.find("\"emitter\" has no clip") != std::string::npos;
        inactive += line.find("\"off\" cannot play") != std::string::npos;
    }
    EXPECT_EQ(no_clip, 1);
    EXPECT_EQ(inactive, 1);
}

TEST_F(Sources, BuffersOfUnusedClipsAreDeleted) {
    {
        // The source holds the only lasting reference to this clip, so once the object is gone
        // nothing uses the buffer and collect_buffers() can delete it.
        auto& source = make_source(tone(0.1f));
        source.play();
        EXPECT_EQ(device->buffer_count(), 1u);
        world.destroy(source.game_object());
        world.step(kFrame);
    }
    device->collect_buffers();
    EXPECT_EQ(device->buffer_count(), 0u);
}

// Three sources share one clip object, once through a one-shot: the samples are uploaded once,
// while each sound still takes its own voice.
TEST_F(Sources, OneClipIsOneBufferForEverySource) {
    const auto clip = tone(1.0f);
    make_source(clip, "a").play();
    make_source(clip, "b").play();
    make_source({}, "c").play_one_shot(clip);
    EXPECT_EQ(device->buffer_count(), 1u);
    EXPECT_EQ(audio().voice_count(), 3u);
}

// --- No device: everything runs, nothing sounds, and the log says so once.

TEST(Silent, RunsWithoutADeviceAndSaysSoOnce) {
    engine::log::Capture log;
    // A device name that cannot be opened stands for a machine without sound.
    auto device = std::make_shared<AudioDevice>(AudioDevice::Options::named("no such sound card"));
    EXPECT_FALSE(device->available());

    engine::World world;
    world.extension<AudioSystem>().use_device(device);
    auto& listener_object = world.create_object("camera");
    listener_object.add_component<engine::AudioListener>();
    auto& source = world.create_object("gun").add_component<AudioSource>();
    source.clip = tone(0.5f);
    source.loop = true;
    // From here each kind of request is made once or more: clip, one-shot, point sound, world
    // pause and the source's own pause. None may leave a voice behind or add a second warning.
    source.play();
    source.play_one_shot(tone(0.1f));
    AudioSource::play_clip_at_point(world, tone(0.1f), {1, 2, 3});
    world.extension<AudioSystem>().set_paused(true);
    world.extension<AudioSystem>().set_paused(false);
    source.pause();
    source.play();
    engine::HeadlessDriver(world).step(30);

    EXPECT_FALSE(source.is_playing());
    EXPECT_EQ(source.time(), 0);
    EXPECT_EQ(world.extension<AudioSystem>().voice_count(), 0u);
    int said = 0;
    // The comparison adds 1 for each line that holds the text, so repeated warnings show up as a
    // count above one.
    for (const auto& line : log.lines()) said += line.find("no sound device") != std::string::npos;
    EXPECT_EQ(said, 1);
    EXPECT_TRUE(log.contains("runs silent"));
}

// Asking for silence also leaves the device unavailable, and the log still says so.
TEST(Silent, SilentModeOpensNothing) {
    engine::log::Capture log;
    AudioDevice device(AudioDevice::Options::silent());
    EXPECT_FALSE(device.available());
    EXPECT_TRUE(log.contains("runs silent"));
}

}  // namespace
