// The outdoor look on small scenes: the sun's shadows, the fog melting into
// the sky at the horizon, the sun disk and the clouds. Each would fail if its
// feature went missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/gl.h"
#include "engine/render/gpu_resources.h"
#include "tests/render/render_fixture.h"

using engine::Color;
using engine::Vec3;
using test::GlFixture;
using test::pixel;

namespace {

using Look = GlFixture;

float brightness(const Color& c) {
    return (c.r + c.g + c.b) / 3;
}

// The picture's pixel over a world point seen by `camera` (rows count from the top).
Color at(const engine::Texture& t, const engine::Camera& camera, const Vec3& world) {
    const Vec3 s = camera.world_to_screen_point(world);
    const int x = std::clamp(static_cast<int>(s.x), 0, t.width - 1);
    const int y = std::clamp(t.height - 1 - static_cast<int>(s.y), 0, t.height - 1);
    return pixel(t, x, y);
}

// A 2 m cube on a wide floor under a sun falling at 45 degrees toward +X, seen from above:
// its shadow lies on the floor from x = 1 to x = 3.
engine::Camera& shadow_scene(Look& t) {
    engine::Camera& camera = t.camera({0, 14, 0}, {90, 0, 0});
    auto& look = t.world.create_object("Look").add_component<engine::RenderSettings>();
    look.ambient = look.ambient_ground = {0.3f, 0.3f, 0.3f, 1};
    engine::GameObject& sun = t.world.create_object("Sun");
    sun.add_component<engine::Light>().intensity = 1.5f;
    sun.transform().set_rotation(engine::look_rotation(glm::normalize(Vec3{1, -1, 0})));
    const auto white = t.material({0.8f, 0.8f, 0.8f, 1}, true);
    t.shape("Floor", "box", {0, -0.1f, 0}, white, true).transform().set_local_scale({60, 0.2f, 60});
    t.shape("Cube", "box", {0, 1, 0}, white).transform().set_local_scale({2, 2, 2});
    return camera;
}

TEST_F(Look, TheSunCastsShadowsThatTouchTheirCastersWithoutAcne) {
    engine::Camera& camera = shadow_scene(*this);
    struct Case {
        engine::RenderQuality quality;
        bool shadows;
    } cases[] = {{engine::RenderQuality::High, true},
                 {engine::RenderQuality::Medium, true},
                 {engine::RenderQuality::Low, false}};
    for (const Case& c : cases) {
        renderer = std::make_unique<engine::Renderer>(c.quality);
        const engine::Texture image = frame();
        const float lit = brightness(at(image, camera, {-3, 0, 0}));
        const float shade = brightness(at(image, camera, {2, 0, 0}));
        const int q = static_cast<int>(c.quality);
        if (!c.shadows) {
            EXPECT_NEAR(shade, lit, 0.02f) << "quality " << q << " draws no shadow map";
            EXPECT_EQ(renderer->stats().shadow_draw_calls, 0);
            continue;
        }
        EXPECT_LT(shade, lit - 0.2f) << "quality " << q << ": the cube's shadow on the floor";
        EXPECT_EQ(renderer->stats().shadow_draw_calls, 2) << "the floor's batch and the cube";
        // Peter-panning would leave a lit gap at the cube's foot (the first floor seen past its top edge).
        EXPECT_LT(brightness(at(image, camera, {1.22f, 0, 0})), lit - 0.2f) << "quality " << q;
        // Past the shadow's far end and beside it the floor is lit again.
        EXPECT_NEAR(brightness(at(image, camera, {3.5f, 0, 0})), lit, 0.03f) << "quality " << q;
        EXPECT_NEAR(brightness(at(image, camera, {2, 0, 2})), lit, 0.03f) << "quality " << q;
        // Acne is a speckle of self-shadow over lit surfaces: the lit floor is even.
        float lo = 1, hi = 0;
        for (float x = -6; x <= -2; x += 0.25f) {
            for (float z = -4; z <= 4; z += 0.5f) {
                const float b = brightness(at(image, camera, {x, 0, z}));
                lo = std::min(lo, b), hi = std::max(hi, b);
            }
        }
        EXPECT_LT(hi - lo, 0.02f) << "quality " << q << ": the lit floor is even";
        EXPECT_NEAR(brightness(at(image, camera, {0, 2, 0})), lit, 0.03f) << "quality " << q << ": the sunny top";
    }
}

// A camera far from what it looks at (the menu's) sets its own reach: the quality's would
// end before the scene begins.
TEST_F(Look, ACameraFarOffReachesItsSceneWithItsOwnShadowDistance) {
    engine::Camera& camera = shadow_scene(*this);
    camera.transform().set_position({0, 120, 0});
    camera.field_of_view = 8;
    camera.far_clip = 400;
    for (float reach : {0.0f, 200.0f}) {
        camera.shadow_distance = reach;
        renderer = std::make_unique<engine::Renderer>(engine::RenderQuality::High);
        const engine::Texture image = frame();
        const float lit = brightness(at(image, camera, {-3, 0, 0}));
        const float shade = brightness(at(image, camera, {2, 0, 0}));
        if (reach == 0) {
            EXPECT_NEAR(shade, lit, 0.02f) << "120 m off, past the quality's 60 m";
        } else {
            EXPECT_LT(shade, lit - 0.2f) << "the camera's own 200 m take the cube's shadow in";
        }
    }
}

// A soldier's soft disc is a stand-in for the shadow the map would cast: with real shadows
// it would darken the ground twice, so it is drawn only at the quality without a map. The
// disc lies on the lit floor, away from the cube's shadow.
TEST_F(Look, AShadowStandInIsDrawnOnlyWithoutTheShadowMap) {
    engine::Camera& camera = shadow_scene(*this);
    auto disc = std::make_shared<engine::Material>(*material({0, 0, 0, 0.6f}, false, engine::BlendMode::Alpha));
    disc->shadow_stand_in = true;
    shape("Disc", "plane", {-4, 0.02f, 3}, disc).transform().set_local_scale({2, 1, 2});
    for (bool map : {true, false}) {
        renderer = std::make_unique<engine::Renderer>(map ? engine::RenderQuality::High : engine::RenderQuality::Low);
        const engine::Texture image = frame();
        const float lit = brightness(at(image, camera, {-4, 0, -3}));
        const float under = brightness(at(image, camera, {-4, 0, 3}));
        if (map) {
            EXPECT_NEAR(under, lit, 0.02f) << "the map casts the shadows: no disc";
            EXPECT_EQ(renderer->stats().shadow_draw_calls, 2) << "nor does the disc cast into the map";
        } else {
            EXPECT_LT(under, lit - 0.2f) << "without a map the disc stands in";
        }
    }
}

// Anisotropic filtering on a CPU rasteriser made the game's frames about five times slower:
// there (these tests run on llvmpipe) no quality asks for it; on a GPU the higher ones do.
TEST_F(Look, ASoftwareRasteriserFiltersNoSlants) {
    ASSERT_TRUE(engine::gl::software_renderer()) << "these tests draw on Mesa's software rasteriser";
    for (auto q : {engine::RenderQuality::Low, engine::RenderQuality::Medium, engine::RenderQuality::High}) {
        EXPECT_EQ(engine::Renderer(q).settings().anisotropy, 1.0f) << static_cast<int>(q);
    }
    EXPECT_GT(engine::quality_settings(engine::RenderQuality::High).anisotropy, 1.0f);
}

// Low reads one mipmap per lookup (bilinear), half of what trilinear reads, and leaves out the
// sun's glint: the weak phone's pixel cost; the higher qualities blend two and glint.
TEST_F(Look, LowQualityFiltersFromTheNearestMipmapOnlyAndSkipsTheGlint) {
    auto min_filter = [](bool blend_mips) {
        const GLuint id = engine::upload_texture(engine::Texture(8, 8, {1, 1, 1, 1}), 1, blend_mips);
        GLint filter = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
        glDeleteTextures(1, &id);
        return filter;
    };
    EXPECT_EQ(min_filter(false), GL_LINEAR_MIPMAP_NEAREST);
    EXPECT_EQ(min_filter(true), GL_LINEAR_MIPMAP_LINEAR);
    for (auto q : {engine::RenderQuality::Low, engine::RenderQuality::Medium, engine::RenderQuality::High}) {
        const bool low = q == engine::RenderQuality::Low;
        EXPECT_EQ(engine::quality_settings(q).blend_mips, !low) << static_cast<int>(q);
        EXPECT_EQ(engine::quality_settings(q).specular, !low) << static_cast<int>(q);
    }
}

TEST_F(Look, DistantGroundMeltsIntoTheSkyAtTheHorizon) {
    engine::Camera& cam = camera({0, 1.5f, 0});
    cam.clear_flags = engine::ClearFlags::Sky;
    auto& look = world.create_object("Look").add_component<engine::RenderSettings>();
    look.sky_top = {0.1f, 0.3f, 0.8f, 1};
    look.sky_horizon = {0.5f, 0.65f, 0.9f, 1};
    look.fog_color = {0.8f, 0.78f, 0.7f, 1};
    look.fog_start = 5;
    look.fog_end = 40;
    shape("Ground", "box", {0, -0.5f, 0}, material({0.3f, 0.6f, 0.2f, 1}), true)
        .transform()
        .set_local_scale({4000, 1, 4000});
    const auto across = [&](bool fog) {
        look.fog = fog;
        const engine::Texture t = frame();
        return std::make_pair(pixel(t, kWidth / 2, kHeight / 2 - 4), pixel(t, kWidth / 2, kHeight / 2 + 4));
    };
    const auto [sky, ground] = across(true);
    EXPECT_TRUE(test::near_color(sky, ground, 0.05f))
        << "sky " << test::describe(sky) << " against far ground " << test::describe(ground);
    EXPECT_TRUE(test::near_color(ground, look.fog_color, 0.03f)) << test::describe(ground);
    const Color top = pixel(frame(), kWidth / 2, 0);
    EXPECT_GT(top.b - top.r, 0.3f) << "high up the sky keeps its own blue: " << test::describe(top);
    const auto [clear_sky, clear_ground] = across(false);
    EXPECT_FALSE(test::near_color(clear_sky, clear_ground, 0.1f)) << "without fog the ground's edge shows";
}

// The haze's colour is worked out at the vertices: on ground in cells like the land's, the far
// ground toward the sun wears the sun's glow and meets the sky there, and away from the sun it
// takes the plain fog colour, at every quality.
TEST_F(Look, TheFarGroundTowardTheSunWearsItsGlowAndMeetsTheSky) {
    engine::Camera& cam = camera({0, 1.5f, 0});
    cam.clear_flags = engine::ClearFlags::Sky;
    auto& look = world.create_object("Look").add_component<engine::RenderSettings>();
    look.fog = true;
    look.fog_color = {0.55f, 0.55f, 0.52f, 1};
    look.fog_start = 5;
    look.fog_end = 60;
    const Vec3 to_sun = glm::normalize(Vec3{0.05f, 0.06f, 1});
    engine::GameObject& sun = world.create_object("Sun");
    sun.add_component<engine::Light>().intensity = 1;
    sun.transform().set_rotation(engine::look_rotation(-to_sun));
    const auto ground = material({0.3f, 0.5f, 0.2f, 1}, true);
    for (int i = -15; i < 15; ++i) {
        for (int j = -15; j < 15; ++j) {
            shape("Cell", "plane", {i * 30.0f + 15, 0, j * 30.0f + 15}, ground, true)
                .transform()
                .set_local_scale({30, 1, 30});
        }
    }
    for (auto q : {engine::RenderQuality::Low, engine::RenderQuality::High}) {
        SCOPED_TRACE(static_cast<int>(q));
        renderer = std::make_unique<engine::Renderer>(q);
        const auto across = [&](const Vec3& heading) {
            cam.transform().set_rotation(engine::look_rotation(heading));
            const engine::Texture t = frame();
            return std::make_pair(pixel(t, kWidth / 2, kHeight / 2 - 3), pixel(t, kWidth / 2, kHeight / 2 + 3));
        };
        const auto [sky, far_ground] = across({0, 0, 1});
        EXPECT_TRUE(test::near_color(sky, far_ground, 0.05f))
            << "sky " << test::describe(sky) << " against far ground " << test::describe(far_ground);
        EXPECT_GT(far_ground.r, look.fog_color.r + 0.1f) << "the sun's glow: " << test::describe(far_ground);
        const auto [away_sky, away_ground] = across({0, 0, -1});
        EXPECT_TRUE(test::near_color(away_ground, look.fog_color, 0.03f)) << test::describe(away_ground);
    }
}

TEST_F(Look, TheSkyShowsTheSunDiskAndClouds) {
    engine::Camera& cam = camera({0, 0, 0});
    cam.clear_flags = engine::ClearFlags::Sky;
    auto& look = world.create_object("Look").add_component<engine::RenderSettings>();
    look.sky_top = {0.15f, 0.35f, 0.75f, 1};
    look.sky_horizon = {0.6f, 0.7f, 0.85f, 1};
    engine::GameObject& sun = world.create_object("Sun");
    sun.add_component<engine::Light>().intensity = 2;
    const Vec3 to_sun = glm::normalize(Vec3{0.3f, 0.6f, 1});
    sun.transform().set_rotation(engine::look_rotation(-to_sun));

    cam.transform().set_rotation(engine::look_rotation(to_sun));
    engine::Texture t = frame();
    const Color disk = pixel(t, kWidth / 2, kHeight / 2);
    EXPECT_GT(std::min({disk.r, disk.g, disk.b}), 0.9f) << "the sun itself: " << test::describe(disk);
    EXPECT_LT(brightness(pixel(t, 5, 5)), brightness(disk) - 0.1f) << "away from it the sky is darker";
    look.sun_size = 0;
    EXPECT_LT(brightness(pixel(frame(), kWidth / 2, kHeight / 2)), brightness(disk) - 0.05f) << "no disk drawn";

    // Looking up away from the sun: clouds break the blue into patches; without them it is smooth.
    cam.transform().set_rotation(engine::look_rotation(glm::normalize(Vec3{0, 0.8f, -1})));
    const auto spread = [&](float clouds) {
        look.clouds = clouds;
        const engine::Texture sky = frame();
        float lo = 1, hi = 0;
        for (int y = 10; y < kHeight - 10; y += 8) {
            for (int x = 10; x < kWidth - 10; x += 8) {
                const float r = pixel(sky, x, y).r;
                lo = std::min(lo, r), hi = std::max(hi, r);
            }
        }
        return hi - lo;
    };
    const float bare = spread(0);
    EXPECT_GT(spread(0.6f), bare + 0.25f) << "white clouds over the blue";
}

}  // namespace

