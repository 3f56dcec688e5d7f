#pragma once
// The HUD controller's shared request flags and the handlers of its buttons
// that set them. The buttons never act on the player or the weapons: they
// leave flags here that the player controller, the inventory and the weapons
// poll every frame.
#include "engine/core/component.h"
#include "engine/core/registry.h"

class UI_Controller : public engine::Component {
  public:
    // The scene's HUD controller; set at its first frame when empty.
    static inline engine::Ref<UI_Controller> Instance;

    // Request flags; false when the scene starts.
    bool Fire = false;           // fire button held
    bool Mele = false;           // melee button held
    bool Reload = false;         // reload wanted; the weapon clears it when its reload starts
    bool Aim = false;            // aiming through the sights
    bool Grenade_Throw = false;  // throw wanted; the weapon's throw routine clears it
    bool Aim_Chk = false;        // remembered state of the aim toggle
    bool Crouch_Chk = false;     // crouch toggle, copied into the player's crouch every frame

    void start() override;

    // From the second level on, firing wakes every soldier.
    void Fire_Weapon();
    void Stop_Fire_Weapon();
    void Mele_Attack();
    void Stop_Mele_Attack();
    void Aim_Weapon();
    // Ends aiming but leaves the toggle's memory alone.
    void Stop_Aim_Weapon();
    void Crouch();
    void Relaod_Weapon();
    void Switch_Weapon();

    static void reflect(engine::TypeBuilder<UI_Controller>& t);
};
