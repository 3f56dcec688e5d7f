/*
 * Drives the menu by switching indexed panels on and off and by keeping the player's choices in
 * the preferences, where they outlast the scene. On creation, a first run resets the cash and dims
 * the menu; start then copies the stored switches, purchases and unlocked levels into the widgets
 * and members. After that, control comes in through the handlers registered in reflect and through
 * the Back button polled in update. Choosing a mission, then a level, stores both numbers before
 * the weapons panel starts the game scene, and loading_ blocks further starts and back steps while
 * that load runs.
 */
#include "game/frontend/main_menu.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/content/content.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/services/browser.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/frontend/ads_manager.h"
#include "game/frontend/ads_requests.h"
#include "game/frontend/hud_settings.h"
#include "game/frontend/level_loader.h"
#include "game/frontend/menu_scenery.h"
#include "game/frontend/pref_controls.h"
#include "game/mission/keys.h"

using engine::GameObject;

namespace {

// The menu's panels by index.
enum Panel : int32_t { kExit = 0, kMainMenu = 1, kMissions = 2, kLevels = 3, kSettings = 4, kWeaponsPanel = 5 };

const char* const kMission1Text =
    "Soldier! Enemy has taken over our ammunition and storage area. We have to fight back before its too late!";
const char* const kMission2Text =
    "Soldier! Its time to destroy Enemy completely.Prepare yourself! we are going in Enemy base!";

// Entry `index` of one of the scene's object arrays; a missing one is a fault of the scene.
GameObject& entry(const std::vector<engine::Ref<GameObject>>& array, size_t index, const char* field) {
    // A negative panel index becomes a huge size_t on its way here, so this one test catches it
    // along with short arrays and empty handles.
    if (index >= array.size() || !array[index]) {
        throw engine::EmptyHandleError(std::string("Main.") + field + " has no object at entry " +
                                       std::to_string(index) + " (" + std::to_string(array.size()) + " entries)");
    }
    return *array[index].get();
}

// Throws with the object's path and the registered type name, so a badly wired scene says which
// object lacks which component instead of failing on a null pointer.
template <class T>
T& component_of(GameObject& object, const char* field) {
    T* c = object.get_component<T>();
    if (!c) {
        throw engine::EmptyHandleError(std::string("Main.") + field + ": " + object.path() + " has no " +
                                       engine::Registry::instance().info<T>().name);
    }
    return *c;
}

void set_text(const engine::Ref<engine::Text>& label, std::string words) { label->text = std::move(words); }

// Switches both the component and its interactable flag; turning a button back on after the
// tutorial has disabled it needs both.
void set_button(GameObject& object, bool on, const char* field) {
    auto& button = component_of<engine::Button>(object, field);
    button.set_enabled(on);
    button.set_interactable(on);
}

}  // namespace

Main::Main() {
    // Indexed by the zero-based level ID, five entries to a mission: "4 + Tank" is index 4, the
    // last level of mission 1, and index 9 closes mission 2. The entries are display text, not
    // counts to calculate with.
    Enemeies = {"2", "4", "5", "7", "4 + Tank", "9", "9", "10", "10", "6 + WarShip Heli"};
}

