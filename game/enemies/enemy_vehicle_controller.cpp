/*
 * Runs a ground vehicle that patrols Move_Points with a NavAgent until it is alerted, then drives
 * to its Destination, if it has one, and shells its target from there. Before the alert, update()
 * has Assign_Position() hand out patrol points; after it, update() gives the final drive order
 * once, guarded by Reached, and calls open_fire() on arrival. open_fire() switches the agent off
 * and starts Attack(), which starts itself again after each shell. Damage passes through lose() to
 * Destroy_Vehicle(), which stops the routines and sets Dead, so that update() does no more.
 */
#include "game/enemies/enemy_vehicle_controller.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/prefs.h"
#include "engine/render/particle_system.h"
#include "game/enemies/enemy_indicator.h"
#include "game/enemies/vehicle_damage.h"
#include "game/mission/game_controller.h"
#include "game/mission/keys.h"

using engine::GameObject;
using engine::Vec3;

// invoke() is given "Assign_Position" and "Alert_Attack" as strings, so those names must stay the
// same here and at the calls. "Damage" leads to damage_message(), which sorts integers from
// floats, not to Damage(int32_t).
void Enemy_vehicleController::reflect(engine::TypeBuilder<Enemy_vehicleController>& t) {
    t.field("Enemy_Vehicle", &Enemy_vehicleController::Enemy_Vehicle)
        .field("V_Nav", &Enemy_vehicleController::V_Nav)
        .field("Active", &Enemy_vehicleController::Active)
        .field("Mover", &Enemy_vehicleController::Mover)
        .field("Change_Pos", &Enemy_vehicleController::Change_Pos)
        .field("Alert", &Enemy_vehicleController::Alert)
        .field("Dead", &Enemy_vehicleController::Dead)
        .field("Reached", &Enemy_vehicleController::Reached)
        .field("D", &Enemy_vehicleController::D)
        .field("Move_Points", &Enemy_vehicleController::Move_Points)
        .field("Player", &Enemy_vehicleController::Player)
        .field("Turret", &Enemy_vehicleController::Turret)
        .field("Nosel", &Enemy_vehicleController::Nosel)
        .field("Enemy_Bullet", &Enemy_vehicleController::Enemy_Bullet)
        .field("BulletPos", &Enemy_vehicleController::BulletPos)
        .field("Destination", &Enemy_vehicleController::Destination)
        .field("Fire", &Enemy_vehicleController::Fire)
        .field("Body", &Enemy_vehicleController::Body)
        .field("Destroyed_Body", &Enemy_vehicleController::Destroyed_Body)
        .field("shootEffect", &Enemy_vehicleController::shootEffect)
        .field("Explosion", &Enemy_vehicleController::Explosion)
        .field("Tank_Fire", &Enemy_vehicleController::Tank_Fire)
        .field("Tank_Reload", &Enemy_vehicleController::Tank_Reload)
        .field("Health", &Enemy_vehicleController::Health)
        .method("Alert_Enemy", &Enemy_vehicleController::Alert_Enemy)
        .method("Alert_Attack", &Enemy_vehicleController::Alert_Attack)
        .method("Alert_Vehicle", &Enemy_vehicleController::Alert_Vehicle)
        .method("Damage", &Enemy_vehicleController::damage_message)
        .method("Rocket_Damage", &Enemy_vehicleController::Rocket_Damage)
        .method("Destroy_Vehicle", &Enemy_vehicleController::Destroy_Vehicle)
        .method("Assign_Position", &Enemy_vehicleController::Assign_Position)
        .method("Attack", &Enemy_vehicleController::Attack);
}

// A world without prefs is silent, while prefs with no stored value count as sound on.
bool Enemy_vehicleController::sound_on() {
    return world().has_prefs() && prefs().get_int(keys::Sound, 1) == 1;
}

// Tested before each use of the agent in update() and the patrol and alert methods, because
// open_fire() disables it for good. It also covers a vehicle that has no agent.
bool Enemy_vehicleController::agent_on() const {
    const engine::NavAgent* a = agent();
    return a && a->is_active_and_enabled();
}

void Enemy_vehicleController::start() {
    V_Nav = get_component<engine::NavAgent>();
    Player = world().find("Bullet_Follower");
    const std::string where = game_object().path() + ": Enemy_vehicleController: ";
    if (!V_Nav) engine::log::error(where + "the vehicle has no NavAgent");
    if (!Player) engine::log::error(where + "no active object named \"Bullet_Follower\" to aim at");
    if (sound_on()) {
        if (auto* engine_loop = get_component<engine::AudioSource>()) engine_loop->play();
    }
}

