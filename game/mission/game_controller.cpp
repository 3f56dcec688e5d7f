#include "game/mission/game_controller.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/image.h"
#include "game/mission/by_name.h"
#include "game/mission/keys.h"

using engine::GameObject;

void Game_Controller::reflect(engine::TypeBuilder<Game_Controller>& t) {
    t.field("Player", &Game_Controller::Player)
        .field("Fader", &Game_Controller::Fader)
        .field("Player_Guns_onOver", &Game_Controller::Player_Guns_onOver)
        .field("Ui_toOver", &Game_Controller::Ui_toOver)
        .field("Player_Ui_Element", &Game_Controller::Player_Ui_Element)
        .field("Blood_Screen", &Game_Controller::Blood_Screen)
        .field("Levels_Info", &Game_Controller::Levels_Info)
        .field("Lvl", &Game_Controller::Lvl)
        .field("Total_No_ofEnemies", &Game_Controller::Total_No_ofEnemies)
        .field("Total_EKilled", &Game_Controller::Total_EKilled)
        .field("WC", &Game_Controller::WC)
        .field("Player_Controller", &Game_Controller::Player_Controller)
        .field("Map", &Game_Controller::Map)
        .field("Paused_Panel", &Game_Controller::Paused_Panel)
        .field("Level_Failed_Panel", &Game_Controller::Level_Failed_Panel)
        .field("Level_Complete_Panel", &Game_Controller::Level_Complete_Panel)
        .field("GC_Chk", &Game_Controller::GC_Chk)
        .field("GF_Chk", &Game_Controller::GF_Chk)
        .method("Kill_Count", &Game_Controller::Kill_Count)
        .method("Call_Next_Wave", &Game_Controller::Call_Next_Wave)
        .method("Game_C_Fader", &Game_Controller::Game_C_Fader)
        .method("Game_Complete", &Game_Controller::Game_Complete)
        .method("Level_Failed", &Game_Controller::Level_Failed)
        .method("Game_Failed", &Game_Controller::Game_Failed);
}

void register_mission_types() {
    engine::Registry::instance().add<Game_Controller>("Game_Controller");
}

const Level_Info& Game_Controller::level() const {
    if (Lvl < 0 || static_cast<size_t>(Lvl) >= Levels_Info.size()) {
        throw engine::EmptyHandleError("level index " + std::to_string(Lvl) + " is not in Levels_Info (" +
                                       std::to_string(Levels_Info.size()) + " levels)");
    }
    return Levels_Info[static_cast<size_t>(Lvl)];
}

int32_t Game_Controller::count_active_enemies() const {
    return static_cast<int32_t>(world().find_objects_with_tag("Enemy").size());
}

void Game_Controller::awake() {
    if (!Instance) Instance = this;
    Lvl = prefs().get_int(keys::L_No, 0);
    const int32_t levels = static_cast<int32_t>(Levels_Info.size());
    if ((Lvl < 0 || Lvl >= levels) && levels > 0) {
        // A saved index no level has would leave an empty scene: the player's best level stands in.
        const int32_t best = std::clamp(prefs().get_int(keys::Unlocked_Levels, 0), 0, levels - 1);
        engine::log::warn("Game_Controller: the saved \"L_No\" " + std::to_string(Lvl) + " is not in Levels_Info (" +
                          std::to_string(levels) + " levels); playing level index " + std::to_string(best) +
                          ", the highest unlocked");
        Lvl = best;
    }
    // Instance and Lvl are set before anything activates, so every soldier in the
    // level's root finds the controller and the level index at its first activation.
    Map->set_active(true);
    Player_Controller->set_active(true);
    const Level_Info& entry = level();
    entry.Level->set_active(true);
    Player->transform().set_position(entry.Player_StartPosition->transform().position());
    if (Player->child_count() > 0) {
        Player->child(0).transform().set_rotation(entry.Player_StartPosition->transform().rotation());
    }
    if (int32_t count = count_active_enemies(); count != 0) Total_No_ofEnemies = count;
}

