/*
 * Gathers coloured triangles into shared vertex and index lists, with one command per run of
 * indices that uses the same texture. The texture set last applies to whatever is added next, and
 * clearing drops it along with the lists.
 */
#include "engine/render/sprite_batch.h"

#include "engine/render/mesh.h"

namespace engine {

void SpriteBatch::clear() {
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    texture_.reset();
}

void SpriteBatch::set_texture(std::shared_ptr<const Texture> texture) {
    texture_ = std::move(texture);
}

BatchCommand& SpriteBatch::current() {
    // Only the last command is compared, so textures A, B, A give three commands and the drawing
    // order is kept.
    if (commands_.empty() || commands_.back().texture != texture_) {
        commands_.push_back({texture_, static_cast<uint32_t>(indices_.size()), 0});
    }
    return commands_.back();
}

void SpriteBatch::add_quad(const Vec2 (&corners)[4], const Vec2 (&uvs)[4], const Color& color) {
    BatchCommand& command = current();
    const auto base = static_cast<uint32_t>(vertices_.size());
    const uint32_t packed = pack_color(color);
    for (int i = 0; i < 4; ++i) vertices_.push_back({corners[i], uvs[i], packed});
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    command.index_count += 6;
}

void SpriteBatch::add_polygon(const std::vector<Vec2>& corners, const std::vector<Vec2>& uvs,
                              const Color& color) {
    // Rejected before current() runs, so a bad polygon leaves no empty command behind.
    if (corners.size() < 3 || uvs.size() != corners.size()) return;
    BatchCommand& command = current();
    const auto base = static_cast<uint32_t>(vertices_.size());
    const uint32_t packed = pack_color(color);
    for (size_t i = 0; i < corners.size(); ++i) vertices_.push_back({corners[i], uvs[i], packed});
    // Five corners give the triangles 0-1-2, 0-2-3 and 0-3-4.
    for (uint32_t i = 1; i + 1 < corners.size(); ++i) {
        indices_.insert(indices_.end(), {base, base + i, base + i + 1});
        command.index_count += 3;
    }
}

}  // namespace engine
