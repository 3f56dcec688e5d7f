/*
 * Turns touches on the HUD into shared state and the player's saved values into what the HUD
 * shows. Most button handlers only set flags or write a preference; other objects read the flags,
 * and update() copies preferences, health and the toggles back to the labels, bar, sliders and
 * rings. Pausing works through the world's time scale, with 0 also serving as the mark that the
 * game is already paused. The ways out of a level meet in leave(), which records the target scene
 * before it starts the loading routine that reads it.
 */
#include "game/player/ui_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/log.h"
#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "game/frontend/ads_requests.h"
#include "game/frontend/level_loader.h"
#include "game/mission/game_controller.h"
#include "game/mission/keys.h"
#include "game/player/enemy_alert.h"
#include "game/player/playercontroller.h"
#include "game/player/weaponselector.h"

namespace {
// The sliders' position while the sensitivities were never saved.
constexpr float kSensitivityShown = 0.4f;
// The first level index from which "next" and "restart" go to the menu: every level is done.
constexpr int32_t kAllLevelsDone = 9;
}  // namespace

// The strings are the names under which fields and handlers are registered, so they must stay as
// spelled, "Relaod_Weapon" included, for anything that looks them up by name.
void UI_Controller::reflect(engine::TypeBuilder<UI_Controller>& t) {
    t.field("Grenade_Btn", &UI_Controller::Grenade_Btn)
        .field("Medkit_Btn", &UI_Controller::Medkit_Btn)
        .field("H_Text", &UI_Controller::H_Text)
        .field("Grenade_Count", &UI_Controller::Grenade_Count)
        .field("Health_Bar", &UI_Controller::Health_Bar)
        .field("Loading_Screen", &UI_Controller::Loading_Screen)
        .field("Settings_Panel", &UI_Controller::Settings_Panel)
        .field("Loading_Bar", &UI_Controller::Loading_Bar)
        .field("Aim_X", &UI_Controller::Aim_X)
        .field("Aim_Y", &UI_Controller::Aim_Y)
        .field("LoadLvl_Val", &UI_Controller::LoadLvl_Val)
        .field("Aim_On", &UI_Controller::Aim_On)
        .field("Crouch_On", &UI_Controller::Crouch_On)
        .field("Start_Cash", &UI_Controller::Start_Cash)
        .field("Fire", &UI_Controller::Fire)
        .field("Mele", &UI_Controller::Mele)
        .field("Reload", &UI_Controller::Reload)
        .field("Aim", &UI_Controller::Aim)
        .field("Grenade_Throw", &UI_Controller::Grenade_Throw)
        .field("Aim_Chk", &UI_Controller::Aim_Chk)
        .field("Crouch_Chk", &UI_Controller::Crouch_Chk)
        .method("Fire_Weapon", &UI_Controller::Fire_Weapon)
        .method("Stop_Fire_Weapon", &UI_Controller::Stop_Fire_Weapon)
        .method("Mele_Attack", &UI_Controller::Mele_Attack)
        .method("Stop_Mele_Attack", &UI_Controller::Stop_Mele_Attack)
        .method("Aim_Weapon", &UI_Controller::Aim_Weapon)
        .method("Aim_Down", &UI_Controller::Aim_Down)
        .method("Aim_Up", &UI_Controller::Aim_Up)
        .method("Crouch_Down", &UI_Controller::Crouch_Down)
        .method("Crouch_Up", &UI_Controller::Crouch_Up)
        .method("Stop_Aim_Weapon", &UI_Controller::Stop_Aim_Weapon)
        .method("Crouch", &UI_Controller::Crouch)
        .method("Relaod_Weapon", &UI_Controller::Relaod_Weapon)
        .method("Grenade_Attack", &UI_Controller::Grenade_Attack)
        .method("Jump_Press", &UI_Controller::Jump_Press)
        .method("Jump_Release", &UI_Controller::Jump_Release)
        .method("Switch_Weapon", &UI_Controller::Switch_Weapon)
        .method("Use_Medkit", &UI_Controller::Use_Medkit)
        .method("Settings_Btn", &UI_Controller::Settings_Btn)
        .method("Pause", &UI_Controller::Pause)
        .method("Resume", &UI_Controller::Resume)
        .method("OnApplicationPause", &UI_Controller::OnApplicationPause)
        .method("Restart", &UI_Controller::Restart)
        .method("Next", &UI_Controller::Next)
        .method("Home", &UI_Controller::Home)
        .method("L_R_Sensitivity", &UI_Controller::L_R_Sensitivity)
        .method("U_D_Sensitivity", &UI_Controller::U_D_Sensitivity)
        .method("Load_Level", &UI_Controller::Load_Level);
}

