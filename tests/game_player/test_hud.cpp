// The HUD controller beyond its request flags: the medical kit, the health
// read-out, the sensitivity sliders, the grenade button, pause and settings,
// and the three ways out of a level through the loader, on a world whose
// build list holds two small scenes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/content/content.h"
#include "game/mission/keys.h"
#include "player_scene.h"

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Vec3;
using test::PlayerScene;

namespace {

// These are positions in the build list written below, so the two must keep the same order.
constexpr int kMenu = 0, kGame = 1;

// A content folder of two scenes whose roots say which one is loaded.
fs::path two_scene_folder() {
    // The process id in the name keeps test programs running side by side out of each other's
    // folder.
    const fs::path root = fs::temp_directory_path() / ("hud-scenes-" + std::to_string(::getpid()));
    fs::create_directories(root / "scenes");
    std::ofstream(root / "build.json") << R"({"scenes": ["scenes/menu.json", "scenes/game.json"]})";
    std::ofstream(root / "scenes/menu.json") << R"({"objects": [{"name": "Menu_Root"}]})";
    // The extra objects make this load longer: at one unit a frame it is still going on when a
    // test steps in halfway.
    std::ofstream(root / "scenes/game.json")
        << R"({"objects": [{"name": "Game_Root"}, {"name": "a"}, {"name": "b"}, {"name": "c"}, {"name": "d"}]})";
    return root;
}

// The player scene with a full HUD canvas around it. The constructor makes every widget, then
// hands them to the controller; tests set their saved values afterwards and call steps(), since
// the HUD reads those on its first frame.
struct Hud : PlayerScene {
    engine::Button* grenade = nullptr;
    engine::Button* medkit = nullptr;
    engine::Text* health = nullptr;
    engine::Text* grenades = nullptr;
    engine::Image* bar = nullptr;
    engine::Slider* look_x = nullptr;
    engine::Slider* look_y = nullptr;
    engine::Slider* loading_bar = nullptr;
    GameObject* loading = nullptr;
    GameObject* settings = nullptr;
    GameObject* paused = nullptr;
    // Filled by run_load with one reading for each frame in which the old scene is still up.
    std::vector<float> bar_values;

    // Passing false leaves both look sliders null, in the HUD as well.
    explicit Hud(bool sliders = true) {
        engine::Content::of(world).set_root(two_scene_folder());
        // Waiting for the files keeps the number of frames a load takes from depending on the
        // disk.
        engine::Content::of(world).scenes().set_wait_for_reading(true);
        ground();
        build();
        // Widgets are created and wired inside one batch, which is closed only after the HUD's
        // fields have been set.
        world.begin_batch();
        GameObject& canvas = *world.find("HUD");
        grenade = &object("Grenade", Vec3(0), &canvas).add_component<engine::Button>();
        medkit = &object("Medkit", Vec3(0), &canvas).add_component<engine::Button>();
        health = &object("Health", Vec3(0), &canvas).add_component<engine::Text>();
        grenades = &object("Grenades", Vec3(0), &canvas).add_component<engine::Text>();
        bar = &object("Bar", Vec3(0), &canvas).add_component<engine::Image>();
        loading = &object("Loading", Vec3(0), &canvas);
        loading_bar = &object("Loading_Bar", Vec3(0), loading).add_component<engine::Slider>();
        loading->set_active(false);
        settings = &object("Settings", Vec3(0), &canvas);
        if (sliders) {
            look_x = &slider("Look_X", "L_R_Sensitivity");
            look_y = &slider("Look_Y", "U_D_Sensitivity");
        }
        settings->set_active(false);
        paused = &object("Paused", Vec3(0), &canvas);
        paused->set_active(false);
        // The mission controller only lends its pause panel here; it never starts.
        GameObject& mission = object("Mission");
        // The object is made inactive before the controller is added, which is what keeps it from
        // starting.
        mission.set_active(false);
        Game_Controller& gc = mission.add_component<Game_Controller>();
        gc.Paused_Panel = paused;
        // As the controller never starts, the shared pointer the HUD goes through is set by hand.
        // Each new fixture replaces it with its own controller.
        Game_Controller::Instance = &gc;
        hud->Grenade_Btn = grenade;
        hud->Medkit_Btn = medkit;
        hud->H_Text = health;
        hud->Grenade_Count = grenades;
        hud->Health_Bar = bar;
        hud->Loading_Screen = loading;
        hud->Loading_Bar = loading_bar;
        hud->Settings_Panel = settings;
        hud->Aim_X = look_x;
        hud->Aim_Y = look_y;
        world.end_batch();
    }

