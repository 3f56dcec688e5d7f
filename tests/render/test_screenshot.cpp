/*
 * Draws small scenes with OpenGL and judges the result by a few pixels, the width of a coloured
 * area or the renderer's frame counters. Each test fills the fixture's world with cameras, shapes
 * and lights, and frame() then gives the picture of the world as it stands. A change to the scene
 * shows only in a picture taken after it, so the tests call frame() again after each one. Pixel
 * rows count from the top, while +Y in the world points up.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/gl.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_error.h"
#include "engine/render/render_target.h"
#include "tests/render/render_fixture.h"
#include "tests/ui/ui_fixture.h"

using engine::Color;
using engine::Vec3;
using test::GlFixture;
using test::near_color;
using test::pixel;

namespace {

using Screenshot = GlFixture;

constexpr Color kBlack{0, 0, 0, 1};
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};

// Left without a semicolon so that a caller can stream more text after it. The image argument
// appears twice: with frame() as the argument the scene is drawn once for the check, and again for
// the message if the check fails. A color written with commas in braces needs parentheses around
// it, or the preprocessor splits it into several arguments.
#define EXPECT_COLOR(image, x, y, color)                                                                \
    EXPECT_TRUE(near_color(pixel(image, x, y), color))                                                  \
        << "at (" << (x) << ", " << (y) << "): " << test::describe(pixel(image, x, y)) << ", expected " \
        << test::describe(color)

TEST_F(Screenshot, RedBoxLeftBlueBoxRight) {
    camera();
    shape("Red", "box", {-1.5f, 0, 0}, material(kRed));
    shape("Blue", "box", {1.5f, 0, 0}, material(kBlue));
    engine::Texture t = frame();
    // The camera looks along +Z with +X to its right: -X is on the left of the picture.
    EXPECT_COLOR(t, kWidth / 2 - 50, kHeight / 2, kRed);
    EXPECT_COLOR(t, kWidth / 2 + 50, kHeight / 2, kBlue);
    // The boxes sit 1.5 to either side and leave a gap, where the background must show.
    EXPECT_COLOR(t, kWidth / 2, kHeight / 2, kBlack);
    // +Y is up: a box above the centre shows in the upper half (rows count from the top).
    shape("Green", "box", {0, 1.5f, 0}, material(kGreen));
    t = frame();
    EXPECT_COLOR(t, kWidth / 2, kHeight / 2 - 50, kGreen);
    // The lower half has to stay empty, or a picture mirrored top to bottom could pass.
    EXPECT_COLOR(t, kWidth / 2, kHeight / 2 + 50, kBlack);
}

TEST_F(Screenshot, ShapesLookSolidFromEverySide) {
    // Wrongly wound faces are culled: the shape would show its inside or nothing.
    engine::Camera& cam = camera();
    // These are directions of view, not sides of the shape: for {0, 0, 1} the camera stands at z =
    // -4. Looking straight up and down is included, where the view is parallel to the world's up
    // axis.
    const Vec3 directions[] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    for (const char* name : {"box", "sphere", "cylinder", "capsule", "cone"}) {
        engine::MeshRenderer& r = shape(name, name, {0, 0, 0}, material(kGreen));
        for (const Vec3& d : directions) {
            cam.transform().set_position(-d * 4.0f);
            cam.transform().set_rotation(engine::look_rotation(d));
            engine::Texture t = frame();
            EXPECT_COLOR(t, kWidth / 2, kHeight / 2, kGreen)
                << name << " seen along " << d.x << "," << d.y << "," << d.z;
        }
        world.destroy(r.game_object());
        // A step of no time lets the destruction go through. A shape left in place would still be
        // green at the centre and hide a fault in the next one.
        world.step(0);
    }
    // A plane has one side: seen from below it is not drawn.
    shape("plane", "plane", {0, 0, 0}, material(kGreen));
    // With side 1 the camera is at y = 3 looking down and sees the plane; with side -1 it is at y
    // = -3 looking up and sees the background.
    for (float side : {1.0f, -1.0f}) {
        cam.transform().set_position({0, 3 * side, 0});
        cam.transform().set_rotation(engine::look_rotation({0, -side, 0}));
        engine::Texture t = frame();
        EXPECT_COLOR(t, kWidth / 2, kHeight / 2, side > 0 ? kGreen : kBlack) << "plane from " << side;
    }
}

// Width in pixels of the run of `color` through the middle row.
int span_of(const engine::Texture& t, const Color& color) {
    int n = 0;
    // Counts all matching pixels in the row, so the result is a width only while the color appears
    // there in a single run.
    for (int x = 0; x < t.width; ++x) n += near_color(pixel(t, x, t.height / 2), color) ? 1 : 0;
    return n;
}

TEST_F(Screenshot, WeaponCameraDrawsOverTheMainOneWithItsOwnView) {
    constexpr int kWeaponLayer = 8;
    engine::Camera& main = camera();
    // The two masks are complements: this one has every bit but 8, the weapon camera's has bit 8
    // alone, so no layer is drawn by both.
    main.culling_mask = engine::LayerMask{~(1u << kWeaponLayer)};
    main.field_of_view = 60;
    engine::GameObject& holder = world.create_object("Weapon Camera", &main.game_object());
    auto& weapon = holder.add_component<engine::Camera>();
    // The higher depth puts this camera after the main one, so its picture goes on top.
    weapon.depth = 1;
    weapon.clear_flags = engine::ClearFlags::Depth;
    weapon.culling_mask = engine::LayerMask{1u << kWeaponLayer};
    weapon.field_of_view = 60;
    // A wall right in front of the main camera, and the gun further away on its own layer.
    shape("Wall", "box", {0, 0, -3}, material(kRed)).transform().set_local_scale({20, 20, 0.1f});
    engine::MeshRenderer& gun = shape("Gun", "box", {0, 0, 0}, material(kGreen));
    gun.game_object().set_layer(kWeaponLayer);

    engine::Texture t = frame();
    EXPECT_COLOR(t, kWidth / 2, kHeight / 2, kGreen) << "drawn over the nearer wall: its depth was cleared";
    EXPECT_COLOR(t, 10, 10, kRed) << "the main camera's picture stays around it";
    const int wide = span_of(t, kGreen);
    ASSERT_GT(wide, 0);
    // Halving the tangent of the half-angle doubles the gun's size on screen; the wall does not change.
    weapon.field_of_view = 2 * glm::degrees(std::atan(std::tan(glm::radians(30.0f)) / 2));
    t = frame();
    // tan 30 is 0.577; half of it, 0.289, belongs to an angle of 16.1 degrees, which makes the new
    // field of view about 32.2. The slack of 3 covers edges that snap to whole pixels in both
    // measurements.
    EXPECT_NEAR(span_of(t, kGreen), 2 * wide, 3);
    EXPECT_COLOR(t, 5, 5, kRed);
    // The main camera never draws the gun's layer.
    weapon.set_enabled(false);
    // With the weapon camera off, any green left would have come from the main camera.
    EXPECT_COLOR(frame(), kWidth / 2, kHeight / 2, kRed);
}

TEST_F(Screenshot, ClearFlags) {
    engine::RenderSettings& look = world.create_object("Look").add_component<engine::RenderSettings>();
    look.sky_top = {0, 0, 1, 1};
    look.sky_horizon = {1, 1, 1, 1};
    look.sky_bottom = {0, 1, 0, 1};
    engine::Camera& first = camera();
    // This camera fills the whole picture with red. There are no shapes, so the right half shows
    // just what the second camera's clear did to it.
    first.background = kRed;
    engine::Camera& second = world.create_object("Second").add_component<engine::Camera>();
    second.depth = 1;
    second.background = kBlue;
    second.viewport = {0.5f, 0, 0.5f, 1};  // the right half
    struct Case {
        engine::ClearFlags flags;
        Color right_middle, right_top;
    } cases[] = {
        {engine::ClearFlags::SolidColor, kBlue, kBlue},
        {engine::ClearFlags::Depth, kRed, kRed},  // keeps what the first camera drew
        {engine::ClearFlags::Nothing, kRed, kRed},
        {engine::ClearFlags::Sky,
         {1, 1, 1, 1},
         {0.1f, 0.1f, 1, 1}},  // horizon in the middle, blue toward the top
    };
    for (const Case& c : cases) {
        second.clear_flags = c.flags;
        engine::Texture t = frame();
        // The left half has to stay red in each case: a clear must keep to its camera's viewport.
        EXPECT_COLOR(t, kWidth / 4, kHeight / 2, kRed) << static_cast<int>(c.flags);
        EXPECT_COLOR(t, kWidth * 3 / 4, kHeight / 2, c.right_middle) << static_cast<int>(c.flags);
        // The top row is still a mix of horizon and top color, hence the wide tolerance.
        EXPECT_TRUE(near_color(pixel(t, kWidth * 3 / 4, 0), c.right_top, 0.35f))
            << static_cast<int>(c.flags) << ": " << test::describe(pixel(t, kWidth * 3 / 4, 0));
    }
}

TEST_F(Screenshot, DirectionalAmbientAndPointLights) {
    camera();
    auto& look = world.create_object("Look").add_component<engine::RenderSettings>();
    // Equal light from above and below, so the reading does not depend on which way a surface
    // faces.
    look.ambient = look.ambient_ground = {0.2f, 0.2f, 0.2f, 1};
    // A wall facing the camera (its -Z side).
    shape("Wall", "box", {0, 0, 0}, material({1, 1, 1, 1}, true)).transform().set_local_scale({20, 20, 0.1f});
    // Draws a new picture on each call, so it shows the lights as they are at that moment. The
    // wall is white and the lights it is used with shine fully in red, so the red channel stands
    // for brightness.
    const auto grey = [&] { return pixel(frame(), kWidth / 2, kHeight / 2).r; };
    const float ambient = grey();
    EXPECT_GT(ambient, 0.1f) << "ambient only: dim, not black";
    EXPECT_LT(ambient, 0.3f);
    look.ambient_ground = {0, 0, 0, 1};
    EXPECT_LT(grey(), ambient - 0.03f) << "a wall gets half its ambient from the ground";
    // Put back, so that the stored ambient value stays the baseline for the checks that follow.
    look.ambient_ground = look.ambient;

    engine::GameObject& sun = world.create_object("Sun");
    auto& light = sun.add_component<engine::Light>();
    light.intensity = 0.5f;
    sun.transform().set_rotation(
        engine::look_rotation({0, 0, 1}));  // shining along +Z, onto the wall's front
    const float sunny = grey();
    EXPECT_GT(sunny, ambient + 0.3f);
    light.intensity = 50;
    EXPECT_GT(grey(), 0.95f) << "tone mapping rolls a blinding sun off to white";
    light.intensity = 0.5f;
    sun.transform().set_rotation(engine::look_rotation({0, 0, -1}));  // from behind the wall
    // Light from behind adds nothing, so the front falls back to the ambient level. The sun stays
    // there, and what the point light adds below can be read alone.
    EXPECT_NEAR(grey(), ambient, 0.01f);

    engine::GameObject& flash = world.create_object("Muzzle Flash");
    flash.transform().set_position({0, 0, -1});
    auto& point = flash.add_component<engine::Light>();
    point.type = engine::LightType::Point;
    point.range = 4;
    point.intensity = 2;
    point.color = {1, 0.5f, 0, 1};
    const engine::Color lit = pixel(frame(), kWidth / 2, kHeight / 2);
    EXPECT_GT(lit.r, 0.8f);
    // The light has half green and no blue, so blue on the wall comes from the ambient light
    // alone.
    EXPECT_GT(lit.g, lit.b + 0.3f) << "orange light: more green than blue";
    EXPECT_NEAR(pixel(frame(), 2, 2).r, ambient, 0.02f) << "out of its range the wall stays dark";
    // The light stays enabled; zero intensity by itself must bring back the ambient level.
    point.intensity = 0;
    EXPECT_NEAR(grey(), ambient, 0.01f);
}

TEST_F(Screenshot, FogFadesFarSurfaces) {
    camera();
    auto& look = world.create_object("Look").add_component<engine::RenderSettings>();
    look.fog = true;
    look.fog_start = 10;
    // At 15 units the share of fog is (15 - 10) / (20 - 10) = 0.5, an even mix of red and blue. At
    // 35 units the wall is past the end and takes the fog color entirely.
    look.fog_end = 20;
    look.fog_color = {0, 0, 1, 1};
    engine::MeshRenderer& wall = shape("Wall", "box", {0, 0, 0}, material(kRed));
    wall.transform().set_local_scale({100, 100, 0.1f});
    EXPECT_COLOR(frame(), kWidth / 2, kHeight / 2, kRed) << "5 units away: clear";
    wall.transform().set_position({0, 0, 10});  // 15 from the camera: half way into the fog
    EXPECT_COLOR(frame(), kWidth / 2, kHeight / 2, (Color{0.5f, 0, 0.5f, 1}));
    wall.transform().set_position({0, 0, 30});
    EXPECT_COLOR(frame(), kWidth / 2, kHeight / 2, kBlue);
}

TEST_F(Screenshot, ParticlesAndTracersDrawOverTheScene) {
    camera();
    engine::GameObject& fx = world.create_object("Sparks");
    world.begin_batch();
    auto& sparks = fx.add_component<engine::ParticleSystem>();
    sparks.play_on_awake = false;
    // With no speed both particles stay on the same spot, which the additive check below depends
    // on.
    sparks.start_speed = {0, 0};
    sparks.start_size = {1, 1};
    sparks.start_color = sparks.end_color = {1, 0.5f, 0, 1};
    // A plain white texture leaves the particle color unchanged, so the expected sum can be worked
    // out exactly.
    sparks.texture = assets.get<engine::Texture>("builtin/white");
    world.end_batch();
    // Twice {1, 0.5, 0} is {2, 1, 0}, cut off at {1, 1, 0}: yellow, where a single quad would stay
    // orange.
    sparks.emit(2);  // two additive quads on one spot add up
    engine::Texture t = frame();
    EXPECT_COLOR(t, kWidth / 2, kHeight / 2, (Color{1, 1, 0, 1}));
    EXPECT_COLOR(t, kWidth / 2 + 60, kHeight / 2, kBlack) << "a 1-unit billboard at 5 units is narrow";

    auto& tracer = world.create_object("Tracer").add_component<engine::LineRenderer>();
    // Wider than the view at this distance, so the line must reach both edges of the picture.
    tracer.positions = {{-10, 1, 0}, {10, 1, 0}};
    tracer.start_width = tracer.end_width = 0.2f;
    tracer.start_color = tracer.end_color = kGreen;
    t = frame();
    // The pixel row of a point one unit up and five units away under a 60 degree view: 1 / (tan 30
    // * 5) = 0.35 of the half height, subtracted because rows count downward.
    const int row = kHeight / 2 - static_cast<int>(kHeight / 2 / std::tan(glm::radians(30.0f)) / 5);
    EXPECT_COLOR(t, 20, row, kGreen);
    EXPECT_COLOR(t, kWidth - 20, row, kGreen);
    const engine::FrameStats& stats = renderer->stats();
    EXPECT_EQ(stats.particles, 2);
    EXPECT_EQ(stats.draw_calls, 2) << "one draw for the particles, one for the lines";
}

TEST_F(Screenshot, UserInterfaceDrawsOverTheView) {
    camera();
    shape("Red", "box", {0, 0, 0}, material(kRed));
    test::UiBuilder ui{world};
    // The canvas has the size of the picture, so one canvas unit is one pixel and the positions
    // below can be checked directly.
    engine::Canvas& canvas = ui.canvas({kWidth, kHeight});
    // A blue panel over the middle of the box, and a green marker in the top-left corner.
    ui.image(canvas.game_object(), "Panel", {0.5f, 0.5f}, {0, 0}, {20, 20}, kBlue);
    // Anchored top left with its centre 10 in and 10 down, so it covers the first 20 rows and
    // columns.
    ui.image(canvas.game_object(), "Corner", {0, 1}, {10, -10}, {20, 20}, kGreen);
    // Anchored bottom right: 80 by 40 around a centre 40 in and 20 up, which is exactly the block
    // of pixels scanned for white below.
    engine::Text& label = ui.rect(canvas.game_object(), "Label", {1, 0}, {-40, 20}, {80, 40})
                              .game_object()
                              .add_component<engine::Text>();
    label.text = "OK";
    label.font_size = 36;
    label.color = {1, 1, 1, 1};
    engine::Texture t = frame();
    EXPECT_COLOR(t, kWidth / 2, kHeight / 2, kBlue);
    // The panel reaches 10 pixels from the centre, so 15 is just outside it.
    EXPECT_COLOR(t, kWidth / 2 + 15, kHeight / 2, kRed) << "the box around the panel";
    EXPECT_COLOR(t, 5, 5, kGreen) << "rows of the picture count from the top";
    EXPECT_COLOR(t, 5, kHeight - 5, kBlack);
    int white = 0;
    for (int y = kHeight - 40; y < kHeight; ++y)
        for (int x = kWidth - 80; x < kWidth; ++x)
            white += near_color(pixel(t, x, y), {1, 1, 1, 1}, 0.1f) ? 1 : 0;
    // A low bar out of 3200 pixels, so the check does not hang on the exact shape of the letters.
    EXPECT_GT(white, 60) << "the label's letters";
    // Hidden with its object, the panel lets the box show.
    canvas.game_object().find_child("Panel")->set_active(false);
    EXPECT_COLOR(frame(), kWidth / 2, kHeight / 2, kRed);
}

TEST_F(Screenshot, StaticAndSharedGeometryCostFewDrawCalls) {
    camera({0, 0, -40});
    // Made once and shared: draws can be joined only among renderers that use the same material.
    auto red = material(kRed), blue = material(kBlue);
    for (int i = 0; i < 100; ++i) {
        // A 10 by 10 grid from -9 to 9 in steps of 2. For i = 57 the column is 7 and the row 5,
        // which gives x = 5 and y = 1.
        const Vec3 p{static_cast<float>(i % 10) * 2 - 9, static_cast<float>(i / 10) * 2 - 9, 0};
        shape("Crate", "box", p, i % 2 ? red : blue);
        shape("Wall", "box", p + Vec3{0, 0, 5}, red, /*is_static=*/true);
        // z = -60 is 20 units behind the camera at -40.
        shape("Behind", "sphere", p + Vec3{0, 0, -60}, red);  // behind the camera
    }
    frame();
    const engine::FrameStats& s = renderer->stats();
    EXPECT_EQ(s.draw_calls, 3) << "one instanced draw per material for the crates, one static batch";
    // The crates alone: the walls are counted through their chunk, and the spheres are culled.
    EXPECT_EQ(s.renderers_drawn, 100);
    EXPECT_EQ(s.renderers_culled, 100) << "the spheres behind the camera";
    EXPECT_EQ(s.static_chunks_drawn, 1);
}

