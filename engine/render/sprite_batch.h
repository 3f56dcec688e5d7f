#pragma once
// Screen-space triangles collected for one frame: the user interface fills
// it, the renderer draws it in as few draw calls as texture changes allow.
// Positions are pixels from the bottom-left corner, y up.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {

struct BatchVertex {
    Vec2 position{0, 0};
    Vec2 uv{0, 0};
    uint32_t color = 0xFFFFFFFFu;  // RGBA bytes
};

struct BatchCommand {
    std::shared_ptr<const Texture> texture;  // nullptr: plain white
    uint32_t first_index = 0;
    uint32_t index_count = 0;
};

class SpriteBatch {
  public:
    void clear();
    // The texture of the triangles added next.
    void set_texture(std::shared_ptr<const Texture> texture);
    // Four corners in order around the quad.
    void add_quad(const Vec2 (&corners)[4], const Vec2 (&uvs)[4], const Color& color);
    // A convex polygon, fanned from its first corner.
    void add_polygon(const std::vector<Vec2>& corners, const std::vector<Vec2>& uvs, const Color& color);

    const std::vector<BatchVertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    const std::vector<BatchCommand>& commands() const { return commands_; }
    size_t triangle_count() const { return indices_.size() / 3; }

  private:
    BatchCommand& current();
    std::vector<BatchVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<BatchCommand> commands_;
    std::shared_ptr<const Texture> texture_;
};

}  // namespace engine
