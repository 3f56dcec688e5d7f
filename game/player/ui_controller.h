#pragma once
// The HUD controller: the shared request flags and the handlers of the HUD's
// buttons and sliders, the health and grenade read-outs, the medical kit,
// pause, resume and settings, and the three ways out of a level (restart,
// next, home), each through the level loader.
//
// The buttons never act on the player or the weapons: they leave flags here
// that the player controller, the inventory and the weapons poll every frame.
#include <cstdint>

#include "engine/content/scene_manager.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

class UI_Controller : public engine::Component {
  public:
    // The scene's HUD controller; set at its first frame when empty.
    static inline engine::Ref<UI_Controller> Instance;

    engine::Ref<engine::Button> Grenade_Btn;
    engine::Ref<engine::Button> Medkit_Btn;
    engine::Ref<engine::Text> H_Text;          // health in per cent
    engine::Ref<engine::Text> Grenade_Count;   // the saved "Grenades_Count": grenades owned
    engine::Ref<engine::Image> Health_Bar;     // filled, health / 100
    engine::Ref<engine::GameObject> Loading_Screen;
    engine::Ref<engine::GameObject> Settings_Panel;
    engine::SceneLoad asyn;                    // the loader's pending load
    engine::Ref<engine::Slider> Loading_Bar;
    engine::Ref<engine::Slider> Aim_X;         // horizontal look sensitivity
    engine::Ref<engine::Slider> Aim_Y;         // vertical look sensitivity
    int32_t LoadLvl_Val = 0;                   // scene the loader goes to: 1 game, 0 menu
    // Shown while the aim and crouch toggles are on (the buttons' lit rings).
    engine::Ref<engine::GameObject> Aim_On;
    engine::Ref<engine::GameObject> Crouch_On;
    int32_t Start_Cash = 0;  // "Cash" as the level started, for the end panel's earnings

    // Request flags; false when the scene starts.
    bool Fire = false;           // fire button held
    bool Mele = false;           // melee button held
    bool Reload = false;         // reload wanted; the weapon clears it when its reload starts
    bool Aim = false;            // aiming through the sights
    bool Grenade_Throw = false;  // throw wanted; the weapon's throw routine clears it
    bool Aim_Chk = false;        // remembered state of the aim toggle
    bool Crouch_Chk = false;     // crouch toggle, copied into the player's crouch every frame

    void start() override;
    void update() override;

    // From the second level on, firing wakes every soldier.
    void Fire_Weapon();
    void Stop_Fire_Weapon();
    void Mele_Attack();
    void Stop_Mele_Attack();
    // With "Aim_Hold" 1 the aim button aims while held (Aim_Down / Aim_Up) and a tap does nothing;
    // "Crouch_Hold" likewise for crouching. Otherwise a tap toggles, as always.
    void Aim_Weapon();
    void Aim_Down();
    void Aim_Up();
    void Crouch_Down();
    void Crouch_Up();
    // Ends aiming but leaves the toggle's memory alone.
    void Stop_Aim_Weapon();
    void Crouch();
    void Relaod_Weapon();
    void Grenade_Attack();
    // The touch HUD's jump: holds the named button "Jump" that Space and the pad's A hold.
    void Jump_Press();
    void Jump_Release();
    void Switch_Weapon();
    // The level's one medical kit ("MD" 13, 14, 15 heal 25, 50, 75), capped at 100.
    void Use_Medkit();

    void Settings_Btn();
    void Pause();
    void Resume();
    // The ways out of the level, each through Load_Level.
    void Restart();
    void Next();
    void Home();
    // Bound to the sliders' value-changed notification: store the shown value.
    void L_R_Sensitivity();
    void U_D_Sensitivity();

    // The loader routine: the menu (scene 0) once "Unlocked_Levels" is 9 or more, else LoadLvl_Val.
    engine::Routine Load_Level();

    static void reflect(engine::TypeBuilder<UI_Controller>& t);

  private:
    // Time on, "AR" cleared (armour lasts one level), the loading view up and the loader started.
    void leave(int32_t scene);
    void show_health();
    bool hold(const char* key) const;
};
