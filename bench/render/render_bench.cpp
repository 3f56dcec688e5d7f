// One frame of a level-like fixture through Mesa's software rasteriser: the
// figure is for comparison over time, not a device's speed.
#include <benchmark/benchmark.h>

#include <memory>

#include <GLES3/gl3.h>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/gl_context.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_assets.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {

using engine::Vec3;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// Used as a bit index: the weapon camera draws only 1 << 8, and the main camera draws everything
// but that bit. The gun parts must carry this layer, or the wrong camera draws them.
constexpr int kWeaponLayer = 8;

// The texture may be null, as it is for six of the eight fixture materials, which then carry a
// colour only.
std::shared_ptr<const engine::Material> make_material(engine::Color c,
                                                      const std::shared_ptr<const engine::Texture>& t) {
    auto m = std::make_shared<engine::Material>();
    m->color = c;
    m->texture = t;
    return m;
}

// A level: static ground, walls and crates (two thirds of the objects), and
// soldiers made of parts (the rest), seen by a main camera with a weapon camera
// over it, with smoke, two tracers and a HUD.
void build_fixture(engine::World& world, engine::AssetRegistry& assets, int objects) {
    world.begin_batch();
    auto& look = world.create_object("Look").add_component<engine::RenderSettings>();
    look.fog = true;
    auto& sun = world.create_object("Sun");
    sun.add_component<engine::Light>();
    sun.transform().set_euler_angles({50, 30, 0});

    auto checker = assets.get<engine::Texture>("builtin/checker").ptr;
    // Picked by index below: props use 0 to 5, soldier parts 3 to 7, the gun 6 and the ground 0.
    // Objects with the same index share one material object, so changing the order or the count
    // changes how the scene divides by material.
    const std::shared_ptr<const engine::Material> materials[] = {
        make_material({0.4f, 0.5f, 0.3f, 1}, checker),  make_material({0.6f, 0.55f, 0.5f, 1}, nullptr),
        make_material({0.5f, 0.35f, 0.2f, 1}, checker), make_material({0.3f, 0.3f, 0.32f, 1}, nullptr),
        make_material({0.2f, 0.3f, 0.15f, 1}, nullptr), make_material({0.8f, 0.7f, 0.6f, 1}, nullptr),
        make_material({0.1f, 0.1f, 0.1f, 1}, nullptr),  make_material({0.6f, 0.1f, 0.1f, 1}, nullptr)};
    // Props cycle through all five meshes; soldier parts take the first four and the gun the first
    // three, so the cone appears among props only.
    const char* meshes[] = {"builtin/box", "builtin/cylinder", "builtin/sphere", "builtin/capsule",
                            "builtin/cone"};
    // Returns the new object so that a caller can still reparent it or change its layer, as the
    // gun parts need.
    auto add = [&](const char* name, const char* mesh, int material, const Vec3& at, const Vec3& scale,
                   bool is_static) {
        engine::GameObject& o = world.create_object(name);
        o.transform().set_position(at);
        o.transform().set_local_scale(scale);
        auto& r = o.add_component<engine::MeshRenderer>();
        r.mesh = assets.get<engine::Mesh>(mesh);
        r.material = {"", materials[material]};
        r.is_static = is_static;
        return &o;
    };
    // Integer division: 2000 objects give 1333 props and 667 soldier parts. The ground, gun,
    // smoke, tracers and HUD come on top of that number.
    const int statics = objects * 2 / 3;
    for (int i = 0; i < statics; ++i) {
        // Rows of 40 props, 5 units apart: x runs from -100 to 95, and i / 40 drops the remainder
        // to give the row. Prop 1332 is in row 33, at z = 145.
        const float x = static_cast<float>(i % 40) * 5 - 100, z = static_cast<float>(i / 40) * 5 - 20;
        // The cycles of 5 meshes and 6 materials share no factor, so all 30 pairings occur before
        // they repeat.
        add("Prop", meshes[i % 5], i % 6, {x, 0.5f + (i % 3), z}, {1 + (i % 4) * 0.5f, 1 + (i % 3), 1}, true);
    }
    for (int i = statics; i < objects; ++i) {
        // Reads as (i / 30) % 20, a grid of 30 by 20 that keeps z between 0 and 76. The pattern
        // repeats every 600 parts, so part 1933 has the same place, mesh and material as part
        // 1333.
        const float x = static_cast<float>(i % 30) * 4 - 60, z = static_cast<float>(i / 30 % 20) * 4;
        add("Soldier Part", meshes[i % 4], 3 + i % 5, {x, 1, z}, {0.5f, 0.9f, 0.5f}, false);
    }
    add("Ground", "builtin/plane", 0, {0, 0, 50}, {400, 1, 400}, true);

    engine::GameObject& cam = world.create_object("Main Camera");
    cam.set_tag("MainCamera");
    cam.transform().set_position({0, 2, -25});
    cam.transform().set_euler_angles({8, 0, 0});
    auto& main = cam.add_component<engine::Camera>();
    main.culling_mask = engine::LayerMask{~(1u << kWeaponLayer)};
    main.far_clip = 300;
    engine::GameObject& wcam = world.create_object("Weapon Camera", &cam);
    auto& weapon = wcam.add_component<engine::Camera>();
    weapon.depth = 1;
    // Clearing depth but not colour keeps the main camera's picture while letting the gun draw
    // over walls that are nearer than it.
    weapon.clear_flags = engine::ClearFlags::Depth;
    weapon.culling_mask = engine::LayerMask{1u << kWeaponLayer};
    weapon.field_of_view = 32;
    for (int k = 0; k < 3; ++k) {
        engine::GameObject* gun =
            add("Gun Part", meshes[k], 6, {0.3f, -0.3f, 1.0f + k * 0.3f}, {0.1f, 0.1f, 0.4f}, false);
        // The position given to add is meant as an offset from the camera: 0.3 right, 0.3 down and
        // 1.0 to 1.6 ahead. Passing false keeps those numbers as local ones instead of holding the
        // part at its place in the world.
        gun->set_parent(&wcam, false);
        gun->set_layer(kWeaponLayer);
    }

    engine::GameObject& smoke = world.create_object("Smoke");
    smoke.transform().set_position({0, 1, 0});
    auto& ps = smoke.add_component<engine::ParticleSystem>();
    // No particles start by themselves; the smoke is the single emit(300) at the end of this
    // function.
    ps.play_on_awake = false;
    ps.blend = engine::BlendMode::Alpha;
    ps.start_size = {1, 3};
    ps.shape = engine::ParticleShape::Sphere;
    ps.shape_radius = 3;
    for (int k = 0; k < 2; ++k) {
        auto& tracer = world.create_object("Tracer").add_component<engine::LineRenderer>();
        tracer.positions = {{-1.0f + k * 2, 1.5f, -20}, {k * 10.0f, 1, 40}};
        tracer.start_color = {1, 0.9f, 0.5f, 1};
    }

    engine::GameObject& canvas = world.create_object("Canvas");
    canvas.add_component<engine::Canvas>();
    auto control = [&](const char* name, engine::Vec2 anchor, engine::Vec2 at, engine::Vec2 size,
                       const char* label) {
        engine::GameObject& o = world.create_object(name, &canvas);
        auto& r = o.add_component<engine::RectTransform>();
        // With both anchors on one point, size_delta is the control's full size and
        // anchored_position its offset from that point. Fire, anchored at {1, 0}, sits 150 in from
        // the right edge and 150 up from the bottom.
        r.anchor_min = r.anchor_max = anchor;
        r.anchored_position = at;
        r.size_delta = size;
        auto& img = o.add_component<engine::Image>();
        img.sprite = assets.get<engine::Sprite>("builtin/rounded");
        img.color = {1, 1, 1, 0.6f};
        o.add_component<engine::Button>();
        engine::GameObject& t = world.create_object("Text", &o);
        auto& text = t.add_component<engine::Text>();
        text.text = label;
        text.alignment = engine::TextAnchor::MiddleCenter;
    };
    control("Fire", {1, 0}, {-150, 150}, {160, 160}, "FIRE");
    control("Aim", {1, 0}, {-320, 120}, {120, 120}, "AIM");
    control("Reload", {1, 0}, {-150, 330}, {120, 120}, "RELOAD");
    control("Jump", {1, 0}, {-330, 290}, {110, 110}, "JUMP");
    control("Crouch", {1, 0}, {-480, 110}, {110, 110}, "CROUCH");
    control("Grenade", {1, 1}, {-200, -80}, {100, 100}, "2");
    control("Pause", {1, 1}, {-60, -60}, {80, 80}, "II");
    control("Stick", {0, 0}, {180, 180}, {260, 260}, "");
    control("Health", {0, 1}, {180, -40}, {320, 40}, "100%");
    world.end_batch();
    ps.emit(300);
}