void UI_Controller::start() {
    // A controller that is already registered keeps its place; a second one does not take over.
    if (!Instance) Instance = this;
    // The default the reward is added to.
    Start_Cash = prefs().get_int(keys::Cash, 1500);
    if (prefs().get_int(keys::Music, 1) == 1) {
        if (auto* music = get_component<engine::AudioSource>()) music->play();
    }
    // A level always starts running, even when the last scene was left paused.
    world().set_time_scale(1);
    // Nothing in this controller sets a button's interactable back to true, so a button greyed
    // here stays so unless other code enables it.
    if (prefs().get_int(keys::Grenades_Count, 0) <= 0 && Grenade_Btn) Grenade_Btn->interactable = false;
    if (prefs().get_int(keys::MD, 0) == 0 && Medkit_Btn) Medkit_Btn->interactable = false;
    ads::request(world(), "HideAllBannerAds");
}

// Read from the preferences at every press, so a changed hold setting counts from the next touch
// without any refresh.
bool UI_Controller::hold(const char* key) const {
    return prefs().get_int(key, 0) == 1;
}

void UI_Controller::update() {
    if (engine::Text* label = Grenade_Count.get()) {
        std::string shown = std::to_string(prefs().get_int(keys::Grenades_Count, 0));
        if (label->text != shown) label->text = std::move(shown);
    }
    // Placing the sliders notifies their handlers when the value moves, which stores it: a
    // sensitivity never saved is saved as the 0.4 the sliders show.
    auto place = [this](engine::Slider* slider, const char* key) {
        if (!slider) return;
        float saved = prefs().get_float(key, kSensitivityShown);
        // A NaN or infinite stored value would otherwise reach the slider and, through its
        // handler, be stored again.
        if (!std::isfinite(saved)) saved = kSensitivityShown;
        slider->set_value(saved);
    };
    // Runs every frame, so a dragged slider keeps its new position only because its handler has
    // stored the value by then; without that store it would jump back to the old one here.
    place(Aim_X.get(), keys::X_Val);
    place(Aim_Y.get(), keys::Y_Val);
    if (prefs().get_int(keys::Grenades_Count, 2) < 0 && Grenade_Btn) Grenade_Btn->interactable = false;
    show_health();
    if (engine::GameObject* lit = Aim_On.get(); lit && lit->active_self() != Aim_Chk) lit->set_active(Aim_Chk);
    if (engine::GameObject* lit = Crouch_On.get(); lit && lit->active_self() != Crouch_Chk) lit->set_active(Crouch_Chk);
}

// Read afresh each frame, so damage and healing need not notify the HUD. The bar is clamped while
// the label is not: health 125 fills the bar to 1 and reads "125%".
void UI_Controller::show_health() {
    playercontroller* player = playercontroller::Instance.get();
    if (!player) return;
    const float h = player->hitpoints;
    if (engine::Image* bar = Health_Bar.get()) bar->fill_amount = std::clamp(h / 100.0f, 0.0f, 1.0f);
    engine::Text* label = H_Text.get();
    if (!label) return;
    std::string shown;
    // NaN and infinity have no integer value, so they must be caught before the cast below.
    // Negative health reads as a plain "0".
    if (h < 0 || !std::isfinite(h)) {
        shown = "0";
    } else {
        char buffer[32];
        // Truncated, not rounded: 39.9 reads "39%" and is red, while exactly 40 is white. The
        // doubled percent sign prints one.
        std::snprintf(buffer, sizeof buffer, "%lld%%", static_cast<long long>(std::trunc(h)));
        shown = buffer;
    }
    if (label->text != shown) label->text = std::move(shown);
    label->color = h < 40 ? engine::Color{1, 0, 0, 1} : engine::Color{1, 1, 1, 1};
}