// The strings are the registered names and stand apart from the C++ identifiers, so renaming a
// member must not change its string. Instance, asyn and loading_ are run-time state and are left
// unregistered.
void Main::reflect(engine::TypeBuilder<Main>& t) {
    t.field("Mission2", &Main::Mission2)
        .field("LoadingScreen", &Main::LoadingScreen)
        .field("LevelScreen", &Main::LevelScreen)
        .field("lb_btn", &Main::lb_btn)
        .field("Weapons", &Main::Weapons)
        .field("Des_Panel", &Main::Des_Panel)
        .field("Panels", &Main::Panels)
        .field("Levels", &Main::Levels)
        .field("Tutorial_Buttons_toDisable", &Main::Tutorial_Buttons_toDisable)
        .field("Tutorial_Txt_Alpha", &Main::Tutorial_Txt_Alpha)
        .field("Tutorial_Img_Alpha", &Main::Tutorial_Img_Alpha)
        .field("M_No", &Main::M_No)
        .field("L_No", &Main::L_No)
        .field("ETK_No", &Main::ETK_No)
        .field("LS_Txt", &Main::LS_Txt)
        .field("M_D", &Main::M_D)
        .field("Gold", &Main::Gold)
        .field("Cash", &Main::Cash)
        .field("btns", &Main::btns)
        .field("RA_btn", &Main::RA_btn)
        .field("UL_btn", &Main::UL_btn)
        .field("UNW_btn", &Main::UNW_btn)
        .field("Loading_Bar", &Main::Loading_Bar)
        .field("Btn_Clk", &Main::Btn_Clk)
        .field("M_Check", &Main::M_Check)
        .field("S_Check", &Main::S_Check)
        .field("Level_No", &Main::Level_No)
        .field("Enemeies", &Main::Enemeies)
        .field("Store_Link", &Main::Store_Link)
        .field("Hot_Game_Link", &Main::Hot_Game_Link)
        .field("Hot_Game2_Link", &Main::Hot_Game2_Link)
        .field("Policy_Link", &Main::Policy_Link)
        .method("Play_Sound", &Main::Play_Sound)
        .method("Tutorial_Check", &Main::Tutorial_Check)
        .method("Play_Btn", &Main::Play_Btn)
        .method("Setting_Btn", &Main::Setting_Btn)
        .method("Back_Btn", &Main::Back_Btn)
        .method("Exit_Yes_btn", &Main::Exit_Yes_btn)
        .method("Exit_No_btn", &Main::Exit_No_btn)
        .method("Mission_Selection_Btn", &Main::Mission_Selection_Btn)
        .method("Level_Selection_Btn", &Main::Level_Selection_Btn)
        .method("OpenWeapon_Panel", &Main::OpenWeapon_Panel)
        .method("Start_Game_WeaponsPanel", &Main::Start_Game_WeaponsPanel)
        .method("Weapons_Back_Btn", &Main::Weapons_Back_Btn)
        .method("Sound_Btn", &Main::Sound_Btn)
        .method("Music_Btn", &Main::Music_Btn)
        .method("More_Games", &Main::More_Games)
        .method("RateUs", &Main::RateUs)
        .method("Hot_Game", &Main::Hot_Game)
        .method("Hot_Game2", &Main::Hot_Game2)
        .method("Policy", &Main::Policy)
        .method("Watch_Video", &Main::Watch_Video)
        .method("Purchase", &Main::Purchase)
        .method("RA_DISABLE", &Main::RA_DISABLE)
        .method("UL_DISABLE", &Main::UL_DISABLE)
        .method("UW_DISABLE", &Main::UW_DISABLE)
        .method("Load_Level", &Main::Load_Level)
        .method("Back_Key", &Main::Back_Key);
}

void register_frontend_types() {
    auto& registry = engine::Registry::instance();
    registry.add<Main>("Main");
    registry.add<Menu_Scenery>("Menu_Scenery");
    registry.add<Pref_Choice>("Pref_Choice");
    registry.add<Pref_Slider>("Pref_Slider");
    registry.add<Hud_Settings>("Hud_Settings");
    register_ads_types();
}

// Throws when the scene has no object at that index, so callers can use the result without a
// check.
GameObject& Main::panel(int32_t index) const { return entry(Panels, static_cast<size_t>(index), "Panels"); }

void Main::show(int32_t index, bool shown) const { panel(index).set_active(shown); }

// The flag is stored as text, and a missing key counts as "true", so a new profile is a first run.
// Start_Game_WeaponsPanel writes "false".
bool Main::first_time() const { return prefs().get_string(keys::FirstTime, "true") == "true"; }

// The result is dropped on purpose: without an advertising manager in the world the request does
// nothing and the menu carries on.
void Main::ads(std::string_view method) { ads::request(world(), method); }

void Main::awake() {
    if (first_time()) {
        // Every creation of the menu until the first level starts: the first-run cash is reset.
        prefs().set_int(keys::Cash, 5000);
        Tutorial_Check();
    }
}