namespace {

// Dark paint and gun steel in the shade keep their shade: the tone curve must not crush
// what is lit by the sky alone to black (screen value about colour times light, as authored).
TEST_F(Look, DarkSurfacesInTheShadeAreNotCrushedToBlack) {
    engine::Camera& cam = camera({0, 0, -3});
    auto& look = world.create_object("Look").add_component<engine::RenderSettings>();
    look.ambient = look.ambient_ground = {0.6f, 0.6f, 0.6f, 1};
    engine::MeshRenderer& wall = shape("Wall", "box", {0, 0, 0}, material({1, 1, 1, 1}, true));
    wall.transform().set_local_scale({4, 4, 0.2f});
    (void)cam;
    for (float shade : {0.15f, 0.25f, 0.4f}) {
        wall.material = {"", material({shade, shade, shade, 1}, true)};
        const float seen = brightness(pixel(frame(), kWidth / 2, kHeight / 2));
        EXPECT_NEAR(seen, shade * 0.6f, shade * 0.6f * 0.25f) << "authored " << shade;
    }
}

// Baked occlusion takes the sky's light away from a wall's foot, not the sun's: with its
// bottom corners nearly shut the foot is darker than the top under the sky alone, and both
// are alike when the sun lights the wall.
TEST_F(Look, BakedOcclusionDimsOnlyTheSkysLight) {
    engine::Camera& cam = camera({0, 0, -6});
    auto& look = world.create_object("Look").add_component<engine::RenderSettings>();
    look.ambient = look.ambient_ground = {0.6f, 0.6f, 0.6f, 1};
    engine::MeshRenderer& wall = shape("Wall", "box", {0, 0, 0}, material({0.8f, 0.8f, 0.8f, 1}, true), true);
    wall.transform().set_local_scale({4, 4, 0.2f});
    wall.occlusion = {0.2f, 0.2f, 1, 1, 0.2f, 0.2f, 1, 1};
    const auto foot_and_top = [&] {
        const engine::Texture t = frame();
        return std::make_pair(brightness(at(t, cam, {0, -1.6f, -0.1f})), brightness(at(t, cam, {0, 1.6f, -0.1f})));
    };
    const auto [foot, top] = foot_and_top();
    EXPECT_LT(foot, top - 0.15f) << "the foot sees less sky";
    look.ambient = look.ambient_ground = {0, 0, 0, 1};
    engine::GameObject& sun = world.create_object("Sun");
    sun.add_component<engine::Light>().intensity = 1;
    sun.transform().set_rotation(engine::look_rotation(Vec3{0, 0, 1}));  // straight onto the wall's face
    const auto [sun_foot, sun_top] = foot_and_top();
    EXPECT_GT(sun_top, 0.3f);
    EXPECT_NEAR(sun_foot, sun_top, 0.02f) << "the sun's light is not occluded";
}

// The gun, drawn by the weapon camera over the world, takes the same sun and
// shadow as the world around the player: lit in the open, dark under a roof.
TEST_F(Look, TheWeaponViewIsLitLikeTheWorld) {
    constexpr int kWeaponLayer = 12;
    engine::Camera& main = camera({0, 1.75f, 0}, {30, 0, 0});
    main.culling_mask = engine::LayerMask{~(1u << kWeaponLayer)};
    engine::GameObject& holder = world.create_object("Weapon Camera", &main.game_object());
    auto& weapon = holder.add_component<engine::Camera>();
    weapon.depth = 1;
    weapon.clear_flags = engine::ClearFlags::Depth;
    weapon.culling_mask = engine::LayerMask{1u << kWeaponLayer};
    auto& look = world.create_object("Look").add_component<engine::RenderSettings>();
    look.ambient = look.ambient_ground = {0.3f, 0.3f, 0.3f, 1};
    engine::GameObject& sun = world.create_object("Sun");
    sun.add_component<engine::Light>().intensity = 1.5f;
    sun.transform().set_rotation(engine::look_rotation(glm::normalize(Vec3{0.3f, -1, 0.2f})));
    const auto grey = material({0.6f, 0.6f, 0.6f, 1}, true);
    shape("Floor", "box", {0, -0.1f, 0}, grey, true).transform().set_local_scale({60, 0.2f, 60});
    // The gun: a flat slab in front of the eyes, its top to the sun.
    engine::MeshRenderer& gun = shape("Gun", "box", {0, 0, 0}, grey);
    gun.game_object().set_parent(&main.game_object(), false);
    gun.transform().set_local_position({0, -0.3f, 0.8f});
    gun.transform().set_rotation(engine::Quat(1, 0, 0, 0));
    gun.transform().set_local_scale({0.3f, 0.05f, 0.3f});
    gun.game_object().set_layer(kWeaponLayer);
    const auto top = [&] { return brightness(pixel(frame(), kWidth / 2, kHeight / 2)); };
    const float open = top();
    renderer = std::make_unique<engine::Renderer>(engine::RenderQuality::Low);
    EXPECT_NEAR(open, top(), 0.03f) << "in the open the shadow map leaves the gun as lit as without one";
    renderer = std::make_unique<engine::Renderer>(engine::RenderQuality::High);
    shape("Roof", "box", {0, 4, 0}, grey, true).transform().set_local_scale({20, 0.2f, 20});
    EXPECT_LT(top(), open - 0.2f) << "under a roof the gun is in its shadow";
}

}  // namespace

