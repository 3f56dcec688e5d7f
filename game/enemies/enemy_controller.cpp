/*
 * Drives one soldier from idling or patrol through alert, running, cover and attack until death.
 * awake and start settle its damage and health; from then on update reads flags such as Alert,
 * Shooting, Reached and Move_Chk, orders a run when they allow it, and starts Take_Cover on
 * arrival. Take_Cover leads into Attacking_Enemy, which schedules Check_To_Run, whose cleared
 * flags let update choose the next point; a soldier with a Destination goes back to Take_Cover
 * instead. Since update and the routines share these flags, moving the place where one is set or
 * cleared changes the whole cycle.
 */
#include "game/enemies/enemy_controller.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_world.h"
#include "engine/physics/collider.h"
#include "engine/prefs/prefs.h"
#include "game/enemies/player_link.h"
#include "game/mission/difficulty.h"
#include "game/mission/game_controller.h"
#include "game/mission/keys.h"

using engine::GameObject;
using engine::Vec3;

namespace {

// The navigation areas soldiers run on: the default walkable area only.
constexpr uint32_t kRunAreas = 1;

// In local units the standing box spans heights 0.2 to 1.8, the crouching one 0.1 to 1.1.
const Vec3 kStandCenter{0, 1, 0}, kStandSize{0.7f, 1.6f, 0.7f};
const Vec3 kCrouchCenter{0, 0.6f, 0}, kCrouchSize{0.7f, 1, 0.7f};

bool holds_rifle(ET type) {
    return type == ET::Rifle || type == ET::Rocket;
}

}  // namespace

// invoke takes its method as a string, so Alert_Enemy, Active_Indicator and Disactive must keep
// the spelling used in those calls.
void Enemy_Controller::reflect(engine::TypeBuilder<Enemy_Controller>& t) {
    t.field("Enemy", &Enemy_Controller::Enemy)
        .field("Cover", &Enemy_Controller::Cover)
        .field("StopMovement_Chk", &Enemy_Controller::StopMovement_Chk)
        .field("Walk", &Enemy_Controller::Walk)
        .field("Walk_Time", &Enemy_Controller::Walk_Time)
        .field("Alert", &Enemy_Controller::Alert)
        .field("Shooting", &Enemy_Controller::Shooting)
        .field("Reached", &Enemy_Controller::Reached)
        .field("Death", &Enemy_Controller::Death)
        .field("Enemy_Type", &Enemy_Controller::Enemy_Type)
        .field("E_N_Agent", &Enemy_Controller::E_N_Agent)
        .field("E_N_Anim", &Enemy_Controller::E_N_Anim)
        .field("Player", &Enemy_Controller::Player)
        .field("Bullet", &Enemy_Controller::Bullet)
        .field("Rocket", &Enemy_Controller::Rocket)
        .field("Rocket_Pos", &Enemy_Controller::Rocket_Pos)
        .field("Grenade", &Enemy_Controller::Grenade)
        .field("GrenadeToThrow", &Enemy_Controller::GrenadeToThrow)
        .field("Destination", &Enemy_Controller::Destination)
        .field("Enemy_Num", &Enemy_Controller::Enemy_Num)
        .field("Cover_Num", &Enemy_Controller::Cover_Num)
        .field("Grenade_Chk", &Enemy_Controller::Grenade_Chk)
        .field("E_Health", &Enemy_Controller::E_Health)
        .field("ShotGun_Damage", &Enemy_Controller::ShotGun_Damage)
        .field("Rifle_Damage", &Enemy_Controller::Rifle_Damage)
        .field("Sniper_Damage", &Enemy_Controller::Sniper_Damage)
        .field("Damage_V", &Enemy_Controller::Damage_V)
        .field("Move_Chk", &Enemy_Controller::Move_Chk)
        .field("D_Chk", &Enemy_Controller::D_Chk)
        .field("Test_DieCheck", &Enemy_Controller::Test_DieCheck)
        .field("Hit", &Enemy_Controller::Hit)
        .field("Walking_Radius", &Enemy_Controller::Walking_Radius)
        .field("Dis", &Enemy_Controller::Dis)
        .field("Idle_Chk", &Enemy_Controller::Idle_Chk)
        .field("First_Time_Chk", &Enemy_Controller::First_Time_Chk)
        .field("EF_Alert_Chk", &Enemy_Controller::EF_Alert_Chk)
        .field("Death_GC_Check", &Enemy_Controller::Death_GC_Check)
        .method("Idle_Enemy", &Enemy_Controller::Idle_Enemy)
        .method("Walking_Enemy", &Enemy_Controller::Walking_Enemy)
        .method("DisableAll_Weapons", &Enemy_Controller::DisableAll_Weapons)
        .method("Find_Position", &Enemy_Controller::Find_Position)
        .method("Alert_Enemy", &Enemy_Controller::Alert_Enemy)
        .method("Active_Enemy", &Enemy_Controller::Active_Enemy)
        .method("Attacking_Enemy", &Enemy_Controller::Attacking_Enemy)
        .method("Stand_Collider", &Enemy_Controller::Stand_Collider)
        .method("Crouch_Collider", &Enemy_Controller::Crouch_Collider)
        .method("Running_Speed", &Enemy_Controller::Running_Speed)
        .method("Enemy_Effect", &Enemy_Controller::Enemy_Effect)
        .method("Stay_Idle", &Enemy_Controller::Stay_Idle)
        .method("Check_To_Run", &Enemy_Controller::Check_To_Run)
        .method("Take_Cover", &Enemy_Controller::Take_Cover)
        .method("Shoot_Effect", &Enemy_Controller::Shoot_Effect)
        .method("ThrowGrenade", &Enemy_Controller::ThrowGrenade)
        .method("Damage", &Enemy_Controller::Damage)
        .method("After_Hit", &Enemy_Controller::After_Hit)
        .method("Die", &Enemy_Controller::Die)
        .method("Disactive", &Enemy_Controller::Disactive)
        .method("Active_Indicator", &Enemy_Controller::Active_Indicator);
}

