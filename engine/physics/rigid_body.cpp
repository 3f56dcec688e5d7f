/*
 * Carries a component's mass, drag, gravity and kinematic settings over to a Bullet body, and
 * passes velocities, forces and torques to it. Setters store the value first and then call
 * apply_settings, which compares it with the last applied copy and touches Bullet only where they
 * differ. Reads and pushes go through live_body, which flushes the physics world first, so a body
 * switched on a moment ago can be used at once. Without a physics world, settings are only stored,
 * pushes do nothing and reads return fallbacks.
 */
#include "engine/physics/rigid_body.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics_internal.h"

namespace engine {

using physics_detail::to_bt;
using physics_detail::to_vec;

namespace {
// Bit for bit, so that a bad (NaN) value is reported once rather than on every step.
bool changed(float a, float b) {
    // Comparing bits also tells 0.0 from -0.0, which costs no more than a needless reapply.
    return std::bit_cast<uint32_t>(a) != std::bit_cast<uint32_t>(b);
}
}  // namespace

RigidBody::RigidBody() = default;

RigidBody::~RigidBody() {
    if (physics_) physics_->remove(*this);
}

void RigidBody::on_enable() {
    world().extension<PhysicsWorld>().add(*this);
}

void RigidBody::on_disable() {
    if (physics_) physics_->remove(*this);
}

void RigidBody::on_destroy() {
    if (physics_) physics_->remove(*this);
}

std::string RigidBody::describe() const {
    return game_object().path() + " (" + type().name + ")";
}

// The result can be null, so callers check it. Ask again for each use instead of keeping the
// pointer, since a flush may build bodies.
btRigidBody* RigidBody::live_body() const {
    if (!physics_) return nullptr;
    physics_->flush();
    return body_.get();
}

const std::vector<Collider*>& RigidBody::colliders() const {
    if (physics_) physics_->flush();
    return colliders_;
}

void RigidBody::set_mass(float mass) {
    mass_ = mass;
    apply_settings();
}

void RigidBody::set_drag(float drag) {
    drag_ = drag;
    apply_settings();
}

void RigidBody::set_angular_drag(float drag) {
    angular_drag_ = drag;
    apply_settings();
}

void RigidBody::set_use_gravity(bool on) {
    use_gravity_ = on;
    apply_settings();
}

void RigidBody::set_kinematic(bool kinematic) {
    is_kinematic_ = kinematic;
    apply_settings();
}

// Compares against the applied copies, so it also notices a field that was written without its
// setter.
bool RigidBody::settings_changed() const {
    return changed(mass_, applied_mass_) || changed(drag_, applied_drag_) ||
           changed(angular_drag_, applied_angular_drag_) || use_gravity_ != applied_gravity_ ||
           is_kinematic_ != applied_kinematic_;
}

void RigidBody::apply_settings() {
    if (!physics_) return;
    // A body that changes between kinematic and dynamic is rebuilt: its colliders' roles change too.
    if (is_kinematic_ != applied_kinematic_) {
        // Returns with applied_kinematic_ untouched and the other settings not yet applied to the
        // body.
        physics_->mark(*this);
        return;
    }
    if (!body_) return;
    if (!is_kinematic_ && (settings_stale_ || changed(mass_, applied_mass_))) {
        float mass = mass_;
        if (!(std::isfinite(mass) && mass > 0)) {
            log::error(describe() + ": field 'mass' must be above 0, not " + std::to_string(mass_) +
                       "; using 1");
            mass = 1;
        }
        btVector3 inertia(0, 0, 0);
        btCollisionShape* shape = body_->getCollisionShape();
        // A compound without children has no shape to take inertia from. Inertia then stays zero,
        // which Bullet stores as a zero inverse, so torques cannot turn the body.
        if (shape != compound_.get() || compound_->getNumChildShapes() > 0) {
            shape->calculateLocalInertia(mass, inertia);
        }
        body_->setMassProps(mass, inertia);
        // setMassProps changes only the local inertia; the world-space tensor has to be recomputed
        // from it.
        body_->updateInertiaTensor();
    }
    // Records the value as given, not the substitute: a mass of -5 runs as 1 but is stored as -5,
    // so the same error is not logged on the next call.
    applied_mass_ = mass_;
    if (settings_stale_ || changed(drag_, applied_drag_) || changed(angular_drag_, applied_angular_drag_)) {
        // Bullet keeps (1 - damping)^dt of the velocity each step; we want 1 - drag*dt of it.
        auto damping = [this](float drag) {
            // With drag 2 and a step of 0.02, kept is 0.96 and the damping is 1 - 0.96^50, about
            // 0.87; Bullet then keeps 0.13^0.02, again 0.96, per step. Negative drag counts as 0,
            // and drag 50 at that step gives damping 1, a full stop.
            float kept = std::clamp(1 - std::max(drag, 0.0f) * fixed_step_, 0.0f, 1.0f);
            return kept <= 0 ? 1.0f : 1 - std::pow(kept, 1 / fixed_step_);
        };
        body_->setDamping(damping(drag_), damping(angular_drag_));
    }
    applied_drag_ = drag_;
    applied_angular_drag_ = angular_drag_;
    if (settings_stale_ || use_gravity_ != applied_gravity_) {
        int flags = body_->getFlags();
        // The flag stops Bullet's world from writing its own gravity over the zero set on the next
        // line.
        body_->setFlags(use_gravity_ ? flags & ~BT_DISABLE_WORLD_GRAVITY : flags | BT_DISABLE_WORLD_GRAVITY);
        body_->setGravity(use_gravity_ ? to_bt(physics_->gravity()) : btVector3(0, 0, 0));
    }
    applied_gravity_ = use_gravity_;
    settings_stale_ = false;
    // A sleeping body is not simulated, so new settings would show no effect until something else
    // woke it.
    body_->activate(true);
}

Vec3 RigidBody::velocity() const {
    const btRigidBody* b = live_body();
    return b ? to_vec(b->getLinearVelocity()) : Vec3(0);
}

void RigidBody::set_velocity(const Vec3& velocity) {
    // While motion_ is set, velocity writes, forces and torques are ignored; reads still work.
    if (btRigidBody* b = live_body(); b && !motion_) {
        b->setLinearVelocity(to_bt(velocity));
        b->activate(true);
    }
}

Vec3 RigidBody::angular_velocity() const {
    const btRigidBody* b = live_body();
    return b ? to_vec(b->getAngularVelocity()) : Vec3(0);
}

void RigidBody::set_angular_velocity(const Vec3& velocity) {
    if (btRigidBody* b = live_body(); b && !motion_) {
        b->setAngularVelocity(to_bt(velocity));
        b->activate(true);
    }
}

Vec3 RigidBody::world_center_of_mass() const {
    const btRigidBody* b = live_body();
    return b ? to_vec(b->getCenterOfMassPosition()) : transform().position();
}

bool RigidBody::is_sleeping() const {
    const btRigidBody* b = live_body();
    return b && b->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::wake_up() {
    if (btRigidBody* b = live_body()) b->activate(true);
}

void RigidBody::add_force(const Vec3& force, ForceMode mode) {
    btRigidBody* b = live_body();
    if (!b || motion_) return;
    const btVector3 f = to_bt(force);
    switch (mode) {
        case ForceMode::Force:
            b->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Dividing by the inverse mass multiplies by the mass: at mass 4, an acceleration of 3
            // becomes a force of 12. Forces add up until the step, whereas the impulse and
            // velocity modes change the velocity at once.
            b->applyCentralForce(f / b->getInvMass());
            break;
        case ForceMode::Impulse:
            b->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            b->setLinearVelocity(b->getLinearVelocity() + f);
            break;
    }
    b->activate(true);
}

void RigidBody::add_relative_force(const Vec3& force, ForceMode mode) {
    if (btRigidBody* b = live_body())
        add_force(to_vec(b->getWorldTransform().getBasis() * to_bt(force)), mode);
}

void RigidBody::add_torque(const Vec3& torque, ForceMode mode) {
    btRigidBody* b = live_body();
    if (!b || motion_) return;
    const btVector3 t = to_bt(torque);
    switch (mode) {
        case ForceMode::Force:
            b->applyTorque(t);
            break;
        case ForceMode::Acceleration: {
            // The world inertia tensor times the angular acceleration; locked axes stay locked.
            const btMatrix3x3& basis = b->getWorldTransform().getBasis();
            const btVector3& inv = b->getInvInertiaDiagLocal();
            // Inverts each axis separately: an inverse of 0.5 gives an inertia of 2, and a zero
            // inverse stays 0 instead of dividing by zero.
            btVector3 inertia(inv.x() > 0 ? 1 / inv.x() : 0, inv.y() > 0 ? 1 / inv.y() : 0,
                              inv.z() > 0 ? 1 / inv.z() : 0);
            btMatrix3x3 world = basis.scaled(inertia) * basis.transpose();
            b->applyTorque(world * t);
            break;
        }
        case ForceMode::Impulse:
            b->applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            b->setAngularVelocity(b->getAngularVelocity() + t);
            break;
    }
    b->activate(true);
}

void RigidBody::add_relative_torque(const Vec3& torque, ForceMode mode) {
    if (btRigidBody* b = live_body())
        add_torque(to_vec(b->getWorldTransform().getBasis() * to_bt(torque)), mode);
}

void RigidBody::add_force_at_position(const Vec3& force, const Vec3& position, ForceMode mode) {
    btRigidBody* b = live_body();
    if (!b || motion_) return;
    // Bullet expects the offset from the center of mass in world axes, not a world position.
    const btVector3 arm = to_bt(position) - b->getCenterOfMassPosition();
    const btVector3 f = to_bt(force);
    // Scaling by mass makes the change in linear velocity independent of mass in the Acceleration
    // and VelocityChange modes.
    const btScalar mass = 1 / b->getInvMass();
    switch (mode) {
        case ForceMode::Force:
            b->applyForce(f, arm);
            break;
        case ForceMode::Acceleration:
            b->applyForce(f * mass, arm);
            break;
        case ForceMode::Impulse:
            b->applyImpulse(f, arm);
            break;
        case ForceMode::VelocityChange:
            b->applyImpulse(f * mass, arm);
            break;
    }
    b->activate(true);
}

void RigidBody::add_explosion_force(float force, const Vec3& position, float radius, float upwards_modifier,
                                    ForceMode mode) {
    btRigidBody* b = live_body();
    if (!b || motion_) return;
    btVector3 lo, hi;
    b->getAabb(lo, hi);
    // Distance is measured to the bounding box, so a blast inside the box has distance 0 and full
    // strength.
    const Vec3 nearest = glm::clamp(position, to_vec(lo), to_vec(hi));
    const float distance = glm::length(nearest - position);
    if (radius > 0 && distance > radius) return;
    // Falls off linearly: force 100 with radius 10 at distance 4 gives 60. A radius of 0 or less
    // means no limit and no falloff.
    const float strength = radius > 0 ? force * (1 - distance / radius) : force;
    const Vec3 center = to_vec(b->getCenterOfMassPosition());
    // Lowering the source tilts the push upwards without changing its strength: for a center 3 to
    // the side at equal height, a modifier of 4 gives 0.6 sideways and 0.8 up.
    Vec3 direction = center - (position - kUp * upwards_modifier);
    const float length = glm::length(direction);
    direction = length > 1e-6f ? direction / length : kUp;
    add_force(direction * strength, mode);
}

// Fields are bound straight to the members, so a write through reflection bypasses the setters and
// apply_settings.
void RigidBody::reflect(TypeBuilder<RigidBody>& t) {
    t.field("mass", &RigidBody::mass_)
        .field("drag", &RigidBody::drag_)
        .field("angular_drag", &RigidBody::angular_drag_)
        .field("use_gravity", &RigidBody::use_gravity_)
        .field("is_kinematic", &RigidBody::is_kinematic_)
        .method("wake_up", &RigidBody::wake_up);
}

}  // namespace engine
