#pragma once
// A picture for the user interface and for billboards: a rectangle of a
// texture, with a pivot and, for pictures that stretch, a border that keeps
// its size (nine-slice).
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {

struct Sprite {
    static constexpr const char* kAssetKind = "sprite";

    std::shared_ptr<const Texture> texture;
    Vec4 rect{0, 0, 0, 0};  // x, y (from the top-left), width, height in texture pixels
    Vec2 pivot{0.5f, 0.5f};
    Vec4 border{0, 0, 0, 0};  // left, bottom, right, top in pixels

    Vec2 size() const { return {rect.z, rect.w}; }
    // Texture coordinates of the rectangle: (u0, v0) at the top-left, (u1, v1) at the bottom-right.
    Vec4 uv() const;

    // The whole of `texture` as a sprite.
    static Sprite whole(std::shared_ptr<const Texture> texture);
};

}  // namespace engine
