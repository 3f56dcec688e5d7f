#pragma once
// The frame on the runtime's named input buttons instead of the HUD's flags
// ("Fire1", "Aim", "Reload", "Melee", "ThrowGrenade"), with its own strike
// (`meleeAnim`, then the resolver's strike) and its own grenade throw (the
// `grenade` template after `throwdelay`, spending one of the inventory's
// `grenade` counter), and an ambient clip while nothing else plays.
#include "game/player/weapons/generic_shooter.h"

class AutoShooter : public genericShooter {
  public:
    engine::Asset<engine::AnimationClip> meleeAnim;
    engine::Asset<engine::AnimationClip> ambientAnim;
    engine::Asset<engine::Template> grenade;
    engine::Ref<engine::GameObject> grenadePos;
    float throwdelay = 0.3f;
    float meleedelay = 0.3f;

    void awake() override;
    static void reflect(engine::TypeBuilder<AutoShooter>& t);

  protected:
    Requests requests() const override;
    void hand_offs(const Requests& wanted) override;
    void extra_step() override;
    const engine::Asset<engine::AnimationClip>* idle_clip() const override { return &ambientAnim; }
    void clear_reload_request() override {}
    void clear_grenade_request() override {}

  private:
    engine::Routine throw_own(float delay);
};
