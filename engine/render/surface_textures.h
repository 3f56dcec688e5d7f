#pragma once
// Generated surfaces for the world's materials: a tiling height field per kind
// of surface, the colour picture made from it and its normal map. Colours are
// meant to be tinted: `a` is the clean surface, `b` its worn or dirty parts.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/render/texture.h"

namespace engine::procedural {

enum class Surface { Concrete, Corrugated, Sand, Planks, Canvas, Sandbag, PaintedSteel };

// The names content files use, in enum order.
inline constexpr std::string_view kSurfaceNames[] = {"concrete", "corrugated", "sand",         "planks",
                                                     "canvas",   "sandbag",    "painted_steel"};

// Heights from 0 to 1, `size` x `size`, tiling without a seam; the same for the same seed.
std::vector<float> surface_height(Surface surface, int size, uint32_t seed);
// The colour picture: `a` where the surface is clean and high, `b` in its grooves and stains.
Texture surface_color(Surface surface, int size, Color a, Color b, uint32_t seed);
// Soft tiling noise in every channel, for the sky's clouds.
Texture cloud_noise(int size, uint32_t seed);
// A tangent-space normal map of `height` (x along u, y along v, z out of the surface);
// `strength` scales the slopes.
Texture normal_map(const std::vector<float>& height, int size, float strength);

}  // namespace engine::procedural
