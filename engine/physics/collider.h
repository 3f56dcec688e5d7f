#pragma once
// Colliders: the shapes of an object in the physics world. A collider on an
// object with a RigidBody (or below one) is part of that body; any other
// collider is static and follows its object's transform. Triggers report
// what enters them and never push anything.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/physics/collision.h"

class btCollisionObject;
class btCollisionShape;

namespace engine {

class PhysicsWorld;
class RigidBody;

namespace physics_detail {
struct Access;
// What a Bullet collision object stands for; it is the object's user pointer.
struct ObjectTag {
    Collider* collider = nullptr;  // a collider of its own: static, trigger or character
    RigidBody* body = nullptr;     // a rigid body, its colliders the children of a compound shape
    bool dynamic = false;          // simulated, so it touches everything
    bool mover = false;            // moves by itself (body, character, trigger riding a body)
};
}  // namespace physics_detail

class Collider : public Component {
  public:
    Collider();
    ~Collider() override;

    // A character controller is never a trigger, whatever its field says.
    bool is_trigger() const { return is_trigger_ && joins_bodies(); }
    void set_trigger(bool trigger);
    // Offset of the shape from the object's origin, in the object's own axes and scale.
    const Vec3& center() const { return center_; }
    void set_center(const Vec3& center);
    // Surface material; two touching surfaces use the average of theirs.
    float friction() const { return friction_; }
    void set_friction(float friction);
    float bounciness() const { return bounciness_; }
    void set_bounciness(float bounciness);

    // The rigid body this collider moves with: the nearest one on its object or above.
    RigidBody* attached_rigidbody() const;
    // World bounds of the shape as the physics world has it now (zero-sized when it has none).
    Bounds bounds() const;
    // Pairs this collider holds from PhysicsWorld::ignore_collision(this, other), gone partners
    // included until its next one is added.
    size_t ignored_pairs() const { return ignored_.size(); }

    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

    static void reflect(TypeBuilder<Collider>& t);

  protected:
    // The numbers a shape is made from, compared every step so that a change
    // written straight into a content field is noticed too.
    using ShapeParams = std::array<float, 8>;
    virtual ShapeParams shape_params() const = 0;
    // The shape at `scale` (the object's world scale), centred on the collider's frame, or
    // nullptr for none. Inside a rigid body only convex shapes can move, so `convex` asks for one.
    virtual std::unique_ptr<btCollisionShape> make_shape(const Vec3& scale, bool convex) const = 0;
    // A character capsule moves by itself and never becomes part of a rigid body.
    virtual bool joins_bodies() const { return true; }
    // A character capsule stays upright whatever its object's rotation.
    virtual bool upright() const { return false; }
    // Called by the shape setters: the shape is rebuilt before the next query or step.
    void shape_changed();
    // Named for error messages: "path (Type)".
    std::string describe() const;

  private:
    friend class PhysicsWorld;
    friend class CharacterController;
    friend struct physics_detail::Access;

    Vec3 center_{0};
    bool is_trigger_ = false;
    float friction_ = 0.6f;
    float bounciness_ = 0;

    // Physics state, kept by PhysicsWorld while the collider is enabled and active.
    PhysicsWorld* physics_ = nullptr;
    int32_t slot_ = -1;
    bool pending_ = false;
    bool rebuild_shape_ = true;
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_;  // when it stands alone
    physics_detail::ObjectTag tag_;
    RigidBody* body_ = nullptr;        // the body whose compound shape holds it
    RigidBody* owner_body_ = nullptr;  // the nearest body on its object or above
    // What the Bullet side was last built from.
    struct Built {
        ShapeParams shape{};
        Vec3 scale{1};
        Vec3 center{0};
        bool trigger = false;
        float friction = 0;
        float bounciness = 0;
        // Bit for bit, so that a bad (NaN) value is reported once rather than every step.
        bool same_as(const Built& other) const;
        // The same but for the scale.
        bool same_fields_as(const Built& other) const;
    };
    Built wanted(const Vec3& scale) const {
        return {shape_params(), scale, center_, is_trigger_, friction_, bounciness_};
    }
    Built built_;
    // Whether the shape's own fields are still those it was built from (its scale aside), and
    // whether its object's scale is: checked apart, as the scale can only change with the
    // transform's version.
    bool fields_unchanged() const;
    bool scale_unchanged(const Vec3& scale) const;
    bool built_convex_ = false;
    const GameObject* seen_parent_ = nullptr;
    int seen_layer_ = 0;
    // The transform version last looked at: while it stands, the object has not moved.
    uint64_t pushed_version_ = ~uint64_t{0};
    Vec3 pushed_position_{0};
    Quat pushed_rotation_{1, 0, 0, 0};
    std::vector<Ref<Collider>> ignored_;
    uint64_t query_stamp_ = 0;
};

class BoxCollider : public Collider {
  public:
    const Vec3& size() const { return size_; }
    void set_size(const Vec3& size);
    static void reflect(TypeBuilder<BoxCollider>& t);

  protected:
    ShapeParams shape_params() const override { return {size_.x, size_.y, size_.z}; }
    std::unique_ptr<btCollisionShape> make_shape(const Vec3& scale, bool convex) const override;

  private:
    Vec3 size_{1, 1, 1};
};

class SphereCollider : public Collider {
  public:
    float radius() const { return radius_; }
    void set_radius(float radius);
    static void reflect(TypeBuilder<SphereCollider>& t);

  protected:
    ShapeParams shape_params() const override { return {radius_}; }
    std::unique_ptr<btCollisionShape> make_shape(const Vec3& scale, bool convex) const override;

  private:
    float radius_ = 0.5f;
};

// The axis a capsule's length lies along, in the object's own axes.
enum class CapsuleAxis { X = 0, Y = 1, Z = 2 };
std::vector<std::pair<std::string, int64_t>> enum_members(CapsuleAxis);

class CapsuleCollider : public Collider {
  public:
    float radius() const { return radius_; }
    void set_radius(float radius);
    // End to end, caps included; a height below twice the radius makes a sphere.
    float height() const { return height_; }
    void set_height(float height);
    CapsuleAxis direction() const { return direction_; }
    void set_direction(CapsuleAxis axis);
    static void reflect(TypeBuilder<CapsuleCollider>& t);

  protected:
    ShapeParams shape_params() const override { return {radius_, height_, static_cast<float>(direction_)}; }
    std::unique_ptr<btCollisionShape> make_shape(const Vec3& scale, bool convex) const override;

  private:
    float radius_ = 0.5f;
    float height_ = 2;
    CapsuleAxis direction_ = CapsuleAxis::Y;
};

}  // namespace engine