void Main::start() {
    // The first controller keeps the place; a second one does not replace it while the first is
    // alive.
    if (!Instance) Instance = this;
    const bool sound = prefs().get_int(keys::Sound, 1) == 1;
    // Sound_Btn and Music_Btn toggle from these copies, not from the preferences, so the copies
    // must be set before either button is used.
    S_Check = sound ? 1 : 0;
    show_sound_switch(sound);
    const bool music = prefs().get_int(keys::Music, 1) == 1;
    M_Check = music ? 1 : 0;
    show_music_switch(music);
    // One audio source carries both the music and the button clicks; a menu object without one is
    // simply silent.
    if (auto* source = get_component<engine::AudioSource>()) {
        if (music) {
            source->play();
        } else {
            source->stop();
        }
    }
    // 9 is the last level index, so this means everything is unlocked. UL_DISABLE writes the 9
    // again, which also brings a larger stored value down to 9.
    if (prefs().get_int(keys::Unlocked_Levels, 0) >= 9) UL_DISABLE();
    // Besides locking the button, this asks the manager, which survives scene loads, to take down
    // banners still up from the previous scene.
    if (prefs().get_int(keys::RemoveAds, 0) == 1) RA_DISABLE();
    if (prefs().get_int(keys::AllWeapons, 0) == 1) Instance->UW_DISABLE();
    // With nothing stored this is 0, which still opens level index 0, because only indexes above
    // Level_No count as locked.
    Level_No = prefs().get_int(keys::Unlocked_Levels, 0);
    // A run that cannot save leaves every payment with the store, which delivers it again to a
    // run that can: the purchase buttons say so.
    if (!prefs().persistent()) {
        // Empty handles and buttons without a text child are skipped. The note is appended to the
        // label, so this must run only once per menu.
        for (engine::Button* b : {RA_btn.get(), UL_btn.get(), UNW_btn.get()}) {
            if (auto* label = b ? b->game_object().get_component_in_children<engine::Text>() : nullptr) {
                label->text += "\n(NOT SAVED)";
            }
        }
    }
}

void Main::on_destroy() {
    // Clears the reference only when it is this object's own, so destroying a second controller
    // leaves the first one registered.
    if (Instance.get() == this) Instance.reset();
}

void Main::update() {
    // A pause carried over from the game scene never freezes the menu.
    world().set_time_scale(1);
    // Multiplied by the frame time, so the turning speed does not depend on the frame rate.
    if (Weapons) Weapons->transform().rotate(engine::Vec3(0, 1, 0), -50.0f * time().delta_time);
    if (engine::Input::of(world()).get_button_down("Back")) Back_Key();
}

void Main::Play_Sound() {
    // Reads the preference on every click, so a change made by Sound_Btn applies to its own click.
    if (prefs().get_int(keys::Sound, 1) != 1) return;
    if (auto* source = get_component<engine::AudioSource>()) source->play_one_shot(Btn_Clk);
}

// Dims everything listed, then lights the one path to the first weapon. It only ever dims on a
// first run and never restores, so calling it later does not bring the other buttons back.
void Main::Tutorial_Check() {
    if (!first_time()) return;
    for (size_t i = 0; i < Tutorial_Buttons_toDisable.size(); ++i) {
        set_button(entry(Tutorial_Buttons_toDisable, i, "Tutorial_Buttons_toDisable"), false,
                   "Tutorial_Buttons_toDisable");
    }
    // Text and image colours are replaced, not blended: any tint set in the scene becomes white at
    // 30% opacity, or at full opacity for the lit pair.
    const engine::Color dim{1, 1, 1, 0.3f}, lit{1, 1, 1, 1};
    for (size_t i = 0; i < Tutorial_Txt_Alpha.size(); ++i) {
        component_of<engine::Text>(entry(Tutorial_Txt_Alpha, i, "Tutorial_Txt_Alpha"), "Tutorial_Txt_Alpha").color =
            dim;
    }
    for (size_t i = 0; i < Tutorial_Img_Alpha.size(); ++i) {
        component_of<engine::Image>(entry(Tutorial_Img_Alpha, i, "Tutorial_Img_Alpha"), "Tutorial_Img_Alpha").color =
            dim;
    }
    // From here on the scene's array order matters. Entry 5 must exist on every first run, and
    // lighting the path also needs button entries 4 and 22, text entry 32 and image entry 2.
    // Inserting an object earlier in one of these arrays shifts the wrong one into place.
    GameObject& primary = entry(Tutorial_Buttons_toDisable, 5, "Tutorial_Buttons_toDisable");
    const std::string smg = prefs().get_string(keys::Status("SMG"), "");
    // The name check catches a reordered array before the wrong button is lit. Once the SMG is
    // bought or equipped there is nothing left to point at, so everything stays dimmed.
    if (primary.name() != "Primary_Weapon" || smg == keys::Purchased || smg == keys::Equipped) return;
    component_of<engine::Text>(entry(Tutorial_Txt_Alpha, 32, "Tutorial_Txt_Alpha"), "Tutorial_Txt_Alpha").color = lit;
    component_of<engine::Image>(entry(Tutorial_Img_Alpha, 2, "Tutorial_Img_Alpha"), "Tutorial_Img_Alpha").color = lit;
    for (size_t i : {size_t{22}, size_t{4}}) {
        component_of<engine::Animator>(entry(Tutorial_Buttons_toDisable, i, "Tutorial_Buttons_toDisable"),
                                       "Tutorial_Buttons_toDisable")
            .set_enabled(false);
    }
    // Undoes the loop above for this button alone, so it has to come after that loop.
    set_button(primary, true, "Tutorial_Buttons_toDisable");
}