// The alert goes out once per press, not per round, since holding the button only leaves Fire set
// until Stop_Fire_Weapon. Without a mission controller the weapon still fires and nobody is
// alerted.
void UI_Controller::Fire_Weapon() {
    // From the second level on, a shot wakes every soldier; the first level lets the player sneak.
    if (Game_Controller* mission = Game_Controller::Instance.get(); mission && mission->Lvl >= 1) {
        enemy_alert::alert_all(world());
    }
    Fire = true;
}

void UI_Controller::Stop_Fire_Weapon() {
    Fire = false;
}
void UI_Controller::Mele_Attack() {
    Mele = true;
}
void UI_Controller::Stop_Mele_Attack() {
    Mele = false;
}

// Aim is copied from the remembered toggle, not flipped by itself. If Stop_Aim_Weapon left Aim
// false and Aim_Chk true, the next tap sets both false and the one after that aims again.
void UI_Controller::Aim_Weapon() {
    if (hold(keys::Aim_Hold)) return;
    Aim_Chk = !Aim_Chk;
    Aim = Aim_Chk;
}

// Acts only in hold mode, where Aim_Weapon returns early, so a single touch that raises both down
// and tap events is handled once.
void UI_Controller::Aim_Down() {
    if (hold(keys::Aim_Hold)) Aim = Aim_Chk = true;
}
void UI_Controller::Aim_Up() {
    if (hold(keys::Aim_Hold)) Aim = Aim_Chk = false;
}
void UI_Controller::Crouch_Down() {
    if (hold(keys::Crouch_Hold)) Crouch_Chk = true;
}
void UI_Controller::Crouch_Up() {
    if (hold(keys::Crouch_Hold)) Crouch_Chk = false;
}

void UI_Controller::Stop_Aim_Weapon() {
    Aim = false;
}
void UI_Controller::Crouch() {
    if (hold(keys::Crouch_Hold)) return;
    Crouch_Chk = !Crouch_Chk;
}
void UI_Controller::Relaod_Weapon() {
    Reload = true;
}

// A press while an earlier request is still pending changes nothing, so quick taps do not queue up
// throws. The count is only checked here, not reduced.
void UI_Controller::Grenade_Attack() {
    if (prefs().get_int(keys::Grenades_Count, 2) >= 1 && !Grenade_Throw) Grenade_Throw = true;
}

// The injected button stays down until Jump_Release, so the two calls must come in pairs.
void UI_Controller::Jump_Press() {
    engine::Input::of(world()).inject_button("Jump", true);
}
void UI_Controller::Jump_Release() {
    engine::Input::of(world()).inject_button("Jump", false);
}

void UI_Controller::Switch_Weapon() {
    weaponselector::Instance->Switch_Weapon();
}

// Needs a live player. With kit 14, health 60 becomes 110 and is cut to 100; any value other than
// 13, 14 or 15 heals nothing, yet the key is still cleared and the button greyed.
void UI_Controller::Use_Medkit() {
    playercontroller& player = *playercontroller::Instance;
    switch (prefs().get_int(keys::MD, 0)) {
        case 13: player.hitpoints += 25; break;
        case 14: player.hitpoints += 50; break;
        case 15: player.hitpoints += 75; break;
        default: break;
    }
    if (player.hitpoints > 100) player.hitpoints = 100;
    // Used in the thick of a fight: deferred, so no sync stalls the frame.
    prefs().defer_int(keys::MD, 0);
    if (Medkit_Btn) Medkit_Btn->interactable = false;
}

void UI_Controller::Settings_Btn() {
    world().set_time_scale(0);
    Settings_Panel->set_active(true);
    ads::request(world(), "ShowBanner");
}

