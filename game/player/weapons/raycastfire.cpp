/*
 * Resolves shots and strikes at once with rays. The firing methods differ in the numbers they hand
 * to cast(), which does the ray, the push, the damage message and the tracer, and returns the hit
 * only if the struck object outlived the message. The caller then picks an effect, and
 * place_impact() attaches it to that object.
 */
#include "game/player/weapons/raycastfire.h"

#include <glm/gtx/quaternion.hpp>

#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/line_renderer.h"

void raycastfire::reflect(engine::TypeBuilder<raycastfire>& t) {
    t.field("force", &raycastfire::force)
        .field("damage", &raycastfire::damage)
        .field("range", &raycastfire::range)
        .field("mask", &raycastfire::mask)
        .field("projectilecount", &raycastfire::projectilecount)
        .field("inaccuracy", &raycastfire::inaccuracy)
        .field("lineprefab", &raycastfire::lineprefab)
        .field("currentmuzzle", &raycastfire::currentmuzzle)
        .field("impactnormal", &raycastfire::impactnormal)
        .field("impactconcrete", &raycastfire::impactconcrete)
        .field("impactwood", &raycastfire::impactwood)
        .field("impactblood", &raycastfire::impactblood)
        .field("impactwater", &raycastfire::impactwater)
        .field("impactmetal", &raycastfire::impactmetal)
        .field("impactglass", &raycastfire::impactglass)
        .field("impactmelee", &raycastfire::impactmelee)
        .field("impactnodecal", &raycastfire::impactnodecal)
        .method("fire", &raycastfire::fire)
        .method("firebullet", &raycastfire::firebullet)
        .method("fireMelee", &raycastfire::fireMelee);
}

void raycastfire::fire() {
    // Each ray draws its own spread and sends its own message: 8 rays that all land at damage 50
    // send eight messages of 50, not one of 400.
    for (int32_t i = 0; i < projectilecount; ++i) firebullet();
}

void raycastfire::firebullet() {
    if (auto hit = cast({inaccuracy, range, force, damage, true, false})) {
        // An object whose tag is not in the table has already taken the push and the damage in
        // cast(); it just gets no mark.
        if (const auto* impact = impact_for_tag(hit->game_object->tag())) place_impact(*impact, *hit);
    }
}

void raycastfire::fireMelee() {
    if (auto hit = cast({0.1f, 3, 500, 50, false, true})) {
        // Only Enemy is told apart here, so a tag that leaves no bullet mark still gets the melee
        // one.
        place_impact(hit->game_object->compare_tag("Enemy") ? impactblood : impactmelee, *hit);
    }
}

const engine::Asset<engine::Template>* raycastfire::impact_for_tag(std::string_view tag) const {
    struct Entry {
        std::string_view tag;
        engine::Asset<engine::Template> raycastfire::*impact;
    };
    // Member pointers let one constant table serve every instance, with this->* picking the
    // instance's own asset. The comparison is exact, so "Metal" would not find "metal".
    static constexpr Entry kTable[] = {
        {"Untagged", &raycastfire::impactnormal}, {"concrete", &raycastfire::impactconcrete},
        {"nodecal", &raycastfire::impactnodecal}, {"metal", &raycastfire::impactmetal},
        {"wood", &raycastfire::impactwood},       {"water", &raycastfire::impactwater},
        {"glass", &raycastfire::impactglass},     {"Enemy", &raycastfire::impactblood},
    };
    for (const Entry& e : kTable) {
        // The pointer is not null even when the asset it points to is unset; place_impact() tests
        // for that.
        if (e.tag == tag) return &(this->*e.impact);
    }
    return nullptr;
}

std::optional<engine::RaycastHit> raycastfire::cast(const Ray& ray) {
    engine::Transform& self = transform();
    engine::Random& rng = random();
    // The offsets are sideways lengths per unit forward, not angles: with a spread of 0.1 a ray
    // can be 10 m off on each axis at 100 m. The two draws are independent, so the pattern fills a
    // square.
    const float a = rng.range(-ray.spread, ray.spread);
    const float b = rng.range(-ray.spread, ray.spread);
    const engine::Vec3 forward = self.forward();
    const engine::Vec3 direction = forward + self.up() * a + self.right() * b;
    const engine::Vec3 origin = self.position();
    auto hit = world().extension<engine::PhysicsWorld>().raycast(origin, direction, ray.reach, mask);
    if (!hit || !hit->game_object) return std::nullopt;

    // The push follows the unspread forward axis, not the direction of this ray.
    if (engine::RigidBody* body = hit->rigidbody) body->add_force_at_position(forward * ray.push, hit->point);
    // The hit may be gone after the message (a soldier's death can remove it), so keep a handle.
    engine::Ref<engine::GameObject> target = hit->game_object;
    target->send_message_upwards("Damage", ray.amount, engine::SendOptions::DontRequireReceiver);
    // Drawn before the check below, so a shot that destroys its target still shows a tracer.
    if (ray.tracer && lineprefab) {
        engine::GameObject& line = world().instantiate(lineprefab->root(), origin, self.rotation());
        if (auto* renderer = line.get_component<engine::LineRenderer>()) {
            const engine::GameObject* muzzle = currentmuzzle.get();
            renderer->set_position(0, muzzle ? muzzle->transform().position() : origin);
            renderer->set_position(1, hit->point);
        }
    }
    // A removed target yields no hit, because place_impact() would parent the effect to it.
    if (!target || target->is_destroyed()) return std::nullopt;
    hit->game_object = target.get();
    return hit;
}

void raycastfire::place_impact(const engine::Asset<engine::Template>& impact, const engine::RaycastHit& hit) {
    if (!impact) return;
    // Up along the surface, then a random turn about that up axis.
    const engine::Quat onto = glm::rotation(engine::kUp, glm::normalize(hit.normal));
    const float turn = static_cast<float>(random().range(-90, 90));
    // The right-hand factor applies first: the turn is made about up, then onto tilts up to the
    // surface normal. In the other order a 90 degree turn would leave the effect on a wall facing
    // along that wall.
    const engine::Quat rotation = onto * glm::angleAxis(glm::radians(turn), engine::kUp);
    engine::GameObject& effect = world().instantiate(impact->root(), hit.point, rotation);
    effect.set_parent(hit.game_object, true);
}