// The pair overlaps in meaning: exactly one of the two objects is active, entry 1 for on and entry
// 0 for off.
void Main::show_sound_switch(bool on) const {
    entry(btns, 1, "btns").set_active(on);
    entry(btns, 0, "btns").set_active(!on);
}

void Main::show_music_switch(bool on) const {
    entry(btns, 3, "btns").set_active(on);
    entry(btns, 2, "btns").set_active(!on);
}

void Main::RA_DISABLE() {
    // Stored before the request, so the preference already says "removed" when the manager is told
    // to hide its banners.
    prefs().set_int(keys::RemoveAds, 1);
    ads("HideAllBannerAds");
    RA_btn->set_interactable(false);
}

// Runs both at start, for a profile that already has every level, and after a purchase. Level
// buttons already on screen keep their state until Mission_Selection_Btn builds the list again.
void Main::UL_DISABLE() {
    prefs().set_int(keys::Unlocked_Levels, 9);
    Level_No = prefs().get_int(keys::Unlocked_Levels, 0);
    UL_btn->set_interactable(false);
}

// Only locks the purchase button; the AllWeapons preference is read in start and is not written
// here.
void Main::UW_DISABLE() { UNW_btn->set_interactable(false); }

void Main::Play_Btn() {
    // A first run skips mission and level selection and goes straight to the armory, so this path
    // stores no mission or level number.
    if (first_time()) {
        show(kWeaponsPanel, true);
        show(kMainMenu, false);
        Play_Sound();
        return;
    }
    show(kMissions, true);
    show(kMainMenu, false);
    Play_Sound();
    // Index 5 is the first level of mission 2. With Level_No at 4 the mission button stays as the
    // scene made it.
    if (Level_No >= 5) {
        component_of<engine::Button>(*Mission2, "Mission2").set_interactable(true);
        component_of<engine::Text>(Mission2->child(0), "Mission2").text = "Dust Storm";
    }
}

void Main::Setting_Btn() {
    show(kMainMenu, false);
    show(kSettings, true);
    Play_Sound();
}

// ID picks a row of kSteps and is not a panel index: 0 leaves the main menu and 1 leaves the exit
// confirmation, the reverse of their panel numbers. For example, ID 3 hides the levels, shows the
// missions and asks for an interstitial.
void Main::Back_Btn(int32_t ID) {
    // Which panel goes, which comes, and the advertisement shown on the way.
    struct Step {
        int32_t hide, show;
        const char* ad;
    };
    static constexpr std::array<Step, 5> kSteps{{{kMainMenu, kExit, "ShowVidnetAds"},
                                                 {kExit, kMainMenu, "ShowInterstitial"},
                                                 {kMissions, kMainMenu, "ShowInterstitial"},
                                                 {kLevels, kMissions, "ShowInterstitial"},
                                                 {kSettings, kMainMenu, "ShowInterstitial"}}};
    // An ID outside the table moves no panel and only clicks. The weapons panel has no row, as
    // Weapons_Back_Btn handles it.
    if (ID >= 0 && static_cast<size_t>(ID) < kSteps.size()) {
        const Step& step = kSteps[static_cast<size_t>(ID)];
        show(step.hide, false);
        show(step.show, true);
        ads(step.ad);
    }
    Play_Sound();
}