// ---------------------------------------------------------------- creation

void Enemy_Controller::awake() {
    E_N_Anim = get_component<engine::Animator>();
    E_N_Agent = get_component<engine::NavAgent>();
    // Counted from 1; type_entry takes the 1 off again, so Enemy_Type has to be laid out in the
    // order of ET's values.
    Enemy_Num = static_cast<int32_t>(Enemy) + 1;
    if (engine::Animator* a = anim()) a->set_bool("Rifle", holds_rifle(Enemy));
    scale_by_level();
}

// Adds to the values content gave, so a second call would scale the soldier twice. A Lvl of 3
// makes the step 4: 4 more damage for the three gun types and 10 more health for all four.
void Enemy_Controller::scale_by_level() {
    int32_t level = 0;
    if (Game_Controller* controller = Game_Controller::Instance.get()) {
        level = controller->Lvl;
    } else {
        // Soldiers belong under a level's root or in a wave, activated by the mission controller.
        engine::log::error(game_object().path() +
                           ": Enemy_Controller activated with no Game_Controller; scaled as level index 0");
    }
    const float step = static_cast<float>(level + 1);
    switch (Enemy) {
        case ET::Shotgun:
            Damage_V = ShotGun_Damage + step;
            break;
        case ET::Rifle:
            Damage_V = Rifle_Damage + step;
            break;
        case ET::Sniper:
            Damage_V = Sniper_Damage + step;
            break;
        case ET::Rocket:
            break;  // rockets carry their own damage
    }
    E_Health += step * 2.5f;
}

