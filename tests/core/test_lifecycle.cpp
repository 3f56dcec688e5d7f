/*
 * Checks the order in which a World calls component callbacks, and which objects its name, path,
 * tag and type lookups return. The table-driven part gives each case a fresh World and Journal;
 * Recorder components append "label.callback" entries as the case activates, destroys and steps
 * objects, and the whole journal must match exactly. Hooks on a Recorder let a case change the
 * scene from inside a callback. The plain tests below the table build their own worlds to cover a
 * throwing callback, lookups and tag lists. Tests named in the table run under the suite
 * Table/Lifecycle, the plain ones under Lifecycle, which matters when filtering.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "recorder.h"

using engine::GameObject;
using engine::World;
using test::Journal;
using test::Recorder;

namespace {

// Each case builds a small scene, acts on it, steps frames and compares the journal.
struct LifecycleCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    std::function<void(World&, Journal&)> act;
    Journal expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LifecycleCase; failures then print the name instead of the struct's raw bytes.
void PrintTo(const LifecycleCase& c, std::ostream* os) { *os << c.name; }

class Lifecycle : public ::testing::TestWithParam<LifecycleCase> {};

TEST_P(Lifecycle, CallbackOrder) {
    Journal journal;  // outlives the world, whose shutdown still writes to it
    World world;
    GetParam().act(world, journal);
    // Compared while the world is still alive, so callbacks from its shutdown never belong in an
    // expected list.
    EXPECT_EQ(journal, GetParam().expected);
}

// The activity is set before the recorder is added: with active false, no awake can run until the
// case activates the object. The label names both the object and its journal entries.
Recorder& make(World& w, Journal& j, const char* label, GameObject* parent = nullptr, bool active = true) {
    GameObject& o = w.create_object(label, parent);
    o.set_active(active);
    return test::add_recorder(o, j, label);
}

const LifecycleCase kCases[] = {
    {"active_object_runs_awake_enable_then_start_before_update",
     [](World& w, Journal& j) {
         make(w, j, "a");
         w.step(0.1f);
         w.step(0.1f);
     },
     {"a.awake", "a.on_enable", "a.start", "a.update", "a.update"}},
    {"inactive_object_waits_for_activation",
     [](World& w, Journal& j) {
         Recorder& a = make(w, j, "a", nullptr, false);
         w.step(0.1f);
         // Markers pushed by a case split the journal: nothing stands before this one, so the
         // earlier step ran no callback.
         j.push_back("activate");
         a.game_object().set_active(true);
         w.step(0.1f);
     },
     {"activate", "a.awake", "a.on_enable", "a.start", "a.update"}},
    {"awake_runs_once_across_reactivation_and_start_once",
     [](World& w, Journal& j) {
         Recorder& a = make(w, j, "a");
         w.step(0.1f);
         // Both switches happen between frames and are journaled at once, as on_disable then
         // on_enable; the next step adds only an update.
         a.game_object().set_active(false);
         a.game_object().set_active(true);
         w.step(0.1f);
     },
     {"a.awake", "a.on_enable", "a.start", "a.update", "a.on_disable", "a.on_enable", "a.update"}},
    {"disabled_component_awakes_but_does_not_start_until_enabled",
     [](World& w, Journal& j) {
         GameObject& o = w.create_object("a");
         // Inactive first, because adding a recorder to an active object would run awake and
         // on_enable before set_enabled(false) could take hold.
         o.set_active(false);
         Recorder& a = test::add_recorder(o, j, "a");
         a.set_enabled(false);
         o.set_active(true);
         w.step(0.1f);
         j.push_back("enable");
         a.set_enabled(true);
         w.step(0.1f);
     },
     {"a.awake", "enable", "a.on_enable", "a.start", "a.update"}},
    {"child_under_inactive_parent_runs_nothing_until_parent_activates",
     [](World& w, Journal& j) {
         Recorder& p = make(w, j, "p", nullptr, false);
         make(w, j, "c", &p.game_object());
         w.step(0.1f);
         // No step follows, so the expected list ends without any start.
         p.game_object().set_active(true);
     },
     {"p.awake", "p.on_enable", "c.awake", "c.on_enable"}},
    {"activation_from_inside_awake_runs_the_other_objects_callbacks_at_once",
     [](World& w, Journal& j) {
         Recorder& level = make(w, j, "level", nullptr, false);
         GameObject& controller = w.create_object("controller");
         controller.set_active(false);
         Recorder& c = test::add_recorder(controller, j, "controller");
         // The hook must be in place before the controller is activated below, since awake runs
         // inside that call.
         c.hook_on = "awake";
         c.hook = [&level, &j](Recorder&) {
             j.push_back("controller activates level");
             level.game_object().set_active(true);
             j.push_back("controller goes on");
         };
         controller.set_active(true);
         w.step(0.1f);
     },
     {"controller.awake", "controller activates level", "level.awake", "level.on_enable", "controller goes on",
      "controller.on_enable", "level.start", "controller.start", "level.update", "controller.update"}},
    {"object_activated_during_update_starts_next_frame",
     [](World& w, Journal& j) {
         // Made before "a" but activated after it, so the last frame's "a.update", "late.update"
         // shows that updates follow the order of activation, not of creation.
         Recorder& late = make(w, j, "late", nullptr, false);
         Recorder& a = make(w, j, "a");
         w.step(0.1f);
         a.hook_on = "update";
         a.hook = [&late](Recorder&) { late.game_object().set_active(true); };
         w.step(0.1f);
         w.step(0.1f);
     },
     {"a.awake", "a.on_enable", "a.start", "a.update", "a.update", "late.awake", "late.on_enable", "late.start",
      "a.update", "late.update"}},
    {"deactivating_itself_inside_awake_skips_on_enable",
     [](World& w, Journal& j) {
         Recorder& a = make(w, j, "a", nullptr, false);
         a.hook_on = "awake";
         a.hook = [](Recorder& self) { self.game_object().set_active(false); };
         a.game_object().set_active(true);
         w.step(0.1f);
     },
     {"a.awake"}},
    {"destroy_is_deferred_to_the_end_of_the_frame_and_takes_the_children",
     [](World& w, Journal& j) {
         Recorder& p = make(w, j, "p");
         make(w, j, "c", &p.game_object());
         w.step(0.1f);
         p.hook_on = "update";
         p.hook = [&w, &j](Recorder& self) {
             // The child still gets its update in this frame; the disable and destroy entries come
             // after it, parent first.
             w.destroy(self.game_object());
             j.push_back("destroy requested");
         };
         w.step(0.1f);
         // One more frame, which must add nothing for the destroyed objects.
         w.step(0.1f);
     },
     {"p.awake", "p.on_enable", "c.awake", "c.on_enable", "p.start", "c.start", "p.update", "c.update", "p.update",
      "destroy requested", "c.update", "p.on_disable", "p.on_destroy", "c.on_disable", "c.on_destroy"}},
    {"components_added_at_run_time_awake_at_once",
     [](World& w, Journal& j) {
         GameObject& o = w.create_object("o");
         w.step(0.1f);
         test::add_recorder(o, j, "added");
         // Lands after "added.awake" and "added.on_enable", showing that both ran before
         // add_recorder returned.
         j.push_back("added");
         w.step(0.1f);
     },
     {"added.awake", "added.on_enable", "added", "added.start", "added.update"}},
    {"a_batch_builds_everything_before_the_first_awake",
     [](World& w, Journal& j) {
         // Batches nest: add_recorder opens and closes its own inside this one, and only the outer
         // end_batch lets the awakes run.
         w.begin_batch();
         Recorder& a = make(w, j, "a");
         make(w, j, "b", &a.game_object());
         j.push_back("built");
         w.end_batch();
     },
     {"built", "a.awake", "a.on_enable", "b.awake", "b.on_enable"}},
};

INSTANTIATE_TEST_SUITE_P(Table, Lifecycle, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Lifecycle, ExceptionInCallbackIsLoggedWithObjectComponentAndCallbackAndTheFrameGoesOn) {
    Journal journal;  // outlives the world, whose shutdown still writes to it
    World world;
    engine::log::Capture capture;
    GameObject& root = world.create_object("root");
    GameObject& child = world.create_object("child", &root);
    Recorder& failing = test::add_recorder(child, journal, "failing");
    // Updates after the failing recorder, so its entry proves the frame went on past the
    // exception.
    Recorder& other = test::add_recorder(world.create_object("other"), journal, "other");
    (void)other;
    world.step(0.1f);
    journal.clear();
    failing.hook_on = "update";
    failing.hook = [](Recorder&) {
        engine::Ref<Recorder> empty;
        // Going through the empty reference throws; "failing.update" is journaled all the same,
        // because the recorder notes the callback before running its hook.
        empty->label = "never";
    };
    world.step(0.1f);
    EXPECT_EQ(journal, (Journal{"failing.update", "other.update"}));
    ASSERT_TRUE(capture.contains("root/child (Recorder) update: empty reference to test::Recorder"))
        << (capture.lines().empty() ? "" : capture.lines().back());
}

TEST(Lifecycle, FindsActiveObjectsByNameTagAndType) {
    Journal journal;  // outlives the world, whose shutdown still writes to it
    World world;
    GameObject& a = world.create_object("enemy");
    a.set_tag("Enemy");
    GameObject& b = world.create_object("enemy");
    b.set_tag("Enemy");
    GameObject& hidden = world.create_object("hidden");
    hidden.set_tag("Enemy");
    // Added while the object is active, so this recorder has already awoken; the lookups below
    // must skip it for being inactive now.
    test::add_recorder(hidden, journal, "h");
    hidden.set_active(false);
    Recorder& r = test::add_recorder(world.create_object("holder", &b), journal, "r");

    EXPECT_EQ(world.find("enemy"), &a);
    EXPECT_EQ(world.find("hidden"), nullptr);
    EXPECT_EQ(world.find_path("hidden"), &hidden);
    // The index counts same-named siblings from zero, so enemy[1] is the second one, b.
    EXPECT_EQ(world.find_path("enemy[1]/holder"), &r.game_object());
    EXPECT_EQ(r.game_object().path(), "enemy[1]/holder");
    EXPECT_EQ(world.find_objects_with_tag("Enemy"), (std::vector<GameObject*>{&a, &b}));
    EXPECT_EQ(world.find_object_of_type<Recorder>(), &r);
    EXPECT_EQ(b.get_component_in_children<Recorder>(), &r);
    // The search begins at the object itself, which is why r is found on its own object.
    EXPECT_EQ(r.game_object().get_component_in_parent<Recorder>(), &r);
    EXPECT_EQ(hidden.get_component_in_children<Recorder>(), nullptr);
    EXPECT_NE(hidden.get_component_in_children<Recorder>(true), nullptr);
    r.set_enabled(false);
    // The holder is still active; a disabled component is enough to be passed over.
    EXPECT_EQ(world.find_object_of_type<Recorder>(), nullptr);
}

}  // namespace

namespace {

// The tag lists follow every way an object gains, loses or hides a tag; many destroyed objects
// leave holes that are filled without losing or reordering the rest.
TEST(Lifecycle, TaggedObjectsFollowRetagsDestructionAndActivation) {
    World world;
    std::vector<GameObject*> soldiers;
    for (int i = 0; i < 40; ++i) {
        GameObject& o = world.create_object("soldier" + std::to_string(i));
        o.set_tag("Enemy");
        soldiers.push_back(&o);
    }
    GameObject& squad = world.create_object("squad");
    GameObject& child = world.create_object("child", &squad);
    child.set_tag("Enemy");
    EXPECT_EQ(world.find_objects_with_tag("Enemy").size(), 41u);

    // Every other soldier killed: the survivors keep their order.
    std::vector<GameObject*> survivors;
    for (size_t i = 0; i < soldiers.size(); ++i) {
        // Kills the 20 even indices and the odd ones from 31 to 39, 25 in all, leaving the 15 odd
        // soldiers 1 to 29.
        if (i % 2 == 0 || i > 30) {
            world.destroy(*soldiers[i]);
        } else {
            survivors.push_back(soldiers[i]);
        }
    }
    // Destruction waits for the end of a frame, so the lists are compared after a step.
    world.step(0.1f);
    survivors.push_back(&child);
    EXPECT_EQ(world.find_objects_with_tag("Enemy"), survivors);

    survivors.front()->set_tag("Untagged");  // a dead soldier's body stops counting
    survivors.erase(survivors.begin());
    squad.set_active(false);  // a child of a hidden object is hidden too
    survivors.pop_back();
    EXPECT_EQ(world.find_objects_with_tag("Enemy"), survivors);
    EXPECT_EQ(world.find_with_tag("Enemy"), survivors.front());
    // Shown again first, so that the child's absence afterwards comes from the destruction and not
    // from being hidden.
    squad.set_active(true);
    world.destroy(squad);  // a tagged child goes with its parent
    world.step(0.1f);
    EXPECT_EQ(world.find_objects_with_tag("Enemy"), survivors);

    GameObject& copy = world.instantiate(*survivors.back());  // a copy takes the tag
    survivors.push_back(&copy);
    EXPECT_EQ(world.find_objects_with_tag("Enemy"), survivors);
    EXPECT_EQ(world.find_with_tag("Player"), nullptr);
    EXPECT_EQ(world.find_objects_with_tag("Untagged").size(), 1u) << "the one retagged";
    world.unload_scene();
    EXPECT_TRUE(world.find_objects_with_tag("Enemy").empty());
}

}  // namespace
