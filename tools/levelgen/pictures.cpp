/*
 * Draws four pictures and returns each as the bytes of a PNG file. Each public function gives
 * png() a small function from a position to a colour; png() calls it for every pixel centre,
 * converts the result to 8 bits and encodes it. Edges are softened with smoothstep, and the
 * blotches come from hashed noise.
 */
#include "tools/levelgen/pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace levelgen {

namespace {

constexpr int kSize = 256;

// Rises from 0 at a to 1 at b, level at both ends and constant outside. a and b must differ, since
// their distance is the divisor.
double smoothstep(double a, double b, double x) {
    const double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Value noise from a hash of the lattice, so the picture is the same on every run.
double lattice(int x, int y, uint32_t seed) {
    // Unsigned arithmetic makes negative coordinates and overflow wrap in a defined way.
    uint32_t h =
        static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<double>((h ^ (h >> 16)) & 0xffffu) / 65535.0;
}

// Blends the four lattice values round the point, along x on both rows and then along y. floor
// keeps cells right below zero: -0.3 lies in cell -1, 0.7 of the way across.
double noise(double x, double y, uint32_t seed) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const double fx = smoothstep(0, 1, x - x0), fy = smoothstep(0, 1, y - y0);
    const double a = lattice(x0, y0, seed), b = lattice(x0 + 1, y0, seed);
    const double c = lattice(x0, y0 + 1, seed), d = lattice(x0 + 1, y0 + 1, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

template <class Pixel>
std::string png(Pixel pixel, int size = kSize) {
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // -1 .. 1 across, so the corners lie beyond 1.
            const double u = (x + 0.5) / size * 2 - 1, v = (y + 0.5) / size * 2 - 1;
            const auto [r, g, b, a] = pixel(u, v);
            uint8_t* p = &rgba[(static_cast<size_t>(y) * size + x) * 4];
            for (int k = 0; k < 4; ++k) {
                const double c = k == 0 ? r : k == 1 ? g : k == 2 ? b : a;
                p[k] = static_cast<uint8_t>(std::lround(std::clamp(c, 0.0, 1.0) * 255));
            }
        }
    }
    std::string out;
    stbi_write_png_to_func(
        [](void* context, void* data, int bytes) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                       static_cast<size_t>(bytes));
        },
        &out, size, size, 4, rgba.data(), size * 4);
    return out;
}

struct Rgba {
    double r, g, b, a;
};

}  // namespace

std::string hit_mark_png() {
    return png([](double u, double v) {
        // v grows downward in the picture: a circle's top arc, its centre below the picture.
        const double d = std::sqrt(u * u + (v - 1.6) * (v - 1.6));
        const double along = std::atan2(u, 1.6 - v);  // 0 straight up
        // Full width within 0.12 radians of straight up, nothing from 0.42 on. A zero width has to
        // be caught on the next line, because both smoothstep edges would then be 0.
        const double width = 0.16 * (1 - smoothstep(0.12, 0.42, std::abs(along)));
        const double a = width <= 0 ? 0 : 1 - smoothstep(width * 0.5, width, std::abs(d - 2.2));
        return Rgba{0.95, 0.12, 0.08, a};
    });
}

std::string enemy_marker_png() {
    return png(
        [](double u, double v) {
            // A white ring (the marker's colour tints it) inside a dark rim that keeps it apart
            // from bright sand and sky alike.
            const double d = std::sqrt(u * u + v * v);
            // The ring ends 0.16 from the radius 0.66 and the rim 0.3 from it, so the rim's outer
            // edge, at 0.96, stays inside the picture.
            const double ring = 1 - smoothstep(0.11, 0.16, std::abs(d - 0.66));
            const double rim = 1 - smoothstep(0.2, 0.3, std::abs(d - 0.66));
            const double white = ring;
            return Rgba{white, white, white, std::max(ring, rim * 0.7)};
        },
        64);
}

std::string pain_vignette_png() {
    return png([](double u, double v) {
        const double d = std::sqrt(u * u + v * v);
        return Rgba{0.75, 0.02, 0.02, 0.85 * smoothstep(0.45, 1.2, d)};
    });
}

std::string blood_screen_png() {
    return png([](double u, double v) {
        const double d = std::sqrt(u * u + v * v);
        // The weights add up to 1, so shade stays between 0.35 and 0.7.
        const double blotch =
            noise((u + 1) * 5, (v + 1) * 5, 7) * 0.6 + noise((u + 1) * 13, (v + 1) * 13, 3) * 0.4;
        const double shade = 0.35 + 0.35 * blotch;
        return Rgba{shade, 0.01, 0.01, 0.72 + 0.26 * smoothstep(0.2, 1.3, d)};
    });
}

}  // namespace levelgen
