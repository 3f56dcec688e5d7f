/*
 * Computes world placements through the parent chain and turns world-space requests back into
 * local values. The setters write a local value and call changed(), which spreads staleness down
 * the subtree; the next read through world() then runs refresh(), which reads the parent first and
 * so refreshes stale ancestors on the way.
 */
#include "engine/core/transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"

namespace engine {

Transform* Transform::parent() const {
    GameObject* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

// Scale applies first, then rotation, then translation. With a parent at x=10 and scale 2, a local
// x of 3 gives world x 16.
void Transform::refresh() const {
    const glm::mat4 local = glm::translate(glm::mat4(1), local_position_) * glm::mat4_cast(local_rotation_) *
                            glm::scale(glm::mat4(1), local_scale_);
    if (const Transform* p = parent()) {
        const Placement& up = p->world();
        world_.matrix = up.matrix * local;
        world_.position = Vec3(up.matrix * glm::vec4(local_position_, 1));
        world_.rotation = glm::normalize(up.rotation * local_rotation_);
        world_.scale = up.scale * local_scale_;
    } else {
        world_.matrix = local;
        world_.position = local_position_;
        world_.rotation = local_rotation_;
        world_.scale = local_scale_;
    }
    stale_ = false;
}

// Children go through changed(), so the walk skips a subtree that is already stale.
void Transform::mark_stale() {
    stale_ = true;
    ++version_;
    for (const auto& child : owner_->children()) child->transform().changed();
}

void Transform::set_position(const Vec3& world_position) {
    Transform* p = parent();
    // Under an unrotated, unscaled parent at x=10, world x=12 is stored as local x=2.
    local_position_ = p ? p->inverse_transform_point(world_position) : world_position;
    changed();
}

void Transform::set_rotation(const Quat& world_rotation) {
    Transform* p = parent();
    local_rotation_ = glm::normalize(p ? glm::inverse(p->rotation()) * world_rotation : world_rotation);
    changed();
}

Vec3 Transform::transform_point(const Vec3& local_point) const {
    return Vec3(local_to_world() * glm::vec4(local_point, 1));
}

Vec3 Transform::inverse_transform_point(const Vec3& world_point) const {
    return Vec3(glm::inverse(local_to_world()) * glm::vec4(world_point, 1));
}

void Transform::look_at(const Vec3& target, const Vec3& world_up) {
    Vec3 direction = target - position();
    // A target at the object's own position gives no direction, so the rotation stays.
    if (glm::length(direction) < 1e-6f) return;
    set_rotation(look_rotation(direction, world_up));
}

void Transform::rotate(const Vec3& degrees, Space space) {
    Quat q = quat_from_euler(degrees);
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes; the World branch multiplies
        // on the left.
        set_local_rotation(local_rotation_ * q);
    } else {
        set_rotation(q * rotation());
    }
}

void Transform::rotate(const Vec3& axis, float degrees, Space space) {
    Quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    if (space == Space::Self) {
        set_local_rotation(local_rotation_ * q);
    } else {
        set_rotation(q * rotation());
    }
}

void Transform::translate(const Vec3& offset, Space space) {
    Vec3 world_offset = space == Space::Self ? rotation() * offset : offset;
    set_position(position() + world_offset);
}

}  // namespace engine
