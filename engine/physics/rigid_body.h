#pragma once
// A body moved by the simulation: its object's colliders, and those of its
// children that have no body of their own, form its shape. A dynamic body's
// transform is written back after every physics step; a kinematic one follows
// its transform and pushes dynamic bodies out of the way. Switching the
// component off (or destroying it) leaves the colliders behind as static ones.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"

class btCompoundShape;
class btMotionState;
class btRigidBody;

namespace engine {

class PhysicsWorld;

class RigidBody : public Component {
  public:
    RigidBody();
    ~RigidBody() override;

    float mass() const { return mass_; }
    void set_mass(float mass);
    // Fraction of the velocity lost per second (1 − drag·dt each step).
    float drag() const { return drag_; }
    void set_drag(float drag);
    float angular_drag() const { return angular_drag_; }
    void set_angular_drag(float drag);
    bool use_gravity() const { return use_gravity_; }
    void set_use_gravity(bool on);
    bool is_kinematic() const { return is_kinematic_; }
    void set_kinematic(bool kinematic);

    Vec3 velocity() const;
    void set_velocity(const Vec3& velocity);
    // Radians per second about the world axes.
    Vec3 angular_velocity() const;
    void set_angular_velocity(const Vec3& velocity);
    Vec3 world_center_of_mass() const;
    bool is_sleeping() const;
    void wake_up();

    // Forces in world axes or the body's own; Force and Acceleration act over the next physics step.
    void add_force(const Vec3& force, ForceMode mode = ForceMode::Force);
    void add_relative_force(const Vec3& force, ForceMode mode = ForceMode::Force);
    void add_torque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void add_relative_torque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    // A force through a world point: it pushes and turns the body.
    void add_force_at_position(const Vec3& force, const Vec3& position, ForceMode mode = ForceMode::Force);
    // A push away from `position`, falling off linearly to nothing at `radius` (measured to the
    // nearest point of the body's bounds; radius 0 reaches everywhere at full strength). The
    // direction runs from a point `upwards_modifier` below `position` to the centre of mass,
    // which lifts what the blast throws.
    void add_explosion_force(float force, const Vec3& position, float radius, float upwards_modifier = 0,
                             ForceMode mode = ForceMode::Force);

    // The colliders that make up its shape, as the physics world has them now.
    const std::vector<Collider*>& colliders() const;

    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

    static void reflect(TypeBuilder<RigidBody>& t);

  private:
    friend class PhysicsWorld;
    friend class Collider;
    friend struct physics_detail::Access;

    // The Bullet body, brought up to date first; nullptr when switched off.
    btRigidBody* live_body() const;
    void apply_settings();
    bool settings_changed() const;
    std::string describe() const;

    float mass_ = 1;
    float drag_ = 0;
    float angular_drag_ = 0.05f;
    bool use_gravity_ = true;
    bool is_kinematic_ = false;

    // Physics state, kept by PhysicsWorld while the component is enabled and active.
    PhysicsWorld* physics_ = nullptr;
    int32_t slot_ = -1;
    bool pending_ = false;
    bool in_world_ = false;
    std::unique_ptr<btCompoundShape> compound_;
    std::unique_ptr<btMotionState> motion_;
    std::unique_ptr<btRigidBody> body_;
    physics_detail::ObjectTag tag_;
    std::vector<Collider*> colliders_;
    Vec3 center_of_mass_{0};  // in the object's axes, from its origin
    float fixed_step_ = 0.02f;
    // The settings the Bullet body was given, to notice changes made through content fields.
    float applied_mass_ = -1, applied_drag_ = -1, applied_angular_drag_ = -1;
    bool applied_gravity_ = true, applied_kinematic_ = false;
    bool settings_stale_ = true;
    // The pose written to the object after the last step; anything else was a teleport.
    Vec3 pulled_position_{0};
    Quat pulled_rotation_{1, 0, 0, 0};
    Vec3 step_velocity_{0};  // before the last step, for contact reports
};

}  // namespace engine
