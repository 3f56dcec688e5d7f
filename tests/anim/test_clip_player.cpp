/*
 * Checks a ClipPlayer that plays clips by name: its default clip, ends, speeds, fades, stopping
 * and messages, and then the curves that drive component fields. The Gun tests share a scene whose
 * player already runs the looping idle clip when the test body starts, so a test that plays
 * another clip also replaces idle. Frames are 0.1 s long, and poses are read from the Slide child
 * after stepping. The last two tests build their own worlds and animate fields of a small
 * component through its reflected names.
 */
#include <gtest/gtest.h>

#include "anim_fixture.h"
#include "engine/anim/clip_player.h"
#include "engine/core/headless.h"
#include "engine/core/log.h"

using engine::ClipPlayer;
using engine::GameObject;
using engine::World;

namespace {

// A gun model: "fire" kicks the slide back, "reload" drops it, "idle" loops.
struct Gun : ::testing::Test {
    World world;
    engine::HeadlessDriver driver{world, 0.1f};
    GameObject& gun = world.create_object("Gun");
    GameObject& slide = world.create_object("Slide", &gun);
    test::Receiver& receiver = gun.add_component<test::Receiver>();
    // The slide moves 3 units back in 0.3 s, so its z is -10 times the clip time: -1 after one
    // frame and -2 after two.
    engine::Asset<engine::AnimationClip> fire = test::clip(R"({"name": "fire", "length": 0.3, "tracks": [
        {"path": "Slide", "position": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.3, "value": [0, 0, -3]}]}],
        "events": [{"time": 0.1, "method": "Step"}]})");
    // A single key holds the slide at y 4. It moves on another axis than fire, so a blend shows
    // the share of each clip.
    engine::Asset<engine::AnimationClip> reload = test::clip(R"({"name": "reload", "length": 1.0, "tracks": [
        {"path": "Slide", "position": [{"time": 0, "value": [0, 4, 0]}]}]})");
    engine::Asset<engine::AnimationClip> idle = test::clip(R"({"name": "idle", "length": 0.5, "loop": true,
        "events": [{"time": 0.2, "method": "Count", "argument": 1}]})");
    // Declared last, because the function reads gun and the three clips, and members are
    // initialised in order of declaration.
    ClipPlayer& player = [this]() -> ClipPlayer& {
        world.begin_batch();  // as content builds it: fields first, then awake and on_enable
        auto& p = gun.add_component<ClipPlayer>();
        p.clips = {fire, reload};
        p.clip = idle;
        world.end_batch();
        return p;
    }();
};

TEST_F(Gun, TheDefaultClipPlaysByItselfAndLoops) {
    EXPECT_TRUE(player.is_playing("idle"));
    EXPECT_EQ(player.default_clip(), idle.get());
    driver.step(12);
    // The event at 0.2 comes once in each pass of 0.5 s: at 0.2, 0.7 and 1.2, the last in the
    // twelfth frame.
    EXPECT_EQ(receiver.calls, (std::vector<std::string>{"Count(1)@0.20", "Count(1)@0.70", "Count(1)@1.20"}));
    EXPECT_TRUE(player.is_playing());
}

TEST_F(Gun, PlayingAClipStopsTheOthersAndItStopsAtItsEndHoldingTheLastPose) {
    ASSERT_TRUE(player.play("fire"));
    EXPECT_TRUE(player.is_playing("fire"));
    EXPECT_FALSE(player.is_playing("idle"));
    driver.step(2);
    EXPECT_NEAR(slide.transform().local_position().z, -2, 1e-4f);
    EXPECT_TRUE(player.is_playing());
    // The third frame reaches the end at 0.3 s, where a clip that does not loop stops without
    // putting the slide back.
    driver.step();
    EXPECT_FALSE(player.is_playing()) << "one shot per length of the fire clip";
    EXPECT_NEAR(slide.transform().local_position().z, -3, 1e-4f);
    driver.step(3);
    EXPECT_NEAR(slide.transform().local_position().z, -3, 1e-4f);
    // No Count entries either: idle was stopped by play and its events went with it.
    EXPECT_EQ(receiver.calls, std::vector<std::string>{"Step@0.10"}) << "and its event once";
}

