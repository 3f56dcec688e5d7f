#include "engine/core/math.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace engine {
namespace {

float wrap_degrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0) wrapped += 360.0f;
    // fmod can land exactly on 360 after the addition for tiny negatives.
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

}  // namespace

Quat quat_from_euler(const Vec3& degrees) {
    Vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, kUp) * glm::angleAxis(r.x, kRight) * glm::angleAxis(r.z, kForward);
}

Vec3 euler_from_quat(const Quat& q) {
    // Rotation matrix M = Ry * Rx * Rz; glm is column-major, so m[col][row].
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    float sin_x = -m[2][1];
    sin_x = glm::clamp(sin_x, -1.0f, 1.0f);
    float x = std::asin(sin_x);
    float y, z;
    if (std::abs(sin_x) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: yaw and roll turn about the same axis; put it all in yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {wrap_degrees(glm::degrees(x)), wrap_degrees(glm::degrees(y)), wrap_degrees(glm::degrees(z))};
}

Bounds Bounds::transformed(const glm::mat4& m) const {
    // Arvo's method: the new box from the matrix columns, no corner loop.
    Vec3 c = Vec3(m * Vec4(center(), 1.0f));
    Vec3 e = extents();
    Vec3 r{0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) r[i] += std::abs(m[j][i]) * e[j];
    }
    return {c - r, c + r};
}

void Bounds::include(const Vec3& p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
}

void Bounds::include(const Bounds& b) {
    min = glm::min(min, b.min);
    max = glm::max(max, b.max);
}

Quat look_rotation(const Vec3& direction, const Vec3& up) {
    float length = glm::length(direction);
    if (length < 1e-6f) return Quat(1, 0, 0, 0);
    Vec3 forward = direction / length;
    Vec3 right = glm::cross(up, forward);
    if (glm::length(right) < 1e-6f) {
        // Up and forward are parallel: any right axis will do, pick a stable one.
        right = glm::cross(std::abs(forward.y) < 0.9f ? kUp : kForward, forward);
    }
    right = glm::normalize(right);
    Vec3 true_up = glm::cross(forward, right);
    glm::mat3 m(right, true_up, forward);
    return glm::normalize(glm::quat_cast(m));
}

}  // namespace engine