void Enemy_Controller::start() {
    Player = enemies::find_player(world());
    E_N_Agent = get_component<engine::NavAgent>();
    E_N_Anim = get_component<engine::Animator>();
    const std::string where = game_object().path() + ": Enemy_Controller: ";
    if (!Player) engine::log::error(where + "no active object named \"PlayerController\" to fight");
    if (!E_N_Agent) engine::log::error(where + "the soldier has no NavAgent");
    if (!E_N_Anim) engine::log::error(where + "the soldier has no Animator");
    if (!type_entry()) {
        engine::log::error(where + "Enemy_Type has no entry " + std::to_string(Enemy_Num - 1) +
                           " for its type");
    } else if (type_entry()->Weapons.size() < 5) {
        engine::log::error(where + "Enemy_Type[" + std::to_string(Enemy_Num - 1) +
                           "].Weapons needs five pose weapons, has " +
                           std::to_string(type_entry()->Weapons.size()));
    }
    // The animator may have started over since creation; the weapon hold is the type's.
    if (engine::Animator* a = anim()) a->set_bool("Rifle", holds_rifle(Enemy));

    if (StopMovement_Chk) {
        // Arms update's stationary branch, which starts Take_Cover once the soldier is alert; with
        // the agent off it cannot be sent anywhere.
        Move_Chk = true;
        if (E_N_Agent) E_N_Agent->set_enabled(false);
    }
    const int32_t saved_level = world().has_prefs() ? prefs().get_int(keys::L_No, 0) : 0;
    if (saved_level != 0) {
        // This comes on top of scale_by_level: a saved level of 4 adds 2 damage and 40 health,
        // while 0 adds nothing.
        Damage_V += static_cast<float>(saved_level) * 0.5f;
        E_Health += static_cast<float>(saved_level) * 10;
    }
    // After every level step, so the factor scales the whole of the soldier's damage.
    if (world().has_prefs()) Damage_V *= difficulty::damage_factor(prefs().get_int(keys::Difficulty, difficulty::kNormal));
    const int32_t cover = static_cast<int32_t>(Cover);
    if (cover >= 0 && cover <= 2) Cover_Num = cover + 1;
    if (Walk) {
        Walking_Enemy();
    } else {
        Idle_Enemy();
    }
    invoke("Active_Indicator", 0.5f);
}

// ---------------------------------------------------------------- per frame

void Enemy_Controller::update() {
    if (!Death) {
        const float dt = time().delta_time;
        if (!Alert && Walk) {
            // Patrol: straight ahead, without the agent.
            transform().translate(engine::kForward * dt, engine::Space::Self);
            // Idle_Chk allows one Stay_Idle per patrol leg; without it a new routine would start
            // each frame. Stay_Idle clears it before the next leg.
            if (!Idle_Chk) {
                start_routine(Stay_Idle());
                Idle_Chk = true;
            }
        } else if (Alert && !Shooting && !Destination && !Hit && !StopMovement_Chk) {
            // Reached limits this to one attempt per cycle; Check_To_Run clears it after an attack
            // so that a new point is drawn.
            if (!Reached) {
                Reached = true;
                if (order_position()) {
                    start_run();
                } else {
                    hold_position();
                }
            }
        } else if (Alert && Destination && !Shooting && !D_Chk && !Hit && !StopMovement_Chk) {
            // D_Chk makes the run to a fixed Destination a single order; after arriving, the
            // soldier alternates cover and attack there.
            D_Chk = true;
            Reached = true;
            if (order_run(Destination->transform().position())) {
                start_run();
            } else {
                hold_position();
            }
        }

        // Tests the speed that was set, not the motion: 0 means told to stand. A stationary
        // soldier's disabled agent still counts, so that soldier turns as well.
        if (E_N_Agent && agent_speed() == 0) face_player();

        if (Alert) {
            if (agent_on() && !StopMovement_Chk) {
                const float left = E_N_Agent->remaining_distance();
                // A distance of exactly 0 is not taken as arrival; the soldier is stopped at a
                // non-zero one under kArrivalDistance.
                if (left != 0 && left < kArrivalDistance) {
                    set_agent_speed(0);
                    // start_run armed Move_Chk; clearing it here keeps the following frames from
                    // starting Take_Cover again.
                    if (Move_Chk) {
                        start_routine(Take_Cover());
                        Move_Chk = false;
                    }
                }
            }
            if (StopMovement_Chk && Move_Chk) {
                start_routine(Take_Cover());
                engine::log::info("i WAS IN");
                Move_Chk = false;
            }
        }
    }
    if (Test_DieCheck) {
        Die();
        Test_DieCheck = false;
    }
}