TEST_F(Gun, PlayAgainWhilePlayingGoesOnButAfterTheEndStartsOver) {
    player.play("fire");
    driver.step();
    // Has no effect while fire is running; a restart here would leave the time at 0.1 after the
    // next frame instead of 0.2.
    player.play("fire");
    driver.step();
    EXPECT_NEAR(player.time("fire"), 0.2f, 1e-5f);
    // Runs past the end at 0.3 s, so the next play is a new start.
    driver.step(2);
    player.play("fire");
    EXPECT_EQ(player.time("fire"), 0);
    driver.step();
    // One Step from each of the two plays, both in their first frame.
    EXPECT_EQ(receiver.calls.size(), 2u);
}

TEST_F(Gun, SpeedOfAClipChangesItsPlayAndIsKept) {
    EXPECT_FLOAT_EQ(player.length("fire"), 0.3f);
    EXPECT_FLOAT_EQ(player.length("reload"), 1.0f);
    // An unknown name gives a length of 0.
    EXPECT_EQ(player.length("none"), 0);
    player.set_speed("fire", 1.5f);
    EXPECT_FLOAT_EQ(player.speed("fire"), 1.5f);
    player.play("fire");
    driver.step(2);
    EXPECT_FALSE(player.is_playing()) << "0.3 s at 1.5x is over in 0.2 s";
    // The speed is not set again, so the 0.15 s after one frame shows that it outlasts the first
    // play.
    player.play("fire");
    driver.step();
    EXPECT_NEAR(player.time("fire"), 0.15f, 1e-5f);
}

TEST_F(Gun, CrossFadeBlendsFromOneClipToTheOther) {
    player.play("reload");
    driver.step();
    ASSERT_NEAR(slide.transform().local_position().y, 4, 1e-5f);
    // A fade of 0.2 s takes two frames, so the first one ends at equal weights.
    ASSERT_TRUE(player.cross_fade("fire", 0.2f));
    driver.step();
    EXPECT_TRUE(player.is_playing("reload")) << "still fading out";
    EXPECT_TRUE(player.is_playing("fire"));
    // Half of each: reload's (0, 4, 0) and fire's (0, 0, -1) at 0.1 s.
    EXPECT_NEAR(slide.transform().local_position().y, 2, 1e-4f);
    EXPECT_NEAR(slide.transform().local_position().z, -0.5f, 1e-4f);
    // The fade is over. Reload is stopped and no longer adds to the pose, and fire alone has z at
    // -2 after 0.2 s.
    driver.step();
    EXPECT_FALSE(player.is_playing("reload"));
    EXPECT_TRUE(player.is_playing("fire"));
    EXPECT_NEAR(slide.transform().local_position().y, 0, 1e-4f);
    EXPECT_NEAR(slide.transform().local_position().z, -2, 1e-4f);
}

TEST_F(Gun, StopStopsOneOrAll) {
    // Starts a fade from idle, so two clips are playing when only one of them is stopped.
    player.cross_fade("fire", 0.2f);
    player.stop("idle");
    EXPECT_FALSE(player.is_playing("idle"));
    EXPECT_TRUE(player.is_playing());
    player.stop();
    EXPECT_FALSE(player.is_playing());
    // Long enough for the events of both clips, had either gone on playing.
    driver.step(5);
    EXPECT_TRUE(receiver.calls.empty());
}

TEST_F(Gun, UnknownClipsAreRefusedAndLogged) {
    engine::log::Capture log;
    EXPECT_FALSE(player.play("melee"));
    EXPECT_FALSE(player.cross_fade("melee"));
    EXPECT_TRUE(log.contains("Gun: ClipPlayer has no clip \"melee\""));
    EXPECT_TRUE(player.is_playing("idle")) << "a refused play changes nothing";
    EXPECT_FALSE(player.is_playing("melee"));
}

TEST_F(Gun, PlaysByNameFromMessages) {
    // Reflected methods can be called by name: with a string "play" picks the clip, and "stop"
    // without an argument stops them all.
    gun.send_message("play", std::string("reload"));
    EXPECT_TRUE(player.is_playing("reload"));
    gun.send_message("stop");
    EXPECT_FALSE(player.is_playing());
}

TEST_F(Gun, ClipsChangedAtRunTimeAreFoundByName) {
    auto melee = test::clip(R"({"name": "melee", "length": 0.2})");
    // The list is changed after the player was enabled, so names must be looked up in the list as
    // it is now, not in one kept from the start.
    player.clips.push_back(melee);
    EXPECT_TRUE(player.play("melee"));
    EXPECT_EQ(player.find_clip("melee"), melee.get());
    driver.step(2);
    EXPECT_FALSE(player.is_playing());
}

