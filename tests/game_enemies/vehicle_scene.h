/*
 * Builds complete helicopters and ground vehicles in code, so a test can hit or alert one, step
 * the world and look at its parts. Both builders work alike: an inactive root gets its parts and
 * controller, the controller's fields are filled in, and only then is the root activated. The
 * returned handle holds plain pointers into the world, so it must not be used once its object is
 * destroyed. Aim point, shells and player belong to one scene that all machines in a test share.
 */
#pragma once
// The soldiers' small scene with helicopters and vehicles assembled as the
// level's templates are: the aim point "Bullet_Follower" on the player, and
// shells that only fly (tagged "Bullet", so a test can count them).
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "game/enemies/alert_area.h"
#include "game/enemies/enemy_helicopter_controller.h"
#include "game/enemies/enemy_vehicle_controller.h"
#include "tests/game_enemies/soldier_scene.h"

namespace test {

struct Heli {
    engine::GameObject* object = nullptr;
    Enemy_Helicopter_Controller* c = nullptr;
    engine::GameObject* rotor = nullptr;
    engine::GameObject* tail = nullptr;
    engine::GameObject* body = nullptr;
    engine::GameObject* wreck = nullptr;
    // Reaches the controller, so h->Health reads its state while h.object and h.rotor name parts
    // of the scene.
    Enemy_Helicopter_Controller* operator->() const { return c; }
    engine::Vec3 position() const { return object->transform().position(); }
};

struct Vehicle {
    engine::GameObject* object = nullptr;
    Enemy_vehicleController* c = nullptr;
    engine::NavAgent* agent = nullptr;
    engine::GameObject* turret = nullptr;
    engine::GameObject* body = nullptr;
    engine::GameObject* wreck = nullptr;
    engine::GameObject* explosion = nullptr;
    Enemy_vehicleController* operator->() const { return c; }
    engine::Vec3 position() const { return object->transform().position(); }
};

// Tests fill this with designated initialisers, which must follow the order of declaration; moving
// a field breaks calls that name it.
struct VehicleOptions {
    E_V kind = E_V::Tank;
    engine::Vec3 position{0, 0, 20};
    std::vector<engine::Vec3> points{};
    bool patrol = true;  // Active and Mover
    // Left null, an alerted tank stops where it is and fires from there.
    engine::GameObject* destination = nullptr;
};

struct VehicleScene : SoldierScene {
    engine::GameObject* follower = nullptr;

    VehicleScene() {
        follower = &world.create_object("Bullet_Follower", player);
        // A local offset under the player, so the aim point moves along when a test moves the
        // player.
        follower->transform().set_local_position({0, 1.2f, 0});
    }

    engine::Asset<engine::Template> shell_template() {
        auto t = std::make_shared<engine::Template>("Shell");
        t->root().set_tag("Bullet");
        t->root().add_component<engine::SphereCollider>().set_radius(0.1f);
        auto& body = t->root().add_component<engine::RigidBody>();
        // The speed check rests on this mass: 2500 applied for one 0.02 s step gives 2500 * 0.02 /
        // 1 = 50.
        body.set_mass(1);
        // Without gravity the shell keeps a straight line, so its velocity can be compared with
        // the direction to the aim point.
        body.set_use_gravity(false);
        return keep(t, "templates/tank_shell.json");
    }

    // A helicopter at `at` flying `points` then `last`.
    Heli heli(const engine::Vec3& at, const std::vector<engine::Vec3>& points, const engine::Vec3& last) {
        Heli h;
        engine::GameObject& root = world.create_object("Heli");
        root.set_active(false);
        root.set_tag("Enemy");
        root.transform().set_position(at);
        root.add_component<engine::BoxCollider>().set_size({3, 2, 8});
        root.add_component<engine::AudioSource>();
        h.object = &root;
        h.body = &world.create_object("Body", &root);
        h.rotor = &world.create_object("Rotor", h.body);
        h.tail = &world.create_object("Tail_Rotor", h.body);
        h.wreck = &world.create_object("Wreck", &root);
        // Destruction disables the root's box, so the wreck needs its own collider to land on the
        // ground.
        h.wreck->add_component<engine::BoxCollider>().set_size({3, 2, 8});
        h.wreck->set_active(false);
        auto& c = root.add_component<Enemy_Helicopter_Controller>();
        h.c = &c;
        c.P_Up = h.rotor;
        c.P_Back = h.tail;
        c.Body = h.body;
        c.Destroyed_Body = h.wreck;
        for (size_t i = 0; i < points.size(); ++i) {
            // The circuit test compares these names, Point_0 onward, with the order of visits.
            c.Movement_Points.emplace_back(&marker("Point_" + std::to_string(i), points[i]));
        }
        c.Destination = &marker("Last_Point", last);
        // Gun_P1 is still null on the first pass and takes Gun_1; on the second it is set, so
        // Gun_2 goes to Gun_P2.
        for (const char* gun : {"Gun_1", "Gun_2"}) {
            auto& flash = world.create_object(gun, &root).add_component<engine::ParticleSystem>();
            flash.play_on_awake = false;
            (c.Gun_P1 ? c.Gun_P2 : c.Gun_P1) = &flash;
        }
        root.set_active(true);
        return h;
    }

    Vehicle vehicle(const VehicleOptions& o = {}) {
        Vehicle v;
        engine::GameObject& root = world.create_object("Tank");
        root.set_active(false);
        root.set_tag("Enemy");
        root.transform().set_position(o.position);
        v.agent = &root.add_component<engine::NavAgent>();
        root.add_component<engine::BoxCollider>().set_size({3, 2, 5});
        root.add_component<engine::AudioSource>();
        v.object = &root;
        v.body = &world.create_object("Body", &root);
        v.turret = &world.create_object("Turret", v.body);
        v.turret->transform().set_local_position({0, 2, 0});
        // The hull's box is 5 long and reaches 2.5 from its centre; a muzzle 4 behind the turret
        // leaves a shell of radius 0.1 outside it.
        engine::GameObject& muzzle = world.create_object("Muzzle", v.turret);
        // The barrel runs along the turret's backward axis, its muzzle well clear of the hull.
        muzzle.transform().set_local_position({0, 0.2f, -4});
        v.wreck = &world.create_object("Wreck", &root);
        v.wreck->set_active(false);
        v.explosion = &world.create_object("Explosion", &root);
        v.explosion->set_active(false);
        engine::GameObject& flash = world.create_object("Flash", &muzzle);
        flash.add_component<engine::ParticleSystem>().play_on_awake = false;
        auto& c = root.add_component<Enemy_vehicleController>();
        v.c = &c;
        c.Enemy_Vehicle = o.kind;
        c.Active = c.Mover = o.patrol;
        for (size_t i = 0; i < o.points.size(); ++i) {
            c.Move_Points.emplace_back(&marker("Patrol_" + std::to_string(i), o.points[i]));
        }
        c.Destination = o.destination;
        c.Turret = v.turret;
        c.BulletPos = &muzzle;
        c.Enemy_Bullet = shell_template();
        c.Body = v.body;
        c.Destroyed_Body = v.wreck;
        c.shootEffect = &flash;
        c.Explosion = v.explosion;
        // Activated last, so the controller wakes with its points, turret and shell template
        // already set.
        root.set_active(true);
        return v;
    }

    // Counts the shells present now, not the shots fired, so tests that build several vehicles in
    // turn destroy the leftovers between them.
    int shells() const { return static_cast<int>(world.find_objects_with_tag("Bullet").size()); }
};

}  // namespace test
