#pragma once
// A texture (not a sprite) stretched over the element's rectangle, with a
// window into it in texture coordinates: overlays, minimaps, video frames.
#include "engine/content/asset.h"
#include "engine/render/texture.h"
#include "engine/ui/graphic.h"

namespace engine {

class RawImage : public Graphic {
  public:
    Asset<Texture> texture;    // none: plain colour
    Vec4 uv_rect{0, 0, 1, 1};  // x, y, width, height; y from the top of the texture

    void populate(SpriteBatch& batch, const UiPlacement& placement) const override;
    static void reflect(TypeBuilder<RawImage>& t);
};

}  // namespace engine
