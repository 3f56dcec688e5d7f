// Scenes by index, loaded in the background while the current scene runs on.
#include <gmock/gmock.h>

#include <algorithm>
#include <gtest/gtest.h>

#include "content_test.h"
#include "engine/content/scene_switch.h"
#include "engine/core/headless.h"
#include "engine/core/log.h"

using engine::GameObject;
using engine::SceneLoad;
using testing::ElementsAre;

namespace {

// Drives background scene loads one frame at a time and checks what is visible on each frame, at
// the switch and after a failure. A test asks for a scene by its index in the build list, here 0
// for the menu and 1 for the game, gets a SceneLoad handle back and steps the headless driver
// until the handle says done. The fixture limits the work done per frame so that a load spans
// several frames. It also points the static journal and progress bar at its own members for as
// long as it lives.
constexpr int kMenu = 0, kGame = 1;

// The game's loader, as a routine: unfreeze time, wait a moment, start the
// load and mirror its progress on a bar until the switch ends the routine.
class Loader : public engine::Component {
public:
    static inline std::vector<float>* bar = nullptr;
    int target = kGame;
    engine::Routine Load_Level() {
        // Comes before the wait because the routine may be started in a paused world, as the test
        // below does with a scale of 0.
        world().set_time_scale(1);
        co_await engine::wait(0.05f);
        SceneLoad asyn = engine::Content::of(world()).scenes().load_scene(target);
        while (!asyn.done()) {
            // The value is noted before giving up the frame. The switch destroys this component
            // and its routine with the old scene, so the loop never comes round to note the final
            // 1.
            bar->push_back(asyn.progress());
            co_await engine::next_frame();
        }
    }
};

class SceneManagerTest : public test::ContentTest {
protected:
    SceneManagerTest() : driver(world) {
        sample::Spy::journal = &journal;
        Loader::bar = &bar;
        scenes().set_units_per_frame(3);  // several frames per load
        // The frame after a load starts takes the reader's result, however long it reads, so
        // these tests do not depend on the speed of the loading thread (one test polls).
        scenes().set_wait_for_reading(true);
    }
    // The members die before the base class and its world, so both static pointers are cleared
    // first; a spy destroyed with the world would otherwise write into a dead journal.
    ~SceneManagerTest() override {
        sample::Spy::journal = nullptr;
        Loader::bar = nullptr;
    }
    engine::SceneManager& scenes() { return content().scenes(); }

    // Steps until `load` is done, noting its progress after each frame.
    std::vector<float> run(const SceneLoad& load, int max_frames = 1000) {
        std::vector<float> seen;
        for (int i = 0; i < max_frames && !load.done(); ++i) {
            driver.step();
            seen.push_back(load.progress());
        }
        return seen;
    }

