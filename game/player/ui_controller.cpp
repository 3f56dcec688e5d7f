#include "game/player/ui_controller.h"

#include "engine/core/log.h"
#include "game/mission/game_controller.h"
#include "game/player/enemy_alert.h"
#include "game/player/weaponselector.h"

void UI_Controller::reflect(engine::TypeBuilder<UI_Controller>& t) {
    t.field("Fire", &UI_Controller::Fire)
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
        .method("Stop_Aim_Weapon", &UI_Controller::Stop_Aim_Weapon)
        .method("Crouch", &UI_Controller::Crouch)
        .method("Relaod_Weapon", &UI_Controller::Relaod_Weapon)
        .method("Switch_Weapon", &UI_Controller::Switch_Weapon);
}

void UI_Controller::start() {
    if (!Instance) Instance = this;
}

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

void UI_Controller::Aim_Weapon() {
    Aim_Chk = !Aim_Chk;
    Aim = Aim_Chk;
}

void UI_Controller::Stop_Aim_Weapon() {
    Aim = false;
}
void UI_Controller::Crouch() {
    Crouch_Chk = !Crouch_Chk;
}
void UI_Controller::Relaod_Weapon() {
    Reload = true;
}

void UI_Controller::Switch_Weapon() {
    weaponselector::Instance->Switch_Weapon();
}
