#pragma once
// Hand weapons without ammunition: the swinging ones (knife, baseball bat,
// flashlight) strike through the resolver a moment into each swing; the chain
// saw hurts through a trigger on its blade while it runs; the shield guards
// with the aim input. None of them aims.
#include <vector>

#include "game/player/weapons/generic_shooter.h"

// What the swinging weapons share: while fire is held and no clip plays, a swing with a random
// clip and sound, and the strike `strikedelay` seconds into it.
class swingWeapon : public genericShooter {
  public:
    std::vector<engine::Asset<engine::AudioClip>> fireSounds;
    float strikedelay = 0.3f;

    static void reflect(engine::TypeBuilder<swingWeapon>& t);

  protected:
    bool uses_ammunition() const override { return false; }
    bool aim_pose() const override { return false; }
    void on_trigger(bool held) override;
    // The clips this swing picks from.
    virtual const std::vector<engine::Asset<engine::AnimationClip>>& swings() const = 0;
    float swing_pitch_min_ = 0.9f, swing_pitch_max_ = 1.0f;
};

class baseballbat : public swingWeapon {
  public:
    std::vector<engine::Asset<engine::AnimationClip>> fireAnimsA;
    baseballbat();
    void awake() override;
    static void reflect(engine::TypeBuilder<baseballbat>& t);

  protected:
    const std::vector<engine::Asset<engine::AnimationClip>>& swings() const override { return fireAnimsA; }
};

// Bashes like the bat; an idle clip plays while nothing else does.
class flashlight : public swingWeapon {
  public:
    std::vector<engine::Asset<engine::AnimationClip>> fireAnims;
    engine::Asset<engine::AnimationClip> idleAnim;
    void awake() override;
    static void reflect(engine::TypeBuilder<flashlight>& t);

  protected:
    const std::vector<engine::Asset<engine::AnimationClip>>& swings() const override { return fireAnims; }
    const engine::Asset<engine::AnimationClip>* idle_clip() const override { return &idleAnim; }
    void extra_step() override;
};

// Two hands, A and B, each with its fire, hide, ready and switch clips; the aim input switches hands.
class knife : public swingWeapon {
  public:
    bool isA = true;
    std::vector<engine::Asset<engine::AnimationClip>> fireAnimsA, fireAnimsB;
    engine::Asset<engine::AnimationClip> hideAnimA, hideAnimB, readyAnimA, readyAnimB, switchAnimA, switchAnimB;

    void awake() override;
    // Changes hands: the switch clip of the hand that lets go.
    void doswitch();
    static void reflect(engine::TypeBuilder<knife>& t);

  protected:
    const std::vector<engine::Asset<engine::AnimationClip>>& swings() const override {
        return isA ? fireAnimsA : fireAnimsB;
    }
    void extra_step() override;

  private:
    void use_hand_clips();
    bool aim_was_held_ = false;
};

// Sends `damage` × frame time every frame to each collider staying inside its trigger while it is
// on; blood particles on what is tagged "flesh", sparks otherwise; its impact sound loops.
class triggerdamage : public engine::Component {
  public:
    float damage = 5;
    bool isOn = false;
    engine::Ref<engine::ParticleSystem> bloodparticles;
    engine::Ref<engine::ParticleSystem> otherparticles;
    engine::Ref<engine::AudioSource> impactAudioSource;

    void setOn(bool on);
    void on_trigger_stay(engine::Collider& other) override;
    void update() override;
    static void reflect(engine::TypeBuilder<triggerdamage>& t);

  private:
    bool touching_ = false;
    bool touched_flesh_ = false;
};

// Runs while fire is held: the blade's damage trigger on and its chain moving; off while lowered.
class chainsaw : public genericShooter {
  public:
    engine::Ref<triggerdamage> bladecollider;
    engine::Asset<engine::AnimationClip> idleAnim;
    float idleAnimSpeed = 1;
    engine::Asset<engine::AudioClip> runSound;
    bool sawing = false;

    void awake() override;
    static void reflect(engine::TypeBuilder<chainsaw>& t);

  protected:
    bool uses_ammunition() const override { return false; }
    bool aim_pose() const override { return false; }
    const engine::Asset<engine::AnimationClip>* idle_clip() const override { return &idleAnim; }
    void on_trigger(bool held) override { run(held); }
    void trigger_blocked() override { run(false); }

  private:
    void run(bool on);
};

// No aim pose: the aim input raises the guard (each change plays its clip); it still fires.
class shield : public genericShooter {
  public:
    bool isguarding = false;
    engine::Asset<engine::AnimationClip> guardAnim;
    engine::Asset<engine::AnimationClip> unguardAnim;

    void awake() override;
    static void reflect(engine::TypeBuilder<shield>& t);

  protected:
    bool aim_pose() const override { return false; }
    void shoot() override;
    void extra_step() override;
};
