/*
 * Carries a projectile to its single end. start turns off contacts with the owner's collider;
 * after that either the fuse in update or a contact in on_collision_enter leads to Active. Active
 * leaves the effect, deals the blast if the projectile is explosive, and destroys the object. A
 * plain hit is dealt to the struck object just before Active, while a blast finds its targets with
 * a sphere query.
 */
#include "game/effects/damage.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "game/effects/damage_manager.h"
#include "game/enemies/enemy_controller.h"

void DamageBase::reflect(engine::TypeBuilder<DamageBase>& t) {
    t.field("Effect", &DamageBase::Effect)
        .field("Owner", &DamageBase::Owner)
        .field("Damage", &DamageBase::Damage)
        .field("TargetTag", &DamageBase::TargetTag);
}

void Damage::reflect(engine::TypeBuilder<::Damage>& t) {
    t.base<DamageBase>()
        .field("Explosive", &Damage::Explosive)
        .field("ExplosionRadius", &Damage::ExplosionRadius)
        .field("ExplosionForce", &Damage::ExplosionForce)
        .field("HitedActive", &Damage::HitedActive)
        .field("TimeActive", &Damage::TimeActive)
        .field("timetemp", &Damage::timetemp)
        .method("Active", &Damage::Active)
        .method("ExplosionDamage", &Damage::ExplosionDamage);
}

// Bounds are inclusive and tested from the nearest out, so the first that fits wins: exactly 3
// gives 120, 3.5 gives 80, 7.1 gives 0.
float Damage::band_damage(float distance) {
    if (distance <= 3) return 120;
    if (distance <= 4) return 80;
    if (distance <= 5) return 60;
    if (distance <= 6) return 40;
    if (distance <= 7) return 20;
    return 0;
}

int32_t Damage::vehicle_damage() const {
    return game_object().compare_tag("Bullet") ? 60 : 40;
}

void Damage::start() {
    engine::GameObject* owner = Owner.get();
    if (!owner) return;
    auto* mine = get_component<engine::Collider>();
    auto* theirs = owner->get_component<engine::Collider>();
    if (!mine || !theirs) return;
    world().extension<engine::PhysicsWorld>().ignore_collision(*mine, *theirs);
    timetemp = static_cast<float>(time().time);
}

void Damage::update() {
    // Can call Active again on later frames until the object is gone; spent_ turns the repeats
    // into no-ops.
    if (!HitedActive && time().time >= timetemp + TimeActive) Active();
}

void Damage::on_collision_enter(const engine::Collision& collision) {
    // With HitedActive false contacts do nothing, which leaves the ending to the fuse.
    if (!HitedActive || !collision.game_object) return;
    engine::GameObject& struck = *collision.game_object;
    // These contacts do not spend the projectile: it stays live for the next one. Two projectiles
    // with the same tag therefore do not set each other off.
    if (struck.compare_tag("Particle") || struck.tag() == game_object().tag()) return;
    if (!Explosive) NormalDamage(struck);
    Active();
}

void Damage::Active() {
    if (spent_) return;
    // Set before the effect and the blast, so nothing they trigger can end the projectile a second
    // time.
    spent_ = true;
    if (Effect) {
        engine::GameObject& effect = world().instantiate(Effect->root(), transform().position(), transform().rotation());
        world().destroy(effect, kEffectLife);
    }
    if (Explosive) ExplosionDamage();
    world().destroy(game_object());
}

void Damage::NormalDamage(engine::GameObject& struck) {
    // The qualifier is needed: inside this class plain Damage names the class itself, not the
    // inherited field.
    if (auto* target = struck.get_component<DamageManager>()) target->ApplyDamage(DamageBase::Damage);
}

void Damage::ExplosionDamage() {
    const engine::Vec3 at = transform().position();
    // Kept as handles, because hurting one target may destroy another before the loop reaches it.
    std::vector<engine::Ref<engine::Collider>> found;
    for (engine::Collider* c : world().extension<engine::PhysicsWorld>().overlap_sphere(at, ExplosionRadius)) {
        found.emplace_back(c);
    }
    const int layer = game_object().layer();
    for (const engine::Ref<engine::Collider>& ref : found) {
        engine::Collider* collider = ref.get();
        if (!collider) continue;
        engine::GameObject& object = collider->game_object();
        if (!object.compare_tag("Enemy")) continue;
        // Measured to the object's origin, not to its nearest surface. At the default radius of
        // 10, an object whose origin is 8 away is found but gets 0.
        const float amount = band_damage(glm::distance(at, object.transform().position()));
        if (object.layer() == layer) continue;
        if (object.name() == "Enemy") {
            // Also with 0: the soldier still flinches.
            if (auto* soldier = object.get_component<Enemy_Controller>()) {
                soldier->Damage(amount);
            } else {
                engine::log::error(object.path() + ": Damage: an object named Enemy has no Enemy_Controller");
            }
        } else if (object.name() == "Tank") {
            object.send_message("Damage", vehicle_damage());
        }
    }
}