// Covers a part of the turn each frame: a 0.02 s frame gives f = 0.1, about a tenth of what is
// left, and a frame of 0.2 s or longer finishes it. If the player is gone, Dis keeps its last
// value and the soldier goes on facing that way.
void Enemy_Controller::face_player() {
    if (GameObject* player = Player.get()) {
        Dis = player->transform().position() - transform().position();
        Dis.y = 0;
    }
    if (glm::length(Dis) < 1e-6f) return;  // standing on the player: no direction to face
    const engine::Quat from = transform().rotation();
    engine::Quat to = engine::look_rotation(Dis);
    if (glm::dot(from, to) < 0) to = -to;  // the short way round
    const float f = std::min(time().delta_time * 5.0f, 1.0f);
    // A weighted sum of two unit quaternions is in general shorter than unit length, so it is
    // normalised before it serves as a rotation.
    transform().set_rotation(glm::normalize(from * (1 - f) + to * f));
}

// ---------------------------------------------------------------- poses and parts

Enemy_Behavior* Enemy_Controller::type_entry() {
    const int32_t index = Enemy_Num - 1;
    // Null when Enemy_Type has no entry for this type; callers test for it and go on without
    // weapons or flash. The pointer leads into the vector, so it must not be kept across a change
    // of Enemy_Type.
    if (index < 0 || static_cast<size_t>(index) >= Enemy_Type.size()) return nullptr;
    return &Enemy_Type[static_cast<size_t>(index)];
}

void Enemy_Controller::DisableAll_Weapons() {
    if (Enemy_Behavior* entry = type_entry()) {
        for (const engine::Ref<GameObject>& weapon : entry->Weapons) {
            if (GameObject* w = weapon.get()) w->set_active(false);
        }
    }
}

// Hides the entry's weapons first, so at most one is left showing. Indices in use are 0 for idle
// and cover, 1 walking, 2 alert, 3 gun attack and 4 grenade attack; an index past the list shows
// none.
void Enemy_Controller::show_pose(size_t index) {
    DisableAll_Weapons();
    Enemy_Behavior* entry = type_entry();
    if (!entry || index >= entry->Weapons.size()) return;
    if (GameObject* w = entry->Weapons[index].get()) w->set_active(true);
}

void Enemy_Controller::show_muzzle(bool shown) {
    Enemy_Behavior* entry = type_entry();
    if (!entry) return;
    if (engine::ParticleSystem* flash = entry->Shooting_MuzzleParticles.get())
        flash->game_object().set_active(shown);
}

void Enemy_Controller::Idle_Enemy() {
    if (engine::Animator* a = anim()) a->set_bool("Walk", false);
    show_pose(0);
}

void Enemy_Controller::Walking_Enemy() {
    if (engine::Animator* a = anim()) a->set_bool("Walk", true);
    Walk = true;
    show_pose(1);
}

void Enemy_Controller::Stand_Collider() {
    if (auto* box = get_component<engine::BoxCollider>()) {
        box->set_center(kStandCenter);
        box->set_size(kStandSize);
    }
}

void Enemy_Controller::Crouch_Collider() {
    if (auto* box = get_component<engine::BoxCollider>()) {
        box->set_center(kCrouchCenter);
        box->set_size(kCrouchSize);
    }
}

