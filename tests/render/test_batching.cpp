/*
 * Feeds small made-up scenes to engine::build_static_chunks and reads back the chunks it returns.
 * One test counts chunks, vertices and renderers to pin down how boxes are grouped and split; the
 * other reads the alpha of merged vertices and the captured log to pin down how a renderer's
 * occlusion list is used or refused. Positions, scale and layer come from each object, while mesh,
 * material and occlusion come from its renderer.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/static_batch.h"

namespace {

TEST(StaticBatches, GroupByMaterialAndLayerAndSplitBigGroupsIntoCompactPieces) {
    engine::World world;
    auto box = std::make_shared<const engine::Mesh>(engine::primitives::box());  // 24 vertices
    // Both materials have the same default contents and differ only as objects, so the chunk count
    // below holds only if grouping goes by pointer.
    auto stone = std::make_shared<const engine::Material>(),
         wood = std::make_shared<const engine::Material>();
    std::vector<engine::MeshRenderer*> renderers;
    auto add = [&](float x, const std::shared_ptr<const engine::Material>& m, int layer) {
        engine::GameObject& o = world.create_object("Wall");
        o.transform().set_position({x, 0, 0});
        o.set_layer(layer);
        auto& r = o.add_component<engine::MeshRenderer>();
        r.mesh = {"box", box};
        r.material = {"m", m};
        renderers.push_back(&r);
    };
    for (int i = 0; i < 40; ++i) add(static_cast<float>(i * 3 % 120), stone, 0);  // out of order along x
    for (int i = 0; i < 5; ++i) add(static_cast<float>(i), wood, 0);
    for (int i = 0; i < 5; ++i) add(static_cast<float>(i), stone, 9);
    // This renderer has no mesh and must be passed over: 51 go in, and 40 + 5 + 5 = 50 are counted
    // as covered.
    renderers.push_back(&world.create_object("Empty").add_component<engine::MeshRenderer>());

    // The limit is in vertices: 240 holds ten boxes of 24, so the 40 stone boxes on layer 0 need
    // four chunks.
    const std::vector<engine::StaticChunk> chunks = engine::build_static_chunks(renderers, 24 * 10);
    size_t stone_chunks = 0, covered = 0;
    std::vector<engine::Bounds> stone_bounds;
    for (const engine::StaticChunk& c : chunks) {
        covered += c.renderer_count;
        EXPECT_LE(c.mesh.vertices.size(), 24u * 10);
        EXPECT_EQ(c.mesh.vertices.size(), c.renderer_count * 24);
        if (c.material == stone && c.layer == 0) {
            ++stone_chunks;
            stone_bounds.push_back(c.mesh.bounds);
        }
    }
    EXPECT_EQ(covered, 50u) << "every renderer with a mesh, once";
    EXPECT_EQ(stone_chunks, 4u) << "40 boxes, 10 to a chunk";
    EXPECT_EQ(chunks.size(), 4u + 1 + 1) << "the wood ones and the other layer apart";
    // The pieces are compact slices of the row, not interleaved.
    for (size_t a = 0; a < stone_bounds.size(); ++a) {
        for (size_t b = a + 1; b < stone_bounds.size(); ++b) {
            // Either piece may come first, so the test does not depend on the order of the chunks.
            // The small margin lets bounds that just touch pass despite rounding.
            const bool apart = stone_bounds[a].max.x <= stone_bounds[b].min.x + 1e-4f ||
                               stone_bounds[b].max.x <= stone_bounds[a].min.x + 1e-4f;
            EXPECT_TRUE(apart) << a << " and " << b;
        }
    }
}

}  // namespace

namespace {

// Baked occlusion rides in the batch's vertex alpha, blended from the 8 corners at each vertex's
// place in the mesh's bounds (so a scaled, placed box keeps it where it was baked); see-through
// batches and malformed values take none, and the latter are named.
TEST(StaticBatches, BakedOcclusionGoesIntoOpaqueVertexAlpha) {
    engine::World world;
    auto box = std::make_shared<const engine::Mesh>(engine::primitives::box());
    auto opaque = std::make_shared<const engine::Material>();
    auto glass = std::make_shared<engine::Material>();
    glass->blend = engine::BlendMode::Alpha;
    const std::vector<float> dark_foot = {0.2f, 0.2f, 1, 1, 0.2f, 0.2f, 1, 1};  // +y corners open
    struct Case {
        std::shared_ptr<const engine::Material> material;
        std::vector<float> occlusion;
        // An alpha of 1 means no occlusion. The last case has seven valid zeros and a single 2,
        // yet expects 1 throughout: one bad value drops the whole list instead of being clamped.
        float foot, top;  // vertex alpha expected at the bottom and the top
        const char* warning;  // the end of the warning naming the fault; none: no warning
    } cases[] = {
        {opaque, dark_foot, 0.2f, 1, nullptr},
        {opaque, {}, 1, 1, nullptr},
        {glass, dark_foot, 1, 1, nullptr},
        {opaque, {0.5f, 0.5f, 0.5f}, 1, 1, "(got 3 values): left out"},
        {opaque, {0, 0, 0, 0, 0, 0, 0, 2}, 1, 1, "(got 2.000000): left out"},
    };
    for (const Case& c : cases) {
        // Made before the build, and anew for each case, so that the warning falls within its
        // life.
        engine::log::Capture log;
        engine::GameObject& o = world.create_object("Crate_" + std::to_string(&c - cases));
        o.transform().set_position({10, 3, 0});
        // Scaled about its centre at y 3, the box has its vertices below and above that height,
        // which is how the check below tells foot from top.
        o.transform().set_local_scale({2, 4, 2});
        auto& r = o.add_component<engine::MeshRenderer>();
        r.mesh = {"box", box};
        r.material = {"m", c.material};
        r.occlusion = c.occlusion;
        const auto chunks = engine::build_static_chunks({&r});
        ASSERT_EQ(chunks.size(), 1u);
        for (const engine::MeshVertex& v : chunks[0].mesh.vertices) {
            const float a = engine::unpack_color(v.color).a;
            EXPECT_NEAR(a, v.position.y < 3 ? c.foot : c.top, 0.01f) << "vertex at y " << v.position.y;
        }
        const std::string name = "Crate_" + std::to_string(&c - cases);
        if (c.warning) {
            EXPECT_TRUE(log.contains("MeshRenderer of \"" + name + "\": field \"occlusion\" needs 8 values from 0 to 1 " +
                                     c.warning))
                << name;
        } else {
            // Glass lands here too: its valid list is ignored without a warning.
            EXPECT_TRUE(log.lines().empty()) << name;
        }
    }
}

}  // namespace
