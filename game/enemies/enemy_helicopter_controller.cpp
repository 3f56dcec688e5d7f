/*
 * Runs an attack helicopter through a cycle of flying, hovering and shooting, and turns damage
 * into a single destruction. update() steers toward Des; on arrival it points Des at the player,
 * starts Stay() and sets Change_Des. Stay() starts Attack() and, after the hover time, picks the
 * next circuit point and clears Change_Des. That flag ties the parts together: while set, it holds
 * the helicopter in place and keeps the Attack() chain going. Damage passes through lose(), which
 * calls Heli_Vehicle() once Health is used up; that stops the routines and sets Dead, which ends
 * update()'s work.
 */
#include "game/enemies/enemy_helicopter_controller.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/prefs.h"
#include "game/enemies/enemy_indicator.h"
#include "game/enemies/player_link.h"
#include "game/enemies/vehicle_damage.h"
#include "game/mission/game_controller.h"
#include "game/mission/keys.h"

using engine::GameObject;

// The message name "Damage" leads to damage_message(), which accepts an integer or a float, not to
// the C++ method Damage(int32_t).
void Enemy_Helicopter_Controller::reflect(engine::TypeBuilder<Enemy_Helicopter_Controller>& t) {
    t.field("P_Up", &Enemy_Helicopter_Controller::P_Up)
        .field("P_Back", &Enemy_Helicopter_Controller::P_Back)
        .field("Body", &Enemy_Helicopter_Controller::Body)
        .field("Destroyed_Body", &Enemy_Helicopter_Controller::Destroyed_Body)
        .field("Destination", &Enemy_Helicopter_Controller::Destination)
        .field("Player", &Enemy_Helicopter_Controller::Player)
        .field("Movement_Points", &Enemy_Helicopter_Controller::Movement_Points)
        .field("Gun_P1", &Enemy_Helicopter_Controller::Gun_P1)
        .field("Gun_P2", &Enemy_Helicopter_Controller::Gun_P2)
        .field("Des", &Enemy_Helicopter_Controller::Des)
        .field("Dead", &Enemy_Helicopter_Controller::Dead)
        .field("Change_Des", &Enemy_Helicopter_Controller::Change_Des)
        .field("n", &Enemy_Helicopter_Controller::n)
        .field("Sound", &Enemy_Helicopter_Controller::Sound)
        .field("no", &Enemy_Helicopter_Controller::no)
        .field("Health", &Enemy_Helicopter_Controller::Health)
        .method("Damage", &Enemy_Helicopter_Controller::damage_message)
        .method("Rocket_Damage", &Enemy_Helicopter_Controller::Rocket_Damage)
        .method("Heli_Vehicle", &Enemy_Helicopter_Controller::Heli_Vehicle)
        .method("Play_Sound", &Enemy_Helicopter_Controller::Play_Sound)
        .method("Stay", &Enemy_Helicopter_Controller::Stay)
        .method("Attack", &Enemy_Helicopter_Controller::Attack);
}

// has_prefs() is tested before prefs() is used, so a world without prefs is silent. With prefs but
// no stored value, the default of 1 means sound is on.
bool Enemy_Helicopter_Controller::sound_on() {
    return world().has_prefs() && prefs().get_int(keys::Sound, 1) == 1;
}

void Enemy_Helicopter_Controller::start() {
    // Index 0 is used up here, which is why n begins at 1.
    Des = Movement_Points.empty() ? Destination : Movement_Points[0];
    Player = enemies::find_player(world());
    const std::string where = game_object().path() + ": Enemy_Helicopter_Controller: ";
    if (!Player) engine::log::error(where + "no active object named \"PlayerController\" to attack");
    if (!Des) engine::log::error(where + "no circuit: Movement_Points and Destination are empty");
    if (sound_on()) {
        if (auto* rotor = get_component<engine::AudioSource>()) rotor->play();
    }
}

void Enemy_Helicopter_Controller::update() {
    if (Dead) return;
    GameObject* player = Player.get();
    GameObject* target = Des.get();
    // Losing either object freezes everything below, the rotors included.
    if (!player || !target) return;
    const float dt = time().delta_time;
    // Scaled by frame time: a frame of 0.02 s turns each rotor by -1000 * 0.02 = -20 degrees.
    const float spin = kRotorSpeed * dt;
    if (GameObject* rotor = P_Up.get()) rotor->transform().rotate(engine::kUp, spin, engine::Space::Self);
    if (GameObject* rotor = P_Back.get()) rotor->transform().rotate(engine::kRight, spin, engine::Space::Self);

    const engine::Vec3 to = target->transform().position() - transform().position();
    if (glm::length(to) > 1e-5f) {
        // Full 3D: it pitches toward a point below it.
        const engine::Quat from = transform().rotation();
        engine::Quat want = engine::look_rotation(glm::normalize(to));
        // A quaternion and its negative are the same rotation, but blending toward the one with a
        // negative dot product would swing the nose through the longer arc.
        if (glm::dot(from, want) < 0) want = -want;  // the short way round
        // The share of the remaining turn made this frame, 2% at 0.02 s, so the turn eases out as
        // it nears the target. The cap keeps a frame longer than a second from overshooting.
        const float f = std::min(dt, 1.0f);
        transform().set_rotation(glm::normalize(from * (1 - f) + want * f));
    }
    // Motion follows the nose, not the line to the target, so the path curves while the turn is
    // still catching up. During a hover only the turning above goes on.
    if (!Change_Des) transform().translate(engine::kForward * (kSpeed * dt), engine::Space::Self);
    if (!Change_Des && glm::length(to) <= kArrival) {
        Des = Player;
        start_routine(Stay());
        Change_Des = true;
    }
}

