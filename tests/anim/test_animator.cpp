/*
 * Runs an Animator on a small scene in frames of 0.1 s and checks its states, transitions, fades,
 * events and log messages. A typical test assigns a controller built from inline JSON, sets
 * parameters, steps the driver and reads the state back; parameters only take effect on
 * transitions when a frame runs. Events reach the Receiver on the same object, which notes the
 * game time of the frame. Times that fall between two frames are therefore seen at the later one:
 * an event at 0.25 s arrives at 0.30.
 */
#include <gtest/gtest.h>

#include "anim_fixture.h"
#include "engine/anim/anim_world.h"
#include "engine/anim/animator.h"
#include "engine/core/headless.h"
#include "engine/core/log.h"

using engine::Animator;
using engine::GameObject;
using engine::Vec3;
using engine::World;

namespace {

// The Animator and the Receiver both sit on the soldier, and clip tracks name the child by its
// path from there, "Arm". The world is declared first because the driver and the objects below
// refer to it, and it is destroyed last.
struct AnimatorScene : ::testing::Test {
    World world;
    engine::HeadlessDriver driver{world, 0.1f};
    GameObject& soldier = world.create_object("Soldier");
    GameObject& arm = world.create_object("Arm", &soldier);
    Animator& animator = soldier.add_component<Animator>();
    test::Receiver& receiver = soldier.add_component<test::Receiver>();
};

// Two states and one transition A -> B on the condition under test.
std::string two_states(const std::string& parameters, const std::string& conditions) {
    // No "entry" is given, so the first state, A, is where it starts. Both arguments are JSON
    // objects separated by commas, without the list brackets, so a test can pass more than one.
    return R"({"parameters": [)" + parameters + R"(], "states": [{"name": "A"}, {"name": "B"}],
              "transitions": [{"from": "A", "to": "B", "conditions": [)" +
           conditions + "]}]}";
}

TEST_F(AnimatorScene, TransitionsOnEachKindOfParameter) {
    // The setter runs after a first frame in A, and goes says whether the next frame must reach B.
    struct Case {
        const char* what;
        std::string parameter;
        std::string condition;
        std::function<void(Animator&)> set;
        bool goes;
    };
    // Defaults are picked so that the condition does not hold before the setter runs. An int
    // starts at 0, so "less than 2" needs a default of 5, or the first frame would already leave
    // A. The threshold itself does not count: 2 is not greater than 2.
    const Case cases[] = {
        {"bool is true", R"({"name": "P", "type": "bool"})", R"({"parameter": "P", "is": true})",
         [](Animator& a) { a.set_bool("P", true); }, true},
        {"bool is true, left false", R"({"name": "P", "type": "bool"})", R"({"parameter": "P", "is": true})",
         [](Animator& a) { a.set_bool("P", false); }, false},
        {"bool is false, default true", R"({"name": "P", "type": "bool", "default": true})",
         R"({"parameter": "P", "is": false})", [](Animator& a) { a.set_bool("P", false); }, true},
        {"int equals", R"({"name": "P", "type": "int"})", R"({"parameter": "P", "equals": 3})",
         [](Animator& a) { a.set_integer("P", 3); }, true},
        {"int equals, other value", R"({"name": "P", "type": "int"})", R"({"parameter": "P", "equals": 3})",
         [](Animator& a) { a.set_integer("P", 2); }, false},
        {"int not equals", R"({"name": "P", "type": "int", "default": 3})",
         R"({"parameter": "P", "not_equals": 3})", [](Animator& a) { a.set_integer("P", 4); }, true},
        {"int greater, at the threshold", R"({"name": "P", "type": "int"})",
         R"({"parameter": "P", "greater": 2})", [](Animator& a) { a.set_integer("P", 2); }, false},
        {"int less", R"({"name": "P", "type": "int", "default": 5})", R"({"parameter": "P", "less": 2})",
         [](Animator& a) { a.set_integer("P", 1); }, true},
        {"float greater", R"({"name": "P", "type": "float"})", R"({"parameter": "P", "greater": 0.5})",
         [](Animator& a) { a.set_float("P", 0.6f); }, true},
        {"float less, above", R"({"name": "P", "type": "float", "default": 1})",
         R"({"parameter": "P", "less": 0.5})", [](Animator& a) { a.set_float("P", 0.6f); }, false},
        {"trigger set", R"({"name": "P", "type": "trigger"})", R"({"parameter": "P"})",
         [](Animator& a) { a.set_trigger("P"); }, true},
        {"trigger set then reset", R"({"name": "P", "type": "trigger"})", R"({"parameter": "P"})",
         [](Animator& a) {
             a.set_trigger("P");
             // Both calls come before the next frame, so the transition never sees the trigger.
             a.reset_trigger("P");
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new controller starts the animator over in A with its own parameters, so nothing is
        // left from the case before.
        animator.controller = test::controller(two_states(c.parameter, c.condition));
        driver.step();
        // If the state has already changed, the setter would have nothing to show, so the test
        // stops.
        ASSERT_EQ(animator.current_state_name(), "A");
        c.set(animator);
        driver.step();
        EXPECT_EQ(animator.current_state_name(), c.goes ? "B" : "A");
    }
}

TEST_F(AnimatorScene, AllConditionsOfATransitionMustHold) {
    animator.controller = test::controller(
        two_states(R"({"name": "Attack", "type": "bool"}, {"name": "EnemyType", "type": "int"})",
                   R"({"parameter": "Attack", "is": true}, {"parameter": "EnemyType", "equals": 5})"));
    // Only the first of the two conditions holds now, as EnemyType is still 0.
    animator.set_bool("Attack", true);
    driver.step();
    EXPECT_EQ(animator.current_state_name(), "A");
    animator.set_integer("EnemyType", 5);
    driver.step();
    EXPECT_EQ(animator.current_state_name(), "B");
}

// The entry state is not the first in the list, so falling back to the first would show as Dead.
// Idle and Run lead to each other on the same trigger, so a trigger that is not used up would send
// the state straight back. None of the states has a clip.
const char* kSoldier = R"({
    "parameters": [{"name": "Run", "type": "trigger"}, {"name": "Death", "type": "trigger"},
                   {"name": "Rifle", "type": "bool"}, {"name": "Speed", "type": "float", "default": 0.25}],
    "entry": "Idle",
    "states": [{"name": "Dead"}, {"name": "Idle"}, {"name": "Run"}],
    "transitions": [
        {"from": "Idle", "to": "Run", "conditions": [{"parameter": "Run"}]},
        {"from": "Run", "to": "Idle", "conditions": [{"parameter": "Run"}]},
        {"any_state": true, "to": "Dead", "conditions": [{"parameter": "Death"}]}
    ]
})";

TEST_F(AnimatorScene, TriggersAreUsedUpByTheTransitionTheyFireAndWaitUntilThen) {
    animator.controller = test::controller(kSoldier);
    EXPECT_EQ(animator.current_state_name(), "Idle") << "the entry state, before any frame";
    animator.set_trigger("Run");
    animator.set_trigger("Run");  // twice is still one
    driver.step();
    EXPECT_EQ(animator.current_state_name(), "Run");
    // Three more frames give a leftover trigger the chance to lead back to Idle.
    driver.step(3);
    EXPECT_EQ(animator.current_state_name(), "Run") << "used up: it does not fire the way back";

    // A trigger nothing can use yet stays set until something can.
    animator.controller = test::controller(R"({
        "parameters": [{"name": "Go", "type": "trigger"}],
        "states": [{"name": "A"}, {"name": "B"}, {"name": "C"}],
        "transitions": [{"from": "A", "to": "B", "exit_time": 1.0},
                        {"from": "B", "to": "C", "conditions": [{"parameter": "Go"}]}]})");
    // A has only an exit time as its way out, so Go has no use until B is reached.
    animator.set_trigger("Go");
    driver.step(3);
    EXPECT_EQ(animator.current_state_name(), "A");
    // With the three frames above this makes 1.0 s, the exit time of A.
    driver.step(7);  // the empty state A lasts a second
    EXPECT_EQ(animator.current_state_name(), "B");
    // Go was set ten frames ago and is still there for B to use.
    driver.step();
    EXPECT_EQ(animator.current_state_name(), "C");
}

TEST_F(AnimatorScene, AnyStateTransitionsWinFromEveryStateButNotIntoThemselves) {
    animator.controller = test::controller(kSoldier);
    for (const char* from : {"Idle", "Run"}) {
        SCOPED_TRACE(from);
        // play goes to the state by name without a transition, so the any-state one is tried from
        // both places.
        ASSERT_TRUE(animator.play(from));
        animator.set_trigger("Death");
        driver.step();
        EXPECT_EQ(animator.current_state_name(), "Dead");
    }
    // The soldier is already in Dead, and the transition lacks can_transition_to_self, so it must
    // not be taken again.
    animator.set_trigger("Death");
    driver.step();
    // Dead was entered at 0 in the frame before and has since run 0.1 s of its one second. A
    // restart would read 0.
    EXPECT_NEAR(animator.normalized_time(), 0.1f, 1e-5f) << "not restarted by its own any-state transition";
    // An unknown state name gives false.
    EXPECT_FALSE(animator.play("Nowhere"));
}

TEST_F(AnimatorScene, SwitchedOffAndOnItStartsOverFromTheEntryState) {
    animator.controller = test::controller(kSoldier);
    // Parameters are moved away from their defaults, false and 0.25, so that the reset can be
    // seen.
    animator.set_bool("Rifle", true);
    animator.set_float("Speed", 3);
    animator.set_trigger("Run");
    driver.step();
    ASSERT_EQ(animator.current_state_name(), "Run");
    animator.set_trigger("Run");  // pending
    // As a dying soldier does: off, on, then the death trigger.
    animator.set_enabled(false);
    animator.set_enabled(true);
    EXPECT_EQ(animator.current_state_name(), "Idle");
    // Switching off and on puts parameters back to the defaults in the controller, not to the last
    // values set. Whoever switches an animator on again must set its parameters after that.
    EXPECT_FALSE(animator.get_bool("Rifle"));
    EXPECT_FLOAT_EQ(animator.get_float("Speed"), 0.25f);
    animator.set_trigger("Death");
    driver.step();
    EXPECT_EQ(animator.current_state_name(), "Dead") << "the pending Run went with the reset";

    // The same when the object is deactivated and activated.
    animator.play("Run");
    // Deactivating the object has to reset the animator in the same way as switching off the
    // component.
    soldier.set_active(false);
    soldier.set_active(true);
    EXPECT_EQ(animator.current_state_name(), "Idle");
}

TEST_F(AnimatorScene, ExitTimesAreMetAtTheirPointOfEachPass) {
    // Fire leaves on time alone. Loop needs both its exit time and a condition, and that pair is
    // only tested in the frame where a pass goes through the exit point.
    animator.controller = test::controller(R"({
        "parameters": [{"name": "Done", "type": "bool"}],
        "states": [
            {"name": "Fire", "clip": {"length": 0.5}},
            {"name": "Loop", "clip": {"length": 1.0}, "loop": true},
            {"name": "End"}],
        "transitions": [
            {"from": "Fire", "to": "Loop", "exit_time": 1.0},
            {"from": "Loop", "to": "End", "exit_time": 0.5, "conditions": [{"parameter": "Done", "is": true}]}]})");
    // 0.4 s of the 0.5 s clip.
    driver.step(4);
    EXPECT_EQ(animator.current_state_name(), "Fire");
    driver.step();  // 0.5 s: the end of the clip
    EXPECT_EQ(animator.current_state_name(), "Loop");
    // Loop is now at 0.6, so setting Done comes too late for the exit point of this pass.
    driver.step(6);
    animator.set_bool("Done", true);  // past the half of the first pass
    // Loop is at 1.4, and the next exit point is at 1.5, one frame on.
    driver.step(8);
    EXPECT_EQ(animator.current_state_name(), "Loop") << "waits for the half of the next pass";
    driver.step();
    EXPECT_EQ(animator.current_state_name(), "End");
    // The new state begins at 0 in the frame that takes the transition; it does not also advance
    // by that frame.
    EXPECT_NEAR(animator.normalized_time(), 0, 1e-6f);
}

TEST_F(AnimatorScene, CrossFadeBlendsThePoseAndKeepsTheSourceStateUntilItEnds) {
    // Each clip has a single key and so holds one pose, with Arm's y at 0 in Low and at 2 in High.
    // During the fade y is then simply twice the weight of High.
    animator.controller = test::controller(R"({
        "parameters": [{"name": "Up", "type": "trigger"}],
        "states": [
            {"name": "Low", "clip": {"tracks": [{"path": "Arm", "position": [{"time": 0, "value": [0, 0, 0]}]}]}},
            {"name": "High", "clip": {"tracks": [{"path": "Arm", "position": [{"time": 0, "value": [0, 2, 0]}]}]}}],
        "transitions": [{"from": "Low", "to": "High", "duration": 0.4, "conditions": [{"parameter": "Up"}]}]})");
    driver.step();
    animator.set_trigger("Up");
    // The fade starts in this frame with High at weight 0, and the next frames move it on.
    driver.step();
    EXPECT_TRUE(animator.is_in_transition());
    EXPECT_EQ(animator.next_state_name(), "High");
    // Until the fade is over the source counts as the current state and the target is only the
    // next one.
    EXPECT_EQ(animator.current_state_name(), "Low");
    // 0.2 s of the 0.4 s fade gives a weight of 0.5, and y is 0.5 * 2 = 1.
    driver.step(2);
    EXPECT_NEAR(arm.transform().local_position().y, 1.0f, 1e-4f) << "halfway through the fade";
    EXPECT_TRUE(animator.is_in_state("Low"));
    // 0.5 s since the fade began, a frame past its end, so rounding cannot leave it unfinished.
    driver.step(3);
    EXPECT_FALSE(animator.is_in_transition());
    EXPECT_EQ(animator.current_state_name(), "High");
    EXPECT_NEAR(arm.transform().local_position().y, 2.0f, 1e-5f);
}

