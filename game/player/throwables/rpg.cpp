#include "game/player/throwables/rpg.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "game/mission/keys.h"
#include "game/player/throwables/counted.h"
#include "game/player/throwables/projectiles.h"
#include "game/player/weapons/raycastfire.h"
#include "game/player/weaponselector.h"

void RPG::reflect(engine::TypeBuilder<RPG>& t) {
    t.base<genericShooter>()
        .field("rocket", &RPG::rocket)
        .field("projectile", &RPG::projectile)
        .field("projectilePos", &RPG::projectilePos);
}

int32_t RPG::saved() const {
    return throwables::count(*this, keys::RPG_Count, kDefaultCount);
}

void RPG::show_rocket(bool shown) {
    if (engine::GameObject* r = rocket.get()) r->set_active(shown);
}

void RPG::awake() {
    genericShooter::awake();
    ammo = saved() - 1;
}

void RPG::start() {
    const int32_t n = saved();
    ammo = n > 1 ? n - 1 : n;
    // One rocket in the tube when there is one to load; an empty launcher shows 0, not its default.
    currentammo = ammo > 0 ? 1 : 0;
    // With 2 saved, ammo, currentammo and clipSize are all 1; with 0 saved all three are 0.
    clipSize = currentammo;
    genericShooter::start();
}

void RPG::onstart() {
    genericShooter::onstart();
    // While a reload runs, its routine decides when the rocket appears.
    if (!isreloading) show_rocket(saved() >= 1);
}

void RPG::update() {
    genericShooter::update();
    if (saved() <= 0) show_rocket(false);
}

bool RPG::ready_to_fire() const {
    return saved() >= 1;
}

void RPG::shoot() {
    show_rocket(false);
    if (!projectile) {
        engine::log::error(game_object().path() + ": RPG.projectile is not set: no rocket leaves the tube");
    } else {
        engine::GameObject* from = projectilePos.get();
        const engine::Transform& at = from ? from->transform() : transform();
        engine::GameObject& flying = world().instantiate(projectile->root(), at.position(), aimed(at));
        throwables::ignore_player(flying, player.get());
        // Upgrades bought in the armory: a harder hit, and a rocket that flies on longer.
        if (auto* r = flying.get_component<::rocket>()) {
            r->bonusDamage += static_cast<int32_t>(bought_.damage);
            r->waitTime += bought_.range / std::max(r->speed, 1.0f);
        }
    }
    throwables::use_one(*this, keys::RPG_Count, kDefaultCount);
}

// The tube sits low at the shoulder and its pose tilts it: the rocket leaves toward what the
// crosshair is on (what the camera's hit ray meets first), not along the tube, or it would
// ground itself short of a target in the middle of the screen.
engine::Quat RPG::aimed(const engine::Transform& launch) const {
    const auto* resolver = weaponfirer.get();
    if (!resolver) return launch.rotation();
    const engine::Transform& eye = resolver->transform();
    constexpr float kReach = 300;
    const auto hit =
        world().extension<engine::PhysicsWorld>().raycast(eye.position(), eye.forward(), kReach, resolver->mask);
    const engine::Vec3 target = hit ? hit->point : eye.position() + eye.forward() * kReach;
    const engine::Vec3 way = target - launch.position();
    // A target closer than the tube's mouth (a wall in the face): along the view.
    if (glm::dot(way, eye.forward()) < 0.5f) return engine::look_rotation(eye.forward(), eye.up());
    return engine::look_rotation(glm::normalize(way), eye.up());
}

void RPG::after_shot() {
    ammo = saved();
}

engine::Routine RPG::reload_routine(float length) {
    // Leaves before the locks below are taken, so nothing has to be undone.
    if (saved() < 1) co_return;
    hold_switching(true);
    isreloading = true;
    canaim = false;
    // The rocket appears a fifth into the reload; aiming and switching stay locked for the other
    // four fifths.
    co_await engine::wait(0.2f * length);
    show_rocket(true);
    const int32_t loaded = std::min(clipSize, saved());
    currentammo = loaded;
    ammo -= loaded;
    if (weaponselector* slots = inventory.get()) slots->UpdateCurrentWeaponAmmo(ammo);
    co_await engine::wait(0.8f * length);
    isreloading = false;
    canaim = true;
    hold_switching(false);
}
