/*
 * Adds the collider, character controller and rigid body components to the shared type registry,
 * each under a string equal to its class name.
 */
#include "engine/physics/physics.h"

namespace engine {

void register_physics_components() {
    Registry& r = Registry::instance();
    r.add<Collider>("Collider");
    r.add<BoxCollider>("BoxCollider");
    r.add<SphereCollider>("SphereCollider");
    r.add<CapsuleCollider>("CapsuleCollider");
    r.add<MeshCollider>("MeshCollider");
    r.add<CharacterController>("CharacterController");
    r.add<RigidBody>("RigidBody");
}

}  // namespace engine