    // A slider at 1.0 whose changes go to the HUD's `handler`, as the scene binds them.
    engine::Slider& slider(const std::string& name, const std::string& handler) {
        auto& s = object(name, Vec3(0), settings).add_component<engine::Slider>();
        s.min_value = 0.1f;
        s.max_value = 1.5f;
        // Starting at 1.0, away from both the default 0.4 and the saved 0.9, makes it visible that
        // the HUD moved the slider.
        s.value = 1.0f;
        // The handler is found by its name on the HUD object, so the strings passed in must match
        // the controller's method names.
        s.on_value_changed.bindings.push_back({world.find("HUD"), handler, {}});
        return s;
    }

    // The result is -1 until a first scene has been loaded; the fixture's own hand-built world
    // does not count as one.
    int scene() { return engine::Content::of(world).scenes().current_scene(); }
    // Steps until the scene switches (or `frames` pass), noting the loading bar each frame.
    void run_load(int frames = 60) {
        for (int i = 0; i < frames && scene() == -1; ++i) {
            steps();
            // The scene is asked again after the step because a switch removes the old objects,
            // the loading bar among them, and the pointer must not be read after that.
            if (scene() == -1) bar_values.push_back(loading_bar->value);
        }
    }
};

// The saved number picks the amount: 13 heals 25, 14 heals 50 and 15 heals 75. From 60, a 15 would
// reach 135 and stops at 100. An unknown number such as 7 heals nothing, yet it enables the button
// and is used up like the rest.
TEST(HudMedkit, EachKitHealsItsAmountUpToAHundredAndIsThenGone) {
    struct Case {
        int md;
        float before, after;
    } cases[] = {{13, 50, 75}, {14, 30, 80}, {15, 10, 85}, {15, 60, 100}, {14, 90, 100}, {0, 50, 50}, {7, 50, 50}};
    for (const Case& c : cases) {
        Hud hud;
        hud.prefs.set_int(keys::MD, c.md);
        hud.steps();
        EXPECT_EQ(hud.medkit->interactable, c.md != 0) << "MD " << c.md;
        // Health is set after the first frame and the kit used at once, so nothing else changes it
        // in between.
        hud.pc->hitpoints = c.before;
        hud.hud->Use_Medkit();
        EXPECT_FLOAT_EQ(hud.pc->hitpoints, c.after) << "MD " << c.md << " from " << c.before;
        // Reading with a default of -1 tells a stored 0 from a key that was removed.
        EXPECT_EQ(hud.prefs.get_int(keys::MD, -1), 0);
        EXPECT_FALSE(hud.medkit->interactable);
    }
}

// Cutting off the fraction makes 39.9 read "39%", and the colour uses the uncut value, so 39.9 is
// red and 40 is white. Below zero the label is a plain "0" without the percent sign, and the bar
// is held at 0 instead of going negative.
TEST(HudHealth, TheLabelTruncatesTowardZeroTurnsRedBelowFortyAndReadsZeroBelowZero) {
    const engine::Color red{1, 0, 0, 1}, white{1, 1, 1, 1};
    struct Case {
        float h;
        const char* text;
        engine::Color colour;
        float fill;
    } cases[] = {{100, "100%", white, 1},    {39.9f, "39%", red, 0.399f}, {40, "40%", white, 0.4f},
                 {55.5f, "55%", white, 0.555f}, {0.5f, "0%", red, 0.005f},  {0, "0%", red, 0},
                 {-5, "0", red, 0}};
    Hud hud;
    hud.steps();
    for (const Case& c : cases) {
        hud.pc->hitpoints = c.h;
        // Calling the HUD's update directly runs no other component, so the player cannot react to
        // a health of 0 or -5 before the label is read.
        hud.hud->update();
        EXPECT_EQ(hud.health->text, c.text) << c.h;
        EXPECT_EQ(hud.health->color, c.colour) << c.h;
        EXPECT_NEAR(hud.bar->fill_amount, c.fill, 1e-5) << c.h;
    }
}

TEST(HudSensitivity, TheFirstFrameMovesTheSlidersToTheSavedValuesAndStoresTheShownDefault) {
    Hud hud;
    // One value is saved and the other left absent, so a single first frame covers both paths.
    hud.prefs.set_float(keys::Y_Val, 0.9f);
    hud.steps();
    // "X_Val" was never saved: the slider shows 0.4 and, through its handler, stores it.
    EXPECT_FLOAT_EQ(hud.look_x->value, 0.4f);
    EXPECT_FLOAT_EQ(hud.prefs.get_float(keys::X_Val, -1), 0.4f);
    EXPECT_FLOAT_EQ(hud.look_y->value, 0.9f);
    EXPECT_FLOAT_EQ(hud.prefs.get_float(keys::Y_Val, -1), 0.9f);
    // The look reads the stored value from then on.
    hud.steps();
    EXPECT_FLOAT_EQ(hud.yaw->sensitivityX, 0.4f);
    EXPECT_FLOAT_EQ(hud.pitch->sensitivityY, 0.9f);

    // A player's drag stores the new value, and the next frames keep it.
    hud.look_x->set_value(1.2f);
    // Several frames show that the HUD moves the sliders only at its start and does not pull a
    // dragged one back.
    hud.steps(3);
    EXPECT_FLOAT_EQ(hud.prefs.get_float(keys::X_Val, -1), 1.2f);
    EXPECT_FLOAT_EQ(hud.look_x->value, 1.2f);
    EXPECT_FLOAT_EQ(hud.yaw->sensitivityX, 1.2f);
}

TEST(HudGrenade, TheButtonFollowsTheSavedCountAsTheHudReadsIt) {
    // Absent: disabled at start (default 0), though the throw itself would read 2.
    {
        Hud hud;
        hud.steps();
        EXPECT_FALSE(hud.grenade->interactable);
        EXPECT_EQ(hud.grenades->text, "0");
        // The method is called directly, past the disabled button, and decides by its own reading
        // of the count. An absent key gives 2 there, so the throw is granted although the label
        // shows 0.
        hud.hud->Grenade_Attack();
        EXPECT_TRUE(hud.hud->Grenade_Throw);
    }
    Hud hud;
    hud.prefs.set_int(keys::Grenades_Count, 1);
    hud.steps();
    EXPECT_TRUE(hud.grenade->interactable);
    EXPECT_EQ(hud.grenades->text, "1");
    hud.hud->Grenade_Attack();
    EXPECT_TRUE(hud.hud->Grenade_Throw);
    // The last one thrown: the button stays, a press asks for nothing.
    hud.hud->Grenade_Throw = false;
    hud.prefs.set_int(keys::Grenades_Count, 0);
    hud.steps();
    // The start and the running level use different rules: a count of 0 disables the button on the
    // first frame but leaves it enabled later on.
    EXPECT_TRUE(hud.grenade->interactable);
    EXPECT_EQ(hud.grenades->text, "0");
    hud.hud->Grenade_Attack();
    EXPECT_FALSE(hud.hud->Grenade_Throw);
    // Only a negative count disables it during the level.
    hud.prefs.set_int(keys::Grenades_Count, -1);
    hud.steps();
    EXPECT_FALSE(hud.grenade->interactable);
}

// One sequence serves both modes because all three handlers are called each time, and the saved
// setting decides which of them take effect. Pointers to members let the same loop run over aim
// and crouch.
TEST(HudToggles, AimAndCrouchToggleOnATapOrFollowTheButtonWhileHeldAsThePlayerChose) {
    struct Case {
        const char* key;
        bool UI_Controller::*flag;
        void (UI_Controller::*tap)();
        void (UI_Controller::*down)();
        void (UI_Controller::*up)();
    } cases[] = {{keys::Aim_Hold, &UI_Controller::Aim_Chk, &UI_Controller::Aim_Weapon, &UI_Controller::Aim_Down,
                  &UI_Controller::Aim_Up},
                 {keys::Crouch_Hold, &UI_Controller::Crouch_Chk, &UI_Controller::Crouch, &UI_Controller::Crouch_Down,
                  &UI_Controller::Crouch_Up}};
    for (const Case& c : cases) {
        Hud hud;
        UI_Controller& ui = *hud.hud;
        // A button's press, then its release, then the click the release makes.
        auto press_and_release = [&] {
            (ui.*c.down)();
            // The flag is read between press and release, the only moment at which hold mode shows
            // it on.
            const bool held = ui.*c.flag;
            (ui.*c.up)();
            (ui.*c.tap)();
            return held;
        };
        // Tap (the default): the click toggles, press and release change nothing.
        EXPECT_FALSE(press_and_release()) << c.key;
        // In tap mode the first click turns the flag on, and it stays on through the next press
        // until the second click turns it off.
        EXPECT_TRUE(ui.*c.flag) << c.key;
        EXPECT_TRUE(press_and_release()) << c.key << ": on from the first tap until this click";
        EXPECT_FALSE(ui.*c.flag) << c.key;
        // Hold: on while pressed, off at the release, and the click does nothing.
        hud.prefs.set_int(c.key, 1);
        EXPECT_TRUE(press_and_release()) << c.key;
        EXPECT_FALSE(ui.*c.flag) << c.key;
    }
    // Aiming follows the toggle's memory in both modes.
    Hud hud;
    hud.hud->Aim_Weapon();
    // Aim is a second flag beside the one the loop checks, and the two have to agree after a tap.
    EXPECT_TRUE(hud.hud->Aim);
}

// Stands in for the advertising manager: writes down what the HUD asks of it.
class FakeAds : public engine::Component {
  public:
    // The list is static so that a test can supply it before the component exists. It must point
    // at a living vector whenever one of the methods may be called, as they use it unchecked.
    static inline std::vector<std::string>* asked = nullptr;
    void ShowBanner() { asked->push_back("ShowBanner"); }
    void ShowInterstitial() { asked->push_back("ShowInterstitial"); }
    void HideAllBannerAds() { asked->push_back("HideAllBannerAds"); }
    void ShowVidnetAds() { asked->push_back("ShowVidnetAds"); }
    static void reflect(engine::TypeBuilder<FakeAds>& t) {
        // The strings are the names by which the methods are reached, so a misspelt one would
        // leave that request unrecorded.
        t.method("ShowBanner", &FakeAds::ShowBanner)
            .method("ShowInterstitial", &FakeAds::ShowInterstitial)
            .method("HideAllBannerAds", &FakeAds::HideAllBannerAds)
            .method("ShowVidnetAds", &FakeAds::ShowVidnetAds);
    }
};

TEST(HudAds, EachMomentAsksTheAdvertisingManagerAndNoManagerIsNoFault) {
    // Without a manager in the world, every request is simply dropped.
    {
        Hud hud;
        hud.steps();
        hud.hud->Pause();
        hud.hud->Resume();
        // Time running again shows that both calls went through to their end without a manager.
        EXPECT_EQ(hud.world.time().time_scale, 1.0f);
    }
    // The fake takes the manager's place by being registered under that name, whatever the class
    // itself is called.
    engine::Registry::instance().add<FakeAds>("AdsManager");
    std::vector<std::string> asked;
    // The list is in place before the HUD's first frame, which already makes a request.
    FakeAds::asked = &asked;
    Hud hud;
    hud.object("Ads").add_component<FakeAds>();
    hud.steps();
    EXPECT_EQ(asked, std::vector<std::string>{"HideAllBannerAds"}) << "the HUD's start";
    asked.clear();
    hud.hud->Pause();
    EXPECT_EQ(asked, (std::vector<std::string>{"ShowBanner", "ShowInterstitial"}));
    asked.clear();
    hud.hud->Settings_Btn();
    hud.hud->Resume();
    // Opening the settings asks for a banner, and resuming takes it away again. The list is
    // compared as a whole, so order counts and an extra request fails the test.
    EXPECT_EQ(asked, (std::vector<std::string>{"ShowBanner", "HideAllBannerAds"}));
    asked.clear();
    hud.hud->Restart();
    EXPECT_EQ(asked, (std::vector<std::string>{"HideAllBannerAds", "ShowVidnetAds"}));
    // The vector is local to this test, so the static pointer must not outlive it.
    FakeAds::asked = nullptr;
}

TEST(HudMusic, TheLevelsMusicPlaysOnlyWhileMusicIsOne) {
    // A device that mixes into memory, so a source reports what it plays.
    const std::shared_ptr<engine::AudioDevice> before = engine::AudioDevice::shared();
    // The shared device belongs to the whole process, so the previous one is kept and put back at
    // the end for the tests that follow.
    engine::AudioDevice::set_shared(
        std::make_shared<engine::AudioDevice>(engine::AudioDevice::Options::loopback()));
    std::vector<int16_t> samples(4800, 1000);
    const engine::Asset<engine::AudioClip> music{
        "music", std::make_shared<const engine::AudioClip>("music", 1, 48000, std::move(samples))};
    // Only 1 and an absent key play the music. A value of 2 is silent, so the setting is compared
    // with 1 and not merely checked for being nonzero.
    for (const int setting : {-1, 1, 0, 2}) {  // -1: never saved
        Hud hud;
        auto& source = hud.world.find("HUD")->add_component<engine::AudioSource>();
        source.clip = music;
        // The clip lasts 4800 / 48000 = 0.1 s; looping keeps the source playing until it is
        // checked.
        source.loop = true;
        if (setting >= 0) hud.prefs.set_int(keys::Music, setting);
        hud.steps();
        EXPECT_EQ(source.is_playing(), setting == -1 || setting == 1) << "Music " << setting;
    }
    engine::AudioDevice::set_shared(before);
}

TEST(HudPause, PauseAndSettingsStopTimeAndResumeClosesBothPanels) {
    Hud hud;
    // A time scale outlives the scene that set it, so the HUD has to restore it at its start or
    // the new level would stand still.
    hud.world.set_time_scale(0);  // the last scene was left paused
    hud.steps();
    EXPECT_EQ(hud.world.time().time_scale, 1.0f);
    hud.hud->Pause();
    EXPECT_EQ(hud.world.time().time_scale, 0.0f);
    EXPECT_TRUE(hud.paused->active_self());
    hud.hud->Settings_Btn();
    EXPECT_EQ(hud.world.time().time_scale, 0.0f);
    EXPECT_TRUE(hud.settings->active_self());
    const double clock = hud.world.time().time;
    hud.steps(10);
    // The clock is compared exactly: at scale 0, ten frames must add nothing at all.
    EXPECT_EQ(hud.world.time().time, clock);
    // Resume is called once with both panels open, since the settings were entered from the pause.
    hud.hud->Resume();
    EXPECT_EQ(hud.world.time().time_scale, 1.0f);
    EXPECT_FALSE(hud.paused->active_self());
    EXPECT_FALSE(hud.settings->active_self());
}

// With 5 unlocked levels, Restart and Next load the game scene; with 9 or 12 they lead to the
// menu, as Home does either way. Next also copies the unlocked count into "L_No", so 5 gives 5 and
// 0 gives 0, while the other two leave the 3 alone.
TEST(HudLeaving, EachWayOutClearsTheArmourAndLoadsItsSceneUnlessEveryLevelIsOpen) {
    struct Case {
        const char* way;
        int unlocked;
        int scene;
        int l_no;  // "L_No" afterwards; 3 before
    } cases[] = {{"Restart", 5, kGame, 3}, {"Next", 5, kGame, 5}, {"Next", 0, kGame, 0},
                 {"Home", 5, kMenu, 3},    {"Restart", 9, kMenu, 3}, {"Next", 12, kMenu, 12},
                 {"Home", 9, kMenu, 3}};
    for (const Case& c : cases) {
        const std::string at = std::string(c.way) + " with Unlocked_Levels " + std::to_string(c.unlocked);
        Hud hud;
        hud.prefs.set_int(keys::Unlocked_Levels, c.unlocked);
        hud.prefs.set_int(keys::L_No, 3);
        hud.prefs.set_int(keys::AR, 14);
        hud.steps();
        // The method is called by its name, as a button's binding would, which lets the table hold
        // plain strings.
        hud.hud->call(c.way);
        EXPECT_EQ(hud.prefs.get_int(keys::AR, -1), 0) << at;
        EXPECT_EQ(hud.prefs.get_int(keys::L_No, -1), c.l_no) << at;
        // The loading view is up before another frame has run.
        EXPECT_TRUE(hud.loading->active_self()) << at;
        hud.run_load();
        ASSERT_EQ(hud.scene(), c.scene) << at;
        EXPECT_NE(hud.world.find(c.scene == kMenu ? "Menu_Root" : "Game_Root"), nullptr) << at;
        // The old player must be gone: the load replaces the world's objects instead of adding to
        // them.
        EXPECT_EQ(hud.world.find("PlayerController"), nullptr) << at;
    }
}

TEST(HudLeaving, ALoadFromAPausedGameCompletesWithTheBarRising) {
    Hud hud;
    engine::Content::of(hud.world).scenes().set_units_per_frame(1);  // a frame for each object
    hud.steps();
    hud.hud->Pause();
    // The loader itself unfreezes time, whoever started it.
    hud.world.set_time_scale(0);
    // Load_Level takes its target from this field, so it has to be set before the routine starts.
    hud.hud->LoadLvl_Val = kMenu;
    hud.hud->start_routine(hud.hud->Load_Level());
    hud.run_load();
    ASSERT_EQ(hud.scene(), kMenu);
    // An empty list would make front and back undefined, so the test stops here if no frame was
    // recorded.
    ASSERT_FALSE(hud.bar_values.empty());
    EXPECT_EQ(hud.bar_values.front(), 0.0f);
    EXPECT_GT(hud.bar_values.back(), 0.0f);
    // The bar may stand still between two frames but must not go back.
    for (size_t i = 1; i < hud.bar_values.size(); ++i) EXPECT_GE(hud.bar_values[i], hud.bar_values[i - 1]);
    EXPECT_EQ(hud.world.time().time_scale, 1.0f);
}

TEST(HudLeaving, TappingTwiceLoadsTheSceneOnce) {
    Hud hud;
    std::vector<int> switches;
    engine::SceneManager& scenes = engine::Content::of(hud.world).scenes();
    // The observer notes each switch as it happens, so a second load would show up even if it
    // ended in the same scene.
    scenes.set_switch_observer([&](int index) { switches.push_back(index); });
    scenes.set_units_per_frame(1);
    hud.steps();
    hud.hud->Restart();
    hud.steps(4);  // past the loader's pause: the first load is on its way
    // The taps below mean something only while the first load is still running.
    ASSERT_TRUE(scenes.loading());
    // Home aims at the other scene, so a request that got through would put the menu's index in
    // the list.
    hud.hud->Home();
    hud.hud->Restart();
    // The wait is long enough for a queued second load to finish and be noted.
    for (int i = 0; i < 60; ++i) hud.steps();
    EXPECT_EQ(switches, std::vector<int>{kGame});
}

TEST(HudLeaving, AFailedLoadTakesTheLoadingViewDownAndTheLevelGoesOn) {
    Hud hud;
    // The list now ends at index 0, so the game's index 1 points to nothing and Restart's load has
    // to fail.
    engine::Content::of(hud.world).scenes().set_build_list({"scenes/menu.json"});  // no game scene
    hud.steps();
    hud.hud->Restart();
    hud.steps(10);
    // Still -1: no switch took place, and the level built by the fixture is the one that goes on.
    EXPECT_EQ(hud.scene(), -1);
    EXPECT_FALSE(hud.loading->active_self());
    EXPECT_TRUE(hud.hud->asyn.failed());
    // A failed load must not leave the game frozen, so time has to be running as before.
    EXPECT_EQ(hud.world.time().time_scale, 1.0f);
}

}  // namespace
