#pragma once
// Math types of the runtime. +Z is forward, +Y up, +X right; euler angles are
// degrees applied Z first, then X, then Y (yaw outermost), so a yaw-only
// rotation never tilts the horizon.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kRight{1, 0, 0};

Quat quat_from_euler(const Vec3& degrees);
// An axis-aligned box.
struct Bounds {
    Vec3 min{0, 0, 0};
    Vec3 max{0, 0, 0};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 extents() const { return (max - min) * 0.5f; }
    // The box around this box placed by `transform`.
    Bounds transformed(const glm::mat4& transform) const;
    void include(const Vec3& p);
    void include(const Bounds& b);
};

// Euler angles of a rotation, each in [0, 360).
Vec3 euler_from_quat(const Quat& q);
// The rotation whose forward axis points along `direction` with `up` as close to up as it can be.
Quat look_rotation(const Vec3& direction, const Vec3& up = kUp);

}  // namespace engine
