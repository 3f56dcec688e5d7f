/*
 * Fills the engine's registry with the player's component types, then hands over to the lists for
 * explosives and weapons, so this one call covers all three groups.
 */
#include "game/player/register.h"

#include "engine/core/registry.h"
#include "game/player/camerarotate.h"
#include "game/player/damage_marks.h"
#include "game/player/end_panel.h"
#include "game/player/joystick.h"
#include "game/player/ladder.h"
#include "game/player/pickups.h"
#include "game/player/playercontroller.h"
#include "game/player/playerrotate.h"
#include "game/player/throwables/register.h"
#include "game/player/ui_controller.h"
#include "game/player/weaponselector.h"
#include "game/player/weapons/register.h"

void register_player_types() {
    auto& registry = engine::Registry::instance();
    // Each string is the name content looks the type up by, so changing one breaks the content
    // that uses it.
    registry.add<playercontroller>("playercontroller");
    registry.add<Ladder>("Ladder");
    registry.add<playerrotate>("playerrotate");
    registry.add<camerarotate>("camerarotate");
    registry.add<weaponselector>("weaponselector");
    registry.add<Joystick>("Joystick");
    registry.add<UI_Controller>("UI_Controller");
    registry.add<Damage_Marks>("Damage_Marks");
    registry.add<End_Panel>("End_Panel");
    registry.add<TriggerClip>("TriggerClip");
    registry.add<TriggerWeapon>("TriggerWeapon");
    registry.add<grenadepickup>("grenadepickup");
    // The explosives and the weapons keep their own lists; a new type of either kind belongs
    // there.
    register_throwable_types();
    register_weapon_types();
}
