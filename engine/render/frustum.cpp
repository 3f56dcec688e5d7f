/*
 * Cuts six inward-facing planes out of a view-projection matrix and tests boxes and spheres
 * against them, rejecting a shape once it lies wholly behind one plane.
 */
#include "engine/render/frustum.h"

namespace engine {

Frustum::Frustum(const glm::mat4& m) {
    // glm indexes by column first, so a row has to be gathered across the columns.
    auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    // A point is inside when -w <= x <= w in clip space, so r3 + r0 gives the left plane.
    const Vec4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < 6; ++i) {
        // Unit normals make the plane equation a true distance, which the sphere test compares
        // with its radius.
        const float len = glm::length(Vec3(raw[i]));
        planes_[i] = len > 0 ? raw[i] / len : raw[i];
    }
}

bool Frustum::intersects(const Bounds& box) const {
    for (const Vec4& p : planes_) {
        // The corner furthest along the plane's inward normal.
        const Vec3 far_corner{p.x >= 0 ? box.max.x : box.min.x, p.y >= 0 ? box.max.y : box.min.y,
                              p.z >= 0 ? box.max.z : box.min.z};
        if (glm::dot(Vec3(p), far_corner) + p.w < 0) return false;
    }
    return true;
}

bool Frustum::intersects_sphere(const Vec3& center, float radius) const {
    for (const Vec4& p : planes_) {
        if (glm::dot(Vec3(p), center) + p.w < -radius) return false;
    }
    return true;
}

}  // namespace engine