// ---------------------------------------------------------------- movement

void Enemy_Controller::set_agent_speed(float speed) {
    if (engine::NavAgent* agent = E_N_Agent.get()) agent->speed = speed;
}

float Enemy_Controller::agent_speed() const {
    const engine::NavAgent* agent = E_N_Agent.get();
    return agent ? agent->speed : 0;
}

// False for a missing or disabled agent, which keeps stationary and dead soldiers out of order_run
// and the arrival check.
bool Enemy_Controller::agent_on() const {
    const engine::NavAgent* agent = E_N_Agent.get();
    return agent && agent->is_active_and_enabled();
}

void Enemy_Controller::Running_Speed() {
    set_agent_speed(kRunSpeed);
}

// Called once the agent has accepted a destination. Move_Chk is what later turns the arrival into
// a Take_Cover.
void Enemy_Controller::start_run() {
    Move_Chk = true;
    if (engine::Animator* a = anim()) a->set_trigger("Run");
    set_agent_speed(kRunSpeed);
    Reached = true;
}

bool Enemy_Controller::order_run(const Vec3& target) {
    if (!agent_on()) return false;
    return E_N_Agent->set_destination(target);
}

// True means the agent took the order and start_run may follow; false, from an unusable agent, no
// walkable place near the point or a refused destination, sends update to hold_position.
bool Enemy_Controller::order_position() {
    if (GameObject* destination = Destination.get()) return order_run(destination->transform().position());
    // Around the player; a soldier that lost its player keeps moving about its own spot.
    const Vec3 center = Player ? Player->transform().position() : transform().position();
    const float radius = static_cast<float>(Walking_Radius);
    // The sphere has height, so the point may hang above or below the ground; sample_position has
    // to find a walkable place for it or the attempt fails.
    const Vec3 point = center + random().inside_unit_sphere() * radius;
    auto found = world().extension<engine::NavWorld>().sample_position(point, radius, kRunAreas);
    if (!found) return false;
    return order_run(found->position);
}

void Enemy_Controller::Find_Position() {
    order_position();
}

void Enemy_Controller::hold_position() {
    // Nowhere to run to: fight from where it stands, and try a new point after the next attack.
    set_agent_speed(0);
    // Cleared so that the arrival check later in the same update cannot start a second Take_Cover.
    Move_Chk = false;
    start_routine(Take_Cover());
}

// ---------------------------------------------------------------- alert

void Enemy_Controller::Alert_Enemy() {
    // Repeated calls do nothing once alert. A soldier still reacting to a hit is turned away here;
    // after After_Hit, the Check_To_Run or Take_Cover of its attack step calls this again.
    if (Alert || Death || Hit) return;
    Alert = true;
    E_N_Agent = get_component<engine::NavAgent>();
    set_agent_speed(0);
    if (engine::Animator* a = anim()) {
        a->set_trigger("Alert");
        a->set_integer("Alert_Anim", random().range(1, 3));
    }
    show_pose(2);
    // Drops a waiting Stay_Idle, which would otherwise turn the soldier round and set it walking
    // again.
    stop_all_routines();
    Walk = false;
    Idle_Chk = false;
}

void Enemy_Controller::Active_Enemy() {
    enemies::clear_proximity_alert(world());
    invoke("Alert_Enemy", 0.25f);
}

void Enemy_Controller::Enemy_Effect(float) {
    stop_all_routines();
}

// ---------------------------------------------------------------- routines

engine::Routine Enemy_Controller::Stay_Idle() {
    // Patrol moves one unit per second, so a Walk_Time of 5 gives a leg of about 5 units, a pause
    // of 2.5 to 4 s, a half turn and the same way back.
    co_await engine::wait(Walk_Time);
    Idle_Enemy();
    Walk = false;
    co_await engine::wait(random().range(2.5f, 4.0f));
    Idle_Chk = false;
    transform().rotate(engine::kUp, 180, engine::Space::Self);
    Walking_Enemy();
}

