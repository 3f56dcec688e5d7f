#pragma once
// Placement of an object: local position, rotation and scale, with world
// values computed through the parents on demand and cached until something
// above or at the object changes (a change marks the object and its subtree
// stale). `version()` changes whenever the world placement may have changed, so
// the systems that mirror placements (physics, audio, navigation, rendering)
// skip what did not move.
#include <glm/gtc/quaternion.hpp>

#include <cstdint>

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
    void set_local_position(const Vec3& p) {
        local_position_ = p;
        changed();
    }
    void set_local_rotation(const Quat& q) {
        local_rotation_ = glm::normalize(q);
        changed();
    }
    void set_local_scale(const Vec3& s) {
        local_scale_ = s;
        changed();
    }
    Vec3 local_euler_angles() const { return euler_from_quat(local_rotation_); }
    void set_local_euler_angles(const Vec3& degrees) {
        local_rotation_ = quat_from_euler(degrees);
        changed();
    }

    Vec3 position() const { return world().position; }
    Quat rotation() const { return world().rotation; }
    Vec3 euler_angles() const { return euler_from_quat(rotation()); }
    // Scale through the parents, ignoring skew.
    Vec3 lossy_scale() const { return world().scale; }
    void set_position(const Vec3& world_position);
    void set_rotation(const Quat& world_rotation);
    void set_euler_angles(const Vec3& degrees) { set_rotation(quat_from_euler(degrees)); }

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }

    // Local-to-world matrix through every parent.
    const glm::mat4& local_to_world() const { return world().matrix; }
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

    // Changes whenever the world placement may have changed (this object's or a parent's local
    // values, or its parent). Read it before the placement it stands for.
    uint64_t version() const { return version_; }
    // Marks the world placement of this object and everything under it stale; the hierarchy
    // calls it when the object changes parent.
    void parent_changed() { mark_stale(); }

private:
    struct Placement {
        glm::mat4 matrix{1};
        Vec3 position{0, 0, 0};
        Quat rotation{1, 0, 0, 0};
        Vec3 scale{1, 1, 1};
    };
    const Placement& world() const {
        if (stale_) refresh();
        return world_;
    }
    void refresh() const;
    // A stale object's subtree is stale too, so marking stops where it finds one.
    void changed() {
        if (!stale_) mark_stale();
    }
    void mark_stale();

    GameObject* owner_;
    Vec3 local_position_{0, 0, 0};
    Quat local_rotation_{1, 0, 0, 0};
    Vec3 local_scale_{1, 1, 1};
    mutable Placement world_;
    mutable bool stale_ = true;
    uint64_t version_ = 0;
};

}  // namespace engine
