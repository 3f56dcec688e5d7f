#pragma once
// The shapes low-poly art is built from, centred on the origin and one unit
// across: a box 1 x 1 x 1, a sphere of diameter 1, a cylinder and a cone of
// diameter 1 and height 1 (the cone's tip up), a capsule of diameter 1 and
// height 2, and a plane 1 x 1 on XZ facing up. In content they are the meshes
// "builtin/box", "builtin/sphere", "builtin/cylinder", "builtin/capsule",
// "builtin/cone" and "builtin/plane".
#include <optional>
#include <string_view>

#include "engine/render/mesh.h"

namespace engine::primitives {

Mesh box();
// A box of `size` whose twelve edges are cut at 45 degrees `bevel` deep (sizes in
// the mesh's own units, so a long thin part keeps even edges); the cut faces catch
// the light and make small parts read at a glance.
Mesh bevelled_box(const Vec3& size, float bevel);
Mesh sphere(int segments = 16, int rings = 10);
Mesh cylinder(int segments = 16);
Mesh capsule(int segments = 16, int cap_rings = 4);
Mesh cone(int segments = 16);
Mesh plane();

// The primitive called `name` ("box", "sphere", ...), or nothing.
std::optional<Mesh> by_name(std::string_view name);

}  // namespace engine::primitives
