/*
 * Draws one quad over the element's rectangle in drawn_color(), its texture coordinates cut from
 * the uv_rect window.
 */
#include "engine/ui/raw_image.h"

#include "engine/render/sprite_batch.h"

namespace engine {

void RawImage::populate(SpriteBatch& batch, const UiPlacement& placement) const {
    batch.set_texture(texture ? texture.ptr : nullptr);
    Vec2 corners[4];
    quad_corners(placement, placement.min, placement.max, corners);
    const float u0 = uv_rect.x, v0 = uv_rect.y, u1 = uv_rect.x + uv_rect.z, v1 = uv_rect.y + uv_rect.w;
    // v1 is the window's lower edge; uv_rect (0.5, 0, 0.5, 1) shows the texture's right half.
    const Vec2 uvs[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
    batch.add_quad(corners, uvs, drawn_color());
}

void RawImage::reflect(TypeBuilder<RawImage>& t) {
    t.base<Graphic>().field("texture", &RawImage::texture).field("uv_rect", &RawImage::uv_rect);
}

}  // namespace engine
