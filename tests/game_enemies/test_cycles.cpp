/*
 * Follows one soldier at a time through its round of running, taking cover and attacking, and
 * checks the order, length and place of the parts. A test makes its soldier, runs one frame so
 * that it starts up, then alerts it, hits it or sets its fields, and lets time pass. Where order
 * matters, a Timeline sampled once a frame records the activities as entries to compare with the
 * expected sequence. The world and the player belong to the fixture, so tests with several cases
 * remove each soldier and run a frame before making the next.
 */
#include <cmath>

#include "soldier_scene.h"

using engine::Vec3;
using test::Soldier;
using test::SoldierOptions;
using test::Timeline;

namespace {

using SoldierCycles = test::SoldierScene;

// Labels for failure traces. The switch has no default, so a compiler can warn when a type is
// added without a name; the last return serves values outside the enum.
const char* type_name(ET t) {
    switch (t) {
        case ET::Shotgun:
            return "Shotgun";
        case ET::Rifle:
            return "Rifle";
        case ET::Rocket:
            return "Rocket";
        case ET::Sniper:
            return "Sniper";
    }
    return "?";
}

// The four combinations of two independent options: standing still, and having a cover point.
enum class Mode { RandomPoints, Destination, Stationary, StationaryWithDestination };
const char* mode_name(Mode m) {
    switch (m) {
        case Mode::RandomPoints:
            return "random points";
        case Mode::Destination:
            return "destination";
        case Mode::Stationary:
            return "stationary";
        case Mode::StationaryWithDestination:
            return "stationary with destination";
    }
    return "?";
}

// The cycle of every kind of soldier in every way it can be placed: what follows what, for how long, where.
TEST_F(SoldierCycles, RunArriveCoverAttackForEachKind) {
    // Activities are sampled once a frame, so the measured start and end can each be off by a
    // frame.
    constexpr double kTolerance = 2 * kFrame + 1e-6;
    for (ET type : {ET::Shotgun, ET::Rifle, ET::Rocket, ET::Sniper}) {
        for (Mode mode :
             {Mode::RandomPoints, Mode::Destination, Mode::Stationary, Mode::StationaryWithDestination}) {
            SCOPED_TRACE(testing::Message() << type_name(type) << ", " << mode_name(mode));
            const bool stationary = mode == Mode::Stationary || mode == Mode::StationaryWithDestination;
            const bool has_destination = mode == Mode::Destination || mode == Mode::StationaryWithDestination;
            engine::GameObject& cover_point = marker("CoverPoint", {6, 0, 8});
            const Vec3 start{-4, 0, 16};
            Soldier s = soldier({.type = type,
                                 .position = start,
                                 .stationary = stationary,
                                 .destination = has_destination ? &cover_point : nullptr});
            driver.step();
            if (stationary) {
                EXPECT_FALSE(s.agent->enabled());
            }
            s->Alert_Enemy();

            // Capturing starts after the alert, so the message looked for below must come from the
            // cycle itself.
            engine::log::Capture log;
            Timeline timeline;
            std::vector<Vec3> run_targets;
            bool grenade_pose = false;
            bool hand_shown_in_attack_pose = false;
            bool muzzle_hidden_in_attack = false;
            // 150 s leaves 15 s for each of the ten runs required below; cover and attack take at
            // most 5.5 + 3 = 8.5 s of that.
            for (int frame = 0; frame < static_cast<int>(150 / kFrame); ++frame) {
                driver.step();
                // Read before sample(), which may append an entry, and copied, because appending
                // can move the entries in memory. Comparing before with what finds the first frame
                // of an activity, so each run's destination is noted once.
                const std::string before = timeline.entries.empty() ? "" : timeline.entries.back().what;
                timeline.sample(s, now());
                const std::string what = timeline.entries.back().what;
                if (what == "run" && before != "run") run_targets.push_back(s.agent->destination());
                if (s.pose() == 4) {
                    grenade_pose = true;
                    // The soldier types are numbered 1 to 4, so 5 sets the grenade animation apart
                    // from all of them.
                    EXPECT_EQ(s.animator->get_integer("EnemyType"), 5);
                    EXPECT_TRUE(s.hand->active_self());
                } else if (s.pose() == 3 && s.hand->active_self()) {
                    hand_shown_in_attack_pose = true;
                }
                if (what == "attack" && before != "attack" && !s.flash->game_object().active_self()) {
                    muzzle_hidden_in_attack = true;
                }
            }
            // The one-frame pauses between an attack and what follows are not part of the cycle.
            std::vector<Timeline::Entry> cycle;
            // The last entry is left out because it was still going on when the loop stopped, so
            // its length is cut short. Writing i + 1 on the left also avoids subtracting from an
            // unsigned size of 0.
            for (size_t i = 0; i + 1 < timeline.entries.size(); ++i) {
                const Timeline::Entry& e = timeline.entries[i];
                if (e.what == "alert" || e.what == "idle") continue;
                cycle.push_back(e);
                // cycle holds copies, so overwriting where leaves the timeline's own position
                // alone.
                cycle.back().where = Vec3(timeline.length(i));  // x: how long it lasted
            }
            // Six entries are two full rounds with a run in them, or three of cover and attack. A
            // failed ASSERT ends the whole test, so the remaining combinations are then not tried.
            ASSERT_GE(cycle.size(), 6u) << timeline.text();

            const std::vector<std::string> repeat = stationary || has_destination
                                                        ? std::vector<std::string>{"cover", "attack"}
                                                        : std::vector<std::string>{"run", "cover", "attack"};
            size_t first = 0;
            if (has_destination && !stationary) {
                // One run, to the cover point, and never another.
                EXPECT_EQ(cycle[0].what, "run") << timeline.text();
                first = 1;
                EXPECT_EQ(run_targets.size(), 1u);
                EXPECT_TRUE(s->D_Chk);
            }
            for (size_t i = first; i < cycle.size(); ++i) {
                // The index counts from the first repeating entry. With a cover point first is 1,
                // so entry 3 gives (3 - 1) % 2 = 0, cover; with random points entry 4 gives 4 % 3
                // = 1, also cover.
                const std::string& expected = repeat[(i - first) % repeat.size()];
                ASSERT_EQ(cycle[i].what, expected) << "entry " << i << ": " << timeline.text();
                const double lasted = cycle[i].where.x;
                if (expected == "cover") {
                    EXPECT_GE(lasted, 3.5 - kTolerance) << timeline.text();
                    EXPECT_LE(lasted, 5.5 + kTolerance) << timeline.text();
                } else if (expected == "attack") {
                    // With a cover point the attack is ended by the cover routine, 0.1 s later.
                    const double extra = has_destination ? 0.1 : 0;
                    EXPECT_GE(lasted, 2 + extra - kTolerance) << timeline.text();
                    EXPECT_LE(lasted, 3 + extra + kTolerance) << timeline.text();
                }
            }

            if (stationary) {
                EXPECT_NEAR(glm::distance(s.position(), start), 0, 1e-4f);
                EXPECT_TRUE(run_targets.empty());
                EXPECT_TRUE(log.contains("i WAS IN"));
            } else if (has_destination) {
                const Vec3 off = s.position() - cover_point.transform().position();
                // Height is left out, since arrival is judged here on the ground plane.
                EXPECT_LT(glm::length(Vec3(off.x, 0, off.z)), Enemy_Controller::kArrivalDistance + 0.01f);
            } else {
                // Every run went to a new navigable point around the player, and arrived.
                EXPECT_GE(run_targets.size(), 10u);
                // Distances are taken from the origin, where the player stands, with 0.01 of slack
                // on a radius of 10.
                for (const Vec3& t : run_targets) EXPECT_LE(glm::length(Vec3(t.x, 0, t.z)), 10.01f);
                for (size_t i = 1; i < run_targets.size(); ++i) EXPECT_NE(run_targets[i], run_targets[i - 1]);
            }
            // Only mobile shotgun and rifle soldiers at rest work up to a grenade.
            const bool throws = !stationary && (type == ET::Shotgun || type == ET::Rifle);
            // Compared both ways: those who throw must have done so within the 150 s, and the
            // others must not have thrown at all.
            EXPECT_EQ(grenade_pose, throws);
            EXPECT_FALSE(hand_shown_in_attack_pose);
            EXPECT_FALSE(muzzle_hidden_in_attack);

            // The sixteen combinations share one world, so the soldier and the marker both go
            // before the next pair is made under the same names.
            world.destroy(*s.object);
            world.destroy(cover_point);
            driver.step();
        }
    }
}

TEST_F(SoldierCycles, InCoverTheSoldierFacesThePlayer) {
    Soldier s = soldier({.position = {0, 0, 14}, .stationary = true});
    driver.step();
    // Facing away from the player at first.
    s.object->transform().set_rotation(engine::look_rotation({0, 0, 1}));
    s->Alert_Enemy();
    ASSERT_TRUE(run_until([&] { return s.state() == "Cover"; }, 2));
    // The shortest cover lasts 3.5 s, so after 3 s the soldier is still in cover and has had time
    // to turn. The 0.99 below allows about 8 degrees of error.
    run_for(3);
    const Vec3 to_player = glm::normalize(player->transform().position() - s.position());
    EXPECT_GT(glm::dot(s.object->transform().forward(), to_player), 0.99f);
}

TEST_F(SoldierCycles, CoverPosesAndTheirSounds) {
    struct Case {
        CT cover;
        int cover_num;
        bool weapon_lowered;  // idle pose weapon and clip 1
    };
    const Case cases[] = {{CT::Hide, 1, true}, {CT::Sit, 2, false}, {CT::Reload, 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cover_num);
        Soldier s = soldier({.cover = c.cover, .stationary = true});
        // Every type gets both clips, so the result does not depend on which type the default
        // soldier has. Clip 0 is the shot and clip 1 the cover sound.
        for (Enemy_Behavior& e : s->Enemy_Type) e.Guns_audioClips = {test::tone("shot"), test::tone("cover")};
        driver.step();
        EXPECT_EQ(s->Cover_Num, c.cover_num);
        s->Alert_Enemy();
        auto* source = s.object->get_component<engine::AudioSource>();
        ASSERT_TRUE(run_until([&] { return s.state() == "Cover"; }, 2));
        EXPECT_EQ(s.animator->get_integer("CoverType"), c.cover_num);
        EXPECT_EQ(s.pose() == 0, c.weapon_lowered);
        // The first attack comes after the first cover, so no shot has been played yet and the
        // count is the cover sound alone.
        EXPECT_EQ(source->one_shot_count(), c.weapon_lowered ? 1u : 0u);
        world.destroy(*s.object);
        driver.step();
    }
}

// A soldier with a cover point that is hit on its way stops where it is and fights from there.
TEST_F(SoldierCycles, HitOnTheWayToTheCoverPoint) {
    // The two points are about 28.8 units apart, which leaves the soldier still running when it is
    // hit 1.5 s after the alert.
    engine::GameObject& cover_point = marker("CoverPoint", {8, 0, -8});
    Soldier s = soldier({.position = {-8, 0, 16}, .destination = &cover_point});
    driver.step();
    s->Alert_Enemy();
    run_for(1.5);
    ASSERT_EQ(activity(s), "run");
    s->Damage(10);
    const Vec3 stopped = s.position();
    run_for(0.5);
    // The test ends the reaction by hand here instead of waiting for a clip event.
    s->After_Hit();
    // Cover and attack with a cover point take at most 5.5 + 3.1 = 8.6 s, so 30 s holds three full
    // rounds in which the run could wrongly resume.
    run_for(30);
    EXPECT_LT(glm::distance(s.position(), stopped), 0.3f);
    EXPECT_GT(glm::distance(s.position(), cover_point.transform().position()), 5);
}

// Where no navigable point lies near the player, the soldier fights from where it stands and tries
// again after each attack.
TEST_F(SoldierCycles, NowhereToRunMeansFightingFromWhereItStands) {
    // The player far off the mesh, over the void.
    player->transform().set_position({200, 0, 200});
    Soldier s = soldier({.position = {0, 0, 10}});
    driver.step();
    s->Alert_Enemy();
    Timeline timeline;
    // Two rounds at their longest take 2 * (5.5 + 3) = 17 s, so 20 s is enough for the four
    // entries asked for.
    for (int i = 0; i < static_cast<int>(20 / kFrame); ++i) {
        driver.step();
        timeline.sample(s, now());
    }
    EXPECT_NEAR(glm::distance(s.position(), Vec3(0, 0, 10)), 0, 1e-3f);
    std::vector<std::string> seen;
    for (const auto& e : timeline.entries) {
        // Only the alert is dropped, so a run among the first three entries would fail the checks
        // below.
        if (e.what != "alert") seen.push_back(e.what);
    }
    ASSERT_GE(seen.size(), 4u) << timeline.text();
    EXPECT_EQ(seen[0], "cover");
    EXPECT_EQ(seen[1], "attack");
    EXPECT_EQ(seen[2], "cover");
}

// Arrival is recognised on the way in, at a remaining distance above 0; a reading of exactly 0
// does not count as one.
TEST_F(SoldierCycles, AnArrivalAtExactlyZeroRemainingDoesNotStartCover) {
    Soldier s = soldier({.position = {3, 0, 3}});
    driver.step();
    // Together with the three settings that follow, this is the state a real alert leaves one
    // frame later, except that the destination is chosen by the test.
    s->Alert = true;  // alerted without the alert step, so nothing else runs
    s->Reached = true;
    s.agent->speed = Enemy_Controller::kRunSpeed;
    s->Move_Chk = true;
    // Ordered to where it stands: the remaining distance is 0 at once.
    ASSERT_TRUE(s.agent->set_destination(s.position()));
    ASSERT_EQ(s.agent->remaining_distance(), 0);
    run_for(2);
    // Move_Chk still set means the arrival was not taken, and no routine running means cover did
    // not begin.
    EXPECT_TRUE(s->Move_Chk);
    EXPECT_EQ(s->routine_count(), 0u);
}

}  // namespace