void Main::Exit_Yes_btn() {
    engine::log::info("quit from the exit confirmation");
    world().extension<engine::Application>().quit();
}

void Main::Exit_No_btn() {
    Play_Sound();
    show(kExit, false);
}

void Main::OpenWeapon_Panel() {
    show(kLevels, false);
    show(kWeaponsPanel, true);
    ads("ShowInterstitial");
    Play_Sound();
}

void Main::Weapons_Back_Btn() {
    if (first_time() || loading_) return;
    show(kWeaponsPanel, false);
    show(kLevels, true);
    Play_Sound();
}

void Main::Mission_Selection_Btn(int32_t ID) {
    // Both missions share this one array, so every button is hidden before the chosen mission's
    // five are shown.
    for (size_t i = 0; i < Levels.size(); ++i) entry(Levels, i, "Levels").set_active(false);
    show(kMissions, false);
    show(kLevels, true);
    Play_Sound();
    prefs().set_int(keys::M_No, ID);
    const int32_t m = prefs().get_int(keys::M_No, 0);
    set_text(M_No, "Mission " + std::to_string(m));
    // Mission 1 covers indexes 0 to 4 and mission 2 covers 5 to 9; any other number shows no
    // levels.
    const int32_t first = m == 1 ? 0 : m == 2 ? 5 : 0;
    const int32_t count = m == 1 || m == 2 ? 5 : 0;
    // With Level_No 6 and mission 2, indexes 5 to 9 all appear, but only 5 and 6 become playable,
    // labelled "Level 6" and "Level 7".
    for (int32_t i = first; i < first + count; ++i) {
        GameObject& level = entry(Levels, static_cast<size_t>(i), "Levels");
        level.set_active(true);
        if (i > Level_No) continue;  // locked: left as the scene made it
        component_of<engine::Button>(level, "Levels").set_interactable(true);
        component_of<engine::Animator>(level, "Levels").set_enabled(true);
        GameObject* label = level.find_child("Text");
        if (!label) throw engine::EmptyHandleError("Main.Levels: " + level.path() + " has no child \"Text\"");
        component_of<engine::Text>(*label, "Levels").text = "Level " + std::to_string(i + 1);
    }
    if (m == 1) set_text(M_D, kMission1Text);
    if (m == 2) set_text(M_D, kMission2Text);
    // Clears what an earlier level choice left in these labels.
    set_text(L_No, "");
    set_text(ETK_No, "Nil");
}

void Main::Level_Selection_Btn(int32_t ID) {
    show(kMissions, false);
    show(kLevels, true);
    // The stored number is zero-based while the label adds one: ID 3 is saved as 3 and shown as
    // "Level 4".
    prefs().set_int(keys::L_No, ID);
    set_text(L_No, "Level " + std::to_string(ID + 1));
    if (ID >= 0 && static_cast<size_t>(ID) < Enemeies.size()) {
        set_text(ETK_No, Enemeies[static_cast<size_t>(ID)]);
    } else {
        engine::log::error("Main.Level_Selection_Btn: no level index " + std::to_string(ID) + " in Enemeies");
    }
    set_text(LS_Txt, "Loading");
    // The rewards shown grow with the level: ID 3 gives 8 gold and 4000 cash. These are labels
    // only; no balance changes here.
    set_text(Gold, std::to_string(2 * (ID + 1)));
    set_text(Cash, std::to_string(1000 * (ID + 1)));
    Des_Panel->set_active(true);
    Play_Sound();
}