// Shared by the pause button and the system's pause; the advert requests stay in Pause, so losing
// the foreground makes none.
void UI_Controller::show_pause_panel() {
    world().set_time_scale(0);
    Game_Controller::Instance->Paused_Panel->set_active(true);
}

void UI_Controller::Pause() {
    show_pause_panel();
    ads::request(world(), "ShowBanner");
    ads::request(world(), "ShowInterstitial");
}

void UI_Controller::OnApplicationPause() {
    const Game_Controller* mission = Game_Controller::Instance.get();
    // Leaves a finished mission's state alone, and a time scale of 0 means Pause or Settings_Btn
    // has already stopped the game, so the pause panel does not open over the settings.
    if (!mission || mission->GC_Chk || mission->GF_Chk || world().time().time_scale == 0) return;
    // While leaving a level the time scale is back at 1, so the check above would not catch a load
    // in progress.
    if (Loading_Screen && Loading_Screen->active_self()) return;
    show_pause_panel();
}

// Closes both panels whichever was open, so it can undo Settings_Btn as well as Pause.
void UI_Controller::Resume() {
    world().set_time_scale(1);
    Settings_Panel->set_active(false);
    ads::request(world(), "HideAllBannerAds");
    Game_Controller::Instance->Paused_Panel->set_active(false);
}

// Callers set the time scale back to 1 first; this does not. LoadLvl_Val must be written before
// the routine starts, because Load_Level picks its destination from it.
void UI_Controller::leave(int32_t scene) {
    prefs().set_int(keys::AR, 0);
    Loading_Screen->set_active(true);
    LoadLvl_Val = scene;
    start_routine(Load_Level());
}

// Leaves L_No as it is, unlike Next, which overwrites it.
void UI_Controller::Restart() {
    world().set_time_scale(1);
    ads::request(world(), "HideAllBannerAds");
    ads::request(world(), "ShowVidnetAds");
    leave(level_loader::kGameScene);
}

// With Unlocked_Levels at 4, L_No becomes 4 and the game scene loads; at 9 the game scene is still
// requested here, but Load_Level sends the player to the menu.
void UI_Controller::Next() {
    world().set_time_scale(1);
    // Always the highest open level, whichever was just played.
    prefs().set_int(keys::L_No, prefs().get_int(keys::Unlocked_Levels, 0));
    ads::request(world(), "HideAllBannerAds");
    ads::request(world(), "ShowVidnetAds");
    leave(level_loader::kGameScene);
}

void UI_Controller::Home() {
    world().set_time_scale(1);
    leave(level_loader::kMenuScene);
    ads::request(world(), "ShowVidnetAds");
}

namespace {
// Every write is a durable commit: a value already stored is not written again (each new scene's
// sliders start at their content value and move to the stored one).
void store(engine::Prefs& prefs, const char* key, float value) {
    // NaN equals nothing, itself included, so a key that was never saved always fails this test
    // and gets written, even when the value is 0. This early return also keeps the per-frame
    // slider placement from committing every frame.
    if (prefs.get_float(key, std::numeric_limits<float>::quiet_NaN()) == value) return;
    prefs.set_float(key, value);
}
}  // namespace

void UI_Controller::L_R_Sensitivity() {
    if (Aim_X) store(prefs(), keys::X_Val, Aim_X->value);
}

void UI_Controller::U_D_Sensitivity() {
    if (Aim_Y) store(prefs(), keys::Y_Val, Aim_Y->value);
}

// The destination is a callback, so the unlocked count and LoadLvl_Val are read when the loader
// asks for them, not when the routine is created.
engine::Routine UI_Controller::Load_Level() {
    return level_loader::load(
        *this, asyn, Loading_Bar,
        [this] {
            // Past the last level there is no next one to play: every way out leads to the menu.
            return prefs().get_int(keys::Unlocked_Levels, 0) >= kAllLevelsDone ? level_loader::kMenuScene
                                                                                : LoadLvl_Val;
        },
        [this] {
            // Takes down the screen that leave() put up.
            if (Loading_Screen) Loading_Screen->set_active(false);
        });
}
