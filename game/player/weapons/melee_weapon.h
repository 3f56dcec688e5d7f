#pragma once
// The melee object every firearm hands its strikes to: on "melee" it plays a
// random attack clip and sound, and a moment later strikes through its resolver.
#include <vector>

#include "engine/anim/clip.h"
#include "engine/audio/audio_clip.h"
#include "engine/content/asset.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"

namespace engine {
class AudioSource;
class ClipPlayer;
}  // namespace engine
class raycastfire;

class meleeWeapon : public engine::Component {
  public:
    engine::Asset<engine::AudioClip> attackSound;
    engine::Ref<engine::AudioSource> myAudioSource;
    std::vector<engine::Asset<engine::AnimationClip>> attackAnims;
    engine::Ref<engine::GameObject> rayfirer;
    engine::Ref<raycastfire> weaponfirer;
    engine::Ref<engine::ClipPlayer> myanimation;
    float firedelay = 0.2f;

    void awake() override;
    void melee();

    static void reflect(engine::TypeBuilder<meleeWeapon>& t);
};
