/*
 * Turns a sprite's pixel rectangle into texture coordinates and builds sprites that cover a whole
 * texture.
 */
#include "engine/render/sprite.h"

namespace engine {

Vec4 Sprite::uv() const {
    if (!texture || texture->empty()) return {0, 0, 1, 1};
    const float w = static_cast<float>(texture->width), h = static_cast<float>(texture->height);
    return {rect.x / w, rect.y / h, (rect.x + rect.z) / w, (rect.y + rect.w) / h};
}

Sprite Sprite::whole(std::shared_ptr<const Texture> texture) {
    Sprite s;
    // Read before the move below empties `texture`; a null texture keeps the zero rectangle.
    if (texture) s.rect = {0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height)};
    s.texture = std::move(texture);
    return s;
}

}  // namespace engine