void Enemy_vehicleController::update() {
    // Patrol runs only before the alert. The agent_on() test has to come before
    // remaining_distance(), since agent() may be null.
    if (Active && Mover && !Alert && !Dead && !Move_Points.empty() && agent_on() &&
        agent()->remaining_distance() < kArrival) {
        if (Enemy_Vehicle == E_V::Tank) {
            Assign_Position();
        } else {
            // One call per frame spent near the point, none cancelled: each one advances the chain.
            invoke("Assign_Position", kDeployerPause);
        }
    }
    if (!Alert || Dead) return;
    // With no Destination the vehicle fights where it stands. Reached is set first so that later
    // frames take the other branch and do not start a second Attack() chain.
    if (!Destination && !Reached) {
        Reached = true;
        open_fire();
    } else {
        if (Destination && !Reached) {
            // Set before the order is given, so the destination is requested here only once,
            // whatever the agent answers.
            Reached = true;
            bool ordered = false;
            if (agent_on()) ordered = agent()->set_destination(Destination->transform().position());
            // No way there, or there already: it fights from where it stands rather than wait for ever.
            if (!ordered || agent()->remaining_distance() == 0) {
                if (agent_on()) open_fire();
            }
        }
        // open_fire() leaves the agent disabled, so this block is skipped from then on, even later
        // in the same frame. That is what keeps a single Attack() chain running.
        if (agent_on()) {
            const float left = agent()->remaining_distance();
            // A distance of exactly 0 is not taken as an arrival here; that case is settled above,
            // when the order is given.
            if (left != 0 && left < kArrival) open_fire();
        }
    }
    // Runs on every alerted frame, so the turret already tracks the target during the drive.
    turn_turret();
}

// Stops the agent before disabling it, and works without one. Each call starts another Attack()
// chain, so callers must make sure it happens once.
void Enemy_vehicleController::open_fire() {
    if (engine::NavAgent* a = agent()) {
        a->set_stopped(true);
        a->set_enabled(false);
    }
    start_routine(Attack());
}

void Enemy_vehicleController::turn_turret() {
    GameObject* turret = Turret.get();
    GameObject* aim = Player.get();
    if (!turret || !aim) return;
    // Runs from the target to the vehicle, so the turret's forward axis is turned to face away
    // from the target. Dropping y keeps the direction level, and the turret does not tilt.
    Vec3 away = transform().position() - aim->transform().position();
    away.y = 0;
    // A target straight above or below leaves no level direction, and normalizing a zero vector
    // would give invalid numbers.
    if (glm::length(away) < 1e-5f) return;
    // The share of the remaining turn made this frame, capped at 1 so that a long frame cannot
    // carry the turret past its goal.
    const float f = std::min(kTurretTurn * time().delta_time, 1.0f);
    const engine::Quat from = turret->transform().rotation();
    turret->transform().set_rotation(glm::slerp(from, engine::look_rotation(glm::normalize(away)), f));
}

// Hands out the point at index D and moves D on. With two points D goes 0, 1, 2; at 2 a tank only
// resets D to 0 and gives no order, so the following call sends it to the first point again. Other
// vehicles leave D at the end and stay at the last point.
void Enemy_vehicleController::Assign_Position() {
    const auto points = static_cast<int32_t>(Move_Points.size());
    if (D <= points - 1 && D >= 0) {
        GameObject* point = Move_Points[static_cast<size_t>(D)].get();
        // An empty entry gives no order, but D still advances past it, so one missing point does
        // not block the patrol.
        if (point && agent_on()) agent()->set_destination(point->transform().position());
        D += 1;
    } else if (Enemy_Vehicle == E_V::Tank) {
        D = 0;
    }
}

// ---------------------------------------------------------------- alert

void Enemy_vehicleController::Alert_Enemy() {
    // Several calls before the delay runs out each queue an Alert_Attack(), which does no harm
    // because it only sets a flag.
    if (Alert || Dead) return;
    invoke("Alert_Attack", kAlertDelay);
}

void Enemy_vehicleController::Alert_Attack() {
    Alert = true;
}

// Alerts a tank at once, without the delay of Alert_Enemy(); other kinds ignore it.
void Enemy_vehicleController::Alert_Vehicle() {
    // A wreck stays where it burns.
    if (Enemy_Vehicle != E_V::Tank || Dead) return;
    Alert = true;
    // Starts the drive right away. Reached is left alone, so the next update() still gives its own
    // order and checks whether the way is open.
    if (GameObject* destination = Destination.get(); destination && agent_on()) {
        agent()->set_destination(destination->transform().position());
    }
}

// ---------------------------------------------------------------- attack