    std::vector<std::string> journal;
    std::vector<float> bar;
    engine::HeadlessDriver driver;
};

// Accepts equal neighbours, as a frame may bring no progress: 0, 0.4, 0.4, 1 passes, while 0, 0.4,
// 0.3, 1 fails. An empty list ends only this helper, not the calling test.
void expect_rising_to_one(const std::vector<float>& progress) {
    ASSERT_FALSE(progress.empty());
    for (size_t i = 0; i < progress.size(); ++i) {
        EXPECT_GE(progress[i], 0.0f);
        EXPECT_LE(progress[i], 1.0f);
        if (i > 0) {
            EXPECT_GE(progress[i], progress[i - 1]) << "at frame " << i;
        }
    }
    EXPECT_EQ(progress.back(), 1.0f);
}

TEST_F(SceneManagerTest, ALoadReplacesTheSceneButKeepsPersistentObjects) {
    scenes().load_scene_now(kMenu);
    GameObject& ads = world.create_object("AdsManager");
    GameObject& store = world.create_object("Integration_Manager");
    GameObject& store_part = world.create_object("Part", &store);
    world.mark_persistent(ads);
    world.mark_persistent(store_part);  // marks its root
    // Neither part of the scene file nor persistent, so it must go with the old scene; the list of
    // roots below leaves no room for it.
    world.create_object("Made_At_Run_Time");
    driver.step(10);
    const double clock_before = world.time().time;

    SceneLoad load = scenes().load_scene(kGame);
    EXPECT_FALSE(load.done());
    std::vector<float> progress;
    bool old_scene_ran_on = true, new_scene_hidden = true;
    // The frame limit turns a load that never ends into a failed test instead of a hang.
    while (!load.done() && progress.size() < 1000) {
        driver.step();
        progress.push_back(load.progress());
        // The switch happens inside a step. On that last frame the menu is already gone and the
        // map visible, so the two checks below hold only for the frames before it.
        if (load.done()) break;
        old_scene_ran_on &= world.find("Menu") != nullptr;
        // Objects of the coming scene must stay out of both kinds of lookup while they are being
        // built, or running game code could pick up a half-made one.
        new_scene_hidden &= world.find("Map") == nullptr && world.find_path("Map") == nullptr;
    }
    expect_rising_to_one(progress);
    EXPECT_GT(progress.size(), 3u) << "the load should take several frames";
    EXPECT_TRUE(std::any_of(progress.begin(), progress.end(), [](float p) { return p > 0 && p < 1; }));
    EXPECT_TRUE(old_scene_ran_on);
    EXPECT_TRUE(new_scene_hidden);

    EXPECT_FALSE(load.failed());
    EXPECT_EQ(load.scene(), kGame);
    EXPECT_EQ(scenes().current_scene(), kGame);
    EXPECT_THAT(root_names(), ElementsAre("AdsManager", "Integration_Manager", "Map", "PlayerController"));
    EXPECT_EQ(world.find_path("AdsManager"), &ads);
    EXPECT_EQ(world.find_path("Integration_Manager/Part"), &store_part);
    // The old scene is destroyed before the new one awakes. The 4 roots the new spy sees are the
    // two persistent ones plus Map and PlayerController.
    EXPECT_THAT(journal, ElementsAre("awake Menu sees nothing of 2 roots", "start Menu", "destroy Menu",
                                     "awake PlayerController sees Map/Soldier[1] of 4 roots",
                                     "start PlayerController"));
    // The switch restarts the level clock, not the game clock.
    EXPECT_EQ(world.time().time_since_level_load(), 0.0);
    EXPECT_GT(world.time().time, clock_before);
    driver.step();
    // One more step moves the level clock by exactly one frame, which shows it runs on from zero.
    EXPECT_NEAR(world.time().time_since_level_load(), driver.frame_seconds(), 1e-6);
}

// What belongs to loading (the navigation mesh) runs in the SceneLoaded phase: once per switch, with
// the new objects awake and before any of them starts, for a load now and one in the background.
TEST_F(SceneManagerTest, TheSceneLoadedPhaseRunsBetweenTheNewObjectsAwakeAndTheirStart) {
    world.add_hook(engine::Phase::SceneLoaded, [&] {
        journal.push_back("scene loaded with " + std::to_string(world.roots().size()) + " roots");
    });
    scenes().load_scene_now(kMenu);
    EXPECT_THAT(journal, ElementsAre("awake Menu sees nothing of 2 roots", "scene loaded with 2 roots"));
    driver.step();
    journal.clear();
    SceneLoad load = scenes().load_scene(kGame);
    run(load);
    ASSERT_TRUE(load.done());
    EXPECT_THAT(journal, ElementsAre("destroy Menu", "awake PlayerController sees Map/Soldier[1] of 2 roots",
                                     "scene loaded with 2 roots", "start PlayerController"));
}

TEST_F(SceneManagerTest, ALoadStartedFromAPausedGameCompletesAndItsLoaderEndsWithTheScene) {
    scenes().load_scene_now(kMenu);
    // The loader sits on an object of the scene it is about to replace, so it will not outlive its
    // own load.
    auto& loader = at("Menu_Camera").add_component<Loader>();
    world.set_time_scale(0);
    driver.step(5);
    loader.start_routine(loader.Load_Level());
    EXPECT_TRUE(driver.run_until([&] { return world.find("Map") != nullptr; }, 1000));
    EXPECT_EQ(world.find("Menu_Camera"), nullptr);  // the loader went with its scene
    EXPECT_EQ(world.running_routines(), 0u);
    ASSERT_GT(bar.size(), 3u);
    EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end()));
    EXPECT_LT(bar.back(), 1.0f);  // the last value it saw was before the switch
}

TEST_F(SceneManagerTest, TheTimeScaleDoesNotHoldTheLoaderBack) {
    scenes().load_scene_now(kMenu);
    world.set_time_scale(0);
    SceneLoad load = scenes().load_scene(kGame);
    expect_rising_to_one(run(load));
    EXPECT_TRUE(load.done());
    // The manager loads while time stands still and does not touch the scale; setting it back is
    // up to the game, as Loader does.
    EXPECT_EQ(world.time().time_scale, 0.0f);
    EXPECT_NE(world.find("PlayerController"), nullptr);
}

