#pragma once
// Which colliders touch after a step, compared with the step before, turned
// into trigger enter/stay/exit and collision enter callbacks. Internal to the
// physics module.
#include <cstdint>
#include <vector>

#include "engine/core/handle.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"

class btCollisionDispatcher;

namespace engine {

struct PhysicsWorld::Touch {
    uint64_t key_a = 0;  // handle keys, key_a < key_b
    uint64_t key_b = 0;
    Ref<Collider> a;
    Ref<Collider> b;
    bool trigger = false;
    uint32_t first = 0;  // contact points, for collisions, in Contacts::points_
    uint32_t count = 0;
};

class PhysicsWorld::Contacts {
  public:
    explicit Contacts(PhysicsWorld& physics) : physics_(physics) {}
    // Reads Bullet's contact manifolds after a step.
    void gather(btCollisionDispatcher& dispatcher);
    // Calls the components, exits first, then enters, then stays.
    void deliver();

  private:
    struct Raw {
        uint64_t key_a, key_b;
        Collider* a;
        Collider* b;
        bool trigger;
        Vec3 point;
        Vec3 normal;  // away from b, toward a
        float separation;
    };
    enum class Event { Enter, Stay, Exit };

    void trigger_event(Event event, const Touch& touch);
    void collision_enter(const Touch& touch);
    template <class Call>
    void call_components(Collider& self, const Ref<Collider>& self_ref, const Ref<Collider>& other_ref,
                         bool other_may_be_gone, const char* name, Call&& call);
    Vec3 velocity_of(const Collider& c) const;

    PhysicsWorld& physics_;
    std::vector<Raw> raw_;
    std::vector<Touch> now_;
    std::vector<Touch> before_;
    std::vector<ContactPoint> points_;
};

}  // namespace engine
