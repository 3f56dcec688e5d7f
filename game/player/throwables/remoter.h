#pragma once
// The remote bomb ("C-40", inventory slot 24): a weapon on the shared frame
// whose charges are the saved "C-40_Count". The first fire input places a
// charge (stuck to the surface within 2 units ahead, else dropped free); the
// next sets it off and only then writes the count down. While a charge waits
// the HUD's switch button takes no taps; a bring-up forgets a charge placed
// before (it stays where it is and never goes off). After the last charge the
// slot is no longer carried.
#include "engine/content/asset.h"
#include "engine/core/reflect.h"
#include "engine/core/template.h"
#include "game/player/weapons/generic_shooter.h"

class remoter : public genericShooter {
  public:
    engine::Ref<engine::GameObject> handbomb;
    engine::Asset<engine::Template> bombprefab;
    engine::Ref<engine::GameObject> bombposition;
    engine::LayerMask mask;  // what the placing ray sticks a charge to
    engine::Ref<engine::GameObject> bombInstance;
    bool bombready = false;
    engine::Asset<engine::AnimationClip> placeAnim;
    engine::Asset<engine::AudioClip> placeSound;
    float smoothdamping = 2;
    engine::Ref<engine::GameObject> switchButton;  // the HUD's switch button

    static constexpr float kReach = 2;
    static constexpr int32_t kSlot = 24;

    void awake() override;
    void start() override;
    void update() override;
    void onstart() override;

    void placebomb();
    // Sets the placed charge off (the fire input's second press).
    void fire();
    engine::Routine setbomb(float length);
    engine::Routine detonation();

    static void reflect(engine::TypeBuilder<remoter>& t);

  protected:
    bool uses_ammunition() const override { return false; }
    engine::Routine reload_routine(float length) override;

  private:
    int32_t saved() const;
    void switch_taps(bool taken);
    void show_hand_bomb(bool shown);
};
