#pragma once
// Small scenes for the physics tests: a world with its physics, and builders
// for the usual pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/headless.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace test {

using engine::BoxCollider;
using engine::CharacterController;
using engine::Collider;
using engine::GameObject;
using engine::PhysicsWorld;
using engine::RigidBody;
using engine::SphereCollider;
using engine::Vec3;

// One frame is one fixed step, so a test can count physics steps in frames.
inline constexpr float kStep = 0.02f;

struct Scene {
    engine::World world;
    PhysicsWorld& physics = world.extension<PhysicsWorld>();

    void steps(int n = 1) {
        for (int i = 0; i < n; ++i) world.step(kStep);
    }

    GameObject& object(const std::string& name, const Vec3& position = Vec3(0),
                       GameObject* parent = nullptr) {
        GameObject& o = world.create_object(name, parent);
        o.transform().set_position(position);
        return o;
    }
    BoxCollider& box(const std::string& name, const Vec3& position, const Vec3& size, int layer = 0) {
        GameObject& o = object(name, position);
        o.set_layer(layer);
        auto& c = o.add_component<BoxCollider>();
        c.set_size(size);
        return c;
    }
    // A floor whose top face is at y = 0.
    BoxCollider& ground(float half = 50) {
        return box("ground", Vec3(0, -0.5f, 0), Vec3(2 * half, 1, 2 * half));
    }
    RigidBody& ball(const std::string& name, const Vec3& position, float radius = 0.5f, float mass = 1) {
        GameObject& o = object(name, position);
        o.add_component<SphereCollider>().set_radius(radius);
        auto& body = o.add_component<RigidBody>();
        body.set_mass(mass);
        return body;
    }
    // A standing capsule: feet at the object's origin, as the player's is set up.
    CharacterController& character(const std::string& name, const Vec3& feet, float height = 2) {
        GameObject& o = object(name, feet);
        auto& cc = o.add_component<CharacterController>();
        cc.set_height(height);
        cc.set_center(Vec3(0, height / 2, 0));
        return cc;
    }
};

// Writes each physics callback it receives as "callback:other object".
class ContactLog : public engine::Component {
  public:
    std::vector<std::string> events;
    std::vector<engine::Collision> collisions;
    bool record_updates = false;

    void on_trigger_enter(Collider& other) override { note("enter", other); }
    void on_trigger_stay(Collider& other) override { note("stay", other); }
    void on_trigger_exit(Collider& other) override { note("exit", other); }
    void on_collision_enter(const engine::Collision& c) override {
        events.push_back("collision:" + c.game_object->name());
        collisions.push_back(c);
    }
    void update() override {
        if (record_updates) events.push_back("update");
    }
    int count(const std::string& event) const {
        return static_cast<int>(std::count(events.begin(), events.end(), event));
    }

  private:
    void note(const char* what, Collider& other) {
        events.push_back(std::string(what) + ":" + other.game_object().name());
    }
};

}  // namespace test
