#pragma once
// Conversions between our math types and Bullet's. Internal to the physics module.
#include <LinearMath/btTransform.h>

#include "engine/core/math.h"

namespace engine::physics_detail {

inline btVector3 to_bt(const Vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vec3 to_vec(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}
inline btQuaternion to_bt(const Quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quat to_quat(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform to_bt(const Vec3& position, const Quat& rotation) {
    return btTransform(to_bt(rotation), to_bt(position));
}

}  // namespace engine::physics_detail
