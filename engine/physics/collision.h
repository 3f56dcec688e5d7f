#pragma once
// What the physics module hands to components and to callers of its queries.
// Pointers in these records are valid for the frame they were made in: objects
// are destroyed at the end of a frame at the earliest. Keep a Ref to hold on longer.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/reflect.h"

namespace engine {

class Collider;
class GameObject;
class RigidBody;

inline constexpr LayerMask kAllLayers{0xffffffffu};

// Whether queries report trigger volumes. Shots and ground checks should pass
// through ladder and pickup volumes, so they are left out unless asked for.
enum class QueryTriggers { Ignore, Collide };

// How a force is applied: over the next physics step scaled by mass (Force),
// over the next step ignoring mass (Acceleration), at once scaled by mass
// (Impulse) or at once ignoring mass (VelocityChange).
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

struct ContactPoint {
    Vec3 point{0};
    // Points away from the other collider, the way this one is pushed.
    Vec3 normal{0};
    // Negative when the two overlap.
    float separation = 0;
    Collider* this_collider = nullptr;
    Collider* other_collider = nullptr;
};

// A contact as seen from one side. `collider`, `rigidbody` and `game_object` are the other side's.
struct Collision {
    Collider* collider = nullptr;
    RigidBody* rigidbody = nullptr;
    GameObject* game_object = nullptr;
    // This side's velocity minus the other's, taken before the step that made the contact.
    Vec3 relative_velocity{0};
    std::vector<ContactPoint> contacts;
};

struct RaycastHit {
    Vec3 point{0};
    Vec3 normal{0};
    float distance = 0;
    Collider* collider = nullptr;
    GameObject* game_object = nullptr;  // the collider's object
    RigidBody* rigidbody = nullptr;     // the body the collider belongs to, if any
};

// Flags of what a character controller's move touched.
enum CollisionFlags : uint32_t {
    kCollidedNone = 0,
    kCollidedSides = 1u << 0,
    kCollidedAbove = 1u << 1,
    kCollidedBelow = 1u << 2,
};

}  // namespace engine
