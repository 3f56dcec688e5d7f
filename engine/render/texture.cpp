/*
 * Builds RGBA pictures from formulas or image files, shrinks them and writes them out as PNG. The
 * pattern and shape makers compute a float colour for each pixel and store it through
 * Texture::set, which clamps and rounds to bytes. Shapes get smooth edges by turning a distance in
 * pixels into alpha, while noise and brick shades come from a seedable integer hash, so equal
 * arguments give equal pictures. DeferredTexture wraps such a recipe and runs it under a lock on
 * first use.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <cmath>

#include "engine/content/asset.h"
#include "engine/content/json_file.h"
#include "engine/render/render_error.h"

#include <stb_image.h>
#include <stb_image_write.h>

namespace engine {

namespace {

// Clamping comes first, since a value above 1 would otherwise wrap in the cast to a byte. Rounds
// to nearest: 0.5 becomes 127.5, stored as 128.
uint8_t to_byte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Needs e0 and e1 to differ, because their difference is the divisor. The slope is zero at both
// ends; a quarter of the way gives 0.0625 * 2.5 = 0.156.
float smoothstep(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Coverage of a shape given its signed distance in pixels (negative inside).
float coverage(float distance) {
    // A ramp one pixel wide, centred on the edge: -0.5 gives 1, 0 gives 0.5 and 0.5 gives 0.
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

}  // namespace

Texture::Texture(int w, int h, Color fill) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) set(x, y, fill);
}

// The caller keeps x and y inside the picture. The size_t cast makes the whole offset calculation
// run in the wider type.
void Texture::set(int x, int y, Color c) {
    uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    p[0] = to_byte(c.r), p[1] = to_byte(c.g), p[2] = to_byte(c.b), p[3] = to_byte(c.a);
}

Color Texture::get(int x, int y) const {
    const uint8_t* p = at(x, y);
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// The lock is held while the recipe runs, so other threads wait for the finished picture instead
// of making a second one. A recipe must not call get() or made() on its own object, as the mutex
// is not recursive. The returned reference stays valid after unlocking because texture_ is not
// assigned again once made_ is set.
const std::shared_ptr<const Texture>& DeferredTexture::get() const {
    std::lock_guard lock(mutex_);
    if (!made_) {
        // If the recipe throws, made_ is still false and make_ is still set, so the next call
        // tries again.
        texture_ = std::make_shared<const Texture>(make_());
        make_ = nullptr;  // the recipe's captures are not needed again
        made_ = true;
    }
    return texture_;
}

// Shares the lock with get(), so it waits while the picture is being made.
bool DeferredTexture::made() const {
    std::lock_guard lock(mutex_);
    return made_;
}

Texture half_size(const Texture& t) {
    Texture half;
    half.width = std::max(1, t.width / 2);
    half.height = std::max(1, t.height / 2);
    half.repeat = t.repeat;
    half.smooth = t.smooth;
    half.pixels.resize(static_cast<size_t>(half.width) * half.height * 4);
    for (int y = 0; y < half.height; ++y) {
        // The clamp matters for a side of one, where the same row is read twice. With a height of
        // 5, the two output rows read rows 0 to 3.
        const int y0 = std::min(2 * y, t.height - 1), y1 = std::min(2 * y + 1, t.height - 1);
        for (int x = 0; x < half.width; ++x) {
            const int x0 = std::min(2 * x, t.width - 1), x1 = std::min(2 * x + 1, t.width - 1);
            const uint8_t *a = t.at(x0, y0), *b = t.at(x1, y0), *c = t.at(x0, y1), *d = t.at(x1, y1);
            uint8_t* out = &half.pixels[(static_cast<size_t>(y) * half.width + x) * 4];
            // The sum is done in int, so four bytes cannot overflow; adding 2 rounds to nearest,
            // so 0, 0, 1, 1 gives 1 rather than 0.
            for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>((a[i] + b[i] + c[i] + d[i] + 2) / 4);
        }
    }
    return half;
}

namespace procedural {

// All arithmetic is unsigned, so overflow wraps and negative coordinates are well defined. The
// shifts carry high bits down into the low ones, which the callers mask out and use.
uint32_t hash2(int x, int y, uint32_t seed) {
    uint32_t h =
        seed * 0x9E3779B9u ^ static_cast<uint32_t>(x) * 0x85EBCA6Bu ^ static_cast<uint32_t>(y) * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

Texture solid(Color c, int size) {
    return Texture(size, size, c);
}

Texture checker(int size, int cells, Color a, Color b) {
    Texture t(size, size);
    cells = std::max(cells, 1);
    // Multiplying before dividing spreads the cells over the size: with size 8 and 2 cells, x 0 to
    // 3 is cell 0 and 4 to 7 is cell 1. An even `cells` keeps the alternation across the wrap.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) t.set(x, y, ((x * cells / size + y * cells / size) % 2) ? b : a);
    t.repeat = true;
    t.smooth = false;
    return t;
}

Texture stripes(int size, int count, Color a, Color b) {
    Texture t(size, size);
    count = std::max(count, 1);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) t.set(x, y, ((y * count / size) % 2) ? b : a);
    t.repeat = true;
    return t;
}

Texture noise(int size, float scale, Color a, Color b, uint32_t seed) {
    Texture t(size, size);
    scale = std::max(scale, 1.0f);
    // The scale is cut to a whole number of cells, as wrapping needs: 4.7 gives 4.
    const int cells = std::max(1, static_cast<int>(scale));
    auto lattice = [&](int x, int y) {
        // Wrapping the lattice makes the picture tile without a seam.
        return static_cast<float>(hash2(((x % cells) + cells) % cells, ((y % cells) + cells) % cells, seed) &
                                  0xFFFF) /
               65535.0f;
    };
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Position in lattice cells: with size 64 and 4 cells, x = 24 is 1.5, halfway through
            // cell 1. The smoothed weights flatten the slope at lattice points, which hides the
            // grid's creases.
            float fx = static_cast<float>(x) * cells / size, fy = static_cast<float>(y) * cells / size;
            int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
            float tx = smoothstep(0, 1, fx - ix), ty = smoothstep(0, 1, fy - iy);
            float top = lattice(ix, iy) + (lattice(ix + 1, iy) - lattice(ix, iy)) * tx;
            float bottom = lattice(ix, iy + 1) + (lattice(ix + 1, iy + 1) - lattice(ix, iy + 1)) * tx;
            t.set(x, y, mix(a, b, top + (bottom - top) * ty));
        }
    }
    t.repeat = true;
    return t;
}

Texture bricks(int size, int rows, Color brick, Color mortar) {
    Texture t(size, size);
    rows = std::max(rows, 1);
    // With size 64 and 4 rows, a row is 16 pixels high, a brick 32 wide and the mortar 2 thick.
    // The minimums keep the divisors below above zero.
    const int row_h = std::max(size / rows, 2);
    const int brick_w = row_h * 2;
    const int line = std::max(row_h / 8, 1);
    for (int y = 0; y < size; ++y) {
        const int row = y / row_h;
        const int offset = (row % 2) ? brick_w / 2 : 0;
        for (int x = 0; x < size; ++x) {
            bool is_mortar = (y % row_h) < line || ((x + offset) % brick_w) < line;
            // The hash takes the brick's index and row, not the pixel, so a brick has one shade
            // throughout, between 0.9 and 1.
            float shade =
                0.9f + 0.1f * static_cast<float>(hash2((x + offset) / brick_w, row, 7) & 0xFF) / 255.0f;
            Color c = is_mortar ? mortar : Color{brick.r * shade, brick.g * shade, brick.b * shade, brick.a};
            t.set(x, y, c);
        }
    }
    t.repeat = true;
    return t;
}

Texture gradient(int size, Color top, Color bottom) {
    Texture t(size, size);
    // Dividing by size - 1 makes the last row exactly `bottom`; a single-pixel picture takes `top`
    // instead of dividing by zero.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            t.set(x, y, mix(top, bottom, size > 1 ? static_cast<float>(y) / (size - 1) : 0));
    return t;
}

Texture soft_dot(int size) {
    Texture t(size, size);
    const float r = size * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Distances run from the pixel's centre, hence the 0.5, and are scaled so that 1 is
            // the picture's edge. Squaring the alpha below makes the fall-off steeper near the
            // middle and softer outside.
            float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
            float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            t.set(x, y, {1, 1, 1, a * a});
        }
    }
    return t;
}

Texture circle(int size, Color c) {
    Texture t(size, size);
    const float r = size * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The radius is half a pixel short so the soft edge fits: at size 16 the disc's radius
            // is 7.5 and alpha reaches zero at 8.
            float d = std::hypot(x + 0.5f - r, y + 0.5f - r) - (r - 0.5f);
            t.set(x, y, {c.r, c.g, c.b, c.a * coverage(d)});
        }
    }
    return t;
}

Texture ring(int size, float thickness, Color c) {
    Texture t(size, size);
    const float r = size * 0.5f - 0.5f;
    const float inner = r * (1.0f - std::clamp(thickness, 0.0f, 1.0f));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(x + 0.5f - size * 0.5f, y + 0.5f - size * 0.5f);
            // A pixel counts only as far as it is inside the outer edge and outside the inner one.
            // With size 17 and thickness 0.25 these lie at 8 and 6.
            float a = std::min(coverage(d - r), coverage(inner - d));
            t.set(x, y, {c.r, c.g, c.b, c.a * a});
        }
    }
    return t;
}

Texture rounded_rect(int size, int radius, Color c) {
    Texture t(size, size);
    const float half = size * 0.5f;
    const float rad = std::clamp(static_cast<float>(radius), 0.0f, half);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Signed distance to a rounded box.
            float qx = std::abs(x + 0.5f - half) - (half - rad),
                  qy = std::abs(y + 0.5f - half) - (half - rad);
            // qx and qy measure from an inner box shrunk by the corner radius. With size 16 and
            // radius 4, the corner pixel has 3.5 for both, so d = 4.95 - 4 = 0.95 and it is clear;
            // a pixel midway along a side gets 3.5 - 4 = -0.5 and is solid.
            float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
            float d = outside + std::min(std::max(qx, qy), 0.0f) - rad;
            t.set(x, y, {c.r, c.g, c.b, c.a * coverage(d)});
        }
    }
    return t;
}

}  // namespace procedural

Texture load_image(const std::filesystem::path& file) {
    int w = 0, h = 0, channels = 0;
    const std::string bytes = read_asset_bytes(file, file.string());
    // The final 4 asks for RGBA whatever the file holds, so the copy below can count on four bytes
    // a pixel.
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                                          &w, &h, &channels, 4);
    if (!data) {
        throw AssetError(file.string() + ": cannot read the picture (" +
                         (stbi_failure_reason() ? stbi_failure_reason() : "unknown") + ")");
    }
    Texture t;
    t.width = w;
    t.height = h;
    t.pixels.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return t;
}

void save_png(const Texture& image, const std::filesystem::path& file) {
    if (image.empty()) throw RenderError(file.string() + ": nothing to save, the picture is empty");
    // The last argument is the row stride: rows are packed with no padding.
    if (!stbi_write_png(file.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4)) {
        throw RenderError(file.string() + ": cannot write the PNG file");
    }
}

}  // namespace engine
