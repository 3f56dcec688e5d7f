#pragma once
// The physics module: colliders, rigid bodies, the character controller and
// the per-world simulation with its queries.
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace engine {

// Registers the physics components under their content names (BoxCollider,
// SphereCollider, CapsuleCollider, MeshCollider, RigidBody, CharacterController).
void register_physics_components();

}  // namespace engine
