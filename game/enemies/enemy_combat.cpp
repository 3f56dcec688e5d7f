// The combat side of the soldier: shots, the grenade throw, sounds, damage with
// its hit reaction, death with its single kill report, and removal.
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/prefs.h"
#include "engine/services/off_screen_indicator.h"
#include "game/enemies/enemy_bullet.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/player_link.h"
#include "game/mission/game_controller.h"
#include "game/mission/keys.h"

using engine::GameObject;

namespace {

// The first component is w, so this is the identity rotation. A projectile spawned while Player is
// unset keeps it, and launch then pushes it along the unrotated forward axis.
const engine::Quat kNoRotation{1, 0, 0, 0};

}  // namespace

// ---------------------------------------------------------------- shots

void Enemy_Controller::Shoot_Effect() {
    Stand_Collider();
    Enemy_Behavior* entry = type_entry();
    // The muzzle flash also gives the bullet its spawn point further down, so a gun soldier
    // without one cannot fire.
    engine::ParticleSystem* flash = entry ? entry->Shooting_MuzzleParticles.get() : nullptr;
    if (flash) flash->play(true);
    if (entry && !entry->Guns_audioClips.empty() && entry->Guns_audioClips[0])
        Play_Sound(entry->Guns_audioClips[0]);

    const std::string where = game_object().path() + ": Enemy_Controller.Shoot_Effect: ";
    GameObject* projectile = nullptr;
    if (Enemy == ET::Rocket) {
        if (!Rocket || !Rocket_Pos) {
            engine::log::error(where + "a rocket soldier needs Rocket and Rocket_Pos");
            return;
        }
        projectile = &world().instantiate(Rocket->root(), Rocket_Pos->transform().position(), kNoRotation);
        // Aiming has to come before launch, which takes its push direction from the projectile's
        // own forward axis.
        if (Player) projectile->transform().look_at(enemies::aim_point(*Player));
    } else {
        // Half of the shots are flash and sound only.
        if (random().range(0, 2) == 1) return;
        if (!Bullet || !flash) {
            engine::log::error(where + "needs Bullet and the type's Shooting_MuzzleParticles");
            return;
        }
        projectile = &world().instantiate(Bullet->root(), flash->transform().position(), kNoRotation);
        if (Player) projectile->transform().look_at(enemies::aim_point(*Player));
        // Damage_V is read at the moment of the shot, so the bullet carries the level and
        // difficulty scaling added in awake and start.
        if (auto* bullet = projectile->get_component<Enemy_Bullet>()) bullet->Damage_Val = Damage_V;
    }
    launch(*projectile);
}

// Pairs each collider of the projectile with each of the soldier's, children included, before any
// force is applied: 3 colliders on the soldier and 2 on the projectile make 6 ignored pairs.
void Enemy_Controller::launch(GameObject& projectile) {
    // A projectile starting inside its soldier's box would end on the soldier itself.
    auto& physics = world().extension<engine::PhysicsWorld>();
    const std::vector<engine::Collider*> own = game_object().get_components_in_children<engine::Collider>();
    for (engine::Collider* mine : own) {
        for (engine::Collider* theirs : projectile.get_components_in_children<engine::Collider>()) {
            // The projectile holds the pair, so it goes with the projectile.
            physics.ignore_collision(*theirs, *mine);
        }
    }
    auto* body = projectile.get_component<engine::RigidBody>();
    if (!body) {
        engine::log::error(projectile.path() + ": a soldier's projectile needs a RigidBody to fly");
        return;
    }
    // A continuous force over one physics step: the template's mass sets the speed.
    body->add_force(projectile.transform().forward() * kShotForce, engine::ForceMode::Force);
}

// The model in the hand marks the spawn point and is hidden once the real grenade exists;
// Attacking_Enemy shows it again at the next grenade attack. No push is given here, and the
// grenade starts unrotated.
void Enemy_Controller::ThrowGrenade() {
    GameObject* hand = Grenade.get();
    if (!GrenadeToThrow || !hand) {
        engine::log::error(game_object().path() +
                           ": Enemy_Controller.ThrowGrenade needs GrenadeToThrow and Grenade");
        return;
    }
    world().instantiate(GrenadeToThrow->root(), hand->transform().position(), kNoRotation);
    hand->set_active(false);
}

void Enemy_Controller::Play_Sound(const engine::Asset<engine::AudioClip>& AC) {
    // A missing Sound setting reads as 1, which means on; without stored preferences the soldier
    // stays silent.
    if (!world().has_prefs() || prefs().get_int(keys::Sound, 1) != 1) return;
    if (auto* source = get_component<engine::AudioSource>()) source->play_one_shot(AC);
}