TEST_F(Screenshot, StaticBatchesFollowTheirRenderers) {
    camera();
    engine::MeshRenderer& left = shape("Left", "box", {-1.5f, 0, 0}, material(kRed), true);
    engine::MeshRenderer& right = shape("Right", "box", {1.5f, 0, 0}, material(kRed), true);
    right.color = kGreen;  // tints bake into the batch
    engine::Texture t = frame();
    // Both boxes share a material, yet the tint of the right one must not spread to the left.
    EXPECT_COLOR(t, kWidth / 2 - 50, kHeight / 2, kRed);
    EXPECT_COLOR(t, kWidth / 2 + 50, kHeight / 2, kBlack) << "red times green";
    left.game_object().set_active(false);
    EXPECT_COLOR(frame(), kWidth / 2 - 50, kHeight / 2, kBlack) << "the batch was rebuilt without it";
    left.game_object().set_active(true);
    // Switching it back on has to rebuild the batch a second time.
    EXPECT_COLOR(frame(), kWidth / 2 - 50, kHeight / 2, kRed);
}

TEST_F(Screenshot, OffscreenTargetAndPngFiles) {
    camera();
    shape("Red", "box", {0, 0, 0}, material(kRed));
    engine::RenderTarget target(200, 100);
    // Both the drawing and read_pixels work on the bound framebuffer, so the target stays bound
    // until the pixels are read.
    target.bind();
    renderer->render(world, 200, 100);
    engine::Texture shot = engine::Renderer::read_pixels(200, 100);
    engine::RenderTarget::unbind();
    EXPECT_COLOR(shot, 100, 50, kRed);
    EXPECT_COLOR(shot, 5, 50, kBlack);
    // The same through capture, which leaves the window's framebuffer bound after.
    engine::Texture captured = renderer->capture(world, 200, 100);
    // The same scene at the same size has to match byte for byte, with no tolerance.
    EXPECT_EQ(captured.pixels, shot.pixels);
    // Starts at -1 so that a query which writes nothing cannot pass for 0, the window's
    // framebuffer.
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);

    const auto file = std::filesystem::temp_directory_path() /
                      ("shot_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".png");
    engine::save_png(shot, file);
    engine::Texture back = engine::load_image(file);
    std::filesystem::remove(file);
    EXPECT_EQ(back.width, 200);
    // PNG is lossless, so the bytes must survive the round trip, including the order of the rows.
    EXPECT_EQ(back.pixels, shot.pixels);
    // Caught by hand because the message is checked too; ADD_FAILURE covers the case where nothing
    // is thrown.
    try {
        engine::save_png(shot, "/nonexistent/dir/shot.png");
        ADD_FAILURE() << "expected a RenderError";
    } catch (const engine::RenderError& e) {
        EXPECT_STREQ(e.what(), "/nonexistent/dir/shot.png: cannot write the PNG file");
    }
}

}  // namespace
