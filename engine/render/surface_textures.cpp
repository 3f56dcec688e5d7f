#include "engine/render/surface_textures.h"

#include <algorithm>
#include <cmath>
#include <system_error>
#include <thread>
#include <vector>

namespace engine::procedural {

namespace {

constexpr float kTau = 6.28318530718f;

// Maps the low 16 bits of a hash to 0..1, both ends included.
float unit(uint32_t h) {
    return static_cast<float>(h & 0xFFFF) / 65535.0f;
}

// Value noise over a lattice of `cx` x `cy` cells per tile at (u, v) in 0..1; it wraps, so it tiles.
float lattice_noise(float u, float v, int cx, int cy, uint32_t seed) {
    const float fx = u * cx, fy = v * cy;
    const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    // The four corners' lattice points, wrapped once each way.
    auto wrap = [](int i, int n) {
        const int w = i % n;
        return w < 0 ? w + n : w;
    };
    const int x0 = wrap(ix, cx), y0 = wrap(iy, cy);
    const int x1 = x0 + 1 == cx ? 0 : x0 + 1, y1 = y0 + 1 == cy ? 0 : y0 + 1;
    const float c00 = unit(hash2(x0, y0, seed)), c10 = unit(hash2(x1, y0, seed));
    const float c01 = unit(hash2(x0, y1, seed)), c11 = unit(hash2(x1, y1, seed));
    float tx = fx - ix, ty = fy - iy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const float top = c00 + (c10 - c00) * tx;
    const float bottom = c01 + (c11 - c01) * tx;
    return top + (bottom - top) * ty;
}

// Octaves of noise, each twice as fine and half as strong; 0..1.
float fbm(float u, float v, int cx, int cy, int octaves, uint32_t seed) {
    float sum = 0, weight = 0, amplitude = 1;
    for (int o = 0; o < octaves; ++o) {
        // Doubling keeps a whole number of cells per tile, so the finer octaves wrap too. The seed
        // offset gives them their own lattice values, otherwise the octaves would repeat one
        // another's pattern.
        sum += lattice_noise(u, v, cx << o, cy << o, seed + static_cast<uint32_t>(o) * 101u) * amplitude;
        weight += amplitude;
        amplitude *= 0.5f;
    }
    // Three octaves weigh 1 + 0.5 + 0.25 = 1.75; dividing by that brings the sum back to 0..1.
    return sum / weight;
}

// Rises from 0 at e0 to 1 at e1 and stays flat outside; e0 and e1 must differ because their
// difference is the divisor.
float smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Distance (0..0.5) of x to the nearest multiple of 1/count, in units of one band.
float to_line(float x, int count) {
    // With x = 0.3 and a count of 2, f is 0.6 and the nearest line is 0.4 of a band away.
    const float f = x * count - std::floor(x * count);
    return std::min(f, 1 - f);
}

// One surface at (u, v): its height and how worn or dirty it is there (0 clean, 1 dirty).
struct Sample {
    float height;
    float wear;
};

// The sums may leave 0..1, for instance where a pit falls on a joint, so callers clamp both
// values. Wave counts are whole numbers per tile so that the waves meet at the edges.
Sample sample(Surface s, float u, float v, uint32_t seed) {
    switch (s) {
        case Surface::Concrete: {
            const float base = fbm(u, v, 4, 4, 5, seed);
            // The comparison yields 0 or 1, marking roughly six cells in a thousand. The grid is
            // fixed at 512 cells per tile, so pits keep their size relative to the tile at other
            // picture sizes.
            const float pits = unit(hash2(static_cast<int>(u * 512), static_cast<int>(v * 512), seed + 7)) > 0.994f;
            // Formwork joints: one across and one down each tile.
            const float joint = 1 - smooth(0.0f, 0.012f, std::min(to_line(u, 1), to_line(v, 1)));
            const float stain = smooth(0.55f, 0.8f, fbm(u, v, 2, 3, 3, seed + 3));
            return {0.55f + 0.4f * base - 0.35f * pits - 0.4f * joint, 0.25f * base + 0.6f * stain + pits + joint};
        }
        case Surface::Corrugated: {
            const float rib = 0.5f + 0.5f * std::sin(kTau * 8 * u);
            const float dents = fbm(u, v, 3, 3, 3, seed);
            // Rust runs down from the top in streaks.
            const float streak = smooth(0.55f, 0.85f, fbm(u, v, 16, 2, 2, seed + 5)) * (0.4f + 0.6f * (1 - v));
            return {0.8f * rib + 0.2f * dents, streak + 0.2f * (1 - rib)};
        }
        case Surface::Sand: {
            const float grain = fbm(u, v, 8, 8, 4, seed);
            const float ripple = 0.5f + 0.5f * std::sin(kTau * (6 * v + 1.5f * fbm(u, v, 2, 2, 2, seed + 9)));
            return {0.35f * ripple + 0.65f * grain, 0.25f * (1 - ripple) + 0.75f * grain};
        }
        case Surface::Planks: {
            constexpr int kPlanks = 4;
            // The limit matters at v = 1, which would otherwise select a fifth plank.
            const int plank = std::min(static_cast<int>(v * kPlanks), kPlanks - 1);
            const float gap = 1 - smooth(0.0f, 0.04f, to_line(v, kPlanks));
            // Two cells along u against 32 along v stretch the noise into long fibres, and the
            // shift per plank keeps neighbouring boards from sharing one grain.
            const float grain = fbm(u + 0.37f * plank, v, 2, 32, 3, seed);
            const float shade = unit(hash2(plank, 0, seed + 11));
            // A butt joint somewhere along each plank.
            const float joint = 1 - smooth(0.0f, 0.006f, std::abs(u - unit(hash2(plank, 1, seed))));
            return {0.85f - 0.8f * gap - 0.3f * joint + 0.15f * grain, 0.5f * grain + 0.35f * shade + gap + joint};
        }
        case Surface::Canvas: {
            const float weave = 0.5f + 0.25f * (std::sin(kTau * 48 * u) * std::sin(kTau * 48 * v) +
                                                std::sin(kTau * 48 * (u + v)));
            const float stain = smooth(0.5f, 0.9f, fbm(u, v, 3, 3, 4, seed));
            return {0.3f * weave + 0.7f * fbm(u, v, 4, 4, 2, seed + 1), 0.6f * stain + 0.2f * (1 - weave)};
        }
        case Surface::Sandbag: {
            const float weave = 0.5f + 0.5f * std::sin(kTau * 32 * u) * std::sin(kTau * 32 * v);
            const float folds = fbm(u, v, 3, 5, 3, seed);
            return {0.3f * weave + 0.7f * folds, 0.5f * (1 - folds) + 0.3f * smooth(0.6f, 0.9f, fbm(u, v, 2, 2, 3, seed + 2))};
        }
        case Surface::PaintedSteel: {
            const float seam = 1 - smooth(0.0f, 0.01f, std::min(to_line(u, 2), to_line(v, 2)));
            // Rivets along the seams.
            const float ru = to_line(u, 16), rv = to_line(v, 2), ru2 = to_line(u, 2), rv2 = to_line(v, 16);
            // Multiplying the coarse distance by 8 (16 / 2) puts both distances in the same units,
            // so the rivets come out round, with a radius of 0.12 / 16 of a tile.
            const float rivet = std::max(1 - smooth(0.0f, 0.12f, std::hypot(ru, rv * 8)),
                                         1 - smooth(0.0f, 0.12f, std::hypot(ru2 * 8, rv2)));
            const float chips = smooth(0.72f, 0.78f, fbm(u, v, 6, 6, 4, seed));
            // Cells are 1/64 wide and 1/1024 high, so a mark is a thin line sixteen times as long
            // as it is thick.
            const float scratch = unit(hash2(static_cast<int>(u * 64), static_cast<int>(v * 1024), seed)) > 0.997f;
            return {0.6f - 0.5f * seam + 0.4f * rivet - 0.1f * chips + 0.05f * fbm(u, v, 4, 4, 2, seed + 4),
                    chips + scratch + 0.5f * seam + 0.3f * smooth(0.5f, 0.9f, fbm(u, v, 2, 2, 3, seed + 8))};
        }
    }
    // Reached only by a value outside the enum; it gives a flat, unworn surface.
    return {0.5f, 0};
}

// Runs row(y) for every y below `rows`, in bands on worker threads: each pixel depends only on
// its own place, and a level's surfaces are generated while the player waits for the first frame.
template <class Row>
void for_each_row(int rows, const Row& row) {
    constexpr int kRowsPerBand = 16;
    const int bands = std::clamp(std::min(static_cast<int>(std::thread::hardware_concurrency()), 8), 1,
                                 std::max(1, rows / kRowsPerBand));
    auto band = [&](int b) {
        for (int y = rows * b / bands; y < rows * (b + 1) / bands; ++y) row(y);
    };
    std::vector<std::thread> workers;
    for (int b = 1; b < bands; ++b) {
        try {
            workers.emplace_back(band, b);
        } catch (const std::system_error&) {
            band(b);  // no thread to be had: this one does the band
        }
    }
    band(0);
    for (std::thread& w : workers) w.join();
}

}  // namespace

std::vector<float> surface_height(Surface surface, int size, uint32_t seed) {
    std::vector<float> h(static_cast<size_t>(size) * size);
    for_each_row(size, [&](int y) {
        for (int x = 0; x < size; ++x)
            h[static_cast<size_t>(y) * size + x] =
                std::clamp(sample(surface, (x + 0.5f) / size, (y + 0.5f) / size, seed).height, 0.0f, 1.0f);
    });
    return h;
}

Texture surface_color(Surface surface, int size, Color a, Color b, uint32_t seed) {
    Texture t(size, size);
    for_each_row(size, [&](int y) {
        for (int x = 0; x < size; ++x) {
            const Sample s = sample(surface, (x + 0.5f) / size, (y + 0.5f) / size, seed);
            const float k = std::clamp(s.wear, 0.0f, 1.0f);
            // Grooves read a little darker than the face around them.
            const float lift = 0.85f + 0.15f * std::clamp(s.height, 0.0f, 1.0f);
            t.set(x, y, {(a.r + (b.r - a.r) * k) * lift, (a.g + (b.g - a.g) * k) * lift,
                         (a.b + (b.b - a.b) * k) * lift, 1});
        }
    });
    t.repeat = true;
    return t;
}

Texture cloud_noise(int size, uint32_t seed) {
    Texture t(size, size);
    for_each_row(size, [&](int y) {
        for (int x = 0; x < size; ++x) {
            const float v = fbm((x + 0.5f) / size, (y + 0.5f) / size, 4, 4, 5, seed);
            // Stretched so cover thresholds fall across the whole range.
            const float k = std::clamp((v - 0.25f) * 2.0f, 0.0f, 1.0f);
            t.set(x, y, {k, k, k, 1});
        }
    });
    t.repeat = true;
    return t;
}

Texture normal_map(const std::vector<float>& height, int size, float strength) {
    Texture t(size, size);
    auto h = [&](int x, int y) {
        return height[static_cast<size_t>((y + size) % size) * size + static_cast<size_t>((x + size) % size)];
    };
    // Slopes per texel, scaled so the strength means about the same at any size.
    const float k = strength * static_cast<float>(size) / 64.0f;
    for_each_row(size, [&](int y) {
        for (int x = 0; x < size; ++x) {
            const float dx = (h(x + 1, y) - h(x - 1, y)) * 0.5f * k;
            const float dy = (h(x, y + 1) - h(x, y - 1)) * 0.5f * k;
            const float len = std::sqrt(dx * dx + dy * dy + 1);
            t.set(x, y, {0.5f - 0.5f * dx / len, 0.5f - 0.5f * dy / len, 0.5f + 0.5f / len, 1});
        }
    });
    t.repeat = true;
    return t;
}

}  // namespace engine::procedural
