#pragma once
// The physics of one World, kept as a world extension over a Bullet dynamics
// world: `world.extension<PhysicsWorld>()`. It steps once per fixed step (the
// Physics hook, after fixed_update; the runtime caps fixed steps per frame),
// then writes dynamic bodies back to their transforms and delivers trigger
// enter/stay/exit and collision enter to the components of both objects.
//
// Colliders and bodies are built when they are switched on (a loading scene's
// all at once, as it finishes loading) and torn down when switched off. Static colliders, kinematic bodies and characters follow their
// transforms at each step; queries see the world as the last step left it,
// plus whatever was switched on or reshaped since.
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/physics/collision.h"

class btDiscreteDynamicsWorld;
class btCollisionObject;

namespace engine {

class Collider;
class GameObject;
namespace physics_detail {
struct ObjectTag;
}
class PairFilter;
class RigidBody;
class World;

class PhysicsWorld {
  public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    World& world() const { return world_; }

    Vec3 gravity() const { return gravity_; }
    void set_gravity(const Vec3& gravity);

    // The collision matrix: every layer touches every layer unless told otherwise.
    void ignore_layer_collision(int layer_a, int layer_b, bool ignore = true);
    bool layer_collision_ignored(int layer_a, int layer_b) const;
    // Contacts between two particular colliders (a projectile and whoever fired it).
    void ignore_collision(Collider& a, Collider& b, bool ignore = true);
    bool collision_ignored(const Collider& a, const Collider& b) const;
    // Whether two colliders may touch at all: their layers do and the pair is not ignored.
    bool may_collide(const Collider& a, const Collider& b) const;

    // The closest hit along a ray; a ray that starts inside a collider does not hit it.
    std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction,
                                      float max_distance = std::numeric_limits<float>::infinity(),
                                      LayerMask mask = kAllLayers,
                                      QueryTriggers triggers = QueryTriggers::Ignore);
    // Every collider overlapping the sphere, each once; an object with several colliders
    // appears once per collider.
    std::vector<Collider*> overlap_sphere(const Vec3& center, float radius, LayerMask mask = kAllLayers,
                                          QueryTriggers triggers = QueryTriggers::Ignore);
    size_t overlap_sphere(const Vec3& center, float radius, std::vector<Collider*>& out,
                          LayerMask mask = kAllLayers, QueryTriggers triggers = QueryTriggers::Ignore);

    // One step of `seconds`: what the Physics hook runs each fixed step.
    void step(float seconds);
    // Builds what was switched on or reshaped since the last step or query.
    void flush();
    // What the first steps after a scene loads would do once (see the SceneLoaded hook).
    void settle();
    uint64_t step_count() const { return steps_; }

    // The underlying Bullet world, for measurements and tools; the module owns what is in it.
    btDiscreteDynamicsWorld& bullet_world();

  private:
    friend class Collider;
    friend class RigidBody;
    friend class CharacterController;
    friend class PairFilter;
    struct Bullet;
    struct Touch;
    class Contacts;

    // Registration, from the components' on_enable / on_disable.
    void add(Collider& c);
    void remove(Collider& c);
    void add(RigidBody& b);
    void remove(RigidBody& b);
    void mark(Collider& c);
    void mark(RigidBody& b);

    // Building.
    RigidBody* owner_of(const GameObject& object) const;
    void resolve(Collider& c);
    void rebuild_shape(Collider& c, bool convex);
    void attach_standalone(Collider& c);
    void detach(Collider& c);
    void rebuild(RigidBody& b);
    void refresh_pairs(btCollisionObject& object);

    // Stepping.
    void push_transforms();
    void push(Collider& c);
    void pull_transforms();

    bool pair_allowed(const physics_detail::ObjectTag& a, const physics_detail::ObjectTag& b) const;

    World& world_;
    int hook_ = 0;
    int loaded_hook_ = 0;
    Vec3 gravity_{0, -9.81f, 0};
    uint32_t layer_collides_[32];
    std::unique_ptr<Bullet> bt_;
    std::unique_ptr<Contacts> contacts_;
    std::vector<Collider*> colliders_;
    std::vector<RigidBody*> bodies_;
    std::vector<Collider*> pending_colliders_;
    std::vector<RigidBody*> pending_bodies_;
    uint64_t steps_ = 0;
    uint64_t query_stamp_ = 0;
    float fixed_step_ = 0.02f;
};

}  // namespace engine