// ---------------------------------------------------------------- damage

void Enemy_Controller::Damage(float D) {
    // A body takes no more hits: it would only restart its fall.
    if (died_) return;
    // The flag belongs to one soldier, so the first hit on another soldier searches again; those
    // already alert are skipped.
    if (!EF_Alert_Chk) {
        // The first hit wakes every soldier not yet alert, this one included, a quarter second later.
        for (GameObject* other : world().find_objects_with_tag("Enemy")) {
            for (Enemy_Controller* soldier : other->get_components<Enemy_Controller>()) {
                if (!soldier->Alert) soldier->Active_Enemy();
            }
        }
        EF_Alert_Chk = true;
    }
    Walk = false;
    Stand_Collider();
    // Two fifths of D come off: a blast's 200 takes 80 health, a D of 25 takes 10.
    E_Health += (D * -2) / 5;
    set_agent_speed(0);
    if (engine::Animator* a = anim()) {
        a->set_bool("Attack", false);
        // The upper bound is excluded, so this picks 1 to 4.
        a->set_integer("Hit_Anim", random().range(1, 5));
        a->set_trigger("Hit");
    }
    // Until After_Hit clears it, Hit keeps update from ordering runs and makes Alert_Enemy return
    // early.
    Hit = true;
    if (E_Health <= 0) {
        Death = true;
        E_Health = 0;
        Die();
    }
}

// Ends the hit reaction. A living soldier goes straight into an attack step, whose
// stop_all_routines drops whatever cover or attack wait the hit interrupted, so the cycle goes on
// from a single place.
void Enemy_Controller::After_Hit() {
    First_Time_Chk = true;
    if (E_Health > 0) {
        Hit = false;
        Attacking_Enemy();
    } else {
        Die();
    }
}

// ---------------------------------------------------------------- death

void Enemy_Controller::Die() {
    // Dies once: a later Die (After_Hit at zero health, Test_DieCheck) changes nothing.
    if (died_) return;
    // Set before the rest, so a Damage or Die reached from the calls below returns at once.
    died_ = true;
    set_agent_speed(0);
    if (engine::NavAgent* agent = E_N_Agent.get()) agent->set_enabled(false);
    stop_all_routines();
    Death = true;
    if (auto* box = get_component<engine::BoxCollider>()) box->set_enabled(false);
    if (engine::Animator* a = anim()) {
        a->set_bool("Attack", false);
        // Off and on again: the death starts from the controller's entry state, whatever was playing.
        a->set_enabled(false);
        a->set_enabled(true);
        a->set_bool("Rifle", Enemy == ET::Rifle || Enemy == ET::Rocket);
        a->set_trigger("Death");
        a->set_integer("Death_Anim", random().range(1, 5));
    }
    // Damage looks soldiers up by the Enemy tag, so a body is no longer among those it wakes.
    game_object().set_tag("Untagged");
    // The body stays four seconds for the death animation before it is switched off.
    invoke("Disactive", 4.0f);
    // Content can set Death_GC_Check beforehand to keep a soldier's death out of the kill count.
    if (!Death_GC_Check) {
        if (Game_Controller* controller = Game_Controller::Instance.get()) {
            controller->Kill_Count();
        } else {
            engine::log::error(game_object().path() +
                               ": Enemy_Controller died with no Game_Controller to count it");
        }
        Death_GC_Check = true;
    }
    stop_all_routines();
    set_enabled(false);
}

// Active_Indicator and Disactive both take their target from here, so they agree on which marker
// is added and removed. Child order matters: index 4, the fifth child, has to stay the marked one.
GameObject* Enemy_Controller::indicator_target() {
    if (game_object().child_count() > 4) return &game_object().child(4);
    engine::log::error(game_object().path() +
                       ": Enemy_Controller: the soldier needs five children, the fifth marks it on the HUD");
    return nullptr;
}

void Enemy_Controller::Disactive() {
    if (auto* indicator = engine::OffScreenIndicator::Instance.get()) {
        if (GameObject* target = indicator_target()) indicator->remove_indicator(target->transform());
    }
    game_object().set_active(false);
}

void Enemy_Controller::Active_Indicator() {
    auto* indicator = engine::OffScreenIndicator::Instance.get();
    if (!indicator) {
        engine::log::warn(game_object().path() +
                          ": Enemy_Controller: no OffScreenIndicator in the scene to mark it");
        return;
    }
    if (GameObject* target = indicator_target()) indicator->add_indicator(target->transform(), 0);
}
