/*
 * Ends a rocket's flight and turns the burst into damage to the player. A contact and the end of
 * the lifetime both lead to Burst(), which acts once: it deals either direct or splash damage,
 * leaves the effect and destroys the rocket.
 */
#include "game/enemies/enemy_rocket.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "game/enemies/player_link.h"

void Enemy_Rocket::reflect(engine::TypeBuilder<Enemy_Rocket>& t) {
    t.field("Damage_Val", &Enemy_Rocket::Damage_Val)
        .field("Blast_Radius", &Enemy_Rocket::Blast_Radius)
        .field("Life_Time", &Enemy_Rocket::Life_Time)
        .field("Explosion", &Enemy_Rocket::Explosion)
        .field("Explosion_Time", &Enemy_Rocket::Explosion_Time);
}

void Enemy_Rocket::start() {
    born_ = time().time;
}

void Enemy_Rocket::update() {
    if (time().time >= born_ + Life_Time) Burst(nullptr);
}

void Enemy_Rocket::on_collision_enter(const engine::Collision& collision) {
    Burst(collision.game_object);
}

float Enemy_Rocket::splash_damage(float distance) const {
    if (Blast_Radius <= 0 || distance >= Blast_Radius) return 0;
    return Damage_Val * (1 - std::max(distance, 0.0f) / Blast_Radius);
}

namespace {

// Clamping the point to the box gives the box's nearest point; a point inside is its own nearest,
// so the distance is 0 and the splash is full.
float distance_to_box(const engine::Vec3& p, const engine::Bounds& b) {
    return glm::distance(p, glm::clamp(p, b.min, b.max));
}

}  // namespace

void Enemy_Rocket::Burst(engine::GameObject* struck) {
    // Further contacts, or the lifetime running out after a contact, end here, so the damage and
    // the effect cannot happen twice.
    if (spent_) return;
    spent_ = true;
    const engine::Vec3 at = transform().position();
    if (struck && struck->name() == enemies::kPlayerName) {
        // The reported origin lies 10 units back along the rocket's forward axis, since the
        // contact point itself is at the player and would hardly show a direction.
        enemies::damage_player(*struck, Damage_Val, at - transform().forward() * 10.0f);
    } else if (Blast_Radius > 0) {
        // The player's nearest collider decides: its body, not its feet, is what the blast reaches.
        engine::GameObject* player = nullptr;
        float nearest = Blast_Radius;
        for (engine::Collider* c :
             world().extension<engine::PhysicsWorld>().overlap_sphere(at, Blast_Radius)) {
            if (c->game_object().name() != enemies::kPlayerName) continue;
            const float d = distance_to_box(at, c->bounds());
            // The first player collider is taken even when its box lies no nearer than
            // Blast_Radius; splash_damage() then returns 0 and no damage is sent.
            if (!player || d < nearest) {
                player = &c->game_object();
                nearest = d;
            }
        }
        if (player) {
            if (const float amount = splash_damage(nearest); amount > 0)
                enemies::damage_player(*player, amount, at);
        }
    }
    if (Explosion) {
        // The effect is an object of its own with its own timer, because the rocket is removed
        // right away.
        engine::GameObject& effect = world().instantiate(Explosion->root(), at, transform().rotation());
        world().destroy(effect, Explosion_Time);
    }
    world().destroy(game_object());
}
