#pragma once
// The fire bomb ("MOLOTOV", inventory slot 25): a weapon on the shared frame
// whose bottles are the saved "M_Count". Fire lights the rag, throws the
// bottle with one push of (0, 0.25, 1) × `throwforce` about two thirds into the
// fire clip, writes the count down once the bottle has left the hand, and
// brings the next bottle up while one is left. Empty, it plays the empty
// click and stays carried. It throws no hand grenades.
#include "engine/content/asset.h"
#include "engine/core/template.h"
#include "game/player/weapons/generic_shooter.h"

class molotov : public genericShooter {
  public:
    engine::Asset<engine::Template> projectile;
    float throwforce = 200;
    engine::Ref<engine::GameObject> lighterparticles;
    engine::Ref<engine::GameObject> bottleparticles;
    engine::Ref<engine::GameObject> handmolotov;
    engine::Asset<engine::AnimationClip> idleAnim;
    float idleAnimSpeed = 0.4f;
    engine::Asset<engine::AnimationClip> emptyAnim;

    molotov() { speed = 3; }

    void awake() override;
    void start() override;
    void update() override;
    void onstart() override;

    engine::Routine throw_bottle(float length);

    static void reflect(engine::TypeBuilder<molotov>& t);

  protected:
    void shoot() override;
    bool hands_off_grenades() const override { return false; }
    bool ready_to_fire() const override;
    // The throw routine counts and refills: the frame's magazine bookkeeping stays out.
    bool uses_ammunition() const override { return false; }

  private:
    int32_t saved() const;
    int32_t spare() const;
    void show(const engine::Ref<engine::GameObject>& o, bool shown);
    void go_empty();
};
