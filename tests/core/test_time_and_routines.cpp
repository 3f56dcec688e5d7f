#include <gtest/gtest.h>

#include "engine/core/headless.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

using engine::GameObject;
using engine::Routine;
using engine::World;

namespace {

// Records the game time at which its delayed calls and routine steps run.
class Timeline : public engine::Component {
public:
    std::vector<std::string> events;
    void note(const std::string& what) {
        char buf[64];
        // Rounding to two decimals hides the drift of adding 0.1 repeatedly, which is what allows
        // exact string comparison. A text too long for the buffer is cut short.
        std::snprintf(buf, sizeof buf, "%s@%.2f", what.c_str(), time().time);
        events.push_back(buf);
    }
    void Ping() { note("ping"); }
    void Count(int32_t n) { note("count" + std::to_string(n)); }

    // Calling this only creates the routine. The body first runs in start_routine, up to the first
    // co_await, so a routine that is refused leaves no "begin" behind.
    Routine waits(float first, float second) {
        note("begin");
        co_await engine::wait(first);
        note("first");
        co_await engine::wait(second);
        note("second");
    }
    Routine frames(int n) {
        for (int i = 0; i < n; ++i) {
            note("frame");
            // Suspends after the last note as well, so the routine needs one more frame to end
            // after its n entries.
            co_await engine::next_frame();
        }
    }
    // Stops every routine of its component, itself included, then goes on to its next suspension.
    Routine stopper() {
        note("stopper");
        co_await engine::wait(0.5f);
        stop_all_routines();
        note("after stop");  // still runs: the routine is destroyed at its next suspension
        // Started after the stop, so it is not among the routines that were ended.
        start_routine(waits(0.1f, 0.1f));
        co_await engine::next_frame();
        note("never");
    }
    Routine Named() {
        note("named");
        co_return;
    }