namespace {

// A recipe's normal map is checked when the material loads and made only when a quality that
// draws normal maps first draws it: low never makes it; high makes the recipe's own picture.
TEST_F(Look, ARecipesNormalMapIsMadeOnlyWhenDrawnWithNormalMaps) {
    const nlohmann::json recipe = {{"procedural", "concrete"}, {"size", 32}, {"seed", 5}, {"normal", 1}};
    const engine::Material parsed =
        engine::parse_material({{"normal_map", recipe}}, "m.json", assets);
    ASSERT_TRUE(parsed.normal_map);
    EXPECT_FALSE(parsed.normal_map->made()) << "loading the material makes no picture";
    camera({0, 0, -3});
    auto& sun = world.create_object("Sun").add_component<engine::Light>();
    sun.transform().set_rotation(engine::look_rotation(glm::normalize(Vec3{0, -1, 1})));
    auto lit = std::make_shared<engine::Material>(parsed);
    lit->color = {0.7f, 0.7f, 0.7f, 1};
    shape("Wall", "box", {0, 0, 0}, lit);

    renderer = std::make_unique<engine::Renderer>(engine::RenderQuality::Low);
    frame();
    EXPECT_FALSE(lit->normal_map->made()) << "low draws no normal maps";
    renderer = std::make_unique<engine::Renderer>(engine::RenderQuality::High);
    frame();
    ASSERT_TRUE(lit->normal_map->made());
    const engine::Texture expected = engine::parse_texture(recipe, "m.json");
    const engine::Texture& made = *lit->normal_map->get();
    EXPECT_EQ(made.width, 32);
    EXPECT_EQ(made.pixels, expected.pixels);
    EXPECT_EQ(made.smooth, expected.smooth);
}

}  // namespace
