#pragma once
// A collider made of triangles: the level's static geometry. Inside a rigid
// body, or when marked convex, it collides as the convex hull of its points.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/collider.h"

namespace engine {

class MeshCollider : public Collider {
  public:
    // Points in the object's own space and three indices per triangle. Bad
    // indices are reported (object, field) and leave the collider without a shape.
    void set_mesh(std::vector<Vec3> vertices, std::vector<int32_t> triangles);
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<int32_t>& triangles() const { return triangles_; }
    bool convex() const { return convex_; }
    void set_convex(bool convex);

    static void reflect(TypeBuilder<MeshCollider>& t);

  protected:
    ShapeParams shape_params() const override;
    std::unique_ptr<btCollisionShape> make_shape(const Vec3& scale, bool convex) const override;

  private:
    bool valid() const;

    std::vector<Vec3> vertices_;
    std::vector<int32_t> triangles_;
    bool convex_ = false;
    uint32_t revision_ = 0;
};

}  // namespace engine
