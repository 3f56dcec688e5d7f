#pragma once
// The grenade hand every weapon shows while it throws: on "throwstuff" it
// takes one grenade from the saved "Grenades_Count" (at once, when the throw
// starts), plays its throw, and `ejectdelay` later lets the grenade go from
// the hand with one push of (0, 0.25, 1) × `throwforce` in the hand's axes.
// With no grenade saved, or while a throw runs, nothing happens.
#include "engine/anim/clip.h"
#include "engine/audio/audio_clip.h"
#include "engine/content/asset.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"
#include "engine/core/template.h"

namespace engine {
class AudioSource;
class ClipPlayer;
}  // namespace engine

class weaponselector;

class throwgrenade : public engine::Component {
  public:
    float throwforce = 200;
    float ejectdelay = 1;
    engine::Asset<engine::Template> projectile;
    engine::Asset<engine::AudioClip> throwSound;
    engine::Ref<engine::AudioSource> myAudioSource;
    engine::Ref<engine::GameObject> player;
    engine::Ref<weaponselector> inventory;
    engine::Ref<engine::ClipPlayer> myanimation;

    // The hand's throw; unset, the hand's own clip plays.
    engine::Asset<engine::AnimationClip> throwAnim;

    void awake() override;
    void throwstuff();
    engine::Routine throw_routine(float delay);

    static void reflect(engine::TypeBuilder<throwgrenade>& t);
};

namespace throwables {
// One push of (0, 0.25 × force, force) in the projectile's own axes over one physics step; given a
// frame after the projectile was made, when its body sits where it was created.
void launch(engine::GameObject* projectile, float force);
}  // namespace throwables