TEST_F(SceneManagerTest, WhilePollingTheReaderFramesGoOnUntilItIsDone) {
    // Undoes the fixture's setting. Frames now pass with nothing new from the reader, so their
    // number depends on the machine and the limit below is very high.
    scenes().set_wait_for_reading(false);
    scenes().load_scene_now(kMenu);
    SceneLoad load = scenes().load_scene(kGame);
    // No sleeping: frames run as fast as they can until the loading thread is done.
    expect_rising_to_one(run(load, 100'000'000));
    EXPECT_TRUE(load.done());
    EXPECT_THAT(root_names(), ElementsAre("Map", "PlayerController"));
}

TEST_F(SceneManagerTest, LoadsAskedForTogetherRunInTurn) {
    SceneLoad game = scenes().load_scene(kGame);
    SceneLoad menu = scenes().load_scene(kMenu);
    run(game);
    EXPECT_TRUE(game.done());
    // The second load waits its turn: when the first has switched, the game is current and the
    // menu has yet to come.
    EXPECT_FALSE(menu.done());
    EXPECT_EQ(scenes().current_scene(), kGame);
    run(menu);
    EXPECT_TRUE(menu.done());
    EXPECT_FALSE(scenes().loading());
    EXPECT_THAT(root_names(), ElementsAre("Menu", "Menu_Camera"));
}

// A menu button bound to a SceneSwitch: tapped twice before the scene comes, it loads once.
TEST_F(SceneManagerTest, ASceneSwitchLoadsItsSceneOnceHoweverOftenItIsTapped) {
    scenes().load_scene_now(kMenu);
    auto& button = world.create_object("Play").add_component<engine::SceneSwitch>();
    // Drops what the menu wrote, so the count at the end covers only what follows the taps.
    journal.clear();
    button.load(kGame);
    button.load(kGame);
    for (int i = 0; i < 1000 && scenes().loading(); ++i) driver.step();
    // Gives a wrongly queued second load frames in which to show itself, since the loop above
    // stops as soon as the manager is idle.
    driver.step(5);
    EXPECT_EQ(scenes().current_scene(), kGame);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "start PlayerController"), 1);
}