void BM_RenderFixture(benchmark::State& state) {
    // The context comes before the renderer because locals are destroyed in reverse order: the
    // renderer, assets and world are gone before the context is.
    engine::GlContext context(engine::GlContext::Options{kWidth, kHeight});
    engine::Renderer renderer;
    engine::AssetRegistry assets;
    engine::register_render_assets(assets);
    engine::World world;
    build_fixture(world, assets, static_cast<int>(state.range(0)));
    renderer.render(world, kWidth, kHeight);  // uploads and static batches happen once, outside the timing
    // Waits for the warm-up frame, so that none of its work runs on into the first timed
    // iteration.
    glFinish();
    // The world is never stepped, so nothing moves or ages and each iteration draws the same
    // scene.
    for (auto _ : state) {
        renderer.render(world, kWidth, kHeight);
        glFinish();  // the rasteriser works in threads of its own: wait for the frame
    }
    // These are the last frame's figures, not sums over the run.
    const engine::FrameStats& s = renderer.stats();
    state.counters["draw_calls"] = s.draw_calls;
    state.counters["triangles"] = s.triangles;
    state.counters["renderers_drawn"] = s.renderers_drawn;
    state.counters["renderers_culled"] = s.renderers_culled;
    state.counters["static_chunks"] = s.static_chunks_drawn;
    state.counters["overlay_triangles"] = s.overlay_triangles;
}
// Wall time is used because the rasteriser's threads do the work while this thread waits in
// glFinish, and its own CPU time would miss them.
BENCHMARK(BM_RenderFixture)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