TEST_F(Gun, OffItHoldsStillAndOnItGoesOn) {
    player.play("reload");
    driver.step(2);
    player.set_enabled(false);
    driver.step(3);
    // Unlike an Animator, which starts over when switched off and on, the player keeps its clip
    // and its place in it. The three frames spent switched off do not count.
    EXPECT_NEAR(player.time("reload"), 0.2f, 1e-5f);
    player.set_enabled(true);
    driver.step();
    EXPECT_NEAR(player.time("reload"), 0.3f, 1e-5f);
}

}  // namespace

namespace {

// Something with numbers to fade: a float and a colour, as an overlay image has.
class Glow : public engine::Component {
public:
    float intensity = 0;
    engine::Color color{1, 1, 1, 1};
    // A curve finds its target through these names; "color.a" is the field followed by one channel
    // of it.
    static void reflect(engine::TypeBuilder<Glow>& t) {
        t.field("intensity", &Glow::intensity).field("color", &Glow::color);
    }
};

TEST(ClipProperties, CurvesDriveFloatFieldsAndColourChannelsOfComponentsByName) {
    // Both tests register the type, since either may be run alone.
    engine::Registry::instance().add<Glow>("Glow");
    World world;
    engine::HeadlessDriver driver{world, 0.1f};
    GameObject& fader = world.create_object("Fader");
    GameObject& lamp = world.create_object("Lamp", &fader);
    Glow& overlay = fader.add_component<Glow>();
    Glow& light = lamp.add_component<Glow>();
    // A track without a path drives the object that holds the player. Alpha rises from 0 to 1
    // there, while the lamp's intensity falls from 2 to 0.
    auto fade = test::clip(R"({"name": "FadeIn", "length": 1.0, "tracks": [
        {"properties": [{"component": "Glow", "field": "color.a", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]}]},
        {"path": "Lamp", "properties": [{"component": "Glow", "field": "intensity", "keys": [{"time": 0, "value": 2}, {"time": 1, "value": 0}]}]}]})");
    world.begin_batch();
    auto& player = fader.add_component<ClipPlayer>();
    player.clip = fade;
    world.end_batch();
    driver.step(5);
    // At 0.5 s both values are halfway. The tolerance is a little over half of what a frame
    // changes, 0.1 for alpha and 0.2 for the intensity.
    EXPECT_NEAR(overlay.color.a, 0.5f, 0.051f);
    EXPECT_EQ(overlay.color.r, 1.0f);  // other channels untouched
    EXPECT_NEAR(light.intensity, 1.0f, 0.11f);
    // 1.5 s in all, so both curves hold their last key.
    driver.step(10);
    EXPECT_FLOAT_EQ(overlay.color.a, 1.0f);
    EXPECT_FLOAT_EQ(light.intensity, 0.0f);
}

TEST(ClipProperties, ACurveOnSomethingThePartLacksIsLoggedAndABadCurveRefused) {
    engine::Registry::instance().add<Glow>("Glow");
    World world;
    GameObject& o = world.create_object("O");
    o.add_component<Glow>();
    engine::log::Capture capture;
    // Parsing takes these names as they are; only playing the clip on an object shows that the
    // part has no such channel or component. Both are logged, so the first does not hide the
    // second.
    auto wrong = test::clip(R"({"name": "w", "length": 1, "tracks": [
        {"properties": [{"component": "Glow", "field": "color.q", "keys": [{"time": 0, "value": 1}]},
                        {"component": "Nothing", "field": "x", "keys": [{"time": 0, "value": 1}]}]}]})");
    world.begin_batch();
    o.add_component<ClipPlayer>().clip = wrong;
    world.end_batch();
    world.step(0.1f);
    EXPECT_TRUE(capture.contains("O: clip \"w\" animates Glow.color.q"));
    EXPECT_TRUE(capture.contains("O: clip \"w\" animates Nothing.x"));
    // A curve without keys has no value to give, so it is refused when the clip is read.
    EXPECT_THROW(test::clip(R"({"tracks": [{"properties": [{"component": "Glow", "field": "x"}]}]})"),
                 engine::AssetError);
}

}  // namespace
