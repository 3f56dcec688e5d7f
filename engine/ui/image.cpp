/*
 * Builds the geometry of an image: whole, cut into nine stretched cells, or partly filled along an
 * axis or around the centre. populate works in the rectangle's own coordinates, and placement
 * turns the points into screen positions last. One UvMap spans the whole rectangle, so a partial
 * fill uncovers the picture instead of squeezing it.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/sprite_batch.h"
#include "engine/ui/rect_transform.h"

namespace engine {

std::vector<std::pair<std::string, int64_t>> enum_members(ImageType) {
    return {{"Simple", 0}, {"Sliced", 1}, {"Filled", 2}};
}
std::vector<std::pair<std::string, int64_t>> enum_members(FillMethod) {
    return {{"Horizontal", 0}, {"Vertical", 1}, {"Radial360", 2}};
}

namespace {

// Linear map of a point of the rectangle [min, max] to texture coordinates (v runs down).
struct UvMap {
    Vec2 min, max;
    Vec4 uv;  // u0, v0 (top), u1, v1 (bottom)
    Vec2 operator()(const Vec2& p) const {
        const Vec2 size = max - min;
        // A rectangle without width or height maps to its left or bottom edge instead of dividing
        // by zero.
        const float tx = size.x != 0 ? (p.x - min.x) / size.x : 0;
        const float ty = size.y != 0 ? (p.y - min.y) / size.y : 0;
        // The bottom edge takes uv.w and the top uv.y, because y runs up while v runs down.
        return {uv.x + (uv.z - uv.x) * tx, uv.w + (uv.y - uv.w) * ty};
    }
};

void add_rect(SpriteBatch& batch, const UiPlacement& p, const Vec2& min, const Vec2& max, const UvMap& map,
              const Color& color) {
    // Drops empty pieces, such as the cells of a border that is 0 wide.
    if (max.x <= min.x || max.y <= min.y) return;
    Vec2 corners[4];
    quad_corners(p, min, max, corners);
    const Vec2 uvs[4] = {map(min), map({max.x, min.y}), map(max), map({min.x, max.y})};
    batch.add_quad(corners, uvs, color);
}

// The point where a ray from the centre of the square [-1, 1]^2 at `angle` leaves it.
Vec2 square_edge(float angle) {
    const Vec2 d{std::cos(angle), std::sin(angle)};
    // Dividing by the larger component stretches the unit vector to the edge: 45 degrees gives (1,
    // 1), 0 degrees gives (1, 0). That component is at least about 0.7, so the division is sound.
    const float t = 1.0f / std::max(std::abs(d.x), std::abs(d.y));
    return d * t;
}

}  // namespace

void Image::set_native_size() {
    if (!sprite) return;
    if (auto* rect = game_object().get_component<RectTransform>()) rect->size_delta = sprite->size();
}

void Image::populate(SpriteBatch& batch, const UiPlacement& placement) const {
    const Color c = drawn_color();
    batch.set_texture(sprite ? sprite->texture : nullptr);
    const Vec4 uv = sprite ? sprite->uv() : Vec4{0, 0, 1, 1};
    Vec2 min = placement.min, max = placement.max;

    if (preserve_aspect && sprite && sprite->rect.z > 0 && sprite->rect.w > 0) {
        // Shrink the rectangle to the sprite's proportions, centred.
        const float aspect = sprite->rect.z / sprite->rect.w;
        const Vec2 size = max - min;
        Vec2 fit = size;
        // A 200 x 100 sprite has aspect 2; in a 300 x 100 rectangle the ratio 3 is larger, so the
        // width shrinks to 200, leaving 50 free on each side. The small floor guards against a
        // height of 0.
        if (size.x / std::max(size.y, 1e-6f) > aspect) {
            fit.x = size.y * aspect;
        } else {
            fit.y = size.x / aspect;
        }
        const Vec2 centre = (min + max) * 0.5f;
        min = centre - fit * 0.5f;
        max = centre + fit * 0.5f;
    }
    const UvMap map{min, max, uv};

    if (type == ImageType::Sliced && sprite && sprite->texture) {
        // Corners keep the border's size; edges stretch one way, the middle both.
        const Vec4 b = sprite->border;  // left, bottom, right, top in pixels = canvas units
        const Vec2 size = max - min;
        // Borders wider than the rectangle are scaled down to fit: 30 + 30 in a width of 40 gives
        // 2/3, so each side takes 20 and the middle vanishes. Height is handled on its own.
        const float sx = (b.x + b.z) > size.x && (b.x + b.z) > 0 ? size.x / (b.x + b.z) : 1.0f;
        const float sy = (b.y + b.w) > size.y && (b.y + b.w) > 0 ? size.y / (b.y + b.w) : 1.0f;
        const float xs[4] = {min.x, min.x + b.x * sx, max.x - b.z * sx, max.x};
        const float ys[4] = {min.y, min.y + b.y * sy, max.y - b.w * sy, max.y};
        const float tw = static_cast<float>(sprite->texture->width),
                    th = static_cast<float>(sprite->texture->height);
        // The texture cuts use the unscaled border, so a squeezed corner still shows its whole
        // picture. A border of 32 in a texture 128 wide moves u by 0.25.
        const float us[4] = {uv.x, uv.x + b.x / tw, uv.z - b.z / tw, uv.z};
        const float vs[4] = {uv.w, uv.w - b.y / th, uv.y + b.w / th, uv.y};
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) {
                // Row j counts upward, so vs[j + 1] is the cell's top and goes first in its uv.
                const UvMap cell{
                    {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j + 1], us[i + 1], vs[j]}};
                add_rect(batch, placement, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, cell, c);
            }
        }
        return;
    }

    // A sliced image without a sprite or texture also ends up here, drawn as one plain rectangle.
    if (type != ImageType::Filled) {
        add_rect(batch, placement, min, max, map, c);
        return;
    }

    const float amount = std::clamp(fill_amount, 0.0f, 1.0f);
    if (amount <= 0) return;
    if (fill_method == FillMethod::Horizontal) {
        // For a width of 200 and an amount of 0.25 this is 50. Origin 1 fills from the right;
        // other values fill from the left.
        const float w = (max.x - min.x) * amount;
        if (fill_origin == 1) {
            add_rect(batch, placement, {max.x - w, min.y}, max, map, c);
        } else {
            add_rect(batch, placement, min, {min.x + w, max.y}, map, c);
        }
        return;
    }
    if (fill_method == FillMethod::Vertical) {
        // Origin 1 fills from the top, other values from the bottom.
        const float h = (max.y - min.y) * amount;
        if (fill_origin == 1) {
            add_rect(batch, placement, {min.x, max.y - h}, max, map, c);
        } else {
            add_rect(batch, placement, min, {max.x, min.y + h}, map, c);
        }
        return;
    }

    // Radial: a sector swept from the origin's edge, in the square the rectangle is
    // stretched from, so that a quarter of the amount always reaches a corner pair.
    constexpr float kPi = 3.14159265f;
    // Origins 0 to 3 start at the middle of the bottom, right, top and left edge; values outside
    // are clamped.
    const float start_angles[4] = {-kPi / 2, 0, kPi / 2, kPi};
    const float start = start_angles[std::clamp(fill_origin, 0, 3)];
    const float sweep = amount * 2 * kPi * (fill_clockwise ? -1.0f : 1.0f);
    const Vec2 centre = (min + max) * 0.5f, half = (max - min) * 0.5f;
    auto to_rect = [&](const Vec2& q) { return centre + q * half; };
    // The outline starts at the centre, then follows the edge from the start point to the end of
    // the sweep.
    std::vector<Vec2> points{centre, to_rect(square_edge(start))};
    // The square's corners sit at 45 degrees plus quarter turns: those strictly inside the sweep, in order.
    std::vector<float> corner_rel;
    // Enough quarter turns to find every corner within a full turn from any start, in either
    // direction.
    for (int k = -8; k <= 8; ++k) {
        const float corner = kPi / 4 + k * kPi / 2;
        // Measured along the sweep, so it is positive whichever way the fill turns. From the top,
        // clockwise, with amount 0.25, the corner at 45 degrees lies 45 degrees along a sweep of
        // 90 and is added: centre, top middle, top right, right middle.
        const float rel = (corner - start) * (fill_clockwise ? -1.0f : 1.0f);
        // The margins leave out a corner that coincides with the end of the sweep, which is added
        // as a point of its own below.
        if (rel > 1e-5f && rel < std::abs(sweep) - 1e-5f) corner_rel.push_back(rel);
    }
    // A clockwise fill finds the corners in reverse, and the outline needs them in sweep order.
    std::sort(corner_rel.begin(), corner_rel.end());
    const float dir = fill_clockwise ? -1.0f : 1.0f;
    for (float rel : corner_rel) points.push_back(to_rect(square_edge(start + dir * rel)));
    points.push_back(to_rect(square_edge(start + sweep)));
    std::vector<Vec2> screen, uvs;
    for (const Vec2& p : points) {
        screen.push_back(placement.screen_point(p));
        uvs.push_back(map(p));
    }
    batch.add_polygon(screen, uvs, c);
}

void Image::reflect(TypeBuilder<Image>& t) {
    t.base<Graphic>()
        .field("sprite", &Image::sprite)
        .field("type", &Image::type)
        .field("fill_method", &Image::fill_method)
        .field("fill_origin", &Image::fill_origin)
        .field("fill_amount", &Image::fill_amount)
        .field("fill_clockwise", &Image::fill_clockwise)
        .field("preserve_aspect", &Image::preserve_aspect);
}

}  // namespace engine
