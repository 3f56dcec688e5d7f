#pragma once
// Marks an object's static geometry for the navigation mesh: a box or a
// triangle mesh in the object's own space. The mesh is rebuilt when a source
// is enabled or disabled; moving one afterwards does not move the mesh.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/nav/nav_geometry.h"

namespace engine {

enum class NavShape { Box, Mesh };
std::vector<std::pair<std::string, int64_t>> enum_members(NavShape);

class NavSource : public Component {
  public:
    NavShape shape = NavShape::Box;
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};
    std::vector<Vec3> vertices;    // Mesh: in the object's space
    std::vector<int32_t> indices;  // Mesh: three per triangle
    int32_t area = 0;              // 0..15; the area mask bit of the ground it makes
    bool walkable = true;          // false: blocks agents but is never walked on

    void on_enable() override;
    void on_disable() override;

    // Adds the source in world space; false with a logged error naming the object and field when it is wrong.
    bool append_to(NavGeometry& geometry) const;

    static void reflect(TypeBuilder<NavSource>& t);
};

}  // namespace engine
