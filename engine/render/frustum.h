#pragma once
// The six planes of a camera's view volume, for culling boxes before they are drawn.
#include <glm/glm.hpp>

#include "engine/render/mesh.h"

namespace engine {

class Frustum {
  public:
    // From a view-projection matrix with a -1..1 depth range.
    explicit Frustum(const glm::mat4& view_projection);
    bool intersects(const Bounds& box) const;
    bool intersects_sphere(const Vec3& center, float radius) const;

  private:
    Vec4 planes_[6];  // normal (inward) and distance
};

}  // namespace engine
