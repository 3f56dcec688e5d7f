// The main menu on the real menu scene: which panel each control and the back
// key lead to, the unlock rule, the level description, the switches and their
// saved keys, the first-run dimming and cash, the bought options, the links,
// quitting, a level started from the weapons panel, and the scenery that comes after the
// first frame.
#include <gmock/gmock.h>

#include "engine/anim/animator.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "game/frontend/menu_scenery.h"
#include "game/mission/game_controller.h"
#include "menu_scene.h"

using test::MenuScene;

namespace {

const std::string kMainPanel = "Canvas/Main_Panel/";
const std::string kLevels = "Canvas/Level_Panel/Level_Screen/";
const std::string kDescription = kLevels + "Description/";
const std::string kSettings = "Canvas/Settings_Panel/Box/";

void later_run(engine::Prefs& prefs) { prefs.set_string(keys::FirstTime, "false"); }

std::string level(int index) { return kLevels + "Level_" + std::to_string(index + 1); }

struct Route {
    const char* name;
    bool first_run;
    std::vector<std::string> taps;
    std::vector<int> panels;  // shown afterwards
};

// The panel table: each control hides and shows the panels it should, nothing else.
TEST(MainMenu, EachControlLeadsToItsPanel) {
    const std::string play = kMainPanel + "Play", mission_1 = "Canvas/Mission_Panel/Mission_1";
    const std::string to_armory = kDescription + "Armory";
    const Route routes[] = {
        {"play, first run", true, {play}, {5}},
        {"play, later", false, {play}, {2}},
        {"settings", false, {kMainPanel + "Settings"}, {4}},
        {"settings and back", false, {kMainPanel + "Settings", "Canvas/Settings_Panel/Back"}, {1}},
        {"exit asks first", false, {kMainPanel + "Exit"}, {0}},
        {"no goes back to the menu", false, {kMainPanel + "Exit", "Canvas/Exit_Panel/Box/No"}, {1}},
        {"mission 1", false, {play, mission_1}, {3}},
        {"missions and back", false, {play, "Canvas/Mission_Panel/Back"}, {1}},
        {"levels and back", false, {play, mission_1, "Canvas/Level_Panel/Back"}, {2}},
        {"a level, then the armory", false, {play, mission_1, level(0), to_armory}, {5}},
        {"the armory and back", false, {play, mission_1, level(0), to_armory, "Canvas/Weapons_Panel/Back"}, {3}},
    };
    for (const Route& r : routes) {
        SCOPED_TRACE(r.name);
        MenuScene menu(r.first_run ? std::function<void(engine::Prefs&)>{} : later_run);
        EXPECT_EQ(menu.shown_panels(), std::vector<int>{1});
        for (const std::string& path : r.taps) menu.tap(path);
        EXPECT_EQ(menu.shown_panels(), r.panels);
    }
}

// Escape / the back key: Back_Btn of the open panel; it walks back to the exit confirmation,
// and "no" of the confirmation returns to the menu. While the first run leads, the weapons
// panel has no way back.
TEST(MainMenu, TheBackKeyWalksBackToTheExitConfirmation) {
    {
        MenuScene menu(later_run);
        menu.tap(kMainPanel + "Play");
        menu.tap("Canvas/Mission_Panel/Mission_1");
        menu.tap(level(0));
        menu.tap(kDescription + "Armory");
        std::vector<std::vector<int>> walk;
        for (int i = 0; i < 5; ++i) {
            menu.back_key();
            walk.push_back(menu.shown_panels());
        }
        EXPECT_EQ(walk, (std::vector<std::vector<int>>{{3}, {2}, {1}, {0}, {1}}));
        menu.tap(kMainPanel + "Settings");
        menu.back_key();
        EXPECT_EQ(menu.shown_panels(), std::vector<int>{1});
    }
    MenuScene first;
    first.tap(kMainPanel + "Play");
    first.back_key();
    EXPECT_EQ(first.shown_panels(), std::vector<int>{5});
    EXPECT_FALSE(first.button("Canvas/Weapons_Panel/Back").accepts_input());
}

TEST(MainMenu, BackBtnOfAnUnknownIndexOnlyClicks) {
    MenuScene menu(later_run);
    menu.main().Back_Btn(7);
    EXPECT_EQ(menu.shown_panels(), std::vector<int>{1});
    EXPECT_EQ(menu.source().one_shot_count(), 1u);
}

// Unlock rule by "Unlocked_Levels": mission 1's and mission 2's open levels are labelled and
// usable, the locked ones shown as the scene made them; mission 2 opens from index 5.
TEST(MainMenu, MissionsAndLevelsOpenByTheUnlockedLevel) {
    struct Case {
        int unlocked;  // -1: never saved
        int mission2_usable;
        int open_in_1, open_in_2;  // how many of each mission's five are usable
    };
    const Case cases[] = {{-1, 0, 1, 0}, {0, 0, 1, 0}, {3, 0, 4, 0}, {4, 0, 5, 0},
                          {5, 1, 5, 1},  {7, 1, 5, 3}, {9, 1, 5, 5}, {10, 1, 5, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Unlocked_Levels " << c.unlocked);
        MenuScene menu([&](engine::Prefs& p) {
            later_run(p);
            if (c.unlocked >= 0) p.set_int(keys::Unlocked_Levels, c.unlocked);
        });
        menu.tap(kMainPanel + "Play");
        const std::string mission2 = "Canvas/Mission_Panel/Mission_2";
        EXPECT_EQ(menu.button(mission2).accepts_input(), c.mission2_usable == 1);
        EXPECT_EQ(menu.text(mission2 + "/Label"), c.mission2_usable ? "Dust Storm" : "LOCKED");
        for (int m : {1, 2}) {
            SCOPED_TRACE(testing::Message() << "mission " << m);
            menu.main().Mission_Selection_Btn(m);
            menu.driver.step();
            EXPECT_EQ(menu.text(kLevels + "Mission_Label"), "Mission " + std::to_string(m));
            EXPECT_EQ(menu.prefs.get_int(keys::M_No), m);
            const int first = m == 1 ? 0 : 5, open = m == 1 ? c.open_in_1 : c.open_in_2;
            for (int i = 0; i < 10; ++i) {
                const bool of_mission = i >= first && i < first + 5;
                EXPECT_EQ(menu.shown(level(i)), of_mission) << "level index " << i;
                if (!of_mission) continue;
                const bool usable = i - first < open;
                EXPECT_EQ(menu.button(level(i)).accepts_input(), usable) << "level index " << i;
                EXPECT_EQ(menu.at(level(i)).get_component<engine::Animator>()->enabled(), usable);
                EXPECT_EQ(menu.text(level(i) + "/Text"), usable ? "Level " + std::to_string(i + 1) : "LOCKED");
            }
        }
        // Above 8 every level is open and the unlock-all button is spent; 10 is written back as 9.
        EXPECT_EQ(menu.button(kMainPanel + "Unlock_Levels").interactable, c.unlocked < 9);
        EXPECT_EQ(menu.prefs.get_int(keys::Unlocked_Levels), c.unlocked >= 9 ? 9 : std::max(c.unlocked, 0));
    }
}

TEST(MainMenu, TheLevelDescriptionShowsEachLevelsEnemiesMissionAndRewards) {
    const char* const enemies[] = {"2", "4", "5", "7", "4 + Tank", "9", "9", "10", "10", "6 + WarShip Heli"};
    MenuScene menu([](engine::Prefs& p) {
        later_run(p);
        p.set_int(keys::Unlocked_Levels, 9);
    });
    menu.tap(kMainPanel + "Play");
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(testing::Message() << "level index " << i);
        const int m = i < 5 ? 1 : 2;
        menu.main().Mission_Selection_Btn(m);
        menu.driver.step();
        EXPECT_EQ(menu.text(kDescription + "Level"), "");
        EXPECT_EQ(menu.text(kDescription + "Enemies"), "Nil");
        menu.tap(level(i));
        EXPECT_TRUE(menu.shown(kDescription));
        EXPECT_EQ(menu.prefs.get_int(keys::L_No, -1), i);
        EXPECT_EQ(menu.text(kDescription + "Level"), "Level " + std::to_string(i + 1));
        EXPECT_EQ(menu.text(kDescription + "Enemies"), enemies[i]);
        EXPECT_EQ(menu.text(kDescription + "Gold"), std::to_string(2 * (i + 1)));
        EXPECT_EQ(menu.text(kDescription + "Cash"), std::to_string(1000 * (i + 1)));
        EXPECT_EQ(menu.text("Canvas/Level_Panel/Loading_Screen/Label"), "Loading");
        EXPECT_EQ(menu.text(kDescription + "Mission_Text"),
                  m == 1 ? "Soldier! Enemy has taken over our ammunition and storage area. We have to fight back "
                           "before its too late!"
                         : "Soldier! Its time to destroy Enemy completely.Prepare yourself! we are going in Enemy "
                           "base!");
    }
}

// The switches: each pair shows one button, the key is written at once, the click sounds only
// when sound has just come on, and the menu music follows "Music".
TEST(MainMenu, SoundAndMusicSwitchesSaveTheirKeysAndShowOneButtonOfEachPair) {
    MenuScene menu(later_run);
    EXPECT_TRUE(menu.source().is_playing()) << "music is on by default";
    menu.tap(kMainPanel + "Settings");
    EXPECT_TRUE(menu.shown(kSettings + "Sound_On"));
    EXPECT_FALSE(menu.shown(kSettings + "Sound_Off"));
    const size_t clicks = menu.source().one_shot_count();

    menu.tap(kSettings + "Sound_On");
    EXPECT_EQ(menu.prefs.get_int(keys::Sound, -1), 0);
    EXPECT_EQ(menu.source().one_shot_count(), clicks) << "no click when sound goes off";
    EXPECT_TRUE(menu.shown(kSettings + "Sound_Off"));
    EXPECT_FALSE(menu.shown(kSettings + "Sound_On"));
    menu.tap(kSettings + "Sound_Off");
    EXPECT_EQ(menu.prefs.get_int(keys::Sound, -1), 1);
    EXPECT_EQ(menu.source().one_shot_count(), clicks + 1);

    menu.tap(kSettings + "Music_On");
    EXPECT_EQ(menu.prefs.get_int(keys::Music, -1), 0);
    EXPECT_TRUE(menu.shown(kSettings + "Music_Off"));
    EXPECT_FALSE(menu.shown(kSettings + "Music_On"));
    menu.driver.step(10);
    EXPECT_FALSE(menu.source().is_playing());
    menu.tap(kSettings + "Music_Off");
    EXPECT_EQ(menu.prefs.get_int(keys::Music, -1), 1);
    EXPECT_TRUE(menu.source().is_playing());

    // Saved off, the next menu opens silent with the "off" buttons showing.
    MenuScene quiet([](engine::Prefs& p) {
        later_run(p);
        p.set_int(keys::Sound, 0);
        p.set_int(keys::Music, 0);
    });
    EXPECT_FALSE(quiet.source().is_playing());
    quiet.tap(kMainPanel + "Settings");
    EXPECT_EQ(quiet.source().one_shot_count(), 0u);
    EXPECT_TRUE(quiet.shown(kSettings + "Sound_Off"));
    EXPECT_TRUE(quiet.shown(kSettings + "Music_Off"));
}

// The first run: 5000 cash at every opening of the menu, everything of the tutorial dimmed but
// the primary-weapon tab, its image and the hint; with "SMG" already owned nothing is lit.
TEST(MainMenu, FirstRunDimsTheTutorialControlsButTheFirstStep) {
    struct Case {
        const char* name;
        const char* first_time;  // nullptr: never saved
        const char* smg;
        bool dimmed, lit;
    };
    const Case cases[] = {{"fresh install", nullptr, "", true, true},
                          {"saved true", "true", "", true, true},
                          {"SMG bought", "true", "Purchased", true, false},
                          {"SMG equipped", nullptr, "Equipped", true, false},
                          {"later run", "false", "", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuScene menu([&](engine::Prefs& p) {
            p.set_int(keys::Cash, 1200);
            if (c.first_time) p.set_string(keys::FirstTime, c.first_time);
            if (*c.smg) p.set_string(keys::Status("SMG"), c.smg);
        });
        EXPECT_EQ(menu.prefs.get_int(keys::Cash), c.dimmed ? 5000 : 1200);
        Main& main = menu.main();
        ASSERT_GE(main.Tutorial_Buttons_toDisable.size(), 23u);
        ASSERT_GE(main.Tutorial_Txt_Alpha.size(), 33u);
        ASSERT_GE(main.Tutorial_Img_Alpha.size(), 9u);
        EXPECT_EQ(main.Tutorial_Buttons_toDisable[5]->name(), "Primary_Weapon");
        for (size_t i = 0; i < main.Tutorial_Buttons_toDisable.size(); ++i) {
            const engine::Button& b = *main.Tutorial_Buttons_toDisable[i]->get_component<engine::Button>();
            // Later, each control is as the scene made it (locked levels are not interactable).
            if (c.dimmed) {
                EXPECT_EQ(b.enabled() && b.interactable, c.lit && i == 5) << "button " << i;
            } else {
                EXPECT_TRUE(b.enabled()) << "button " << i;
            }
        }
        for (size_t i = 0; i < main.Tutorial_Txt_Alpha.size(); ++i) {
            const engine::Color colour = main.Tutorial_Txt_Alpha[i]->get_component<engine::Text>()->color;
            if (c.dimmed) {
                EXPECT_FLOAT_EQ(colour.a, c.lit && i == 32 ? 1.0f : 0.3f) << "text " << i;
            } else if (i == 32) {
                EXPECT_FLOAT_EQ(colour.a, 0.0f) << "the first run's hint is unseen later";
            } else {
                EXPECT_GT(colour.a, 0.9f) << "text " << i;
            }
        }
        for (size_t i = 0; i < main.Tutorial_Img_Alpha.size(); ++i) {
            const engine::Color colour = main.Tutorial_Img_Alpha[i]->get_component<engine::Image>()->color;
            if (c.dimmed) {
                EXPECT_FLOAT_EQ(colour.a, c.lit && i == 2 ? 1.0f : 0.3f) << "image " << i;
            }
        }
        for (size_t i : {4u, 22u}) {
            EXPECT_EQ(main.Tutorial_Buttons_toDisable[i]->get_component<engine::Animator>()->enabled(), !c.lit)
                << "the pulse of button " << i;
        }
    }
}

// Each bought option found saved at start spends its button; the entry points for the purchase
// flow save the option.
TEST(MainMenu, BoughtOptionsSpendTheirButtons) {
    struct Case {
        const char* key;
        const char* button;
    };
    const Case cases[] = {{keys::RemoveAds, "Remove_Ads"}, {keys::AllWeapons, "Unlock_Weapons"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        MenuScene menu([&](engine::Prefs& p) {
            later_run(p);
            p.set_int(c.key, 1);
        });
        for (const char* b : {"Remove_Ads", "Unlock_Weapons", "Unlock_Levels"}) {
            EXPECT_EQ(menu.button(kMainPanel + b).interactable, std::string(b) != c.button) << b;
        }
    }
    MenuScene menu(later_run);
    // A purchase button only clicks: the purchase flow delivers the option.
    menu.tap(kMainPanel + "Remove_Ads");
    EXPECT_EQ(menu.prefs.get_int(keys::RemoveAds), 0);
    EXPECT_EQ(menu.source().one_shot_count(), 1u);
    menu.main().RA_DISABLE();
    EXPECT_EQ(menu.prefs.get_int(keys::RemoveAds), 1);
    EXPECT_FALSE(menu.button(kMainPanel + "Remove_Ads").interactable);
    menu.main().UL_DISABLE();
    EXPECT_EQ(menu.prefs.get_int(keys::Unlocked_Levels), 9);
    EXPECT_EQ(menu.main().Level_No, 9);
    menu.main().UW_DISABLE();
    EXPECT_FALSE(menu.button(kMainPanel + "Unlock_Weapons").interactable);
}

// Headless, a link is logged with its address from the settings and not opened.
TEST(MainMenu, LinksOpenTheirAddressesFromTheSettings) {
    struct Case {
        const char* control;
        const char* setting;
        bool clicks;
    };
    const Case cases[] = {{"Rate_Us", "links.store_page", true},
                          {"More_Games", "links.store_page", true},
                          {"Hot_Game", "links.promoted_game_1", true},
                          {"Hot_Game2", "links.promoted_game_2", true},
                          {"Privacy", "links.privacy_policy", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        MenuScene menu(later_run);
        menu.world.extension<engine::Application>().set_headless(true);
        const std::string address = engine::Content::of(menu.world).settings().text(c.setting);
        engine::log::Capture log;
        menu.tap(kMainPanel + c.control);
        EXPECT_THAT(log.lines(), testing::Contains("open link " + address + " (headless: not opened)"));
        EXPECT_EQ(menu.source().one_shot_count(), c.clicks ? 1u : 0u);
    }
}

TEST(MainMenu, YesOfTheExitConfirmationQuits) {
    MenuScene menu(later_run);
    menu.tap(kMainPanel + "Exit");
    EXPECT_FALSE(menu.world.extension<engine::Application>().quit_requested());
    menu.tap("Canvas/Exit_Panel/Box/Yes");
    EXPECT_TRUE(menu.world.extension<engine::Application>().quit_requested());
}

// The menu runs whatever time scale it inherits, and turns its weapon 50 degrees a second the
// negative way.
TEST(MainMenu, TheWeaponDisplayTurnsAndTimeRunsInTheMenu) {
    MenuScene menu(later_run);
    engine::Transform& display = menu.at("Menu_Camera/Weapon_Display").transform();
    const engine::Quat before = display.local_rotation();
    menu.world.set_time_scale(0);
    menu.driver.step(31);
    EXPECT_FLOAT_EQ(menu.world.time().time_scale, 1);
    const engine::Quat turn = glm::inverse(before) * display.local_rotation();
    // 30 frames of 1/60 s after the one that reset the clock: 25 degrees about the local up axis.
    EXPECT_NEAR(glm::degrees(glm::angle(turn)), 25, 1.0);
    EXPECT_LT(glm::axis(turn).y, -0.99f);
}

// A level chosen in the menu is the one the game scene starts; the first run ends there.
TEST(MainMenu, PlayFromTheWeaponsPanelLoadsTheChosenLevel) {
    struct Case {
        const char* name;
        bool first_run;
        int chosen;  // level index
    };
    for (const Case& c : {Case{"later run, level 3", false, 2}, Case{"first run", true, 0}}) {
        SCOPED_TRACE(c.name);
        MenuScene menu([&](engine::Prefs& p) {
            if (!c.first_run) later_run(p);
            p.set_int(keys::Unlocked_Levels, 3);
            if (c.first_run) {
                p.set_string(keys::Status("MD-1 (25% Health Recovery)"), "Equipped");
                p.set_int(keys::MD, 13);
            }
        });
        menu.tap(kMainPanel + "Play");
        if (!c.first_run) {
            menu.tap("Canvas/Mission_Panel/Mission_1");
            menu.tap(level(c.chosen));
            menu.tap(kDescription + "Armory");
        } else {
            // The first run's PLAY lights at the armory tutorial's last step, here the step the
            // equipped kit implies (the steps are played through by taps in the armory's tests).
            EXPECT_TRUE(menu.button("Canvas/Weapons_Panel/Start").accepts_input());
        }
        menu.tap("Canvas/Weapons_Panel/Start");
        EXPECT_EQ(menu.prefs.get_string(keys::FirstTime), "false");
        EXPECT_EQ(menu.shown_panels(), std::vector<int>{3});
        EXPECT_TRUE(menu.shown("Canvas/Level_Panel/Loading_Screen"));
        EXPECT_FALSE(menu.shown(kLevels.substr(0, kLevels.size() - 1)));
        EXPECT_FALSE(menu.shown("Canvas/Level_Panel/Back"));
        // The back key does nothing while the level loads.
        menu.back_key();
        EXPECT_TRUE(menu.shown("Canvas/Level_Panel/Loading_Screen"));
        engine::SceneManager& scenes = engine::Content::of(menu.world).scenes();
        ASSERT_TRUE(menu.driver.run_until([&] { return scenes.current_scene() == 1; }, 600));
        menu.driver.step();
        ASSERT_TRUE(Game_Controller::Instance);
        EXPECT_EQ(Game_Controller::Instance->Lvl, c.chosen);
        EXPECT_FALSE(Main::Instance) << "the menu is gone with its scene";
    }
}

// The settings panel's controls show the saved values and save what the player picks.
TEST(MainMenu, SettingsControlsShowAndSaveTheirKeys) {
    MenuScene menu([](engine::Prefs& p) {
        later_run(p);
        p.set_int(keys::Frame_Cap, 0);
        p.set_int(keys::Aim_Assist, 2);
        p.set_float(keys::X_Val, 0.7f);
    });
    menu.tap(kMainPanel + "Settings");
    EXPECT_EQ(menu.text(kSettings + "Frame_Rate/Label"), "FRAME RATE: UNLIMITED");
    EXPECT_EQ(menu.text(kSettings + "Difficulty/Label"), "DIFFICULTY: NORMAL");
    // Nothing chosen: the device's choice, which the menu cannot know, so AUTO.
    EXPECT_EQ(menu.text(kSettings + "Graphics/Label"), "GRAPHICS: AUTO");
    std::vector<int> caps;
    for (int i = 0; i < 3; ++i) {
        menu.tap(kSettings + "Frame_Rate");
        caps.push_back(menu.prefs.get_int(keys::Frame_Cap, -1));
    }
    EXPECT_EQ(caps, (std::vector<int>{30, 60, 0}));
    menu.tap(kSettings + "Difficulty");
    EXPECT_EQ(menu.prefs.get_int(keys::Difficulty, -1), 2);
    EXPECT_EQ(menu.text(kSettings + "Difficulty/Label"), "DIFFICULTY: HARD");
    std::vector<std::pair<int, std::string>> qualities;
    for (int i = 0; i < 4; ++i) {
        menu.tap(kSettings + "Graphics");
        qualities.emplace_back(menu.prefs.get_int(keys::Graphics_Quality, -1), menu.text(kSettings + "Graphics/Label"));
    }
    EXPECT_EQ(qualities, (std::vector<std::pair<int, std::string>>{{0, "GRAPHICS: LOW"},
                                                                    {1, "GRAPHICS: MEDIUM"},
                                                                    {2, "GRAPHICS: HIGH"},
                                                                    {3, "GRAPHICS: AUTO"}}));
    // Aim assist offers every strength the firearms read, the saved high included.
    EXPECT_EQ(menu.text(kSettings + "Aim_Assist/Label"), "AIM ASSIST: HIGH");
    std::vector<std::pair<int, std::string>> assists;
    for (int i = 0; i < 3; ++i) {
        menu.tap(kSettings + "Aim_Assist");
        assists.emplace_back(menu.prefs.get_int(keys::Aim_Assist, -1), menu.text(kSettings + "Aim_Assist/Label"));
    }
    EXPECT_EQ(assists, (std::vector<std::pair<int, std::string>>{
                           {0, "AIM ASSIST: OFF"}, {1, "AIM ASSIST: LOW"}, {2, "AIM ASSIST: HIGH"}}));

    // Sliders: the saved value (or the HUD's 0.4 for the look) on opening; no write until moved.
    engine::Slider& look_x = *menu.at(kSettings + "Look_X/Slider").get_component<engine::Slider>();
    engine::Slider& look_y = *menu.at(kSettings + "Look_Y/Slider").get_component<engine::Slider>();
    EXPECT_FLOAT_EQ(look_x.value, 0.7f);
    EXPECT_FLOAT_EQ(look_y.value, 0.4f);
    EXPECT_FALSE(menu.prefs.has_key(keys::Y_Val));
    look_y.set_value(0.25f);
    EXPECT_FLOAT_EQ(menu.prefs.get_float(keys::Y_Val), 0.25f);
    menu.at(kSettings + "Volume/Slider").get_component<engine::Slider>()->set_value(0.5f);
    EXPECT_FLOAT_EQ(menu.prefs.get_float(keys::Master_Volume), 0.5f);
}

// Every control of every panel stays on screen and clear of the others on screens of every
// common shape (the level panel with a mission's buttons and the description showing).
TEST(MainMenu, EveryPanelsControlsAreOnScreenAndClearOfEachOtherAtEveryAspect) {
    MenuScene menu([](engine::Prefs& p) {
        later_run(p);
        p.set_int(keys::Unlocked_Levels, 9);
    });
    menu.main().Mission_Selection_Btn(2);
    menu.main().Level_Selection_Btn(7);
    struct Size {
        int w, h;
    };
    for (const Size s : {Size{1280, 720}, Size{800, 480}, Size{1024, 768}, Size{2400, 1080}, Size{2960, 1440}}) {
        menu.world.extension<engine::Screen>().set_size(s.w, s.h);
        for (int shown = 0; shown < 6; ++shown) {
            for (int i = 0; i < 6; ++i) menu.at(test::kPanels[i]).set_active(i == shown);
            menu.driver.step();
            const std::string at = std::string(test::kPanels[shown]) + " at " + std::to_string(s.w) + "x" +
                                   std::to_string(s.h);
            std::vector<std::pair<std::string, engine::ScreenRect>> placed;
            std::vector<engine::Selectable*> controls =
                menu.at(test::kPanels[shown]).get_components_in_children<engine::Selectable>();
            ASSERT_FALSE(controls.empty()) << at;
            for (engine::Selectable* control : controls) {
                const std::string path = control->game_object().path();
                const engine::ScreenRect r = engine::screen_rect(control->game_object());
                EXPECT_GE(r.min.x, 0) << path << " " << at;
                EXPECT_GE(r.min.y, 0) << path << " " << at;
                EXPECT_LE(r.max.x, s.w) << path << " " << at;
                EXPECT_LE(r.max.y, s.h) << path << " " << at;
                for (const auto& [other, rect] : placed) {
                    const bool overlap = r.min.x < rect.max.x && rect.min.x < r.max.x && r.min.y < rect.max.y &&
                                         rect.min.y < r.max.y;
                    EXPECT_FALSE(overlap) << path << " overlaps " << other << " " << at;
                }
                placed.emplace_back(path, r);
            }
        }
    }
}

}  // namespace

namespace {

// The scenery of a menu scene: its loader, the view it switches on and the curtain it fades.
struct Scenery {
    Menu_Scenery& loader;
    engine::Camera& view;
    engine::Image& curtain;
    explicit Scenery(MenuScene& menu)
        : loader(*menu.at("Scenery").get_component<Menu_Scenery>()),
          view(*menu.at("Menu_Camera").get_component<engine::Camera>()),
          curtain(*menu.at("Canvas/Curtain").get_component<engine::Image>()) {}
    bool in(MenuScene& menu) const { return menu.world.find_path("Map/Storage") && menu.world.find_path("Environment"); }
};

}  // namespace

// The first frame is the panels over the curtain, and they answer at once: the compound is still
// being made (a few objects a frame here) while the player taps through the panels. Then the view
// is switched on, and the curtain fades on the real clock and goes.
TEST(MainMenu, ThePanelsAnswerBeforeTheSceneryWhichThenFadesIn) {
    MenuScene menu(later_run);
    Scenery scenery(menu);
    engine::Content::of(menu.world).scenes().set_units_per_frame(40);
    EXPECT_FALSE(scenery.in(menu));
    EXPECT_FALSE(scenery.view.enabled());
    EXPECT_TRUE(menu.shown("Canvas/Curtain"));
    EXPECT_EQ(scenery.curtain.drawn_color().a, 1.0f);

    menu.tap(kMainPanel + "Play");
    EXPECT_EQ(menu.shown_panels(), std::vector<int>({2}));
    menu.tap("Canvas/Mission_Panel/Mission_1");
    EXPECT_EQ(menu.shown_panels(), std::vector<int>({3}));
    menu.back_key();
    menu.back_key();
    EXPECT_EQ(menu.shown_panels(), std::vector<int>({1}));
    EXPECT_FALSE(scenery.in(menu)) << "the scenery should still be on its way for this test to mean anything";
    EXPECT_FALSE(scenery.view.enabled());

    // Time stopped does not hold the curtain: it fades on the real clock.
    menu.world.set_time_scale(0);
    int frames = 0;
    while (!scenery.in(menu) && frames < 1000) {
        menu.driver.step();
        ++frames;
    }
    ASSERT_TRUE(scenery.in(menu));
    EXPECT_GT(frames, 3);
    EXPECT_TRUE(scenery.view.enabled()) << "switched on in the frame the scenery came";
    EXPECT_EQ(scenery.curtain.drawn_color().a, 1.0f);
    menu.driver.step(2);
    const float fading = scenery.curtain.drawn_color().a;
    EXPECT_GT(fading, 0.0f);
    EXPECT_LT(fading, 1.0f);
    menu.driver.step(static_cast<int>(scenery.loader.Fade * 60) + 1);
    EXPECT_FALSE(menu.shown("Canvas/Curtain"));
    EXPECT_EQ(scenery.loader.stage(), Menu_Scenery::Stage::Done);
    EXPECT_EQ(menu.shown_panels(), std::vector<int>({1}));
}

// A scenery that cannot be read leaves the menu on its curtain, usable, with the file named.
TEST(MainMenu, AMissingSceneryLeavesTheMenuOnItsCurtain) {
    MenuScene menu(later_run);
    engine::log::set_console(false);
    engine::log::Capture log;
    engine::GameObject& other = menu.world.create_object("Other_Scenery");
    auto& loader = other.add_component<Menu_Scenery>();
    loader.Scene = "scenes/none.json";
    engine::Camera& view = menu.world.create_object("Other_View").add_component<engine::Camera>();
    view.set_enabled(false);
    loader.View = &view;
    loader.Curtain = &Scenery(menu).curtain;
    menu.driver.step(60);
    EXPECT_TRUE(loader.load().failed());
    EXPECT_TRUE(log.contains("scenes/none.json: no such file")) << testing::PrintToString(log.lines());
    EXPECT_FALSE(view.enabled());
    EXPECT_EQ(loader.stage(), Menu_Scenery::Stage::Loading);
    menu.tap(kMainPanel + "Settings");
    EXPECT_EQ(menu.shown_panels(), std::vector<int>({4}));
    engine::log::set_console(true);
}