engine::Routine Enemy_vehicleController::Attack() {
    engine::log::info("Attack");
    co_await engine::wait(kFirstWait);
    if (Tank_Reload && sound_on()) {
        if (auto* source = get_component<engine::AudioSource>()) source->play_one_shot(Tank_Reload);
    }
    co_await engine::wait(kReloadWait);
    if (Tank_Fire && sound_on()) {
        if (auto* source = get_component<engine::AudioSource>()) source->play_one_shot(Tank_Fire);
    }
    fire_shell();
    // The next round is a new routine, not a loop, and Dead is checked so that a destroyed vehicle
    // does not begin another.
    if (!Dead) start_routine(Attack());
}

void Enemy_vehicleController::fire_shell() {
    // With either one missing, each round logs this error and the chain carries on without a
    // shell.
    if (!Enemy_Bullet || !BulletPos) {
        engine::log::error(game_object().path() + ": Enemy_vehicleController needs Enemy_Bullet and BulletPos to fire");
        return;
    }
    GameObject& shell =
        world().instantiate(Enemy_Bullet->root(), BulletPos->transform().position(), engine::Quat(1, 0, 0, 0));
    // The shell is created unrotated and must be turned before the force is applied below, which
    // follows its forward axis. With no target it flies along the world's forward direction.
    if (GameObject* aim = Player.get()) shell.transform().look_at(aim->transform().position());
    // A shell leaving the muzzle inside its own hull would burst on the vehicle that fired it.
    auto& physics = world().extension<engine::PhysicsWorld>();
    // Every pair is needed, because both the vehicle and the shell may carry several colliders on
    // child objects.
    for (engine::Collider* mine : game_object().get_components_in_children<engine::Collider>()) {
        for (engine::Collider* theirs : shell.get_components_in_children<engine::Collider>()) {
            physics.ignore_collision(*theirs, *mine);
        }
    }
    if (auto* body = shell.get_component<engine::RigidBody>()) {
        body->add_force(shell.transform().forward() * kShellForce, engine::ForceMode::Force);
    } else {
        engine::log::error(shell.path() + ": a vehicle's shell needs a RigidBody to fly");
    }
    shell.set_name("Tank_Bullet");
    if (GameObject* effect = shootEffect.get()) {
        if (auto* flash = effect->get_component<engine::ParticleSystem>()) flash->play(true);
    }
}

// ---------------------------------------------------------------- damage

void Enemy_vehicleController::damage_message(const engine::Arg& amount) {
    // The type held by the message picks the rule: an integer goes through Damage(), a float
    // through the firearm rule. Anything else leaves Health unchanged.
    if (const auto* i = std::get_if<int32_t>(&amount)) {
        Damage(*i);
    } else if (const auto* f = std::get_if<float>(&amount)) {
        lose(vehicle_damage::firearm_on_vehicle(*f));
    } else {
        engine::log::warn(game_object().path() + ": Enemy_vehicleController: a \"Damage\" message without a number (" +
                          engine::describe_arg(amount) + ") is ignored");
    }
}

void Enemy_vehicleController::Damage(int32_t amount) {
    lose(vehicle_damage::integer_rule(amount));
}

// The amount is taken whole, unlike in Damage(), which passes it through integer_rule() first.
void Enemy_vehicleController::Rocket_Damage(int32_t amount) {
    lose(amount);
}

// Health at or below zero leads to Destroy_Vehicle() on every further hit, so the once-only rule
// rests on destroyed_ there.
void Enemy_vehicleController::lose(int32_t amount) {
    Health = vehicle_damage::lowered(Health, amount);
    if (Health > 0) return;
    engine::log::info("Tank Destroyed");
    Destroy_Vehicle();
}

void Enemy_vehicleController::Destroy_Vehicle() {
    // Once: a wreck hit again is still one kill, and its explosion goes off once.
    if (destroyed_) return;
    destroyed_ = true;
    // Cuts off an Attack() that is waiting between its sounds, so no shell leaves the wreck.
    stop_all_routines();
    Dead = true;
    if (auto* box = get_component<engine::BoxCollider>()) box->set_enabled(false);
    if (GameObject* explosion = Explosion.get()) explosion->set_active(true);
    if (Game_Controller* controller = Game_Controller::Instance.get()) {
        controller->Kill_Count();
    } else {
        engine::log::error(game_object().path() + ": Enemy_vehicleController destroyed with no Game_Controller to count it");
    }
    if (GameObject* body = Body.get()) body->set_active(false);
    if (GameObject* wreck = Destroyed_Body.get()) wreck->set_active(true);
    // Takes the wreck out of the tagged enemies, for the same reason as with the helicopter: a
    // later count must not include it.
    game_object().set_tag("Untagged");
    if (sound_on()) {
        if (auto* engine_loop = get_component<engine::AudioSource>()) engine_loop->stop();
    }
    // Its on_disable() hides the icon, and the wreck is no longer marked on the HUD.
    if (auto* icon = get_component<Enemy_Indicator>()) icon->set_enabled(false);
}
