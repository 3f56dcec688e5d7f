#pragma once
// Ambient occlusion baked into the level: for every static box, how open the
// sky is at each of its 8 corners, written as its renderer's "occlusion" so
// the foot of a wall, the inside of a corner and the gap under a crate stack
// darken where the sky's light cannot reach. Boxes (and the collider boxes of
// static props) are what occludes.
#include "tools/levelgen/doc.h"

namespace levelgen {

// Fills "occlusion" on every static "builtin/box" renderer under `root` (an object as written).
void bake_occlusion(J& root);

}  // namespace levelgen
