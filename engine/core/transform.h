#pragma once
// Placement of an object: local position, rotation and scale, with world
// values computed through the parents on demand.
#include <glm/gtc/quaternion.hpp>

#include "engine/core/math.h"

namespace engine {

class GameObject;

enum class Space { Self, World };

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    GameObject& game_object() const { return *owner_; }
    Transform* parent() const;

    const Vec3& local_position() const { return local_position_; }
    const Quat& local_rotation() const { return local_rotation_; }
    const Vec3& local_scale() const { return local_scale_; }
    void set_local_position(const Vec3& p) { local_position_ = p; }
    void set_local_rotation(const Quat& q) { local_rotation_ = glm::normalize(q); }
    void set_local_scale(const Vec3& s) { local_scale_ = s; }
    Vec3 local_euler_angles() const { return euler_from_quat(local_rotation_); }
    void set_local_euler_angles(const Vec3& degrees) { local_rotation_ = quat_from_euler(degrees); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 euler_angles() const { return euler_from_quat(rotation()); }
    // Scale through the parents, ignoring skew.
    Vec3 lossy_scale() const;
    void set_position(const Vec3& world_position);
    void set_rotation(const Quat& world_rotation);
    void set_euler_angles(const Vec3& degrees) { set_rotation(quat_from_euler(degrees)); }

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }

    // Local-to-world matrix through every parent.
    glm::mat4 local_to_world() const;
    Vec3 transform_point(const Vec3& local_point) const;
    Vec3 inverse_transform_point(const Vec3& world_point) const;
    Vec3 transform_direction(const Vec3& local_direction) const { return rotation() * local_direction; }
    Vec3 inverse_transform_direction(const Vec3& world_direction) const {
        return glm::inverse(rotation()) * world_direction;
    }

    // Turns so that forward points at `target`.
    void look_at(const Vec3& target, const Vec3& world_up = kUp);
    // Rotates by euler degrees about the object's own axes or the world's.
    void rotate(const Vec3& degrees, Space space = Space::Self);
    void rotate(const Vec3& axis, float degrees, Space space = Space::Self);
    void translate(const Vec3& offset, Space space = Space::Self);

private:
    GameObject* owner_;
    Vec3 local_position_{0, 0, 0};
    Quat local_rotation_{1, 0, 0, 0};
    Vec3 local_scale_{1, 1, 1};
};

}  // namespace engine
