#pragma once
// Firearms whose every shot is followed by a working cycle that must end before
// the next one: the pump of the shotgun and of the blaster, the bolt of the
// sniper rifle. The shotgun also reloads shell by shell.
#include "game/player/weapons/generic_shooter.h"

// A pump after each shot (clip and sound), the case leaving with it.
class blaster : public genericShooter {
  public:
    engine::Asset<engine::AnimationClip> pumpAnim;
    engine::Asset<engine::AudioClip> pumpSound;

    void awake() override;
    static void reflect(engine::TypeBuilder<blaster>& t);

  protected:
    bool ejects_on_fire() const override { return false; }
    void after_shot() override { start_routine(cycle(pumpAnim, pumpSound, true)); }
};

// The pump of the blaster, and a reload shell by shell that loses no rounds: the to-reload clip,
// then one shell clip per shell (the shell in the hand shown; at 0.4 of it the shell goes into
// the clip), then the last clip with a spent case ejected.
class shotgun : public blaster {
  public:
    engine::Asset<engine::AnimationClip> toreloadAnim;
    engine::Asset<engine::AnimationClip> lastreloadAnim;
    engine::Ref<engine::GameObject> handshell;

    void awake() override;
    static void reflect(engine::TypeBuilder<shotgun>& t);

  protected:
    engine::Routine reload_routine(float length) override;
    const engine::Asset<engine::AnimationClip>& reload_clip() const override { return toreloadAnim; }
};

// A bolt cycle after each shot, the case leaving with it.
class sniper : public genericShooter {
  public:
    engine::Asset<engine::AnimationClip> ejectshellAnim;

    void awake() override;
    static void reflect(engine::TypeBuilder<sniper>& t);

  protected:
    bool ejects_on_fire() const override { return false; }
    void after_shot() override { start_routine(cycle(ejectshellAnim, {}, true)); }
};
