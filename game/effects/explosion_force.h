#pragma once
// A blast: placed on an explosion object (a grenade's, a rocket's, a remote
// bomb's), it acts once before its first frame. It plays one of its sounds,
// pushes every rigid body in `radius` away through the physics module, costs
// the player 12 and each soldier 200 (fixed, no fall-off, no line of sight,
// once per collider caught), sends the integer "Damage" 25 upward from
// everything else it catches (not from objects named "Tank", nor at all when
// the blast is named "Tank_Explode"), shakes the camera by distance, and
// removes its object `waitTime` seconds later.
//
// Messages are strictly typed: the integer 25 reaches only receivers of an
// integer "Damage" (vehicles, helicopters, breakable props), never the
// player's or a soldier's float one; those two are hurt by the direct calls.
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/content/asset.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"

namespace engine {
class AudioSource;
class Collider;
}  // namespace engine

class explosionForce : public engine::Component {
  public:
    float radius = 5;
    float power = 200;
    float waitTime = 5;
    engine::Ref<engine::AudioSource> myaudio;
    std::vector<engine::Asset<engine::AudioClip>> explodeSounds;
    engine::Vec3 myrotation{0, 0, 0};

    static constexpr float kPlayerDamage = 12;
    static constexpr float kSoldierDamage = 200;
    static constexpr int32_t kMessageDamage = 25;
    static constexpr float kUpwardsModifier = 3;

    void start() override;

    // What the blast does to the colliders it catches (step by step as the class comment says);
    // public so a benchmark and the tests can run one blast on a known set.
    void Blast(const std::vector<engine::Collider*>& caught);

    static void reflect(engine::TypeBuilder<explosionForce>& t);

  private:
    void Play_Sound();
};