TEST_F(AnimatorScene, EventsFireOncePerPassAtTheirTimeOnTheGameClock) {
    // The five events cover the argument kinds: none, int, float, string and an object found by
    // its path. Four share one time and must arrive in the order written.
    animator.controller = test::controller(R"({
        "states": [{"name": "Shoot", "loop": true, "clip": {"length": 0.4, "events": [
            {"time": 0, "method": "Step"},
            {"time": 0.25, "method": "Count", "argument": 7},
            {"time": 0.25, "method": "Amount", "argument": 1.5},
            {"time": 0.25, "method": "Say", "argument": "bang"},
            {"time": 0.25, "method": "Take", "argument": {"object": "Arm"}}]}}]})");
    driver.step(9);  // 0.9 s: passes start at 0, 0.4 and 0.8
    // The event at 0 belongs to the first frame, at 0.10. In the second pass 0.25 falls at 0.65 on
    // the clock, so it arrives at 0.70. The third pass starts at 0.80 and has only reached 0.1 by
    // 0.90.
    EXPECT_EQ(receiver.calls,
              (std::vector<std::string>{"Step@0.10", "Count(7)@0.30", "Amount(1.50)@0.30", "Say(bang)@0.30",
                                        "Take(Arm)@0.30", "Step@0.40", "Count(7)@0.70", "Amount(1.50)@0.70",
                                        "Say(bang)@0.70", "Take(Arm)@0.70", "Step@0.80"}));
    receiver.calls.clear();
    world.set_time_scale(0);
    driver.step(10);
    EXPECT_TRUE(receiver.calls.empty()) << "a frozen clock fires nothing";
    world.set_time_scale(1);
    animator.speed = 4;  // 0.4 s of clip per frame: one whole pass each frame
    driver.step(2);
    // The pass stands at 0.1, so a frame runs from there through the end to 0.1 of the next one.
    // It meets the four events at 0.25 and the one at 0, five a frame and ten in two.
    EXPECT_EQ(receiver.calls.size(), 10u);
}

