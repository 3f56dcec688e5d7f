#pragma once
// The Bullet objects behind a PhysicsWorld and the helpers that map Bullet's
// objects back to our colliders. Internal to the physics module.
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/game_object.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace engine::physics_detail {

inline ObjectTag* tag_of(const btCollisionObject* object) {
    return object ? static_cast<ObjectTag*>(object->getUserPointer()) : nullptr;
}

inline Collider* collider_of_shape(const btCollisionShape* shape) {
    return shape ? static_cast<Collider*>(shape->getUserPointer()) : nullptr;
}

// The collider behind a Bullet object; `child` is the compound child index for bodies.
inline Collider* collider_at(const btCollisionObject* object, int child) {
    ObjectTag* tag = tag_of(object);
    if (!tag) return nullptr;
    if (tag->collider) return tag->collider;
    const btCollisionShape* shape = object->getCollisionShape();
    if (!tag->body || !shape) return nullptr;
    // A body of one part uses that part's shape as its own.
    if (!shape->isCompound()) return collider_of_shape(shape);
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    if (child < 0 || child >= compound->getNumChildShapes()) return nullptr;
    return collider_of_shape(compound->getChildShape(child));
}

// The collider behind one side of a narrow-phase result: compound children carry it on their
// shape, triangles of a mesh do not, so fall back to the object.
inline Collider* collider_at(const btCollisionObjectWrapper* wrap, int child) {
    ObjectTag* tag = tag_of(wrap->getCollisionObject());
    if (!tag) return nullptr;
    if (tag->collider) return tag->collider;
    if (Collider* c = collider_of_shape(wrap->getCollisionShape())) return c;
    return collider_at(wrap->getCollisionObject(), child);
}

// Reaches the components' physics state without bringing anything up to date: safe inside Bullet's callbacks.
struct Access {
    static const std::vector<Collider*>& colliders(const RigidBody& b) { return b.colliders_; }
    static bool trigger(const Collider& c) { return c.is_trigger(); }
    static bool joins_bodies(const Collider& c) { return c.joins_bodies(); }
    static const PhysicsWorld* physics(const Collider& c) { return c.physics_; }
    static RigidBody* owner(const Collider& c) { return c.owner_body_; }
    // Marks a collider as reported by the query running now.
    static uint64_t& stamp(Collider& c) { return c.query_stamp_; }
    // A body's velocity as it was before the last step (kinematic ones: as they move now).
    static Vec3 velocity_before_step(const RigidBody& b) {
        if (!b.body_) return Vec3(0);
        return b.motion_ ? to_vec(b.body_->getLinearVelocity()) : b.step_velocity_;
    }
};

// Calls `visit` with each collider an object stands for until it returns true.
template <class F>
bool any_collider(const ObjectTag& tag, F&& visit) {
    if (tag.collider) return visit(*tag.collider);
    if (tag.body) {
        for (Collider* c : Access::colliders(*tag.body)) {
            if (visit(*c)) return true;
        }
    }
    return false;
}

// A destroyed object or one under a destroyed parent gets no more callbacks.
inline bool doomed(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent()) {
        if (o->is_destroyed()) return true;
    }
    return false;
}

inline uint64_t key_of(const Collider& c) {
    detail::HandleId id = c.handle_id();
    return (static_cast<uint64_t>(id.index) << 32) | id.generation;
}

}  // namespace engine::physics_detail

namespace engine {

// Pairs the broad phase may keep: the collision matrix, ignored pairs, and no
// pairs between things that never move.
class PairFilter : public btOverlapFilterCallback {
  public:
    explicit PairFilter(const PhysicsWorld& physics) : physics_(physics) {}
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;

  private:
    const PhysicsWorld& physics_;
};

struct PhysicsWorld::Bullet {
    explicit Bullet(const PhysicsWorld& physics) : filter(physics) {}
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    // The sphere that overlap queries test with; never added to the world.
    btSphereShape query_sphere{1};
    btCollisionObject query_object;
};

}  // namespace engine
