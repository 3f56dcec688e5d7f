#pragma once
// How a surface looks: a colour, an optional texture and normal map, lit by
// the scene's lights or not, and how it blends. Shared by every renderer that
// uses it.
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/render/texture.h"

namespace engine {

enum class BlendMode { Opaque, Alpha, Additive };
std::vector<std::pair<std::string, int64_t>> enum_members(BlendMode);

struct Material {
    static constexpr const char* kAssetKind = "material";

    Color color{1, 1, 1, 1};
    std::shared_ptr<const Texture> texture;  // none: the colour alone
    std::string texture_path;
    Vec2 uv_scale{1, 1};
    // Bumps of the surface, tangent space (x along u, y along v); none: flat. A recipe's map is
    // made when a renderer first draws it with normal maps on.
    std::shared_ptr<const DeferredTexture> normal_map;
    std::string normal_map_path;
    float normal_strength = 1;
    // Metres the texture spans when projected from the world along the
    // surface's main axis (static level boxes of any size); 0: the mesh's own uvs.
    float world_uv = 0;
    // The sun's glint off the surface, 0 (matt: sand, cloth) to 1 (wet paint, oiled steel).
    float specular = 0.2f;
    bool lit = true;
    BlendMode blend = BlendMode::Opaque;
    bool double_sided = false;
    // A stand-in for a real shadow (a soft dark disc under a soldier): drawn only
    // where the sun's shadow map is not, so a caster never has two shadows.
    bool shadow_stand_in = false;
};

}  // namespace engine