// Started by update() on arrival. It leaves Des on the player for the whole wait and only then
// chooses the next point.
engine::Routine Enemy_Helicopter_Controller::Stay() {
    if (!Dead) start_routine(Attack());
    co_await engine::wait(kHoverTime);
    // Signed on purpose: with no points, points - 1 is -1 and the test below picks Destination,
    // where an unsigned size would wrap round. With three points, n = 1 gives point 1, then 2,
    // then Destination with n back at 0, then point 0.
    const auto points = static_cast<int32_t>(Movement_Points.size());
    if (n > points - 1) {
        Des = Destination;
        n = 0;
    } else {
        // n is a reflected field and may be set below zero, so it is raised to 0 before it becomes
        // an index.
        Des = Movement_Points[static_cast<size_t>(std::max(n, 0))];
        n += 1;
    }
    // Lets update() fly on and makes the Attack() chain end at its next check.
    Change_Des = false;
}

// One call is one shot, and each starts its successor. At 0.1 s a shot, a 5 s hover gives about
// fifty shots, or some 20 points of damage.
engine::Routine Enemy_Helicopter_Controller::Attack() {
    co_await engine::wait(kShotInterval);
    if (GameObject* player = Player.get()) enemies::damage_player(*player, kShotDamage, transform().position());
    Play_Sound();
    // Read after the wait and the hit, so a shot already pending when the hover ends still lands,
    // but shows no flash and starts no successor.
    if (Change_Des) {
        if (no != 0) {
            if (engine::ParticleSystem* gun = Gun_P2.get()) gun->play(true);
            no = 0;
        } else {
            if (engine::ParticleSystem* gun = Gun_P1.get()) gun->play(true);
            no = 1;
        }
        start_routine(Attack());
    }
}

void Enemy_Helicopter_Controller::Play_Sound() {
    if (!Sound || !sound_on()) return;
    if (auto* source = get_component<engine::AudioSource>()) source->play_one_shot(Sound, 0.5f);
}

// ---------------------------------------------------------------- damage

void Enemy_Helicopter_Controller::damage_message(const engine::Arg& amount) {
    // get_if matches the exact type held, without conversion, so the sender's choice of int or
    // float selects the damage rule.
    if (const auto* i = std::get_if<int32_t>(&amount)) {
        Damage(*i);
    } else if (const auto* f = std::get_if<float>(&amount)) {
        lose(vehicle_damage::firearm_on_helicopter(*f));
    } else {
        engine::log::warn(game_object().path() + ": Enemy_Helicopter_Controller: a \"Damage\" message without a number (" +
                          engine::describe_arg(amount) + ") is ignored");
    }
}

void Enemy_Helicopter_Controller::Damage(int32_t D) {
    lose(vehicle_damage::integer_rule(D));
}

// Takes D in full, without the scaling that Damage() applies.
void Enemy_Helicopter_Controller::Rocket_Damage(int32_t D) {
    lose(D);
}

// Hits on a wreck come here too and call Heli_Vehicle() again; its destroyed_ flag makes those
// calls do nothing.
void Enemy_Helicopter_Controller::lose(int32_t amount) {
    Health = vehicle_damage::lowered(Health, amount);
    if (Health > 0) return;
    engine::log::info("Heli Destroyed");
    Heli_Vehicle();
}

void Enemy_Helicopter_Controller::Heli_Vehicle() {
    // Once: the wreck can be hit again, but it is one kill.
    if (destroyed_) return;
    destroyed_ = true;
    // Ends a pending Stay() or Attack(), which would otherwise wake after the kill and still hurt
    // the player.
    stop_all_routines();
    Dead = true;
    if (auto* box = get_component<engine::BoxCollider>()) box->set_enabled(false);
    // The wreck's own colliders (under Destroyed_Body) become the falling body's shape.
    if (!get_component<engine::RigidBody>()) game_object().add_component<engine::RigidBody>().set_mass(kWreckMass);
    if (Game_Controller* controller = Game_Controller::Instance.get()) {
        controller->Kill_Count();
    } else {
        engine::log::error(game_object().path() + ": Enemy_Helicopter_Controller destroyed with no Game_Controller to count it");
    }
    if (GameObject* body = Body.get()) body->set_active(false);
    if (GameObject* wreck = Destroyed_Body.get()) wreck->set_active(true);
    if (sound_on()) {
        if (auto* rotor = get_component<engine::AudioSource>()) rotor->stop();
    }
    // Out of the enemy count: a later wave release counts the tagged enemies again, and a wreck
    // counted as one would hold the level open for ever. Its HUD icon goes with it.
    game_object().set_tag("Untagged");
    // Disabling the component also runs its on_disable(), which hides the icon.
    if (auto* icon = get_component<Enemy_Indicator>()) icon->set_enabled(false);
}
