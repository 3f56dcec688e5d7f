#pragma once
// A picture in memory: RGBA, 8 bits a channel, top row first. Materials,
// sprites, particles, the font atlas and screenshots all use it; the renderer
// uploads each one to the GPU the first time it draws it.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct Texture {
    static constexpr const char* kAssetKind = "texture";

    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4
    bool repeat = false;          // wrap (tiling) instead of clamping at the edges
    bool smooth = true;           // linear filtering; false for crisp pixels

    Texture() = default;
    Texture(int w, int h, Color fill = {0, 0, 0, 0});

    bool empty() const { return width == 0 || height == 0; }
    void set(int x, int y, Color c);
    Color get(int x, int y) const;
    // The pixel bytes at (x, y), for tests and checks of screenshots.
    const uint8_t* at(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
};

// A texture made the first time it is asked for: a normal map that only the higher qualities
// draw costs nothing at low, and nothing before the first frame that needs it. Made once, by
// whichever thread asks first.
class DeferredTexture {
  public:
    explicit DeferredTexture(std::function<Texture()> make) : make_(std::move(make)) {}
    explicit DeferredTexture(std::shared_ptr<const Texture> made) : texture_(std::move(made)) { made_ = true; }

    const std::shared_ptr<const Texture>& get() const;
    bool made() const;

  private:
    mutable std::mutex mutex_;
    mutable std::function<Texture()> make_;
    mutable std::shared_ptr<const Texture> texture_;
    mutable bool made_ = false;
};

// The next mipmap level: half the size each way (at least a pixel), each pixel the mean of the
// 2 x 2 it covers (an odd side drops its last row or column; a side of one stays one).
Texture half_size(const Texture& t);

// Procedural pictures; the art is made from these.
namespace procedural {
// A well-mixed hash of a lattice point, the same for the same seed: the noises' randomness.
uint32_t hash2(int x, int y, uint32_t seed);
Texture solid(Color c, int size = 4);
Texture checker(int size, int cells, Color a, Color b);
// Horizontal bands, `count` of them alternating a and b.
Texture stripes(int size, int count, Color a, Color b);
// Value noise between a and b, repeatable for a given seed.
Texture noise(int size, float scale, Color a, Color b, uint32_t seed);
// Rows of bricks of colour `brick` with mortar lines of colour `mortar`.
Texture bricks(int size, int rows, Color brick, Color mortar);
// A vertical gradient from `top` to `bottom`.
Texture gradient(int size, Color top, Color bottom);
// A round dot whose alpha falls off from the centre: particles, glows.
Texture soft_dot(int size);
// A filled disc with an anti-aliased edge.
Texture circle(int size, Color c);
// A ring of the given thickness (fraction of the radius).
Texture ring(int size, float thickness, Color c);
// A rectangle with rounded corners of `radius` pixels.
Texture rounded_rect(int size, int radius, Color c);
}  // namespace procedural

// Reads a PNG (or any picture stb_image reads) into RGBA; throws AssetError naming the file.
Texture load_image(const std::filesystem::path& file);
// Writes RGBA as PNG; throws RenderError naming the file.
void save_png(const Texture& image, const std::filesystem::path& file);

}  // namespace engine
