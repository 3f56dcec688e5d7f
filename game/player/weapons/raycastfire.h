#pragma once
// What a shot or a melee strike hits: rays from this object's position along
// its forward axis within a spread, against a layer mask. A hit pushes the
// rigid body it belongs to, receives the float message "Damage" (the hit object
// and its ancestors), and gets a tracer from the muzzle and an impact effect
// chosen by its tag, parented to it so it moves with what it marks.
#include <cstdint>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/template.h"
#include "engine/content/asset.h"
#include "engine/physics/collision.h"

class raycastfire : public engine::Component {
  public:
    float force = 500;
    float damage = 50;
    float range = 100;
    engine::LayerMask mask;  // what rays may hit
    int32_t projectilecount = 1;
    float inaccuracy = 0.1f;
    engine::Asset<engine::Template> lineprefab;       // tracer, with a LineRenderer
    engine::Ref<engine::GameObject> currentmuzzle;    // where the tracer starts; set before each shot
    engine::Asset<engine::Template> impactnormal;
    engine::Asset<engine::Template> impactconcrete;
    engine::Asset<engine::Template> impactwood;
    engine::Asset<engine::Template> impactblood;
    engine::Asset<engine::Template> impactwater;
    engine::Asset<engine::Template> impactmetal;
    engine::Asset<engine::Template> impactglass;
    engine::Asset<engine::Template> impactmelee;
    engine::Asset<engine::Template> impactnodecal;

    // projectilecount rays (none below 1).
    void fire();
    // One ray within ±inaccuracy.
    void firebullet();
    // A short strike: ±0.1, 3 m, a push of 500, 50 damage, no tracer, the melee impact.
    void fireMelee();

    // The impact a hit on an object with `tag` leaves; none for a tag the table lacks.
    const engine::Asset<engine::Template>* impact_for_tag(std::string_view tag) const;

    static void reflect(engine::TypeBuilder<raycastfire>& t);

  private:
    struct Ray {
        float spread, reach, push, amount;
        bool tracer, melee;
    };
    std::optional<engine::RaycastHit> cast(const Ray& ray);
    void place_impact(const engine::Asset<engine::Template>& impact, const engine::RaycastHit& hit);
};
