/*
 * Computes world placement from local values by recursing up the owner's parents; nothing is
 * cached, so a read costs one step per ancestor and a parent's change shows at once. World setters
 * convert into the parent's space and store local values, and the look, rotate and translate
 * helpers build on them.
 */
#include "engine/core/transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"

namespace engine {

Transform* Transform::parent() const {
    GameObject* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

glm::mat4 Transform::local_to_world() const {
    // Read right to left: a point is scaled, then rotated, then moved, all before the parent's
    // matrix applies.
    glm::mat4 local = glm::translate(glm::mat4(1), local_position_) * glm::mat4_cast(local_rotation_) *
                      glm::scale(glm::mat4(1), local_scale_);
    Transform* p = parent();
    return p ? p->local_to_world() * local : local;
}

Vec3 Transform::position() const {
    Transform* p = parent();
    return p ? p->transform_point(local_position_) : local_position_;
}

Quat Transform::rotation() const {
    Transform* p = parent();
    return p ? glm::normalize(p->rotation() * local_rotation_) : local_rotation_;
}

Vec3 Transform::lossy_scale() const {
    Transform* p = parent();
    return p ? p->lossy_scale() * local_scale_ : local_scale_;
}

void Transform::set_position(const Vec3& world_position) {
    Transform* p = parent();
    // Inverts the parent's matrix, so the ancestors need a non-zero scale on each axis.
    local_position_ = p ? p->inverse_transform_point(world_position) : world_position;
}

void Transform::set_rotation(const Quat& world_rotation) {
    Transform* p = parent();
    local_rotation_ = glm::normalize(p ? glm::inverse(p->rotation()) * world_rotation : world_rotation);
}

Vec3 Transform::transform_point(const Vec3& local_point) const {
    return Vec3(local_to_world() * glm::vec4(local_point, 1));
}

Vec3 Transform::inverse_transform_point(const Vec3& world_point) const {
    return Vec3(glm::inverse(local_to_world()) * glm::vec4(world_point, 1));
}

void Transform::look_at(const Vec3& target, const Vec3& world_up) {
    Vec3 direction = target - position();
    // A target at our own position gives no direction, so the rotation stays as it was.
    if (glm::length(direction) < 1e-6f) return;
    set_rotation(look_rotation(direction, world_up));
}

void Transform::rotate(const Vec3& degrees, Space space) {
    Quat q = quat_from_euler(degrees);
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes; the world case puts q on the
        // left of the world rotation instead.
        local_rotation_ = glm::normalize(local_rotation_ * q);
    } else {
        set_rotation(q * rotation());
    }
}

void Transform::rotate(const Vec3& axis, float degrees, Space space) {
    Quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    if (space == Space::Self) {
        local_rotation_ = glm::normalize(local_rotation_ * q);
    } else {
        set_rotation(q * rotation());
    }
}

void Transform::translate(const Vec3& offset, Space space) {
    Vec3 world_offset = space == Space::Self ? rotation() * offset : offset;
    set_position(position() + world_offset);
}

}  // namespace engine