void Main::Start_Game_WeaponsPanel() {
    // A second tap while the game scene is on its way starts nothing more.
    if (loading_) return;
    // Set before the routine starts, so a second tap, Back_Key and Weapons_Back_Btn are all
    // refused from this point. The failure callback in Load_Level clears it.
    loading_ = true;
    show(kWeaponsPanel, false);
    // The loading view sits inside the levels panel, so that panel has to be active for the
    // progress bar to be seen.
    show(kLevels, true);
    Des_Panel->set_active(false);
    Play_Sound();
    start_routine(Load_Level());
    lb_btn->set_active(false);
    LevelScreen->set_active(false);
    LoadingScreen->set_active(true);
    // Ends the first run: from here awake no longer resets the cash and the weapons panel's back
    // button works. A failed load does not turn this back.
    prefs().set_string(keys::FirstTime, "false");
    // Hiding must come first, or it would also take down the rectangle banner requested next.
    ads("HideAllBannerAds");
    ads("ShowBannerRectangle");
}

// The callback may capture this because the routine ends with its owner.
engine::Routine Main::Load_Level() {
    // A failed load leaves the menu up: the level screen comes back for another try.
    return level_loader::load(*this, asyn, Loading_Bar, [] { return level_loader::kGameScene; }, [this] {
        // Reverses the screen changes of Start_Game_WeaponsPanel, except that the level
        // description stays hidden until a level is picked again.
        loading_ = false;
        LoadingScreen->set_active(false);
        LevelScreen->set_active(true);
        lb_btn->set_active(true);
    });
}

// Acts on the first open panel in this order, with the main menu last, so at most one step is
// taken per press. The numbers passed on are Back_Btn rows, not panel indexes.
void Main::Back_Key() {
    if (loading_) return;
    if (panel(kExit).active_self()) {
        Back_Btn(1);
    } else if (panel(kWeaponsPanel).active_self()) {
        Weapons_Back_Btn();
    } else if (panel(kLevels).active_self()) {
        Back_Btn(3);
    } else if (panel(kMissions).active_self()) {
        Back_Btn(2);
    } else if (panel(kSettings).active_self()) {
        Back_Btn(4);
    } else if (panel(kMainMenu).active_self()) {
        Back_Btn(0);
    }
}

void Main::Sound_Btn() {
    const bool on = S_Check != 1;
    prefs().set_int(keys::Sound, on ? 1 : 0);
    S_Check = on ? 1 : 0;
    show_sound_switch(on);
    // After the switch: the click is heard only when sound has just come on.
    Play_Sound();
}

void Main::Music_Btn() {
    const bool on = M_Check != 1;
    prefs().set_int(keys::Music, on ? 1 : 0);
    M_Check = on ? 1 : 0;
    show_music_switch(on);
    // The music changes before the click plays, since both use the same source and stop() comes
    // first. Whether the click is heard depends on the sound switch, not on this one.
    if (auto* source = get_component<engine::AudioSource>()) {
        if (on) {
            source->play();
        } else {
            source->stop();
        }
    }
    Play_Sound();
}

void Main::open_link(const std::string& address) {
    // The addresses come from the content settings, so a missing one is logged with this object's
    // path and the browser is not opened.
    if (address.empty()) {
        engine::log::error(game_object().path() + ": Main: a link has no address");
        return;
    }
    engine::open_url(world(), address);
}

void Main::RateUs() {
    Play_Sound();
    open_link(Store_Link);
}

void Main::More_Games() {
    Play_Sound();
    open_link(Store_Link);
}

void Main::Hot_Game() {
    Play_Sound();
    open_link(Hot_Game_Link);
}

void Main::Hot_Game2() {
    Play_Sound();
    open_link(Hot_Game2_Link);
}

void Main::Policy() { open_link(Policy_Link); }

void Main::Watch_Video() {
    // Only asks for the video; no cash is added here, and without a manager nothing but the click
    // happens.
    ads("ShowVidnetRewardedVideo");
    Play_Sound();
}

// Nothing is granted and no button is locked here, so a cancelled purchase leaves the menu as it
// was.
void Main::Purchase(std::string SKU) {
    Play_Sound();
    // The store's dialog takes it from here; a completed payment comes back as RA_DISABLE,
    // UL_DISABLE or UW_DISABLE once its grant is saved.
    managers::call(world(), "Integration_Manager", "Purchase", SKU);
}