void Game_Controller::Kill_Count() {
    Total_EKilled += 1;
    const int32_t waves = static_cast<int32_t>(level().Waves_Count.size());
    if (Total_EKilled < Total_No_ofEnemies) return;
    if (waves > 0) {
        WC += 1;
        if (WC <= waves) {
            invoke("Call_Next_Wave", 4.5f);
            return;
        }
    }
    invoke("Game_C_Fader", 4.0f);
    // The unlock is saved at the last kill itself, before any fade or panel.
    if (Lvl == prefs().get_int(keys::Unlocked_Levels, 0)) prefs().set_int(keys::Unlocked_Levels, Lvl + 1);
}

void Game_Controller::Call_Next_Wave() {
    const std::vector<Level_Details>& waves = level().Waves_Count;
    // The wave is chosen by WC as it is now: two releases scheduled in one countdown release the same one.
    if (WC < 1 || static_cast<size_t>(WC) > waves.size()) {
        engine::log::error("Call_Next_Wave: wave " + std::to_string(WC) + " is not in the level's table");
        return;
    }
    for (const engine::Ref<GameObject>& member : waves[static_cast<size_t>(WC - 1)].Waves) {
        GameObject* o = member.get();
        if (!o) continue;
        o->set_active(true);
        // Soldiers of a wave start alerted rather than idle.
        o->send_message("Alert_Enemy", {}, engine::SendOptions::DontRequireReceiver);
    }
    if (int32_t count = count_active_enemies(); count != 0) Total_No_ofEnemies += count;
}

void Game_Controller::Game_C_Fader() {
    Fader->get_component<engine::Image>()->raycast_target = true;
    Fader->get_component<engine::Animator>()->set_trigger("FadeIn");
    invoke("Game_Complete", 4.0f);
}

void Game_Controller::Game_Complete() {
    if (GC_Chk) return;
    world().set_time_scale(0);
    Level_Complete_Panel->set_active(true);
    prefs().set_int(keys::Cash, prefs().get_int(keys::Cash, 1500) + Lvl * 1000 + 1000);
    GC_Chk = true;
    managers::call(world(), "AdsManager", "ShowBanner");
    managers::call(world(), "AdsManager", "ShowInterstitial");
}

void Game_Controller::Level_Failed() {
    engine::Image* image = Fader->get_component<engine::Image>();
    image->sprite = Blood_Screen;
    // From a transparent picture, so the fade starts from nothing.
    image->color = engine::Color{1, 1, 1, 0};
    image->raycast_target = true;
    engine::Animator* animator = Fader->get_component<engine::Animator>();
    animator->speed = 2;
    animator->set_trigger("FadeIn");
    Player_Guns_onOver->set_active(false);
    Ui_toOver->set_active(false);
    Player_Ui_Element->set_active(false);
    // Called every frame while the player is dead; only the first call's Game_Failed matters.
    if (!failure_scheduled_) {
        failure_scheduled_ = true;
        invoke("Game_Failed", 3.0f);
    }
}

void Game_Controller::Game_Failed() {
    if (GF_Chk) return;
    // Soldiers stop; helicopters and vehicles are left as they are. The mission
    // controller knows soldiers by their registered type name, not their header,
    // so the enemies module can depend on this one and not the other way round.
    if (const engine::TypeInfo* soldier = engine::Registry::instance().find("Enemy_Controller")) {
        for (GameObject* enemy : world().find_objects_with_tag("Enemy")) {
            engine::Component* controller = enemy->get_component(*soldier);
            if (!controller) continue;
            controller->set_enabled(false);
            if (auto* source = enemy->get_component<engine::AudioSource>()) source->set_enabled(false);
        }
    }
    world().set_time_scale(0);
    Level_Failed_Panel->set_active(true);
    prefs().set_int(keys::Cash, prefs().get_int(keys::Cash, 1500) + Lvl * 500 + 500);
    engine::log::info("1");
    GF_Chk = true;
    managers::call(world(), "AdsManager", "ShowBanner");
    managers::call(world(), "AdsManager", "ShowInterstitial");
}
