#include "game/enemies/enemy_bullet.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/collision.h"
#include "game/enemies/player_link.h"

void Enemy_Bullet::reflect(engine::TypeBuilder<Enemy_Bullet>& t) {
    t.field("Damage_Val", &Enemy_Bullet::Damage_Val);
}

void Enemy_Bullet::awake() {
    world().destroy(game_object(), kLifetime);
}

void Enemy_Bullet::on_collision_enter(const engine::Collision& collision) {
    // Touching two things in one step still hurts once.
    if (spent_) return;
    spent_ = true;
    if (engine::GameObject* other = collision.game_object; other && other->name() == enemies::kPlayerName) {
        // Back along its flight: the side it was fired from.
        enemies::damage_player(*other, Damage_Val, transform().position() - transform().forward() * 10.0f);
    }
    world().destroy(game_object());
}