TEST_F(SceneManagerTest, AFailedLoadIsDoneAndFailedAndTheOldSceneStays) {
    // Three entries, of which only the first is a scene: the second is a template file and the
    // third does not exist. Index 7 lies past the end. The menu stays at 0, so kMenu still fits.
    scenes().set_build_list({"scenes/menu.json", "templates/bad/broken.json", "scenes/none.json"});
    scenes().load_scene_now(kMenu);
    engine::log::set_console(false);
    // Collects the log so that each failure can be looked up in it, while the console stays quiet
    // about errors that are expected.
    engine::log::Capture log;
    struct Case {
        int index;
        std::string error;
    } cases[] = {
        {1,
         R"(fixtures/templates/bad/broken.json: this is a template file; a scene file is {"objects": [...]})"},
        {2, "fixtures/scenes/none.json: no such file"},
        {7, "build.json: no scene at index 7 (the build list has 3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // Even an index outside the list does not throw here; the failure comes through the
        // handle, after which the manager is idle and ready for the next case.
        SceneLoad load = scenes().load_scene(c.index);
        run(load);
        EXPECT_TRUE(load.done());
        EXPECT_TRUE(load.failed());
        EXPECT_EQ(load.error(), c.error);
        EXPECT_TRUE(log.contains("scene load failed: " + c.error));
        EXPECT_THAT(root_names(), ElementsAre("Menu", "Menu_Camera"));
        EXPECT_FALSE(scenes().loading());
    }
    EXPECT_EQ(scenes().current_scene(), kMenu);
    // The immediate load has no handle to carry an error, so it throws, and the old scene must
    // survive that as well.
    EXPECT_THROW(scenes().load_scene_now(1), engine::ContentError);
    EXPECT_THAT(root_names(), ElementsAre("Menu", "Menu_Camera"));
    engine::log::set_console(true);
}

// A scene file added to the running scene (scenery that comes after the first frame): made over
// frames out of sight, then placed after what is there; nothing is destroyed and the level's clock
// goes on. Asked for again after a switch it is dropped, and a bad file fails as a load does.
TEST_F(SceneManagerTest, AnAddedSceneJoinsTheRunningSceneWithoutASwitch) {
    scenes().load_scene_now(kMenu);
    driver.step(3);
    journal.clear();
    const double level_clock = world.time().time_since_level_load();
    SceneLoad added = scenes().add_scene("scenes/game.json");
    bool hidden_while_made = true;
    std::vector<float> progress;
    while (!added.done() && progress.size() < 1000) {
        driver.step();
        progress.push_back(added.progress());
        if (!added.done()) hidden_while_made &= world.find_path("Map") == nullptr;
    }
    expect_rising_to_one(progress);
    EXPECT_GT(progress.size(), 3u) << "made over several frames";
    EXPECT_TRUE(hidden_while_made);
    EXPECT_FALSE(added.failed());
    EXPECT_EQ(scenes().current_scene(), kMenu);
    EXPECT_THAT(root_names(), ElementsAre("Menu", "Menu_Camera", "Map", "PlayerController"));
    EXPECT_THAT(journal, ElementsAre("awake PlayerController sees Map/Soldier[1] of 4 roots", "start PlayerController"));
    EXPECT_GT(world.time().time_since_level_load(), level_clock);

    // Asked for, then a switch now: the addition is dropped, not added to the new scene.
    SceneLoad late = scenes().add_scene("scenes/game.json");
    scenes().load_scene_now(kMenu);
    run(late);
    EXPECT_TRUE(late.failed());
    EXPECT_EQ(late.error(), "scenes/game.json: not added: the scene switched before it was made");
    EXPECT_THAT(root_names(), ElementsAre("Menu", "Menu_Camera"));

    engine::log::set_console(false);
    engine::log::Capture log;
    SceneLoad missing = scenes().add_scene("scenes/none.json");
    run(missing);
    EXPECT_TRUE(missing.failed());
    EXPECT_TRUE(log.contains("scene load failed: fixtures/scenes/none.json: no such file"));
    EXPECT_THAT(root_names(), ElementsAre("Menu", "Menu_Camera"));
    engine::log::set_console(true);
}

// A start-up that reads its first scene while it opens the window: the load, and then an
// addition, are complete when finish_loads returns, whatever the frame budget.
TEST_F(SceneManagerTest, FinishLoadsCompletesWhatWasAskedForNow) {
    SceneLoad menu = scenes().load_scene(kMenu);
    scenes().finish_loads();
    EXPECT_TRUE(menu.done());
    EXPECT_EQ(scenes().current_scene(), kMenu);
    SceneLoad added = scenes().add_scene("scenes/game.json");
    scenes().finish_loads();
    EXPECT_TRUE(added.done());
    EXPECT_FALSE(added.failed());
    EXPECT_FALSE(scenes().loading());
    EXPECT_EQ(scenes().current_scene(), kMenu);
    EXPECT_THAT(root_names(), ElementsAre("Menu", "Menu_Camera", "Map", "PlayerController"));
    // The budget given before still holds for the frames after.
    SceneLoad game = scenes().load_scene(kGame);
    EXPECT_GT(run(game).size(), 3u);
}

TEST_F(SceneManagerTest, WaitingForTheReaderMakesEveryRunSwitchAtTheSameFrame) {
    // Each run gets its own world and content, so nothing loaded or cached by an earlier run can
    // shorten a later one. The root and the asset loaders have to be set up again before the load
    // starts.
    auto frames_of_run = [] {
        engine::World other;
        auto& content = engine::Content::of(other);
        content.set_root(SHOOTER_CONTENT_FIXTURES);
        sample::add_loaders(content.assets());
        content.scenes().set_units_per_frame(4);
        content.scenes().set_wait_for_reading(true);
        SceneLoad load = content.scenes().load_scene(kGame);
        engine::HeadlessDriver driver(other);
        std::vector<float> progress;
        while (!load.done()) {
            driver.step();
            progress.push_back(load.progress());
        }
        return progress;
    };
    std::vector<float> first = frames_of_run();
    expect_rising_to_one(first);
    // Comparing whole lists checks both the number of frames and the progress on each, so a switch
    // one frame early or late fails.
    for (int run = 0; run < 5; ++run) EXPECT_EQ(frames_of_run(), first);
}

}  // namespace