engine::Routine Enemy_Controller::Check_To_Run() {
    co_await engine::wait(random().range(2.0f, 3.0f));
    if (Alert) {
        if (engine::Animator* a = anim()) a->set_bool("Attack", false);
        show_muzzle(false);
        Shooting = false;
        // With Shooting and Reached both clear, the next update draws a new point.
        Reached = false;
        // A stationary soldier has no run to wait for, so this flag sends it straight to
        // Take_Cover.
        if (StopMovement_Chk) Move_Chk = true;
    } else {
        Shooting = false;
        if (engine::Animator* a = anim()) a->set_bool("Attack", false);
        Alert_Enemy();
    }
}

engine::Routine Enemy_Controller::Take_Cover() {
    co_await engine::wait(0.1f);
    // Attacking_Enemy starts this routine for a soldier with a Destination, so the attack gets its
    // 2 to 3 seconds here before it ends. On a first arrival First_Time_Chk is normally still
    // false and cover is taken at once.
    if (Destination && First_Time_Chk && !(anim() && anim()->is_in_state("Run"))) {
        co_await engine::wait(random().range(2.0f, 3.0f));
        if (engine::Animator* a = anim()) a->set_bool("Attack", false);
        show_muzzle(false);
        Shooting = false;
    }
    if (Alert) {
        if (Cover_Num != 2) {
            show_pose(0);
            if (Enemy_Behavior* entry = type_entry();
                entry && entry->Guns_audioClips.size() >= 2 && entry->Guns_audioClips[1]) {
                Play_Sound(entry->Guns_audioClips[1]);
            }
        }
        if (engine::Animator* a = anim()) {
            a->set_trigger("Cover");
            a->set_integer("CoverType", Cover_Num);
        }
        Shooting = false;
        set_agent_speed(0);
        if (Death) {
            First_Time_Chk = true;
            co_return;
        }
        co_await engine::wait(random().range(3.5f, 5.5f));
        Attacking_Enemy();
        First_Time_Chk = true;
    } else {
        if (engine::Animator* a = anim()) a->set_bool("Attack", false);
        Shooting = false;
        Alert_Enemy();
        First_Time_Chk = true;
    }
}

// ---------------------------------------------------------------- attack step

void Enemy_Controller::Attacking_Enemy() {
    // Shooting holds off update's run orders until Check_To_Run or Take_Cover clears it.
    Shooting = true;
    set_agent_speed(0);
    if (engine::Animator* a = anim()) a->set_bool("Attack", true);
    show_muzzle(true);
    // Counting from 0, three lucky draws bring the counter to 3, so a grenade comes at the fourth
    // attack at the earliest, and then the count restarts.
    if (Grenade_Chk < 3) {
        if (GameObject* g = Grenade.get()) g->set_active(false);
        show_pose(3);
        if (engine::Animator* a = anim()) a->set_integer("EnemyType", Enemy_Num);
        // Only mobile shotgun and rifle soldiers at rest work up to a grenade.
        if (!Death && agent_on() && E_N_Agent->remaining_distance() < kArrivalDistance &&
            (Enemy == ET::Shotgun || Enemy == ET::Rifle) && random().range(0, 2) == 1) {
            Grenade_Chk += 1;
        }
    } else {
        show_pose(4);
        // ThrowGrenade spawns at this hand model and hides it; the next gun attack hides it too,
        // in case no throw came.
        if (GameObject* g = Grenade.get()) g->set_active(true);
        if (engine::Animator* a = anim()) a->set_integer("EnemyType", 5);
        Grenade_Chk = 0;
    }
    // Has to come before the start below: a wait left over from a step cut short by a hit would
    // otherwise run beside the new one and change the same flags.
    stop_all_routines();
    if (!Destination) {
        start_routine(Check_To_Run());
    } else {
        start_routine(Take_Cover());
    }
}