TEST_F(AnimatorScene, AnEventNobodyTakesIsLoggedAndTheRestStillArrive) {
    // No length is given, so the clip ends at its last event, 0.05, and the first frame already
    // runs past the end.
    animator.controller = test::controller(R"({"states": [{"name": "A", "clip": {"events": [
        {"time": 0.05, "method": "Nobody"}, {"time": 0.05, "method": "Count", "argument": 1.0},
        {"time": 0.05, "method": "Step"}]}}]})");
    // Made before the step, so that what the events log is caught.
    engine::log::Capture log;
    driver.step();
    EXPECT_TRUE(log.contains("Soldier: message \"Nobody\" has no receiver"));
    EXPECT_TRUE(log.contains("\"Count\"")) << "a float is no int";
    // The two failed events before it must not stop Step from arriving.
    EXPECT_EQ(receiver.calls, std::vector<std::string>{"Step@0.10"});
    driver.step(5);
    EXPECT_EQ(receiver.calls.size(), 1u) << "once: the clip does not loop";
}

TEST_F(AnimatorScene, AHandlerThatDestroysTheObjectEndsItsEvents) {
    animator.controller =
        test::controller(R"({"states": [{"name": "A", "loop": true, "clip": {"length": 0.2, "events": [
        {"time": 0.05, "method": "Step"}, {"time": 0.05, "method": "Vanish"}, {"time": 0.05, "method": "Step"}]}}]})");
    // Lives in the test, because the receiver and its own list of calls go away with the object.
    std::vector<std::string> journal;
    receiver.journal = &journal;
    // The second Step has the same time as Vanish but comes after it, so it must not be sent. The
    // clip loops, so an animator that went on playing would add more entries in the later frames.
    driver.step(3);
    EXPECT_EQ(journal, (std::vector<std::string>{"Step@0.10", "Vanish@0.10"}));
    // The object is gone, so the fixture's references to it and its components may no longer be
    // used.
    EXPECT_EQ(world.find("Soldier"), nullptr);
}

