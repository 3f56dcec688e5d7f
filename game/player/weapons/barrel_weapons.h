#pragma once
// Firearms that differ in their barrels, belt or chambers: the belt-fed machine
// gun, the spinning minigun, the two-barrelled Thumper, the alternating akimbo
// pair and the six-chamber revolver.
#include <vector>

#include "game/player/weapons/generic_shooter.h"

// Up to eight belt rounds shown by the clip count (the next one hidden at each shot and shown
// again while the fire clip plays), a two-stage reload, a wider kick and shot pitch.
class machinegun : public genericShooter {
  public:
    engine::Ref<engine::GameObject> bullet1, bullet2, bullet3, bullet4, bullet5, bullet6, bullet7, bullet8;
    engine::Asset<engine::AnimationClip> reload2Anim;
    engine::Asset<engine::AudioClip> reload2Sound;

    machinegun();
    void awake() override;
    static void reflect(engine::TypeBuilder<machinegun>& t);

  protected:
    void after_shot() override;
    void extra_step() override;
    engine::Routine reload_routine(float length) override { return two_stage_reload(length, reload2Anim, reload2Sound); }

  private:
    engine::Routine belt_advance(float delay);
    bool belt_moving_ = false;
};

// Barrels that spin up while the player does not run; it fires only at full spin. A looping
// servo sound follows the spin, higher when aiming.
class minigun : public genericShooter {
  public:
    engine::Ref<engine::GameObject> barrels;
    engine::Vec3 barrelrotatedirection{0, 0, 1};
    engine::Asset<engine::AudioClip> servosound;
    engine::Ref<engine::AudioSource> servoAudioSource;
    float barrelspeed = 0;  // degrees per second

    minigun();
    static void reflect(engine::TypeBuilder<minigun>& t);

  protected:
    bool held_back() const override { return genericShooter::held_back() || barrelspeed < 500; }
    void extra_step() override;
};

// Two barrels: the last round leaves from the right one, every other from the left; each has its
// own smoke and magazine model. Two-stage reload.
class Thumper : public genericShooter {
  public:
    engine::Ref<engine::GameObject> muzzleLeft, muzzleRight;
    engine::Ref<engine::ParticleSystem> muzzlesmokeLeft, muzzlesmokeRight;
    engine::Ref<engine::GameObject> clipShellLeft, clipShellRight;
    engine::Asset<engine::AnimationClip> reload2Anim;
    engine::Asset<engine::AudioClip> reload2Sound;

    void awake() override;
    static void reflect(engine::TypeBuilder<Thumper>& t);

  protected:
    Barrel barrel() override;
    engine::Routine reload_routine(float length) override { return two_stage_reload(length, reload2Anim, reload2Sound); }
    void show_magazines(bool shown) override;
};

// A gun in each hand, firing in turn.
class akimboShooter : public genericShooter {
  public:
    bool fireleft = false;
    engine::Ref<engine::GameObject> leftmuzzle;
    engine::Ref<engine::ParticleSystem> leftmuzzlesmoke;
    engine::Ref<engine::GameObject> leftshellPos;
    engine::Asset<engine::AnimationClip> leftfireAnim;
    engine::Ref<engine::AudioSource> leftfireAudioSource;

    void awake() override;
    static void reflect(engine::TypeBuilder<akimboShooter>& t);

  protected:
    Barrel barrel() override;
    void after_shot() override { fireleft = !fireleft; }
};

// One ray a shot whatever projectilecount says; reloaded chamber by chamber.
class revolver : public genericShooter {
  public:
    engine::Asset<engine::AnimationClip> toreloadAnim;
    engine::Asset<engine::AnimationClip> reloadB1Anim, reloadB2Anim, reloadB3Anim, reloadB4Anim, reloadB5Anim,
        reloadB6Anim;
    engine::Asset<engine::AnimationClip> lastreloadAnim;
    engine::Ref<engine::GameObject> bullet1, bullet2, bullet3, bullet4, bullet5, bullet6;

    void awake() override;
    static void reflect(engine::TypeBuilder<revolver>& t);

  protected:
    void shoot() override;
    void extra_step() override;
    const engine::Asset<engine::AnimationClip>& reload_clip() const override { return toreloadAnim; }
    engine::Routine reload_routine(float length) override;

  private:
    int chambers_shown_ = -1;
};