    static void reflect(engine::TypeBuilder<Timeline>& t) {
        // Calls by name reach only what is registered here, and a method returning a Routine is
        // registered like any other.
        t.method("Ping", &Timeline::Ping).method("Count", &Timeline::Count).method("Named", &Timeline::Named);
    }
};

// GoogleTest builds a new one for each test, so the clock begins at zero. The members depend on
// one another in the order they are declared.
struct Fixture : ::testing::Test {
    World world;
    engine::HeadlessDriver driver{world, 0.1f};
    GameObject& object = world.create_object("t");
    Timeline& t = object.add_component<Timeline>();
};

TEST_F(Fixture, DelayedCallsAndWaitsRunOnTheScaledClock) {
    t.invoke("Ping", 0.3f);
    t.invoke("Count", 0.2f, int32_t{7});
    // A wait ends on the first frame that reaches its due time: 0.25 falls between frames and ends
    // at 0.30. The second wait counts from there, giving 0.40.
    t.start_routine(t.waits(0.25f, 0.1f));
    driver.step(6);
    EXPECT_EQ(t.events, (std::vector<std::string>{"begin@0.00", "count7@0.20", "ping@0.30", "first@0.30",
                                                  "second@0.40"}));
}

TEST_F(Fixture, TimeScaleZeroFreezesClockCallsAndWaitsWhichResumeWhereTheyWere) {
    t.invoke("Ping", 0.3f);
    t.start_routine(t.waits(0.3f, 0.1f));
    driver.step(2);  // t = 0.2
    world.set_time_scale(0);
    driver.step(50);
    EXPECT_NEAR(world.time().time, 0.2, 1e-6);  // frames 1 and 2 advanced it, none since
    EXPECT_EQ(t.events, (std::vector<std::string>{"begin@0.00"}));
    EXPECT_EQ(world.time().delta_time, 0.0f);
    // The unscaled clock kept running through all 52 frames of 0.1 s, which makes about 5.2.
    EXPECT_GT(world.time().unscaled_time, 5.0);
    world.set_time_scale(1);
    // The clock goes on from 0.2, so the next frames are 0.3, when the call and the first wait
    // fall due, and 0.4 for the second wait.
    driver.step(2);
    EXPECT_EQ(t.events, (std::vector<std::string>{"begin@0.00", "ping@0.30", "first@0.30", "second@0.40"}));
}

TEST_F(Fixture, NextFrameStillAdvancesWhilePausedAndNeverResumesInTheFrameItBegan) {
    world.set_time_scale(0);
    t.start_routine(t.frames(3));
    // The first entry is written during start_routine itself. The single step that follows may add
    // just one more.
    EXPECT_EQ(t.events.size(), 1u);
    driver.step(1);
    EXPECT_EQ(t.events.size(), 2u);
    driver.step(5);
    EXPECT_EQ(t.events.size(), 3u);
    EXPECT_EQ(world.running_routines(), 0u);
}

TEST_F(Fixture, StoppingAllRoutinesFromInsideARoutineIsSafe) {
    t.start_routine(t.stopper());
    t.start_routine(t.frames(100));
    driver.step(10);
    // The stopper ran on to its next suspension, the routine it then started survived, the others ended.
    EXPECT_EQ(t.events.front(), "stopper@0.00");
    EXPECT_NE(std::find(t.events.begin(), t.events.end(), "after stop@0.50"), t.events.end());
    EXPECT_EQ(std::find(t.events.begin(), t.events.end(), "never@0.60"), t.events.end());
    // The surviving routine starts at 0.50 with two waits of 0.1, so it ends at 0.70.
    EXPECT_EQ(t.events.back(), "second@0.70");
    // One entry at the start and four from the frames at 0.1 to 0.4. At 0.5 the stopper, started
    // earlier, ends this routine before it can resume.
    EXPECT_EQ(std::count_if(t.events.begin(), t.events.end(), [](auto& e) { return e.starts_with("frame"); }), 5);
    EXPECT_EQ(world.running_routines(), 0u);
}

TEST_F(Fixture, DeactivationEndsRoutinesButNotDelayedCalls) {
    t.start_routine(t.waits(0.2f, 0.2f));
    t.invoke("Ping", 0.3f);
    driver.step(1);
    object.set_active(false);
    // The routine is gone at once, without waiting for a step, while the call due at 0.3 still
    // runs on the inactive object.
    EXPECT_EQ(t.routine_count(), 0u);
    driver.step(5);
    EXPECT_EQ(t.events, (std::vector<std::string>{"begin@0.00", "ping@0.30"}));
    // Disabling the component does not cancel calls either.
    object.set_active(true);
    t.set_enabled(false);
    // Six steps have passed, so the clock stands at 0.6 and the call falls due at 0.70.
    t.invoke("Ping", 0.1f);
    driver.step(2);
    EXPECT_EQ(t.events.back(), "ping@0.70");
}

TEST_F(Fixture, DestroyingTheComponentEndsBothCallsAndRoutines) {
    t.start_routine(t.waits(0.2f, 0.2f));
    t.invoke("Ping", 0.3f);
    // The component is gone once the next step ends, after which t must not be used. The checks
    // therefore ask the world and the object.
    world.destroy(t);
    driver.step(1);
    EXPECT_EQ(world.running_routines(), 0u);
    driver.step(10);
    EXPECT_EQ(object.get_component<Timeline>(), nullptr);
    EXPECT_EQ(world.pending_delayed_calls(), 0u);
}

TEST_F(Fixture, RoutinesCannotStartOnAnInactiveObject) {
    engine::log::Capture capture;
    object.set_active(false);
    EXPECT_FALSE(t.start_routine(t.waits(0.1f, 0.1f)));
    EXPECT_TRUE(capture.contains("routine not started"));
    EXPECT_TRUE(t.events.empty());
}

TEST_F(Fixture, AMethodReturningARoutineCalledByNameRunsAsARoutine) {
    t.invoke("Named", 0.1f);
    driver.step(2);
    EXPECT_EQ(t.events, (std::vector<std::string>{"named@0.10"}));
}

TEST_F(Fixture, BadDelayedCallsAreRefusedWithAClearLine) {
    engine::log::Capture capture;
    t.invoke("Missing", 0.1f);
    // "Count" exists but takes an int, so the string is refused with its own message. Three frames
    // pass the due time to show that neither call runs.
    t.invoke("Count", 0.1f, std::string("seven"));
    driver.step(3);
    EXPECT_TRUE(capture.contains("t: cannot schedule \"Missing\": Timeline has no such method"));
    EXPECT_TRUE(capture.contains("t: Timeline.Count takes an int, not a string"));
    EXPECT_TRUE(t.events.empty());
}

TEST_F(Fixture, CancelInvokeAndIsInvoking) {
    t.invoke("Ping", 0.5f);
    t.invoke("Count", 0.5f, int32_t{1});
    EXPECT_TRUE(t.is_invoking("Ping"));
    // Cancelling by name leaves the other call pending, and is_invoking without a name asks
    // whether any call is left.
    t.cancel_invoke("Ping");
    EXPECT_FALSE(t.is_invoking("Ping"));
    EXPECT_TRUE(t.is_invoking());
    driver.step(6);
    EXPECT_EQ(t.events, (std::vector<std::string>{"count1@0.50"}));
}

TEST(Time, FrameTimeIsCappedFixedStepsFollowTheScaledClockAndLevelTimeRestarts) {
    World world;
    struct Fixed : engine::Component {
        int steps = 0;
        float seen_dt = 0;
        void fixed_update() override {
            ++steps;
            // Within fixed_update the delta is that of the fixed step, 0.02, and not that of the
            // frame, so the first frame of 0.1 makes five steps.
            seen_dt = time().delta_time;
        }
    };
    Fixed& f = world.create_object("f").add_component<Fixed>();
    world.step(0.1f);
    EXPECT_EQ(f.steps, 5);
    EXPECT_FLOAT_EQ(f.seen_dt, 0.02f);
    world.step(5.0f);  // a hitch: capped to 1/3 s, and the steps to the per-frame cap
    EXPECT_FLOAT_EQ(world.time().delta_time, 1.0f / 3.0f);
    EXPECT_EQ(f.steps, 5 + world.time().max_fixed_steps);
    world.set_time_scale(0.5f);
    // At half speed 0.08 becomes 0.04 of game time, which is two fixed steps of 0.02, with no
    // backlog from the hitch adding more.
    world.step(0.08f);
    EXPECT_EQ(f.steps, 5 + world.time().max_fixed_steps + 2);
    EXPECT_EQ(world.time().frame_count, 3u);

    world.unload_scene();
    EXPECT_DOUBLE_EQ(world.time().time_since_level_load(), 0.0);
    // Unloading the scene restarts the level time but keeps the time scale, so this frame of 0.1
    // counts as 0.05.
    world.step(0.1f);
    EXPECT_NEAR(world.time().time_since_level_load(), 0.05, 1e-6);
}

}  // namespace
