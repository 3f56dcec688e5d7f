/*
 * Gives each test its own context, renderer, asset registry and world. A test fills the world with
 * camera() and shape(), calls frame() to draw it and read the picture back, then compares single
 * points with pixel() and near_color().
 */
#pragma once
// A hidden window with a GL ES context and a renderer, plus helpers to build
// small scenes from primitives and to look at the picture that comes out.
#include <gtest/gtest.h>


#include <memory>
#include <string>

#include "engine/content/asset.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/gl_context.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_assets.h"
#include "engine/render/renderer.h"

namespace test {

struct GlFixture : ::testing::Test {
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 180;

    std::unique_ptr<engine::Renderer> renderer;
    engine::AssetRegistry assets;
    engine::World world;

    std::unique_ptr<engine::GlContext> context;

    void SetUp() override {
        // The context is created first so that it exists when the renderer is constructed;
        // TearDown() goes in the opposite order.
        context = std::make_unique<engine::GlContext>(engine::GlContext::Options{kWidth, kHeight});
        renderer = std::make_unique<engine::Renderer>();
        engine::register_render_assets(assets);
    }
    void TearDown() override {
        renderer.reset();
        context.reset();
    }

    // Draws and reads back at the same size, so the texture covers the whole picture. Changes made
    // to the world later need another call.
    engine::Texture frame() {
        renderer->render(world, kWidth, kHeight);
        return engine::Renderer::read_pixels(kWidth, kHeight);
    }

    // Each call makes a new material, so two shapes share one only if the test passes the same
    // pointer. Unlit by default, which keeps lights out of the expected colour.
    std::shared_ptr<const engine::Material> material(engine::Color color, bool lit = false,
                                                     engine::BlendMode blend = engine::BlendMode::Opaque) {
        auto m = std::make_shared<engine::Material>();
        m->color = color;
        m->lit = lit;
        m->blend = blend;
        return m;
    }

    engine::Camera& camera(const engine::Vec3& position = {0, 0, -5}, const engine::Vec3& euler = {0, 0, 0}) {
        engine::GameObject& o = world.create_object("Camera");
        o.transform().set_position(position);
        o.transform().set_euler_angles(euler);
        o.set_tag("MainCamera");
        auto& c = o.add_component<engine::Camera>();
        // Clears to opaque black, so a pixel that no shape covers should read as (0, 0, 0, 1).
        c.clear_flags = engine::ClearFlags::SolidColor;
        c.background = {0, 0, 0, 1};
        return c;
    }

    engine::MeshRenderer& shape(const std::string& name, const std::string& primitive,
                                const engine::Vec3& position, std::shared_ptr<const engine::Material> mat,
                                bool is_static = false) {
        engine::GameObject& o = world.create_object(name);
        o.transform().set_position(position);
        // The component is added and filled in within one batch, so that whatever the world does
        // at end_batch() finds the mesh, material and static flag set.
        world.begin_batch();
        auto& r = o.add_component<engine::MeshRenderer>();
        // Takes the bare name: "box" becomes "builtin/box".
        r.mesh = assets.get<engine::Mesh>("builtin/" + primitive);
        r.material = {"", std::move(mat)};
        r.is_static = is_static;
        world.end_batch();
        return r;
    }
};

// The pixel at (x, y) counted from the top-left, as a colour.
inline engine::Color pixel(const engine::Texture& t, int x, int y) {
    return t.get(x, y);
}

// Compares channel by channel and ignores alpha. With the default tolerance 0.50 matches 0.57 but
// not 0.59.
inline bool near_color(const engine::Color& a, const engine::Color& b, float tolerance = 0.08f) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

inline std::string describe(const engine::Color& c) {
    // snprintf cuts the text to fit, so very large channel values are shortened rather than
    // written past the end.
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f, %.2f)", c.r, c.g, c.b, c.a);
    return buf;
}

}  // namespace test