TEST_F(AnimatorScene, PlaybackSpeedScalesStatesAndTheirExitTimes) {
    animator.controller = test::controller(R"({"states": [{"name": "A", "speed": 2}, {"name": "B"}],
        "transitions": [{"from": "A", "to": "B", "exit_time": 1.0}]})");
    // The state's speed and the animator's multiply: 2 * 2.5 = 5. An empty state lasts a second,
    // so a frame of 0.1 s covers half of it, and the second frame reaches the exit time of 1.0.
    animator.speed = 2.5f;  // 5 passes a second of state A
    driver.step();
    EXPECT_NEAR(animator.normalized_time(), 0.5f, 1e-5f);
    driver.step();
    EXPECT_EQ(animator.current_state_name(), "B");
}

TEST_F(AnimatorScene, UnscaledControllersPlayWhileTheGameIsPaused) {
    animator.controller = test::controller(R"({"states": [{"name": "A"}]})");
    animator.unscaled_time = true;
    world.set_time_scale(0);
    driver.step(3);
    // Three frames of real time, 0.3 s, count although the game clock stands still.
    EXPECT_NEAR(animator.normalized_time(), 0.3f, 1e-5f);
}

TEST_F(AnimatorScene, DampedFloatApproachesItsTargetWithoutOvershoot) {
    animator.controller = test::controller(
        R"({"parameters": [{"name": "speed", "type": "float"}], "states": [{"name": "A"}]})");
    std::vector<float> values;
    for (int i = 0; i < 120; ++i) {
        // The damped form takes the target, the damping time and the time step. It moves the value
        // at once, so no frame is needed; the 120 calls stand for 2 s.
        animator.set_float("speed", 1.0f, 0.1f, 1.0f / 60);
        values.push_back(animator.get_float("speed"));
    }
    // A value that never falls and ends no higher than the target cannot have gone past it on the
    // way.
    for (size_t i = 1; i < values.size(); ++i) ASSERT_GE(values[i], values[i - 1]);
    EXPECT_LE(values.back(), 1.0f);
    // Index 5 is the value after six calls, 0.1 s in all, which equals the damping time.
    EXPECT_GT(values[5], 0.4f) << "well on its way after a damping time";
    EXPECT_LT(values[5], 0.75f);
    // Index 29 is the value after 30 calls.
    EXPECT_GT(values[29], 0.99f) << "close after half a second";
    // A time step of 0 changes nothing; a damping time of 0 jumps.
    animator.set_float("speed", 0.0f, 0.1f, 0);
    EXPECT_EQ(animator.get_float("speed"), values.back());
    animator.set_float("speed", -3.0f, 0, 1.0f / 60);
    EXPECT_EQ(animator.get_float("speed"), -3.0f);
}

