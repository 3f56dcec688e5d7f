#pragma once
// How a surface looks: a colour, an optional texture, lit by the scene's
// lights or not, and how it blends. Shared by every renderer that uses it.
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
    bool lit = true;
    BlendMode blend = BlendMode::Opaque;
    bool double_sided = false;
};

}  // namespace engine
