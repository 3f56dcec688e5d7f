#pragma once
// Hit points of a breakable object (a crate, a barrel): each hit plays one of
// its sounds and takes hit points; at 0 or less it leaves its `Effect` (a
// barrel's burst) and is removed. Projectiles call `ApplyDamage`; shots and
// blasts reach it through the "Damage" message, whose amount it takes as an
// integer or a float alike.
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/content/asset.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/core/template.h"

class DamageManager : public engine::Component {
  public:
    std::vector<engine::Asset<engine::AudioClip>> HitSound;
    engine::Asset<engine::Template> Effect;  // left where it breaks; may be empty
    int32_t HP = 100;

    void ApplyDamage(int32_t damage);
    void Dead();
    // The "Damage" message: an int from a blast, a float from a shot.
    void Damage(const engine::Arg& amount);

    static void reflect(engine::TypeBuilder<DamageManager>& t);

  private:
    bool dead_ = false;  // removal waits for the frame's end: a second hit then must not break it again
};