TEST_F(AnimatorScene, WrongParametersAreLoggedOnceAndIgnored) {
    animator.controller = test::controller(kSoldier);
    engine::log::Capture log;
    // Six wrong calls, but each kind of mistake may log only once, or a call made in every frame
    // would flood the log.
    for (int i = 0; i < 3; ++i) {
        animator.set_bool("Walk", true);
        animator.set_integer("Rifle", 1);
    }
    // Reading an unknown parameter gives false, and it must not add a third line to the log
    // counted next.
    EXPECT_FALSE(animator.get_bool("Walk"));
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(log.contains("Soldier: Animator: the controller has no parameter \"Walk\""));
    EXPECT_TRUE(log.contains("parameter \"Rifle\" is bool, not int"));
    // The refused int did not turn the bool on.
    EXPECT_FALSE(animator.get_bool("Rifle"));
}

TEST_F(AnimatorScene, MissingPartsAreReportedAndTheOthersStillMove) {
    // Leg does not exist under the soldier. Its track comes first, so giving up there would leave
    // Arm unmoved. The clip has no name of its own, and the message calls it by its state, A.
    animator.controller = test::controller(R"({"states": [{"name": "A", "clip": {"tracks": [
        {"path": "Leg", "position": [{"time": 0, "value": [0, 1, 0]}]},
        {"path": "Arm", "rotation": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [80, 0, 0]}],
                        "scale": [{"time": 0, "value": [1, 1, 1]}, {"time": 1, "value": [3, 1, 1]}]}]}}]})");
    engine::log::Capture log;
    // At half of the one-second keys, x turns to 80 / 2 = 40 degrees and its scale goes from 1 to
    // 2 on the way to 3.
    driver.step(5);
    EXPECT_TRUE(log.contains("Soldier: clip \"A\" moves \"Leg\", which is not a part of this object"));
    EXPECT_NEAR(arm.transform().local_euler_angles().x, 40, 0.01f);
    EXPECT_NEAR(arm.transform().local_scale().x, 2, 1e-5f);
    // 1.5 s in all, past the last keys at 1.
    driver.step(10);
    EXPECT_NEAR(arm.transform().local_euler_angles().x, 80, 0.01f) << "holds the last key";
}

TEST_F(AnimatorScene, NoControllerIsQuiet) {
    driver.step(3);
    // With no controller the state name is empty, yet the component is still counted by the
    // world's animation extension.
    EXPECT_EQ(animator.current_state_name(), "");
    EXPECT_EQ(world.extension<engine::AnimWorld>().animator_count(), 1u);
    engine::log::Capture log;
    animator.set_trigger("Go");
    EXPECT_TRUE(log.contains("Animator: no controller"));
}

}  // namespace
