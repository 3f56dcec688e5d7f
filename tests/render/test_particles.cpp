/*
 * Steps a small world in frames of 0.1 s and checks how many particles live, how they move and
 * fade, and what geometry they and the lines turn into. Each test starts from a system that emits
 * nothing by itself, adds the one or two settings it is about, and then compares exact counts at
 * chosen frames. Lifetimes are picked so that a particle's end does not fall on a frame being
 * checked.
 */
#include <gtest/gtest.h>

#include "engine/core/headless.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/effect_geometry.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_scene.h"

using engine::ParticleSystem;

namespace {

// The driver is constructed from the world, so the world has to stay declared before it.
struct Effects : ::testing::Test {
    engine::World world;
    engine::HeadlessDriver driver{world, 0.1f};

    // A quiet system: no emission, a lifetime of exactly 1 s and a speed of exactly 2, so
    // particles come only from what the test adds.
    ParticleSystem& system(const std::string& name, engine::GameObject* parent = nullptr) {
        engine::GameObject& o = world.create_object(name, parent);
        // play_on_awake has to be off before the component wakes, so the settings are made inside
        // the batch.
        world.begin_batch();
        auto& p = o.add_component<ParticleSystem>();
        p.play_on_awake = false;
        p.emission_rate = 0;
        p.start_lifetime = {1, 1};
        p.start_speed = {2, 2};
        world.end_batch();
        return p;
    }
};

TEST_F(Effects, EmissionRateBurstsAndLifetimes) {
    ParticleSystem& p = system("Smoke");
    p.emission_rate = 10;
    p.duration = 5;
    // 1.45 s lies between frame 14 and frame 15, so rounding in the summed time cannot shift the
    // frame in which a particle ends.
    p.start_lifetime = {1.45f, 1.45f};
    p.bursts = {{0, 5}, {0.25f, 3}};
    p.play();
    EXPECT_EQ(p.particle_count(), 5u) << "a burst at 0 goes out with the play";
    driver.step(3);  // 0.3 s: 3 from the rate, 3 from the second burst
    EXPECT_EQ(p.particle_count(), 11u);
    driver.step(11);  // 1.4 s
    EXPECT_EQ(p.particle_count(), 5u + 3 + 14);
    driver.step(1);  // 1.5 s: the five of the first burst have lived their 1.45 s
    // Only the first burst is gone: the second is at most 1.25 s old, and the oldest particle from
    // the rate about 1.4 s.
    EXPECT_EQ(p.particle_count(), 3u + 15);
}

TEST_F(Effects, StopEndsEmissionAndParticlesRunOut) {
    ParticleSystem& p = system("Flash");
    p.emission_rate = 20;
    p.start_lifetime = {0.75f, 0.75f};
    p.play();
    // Two particles a frame for five frames make ten.
    driver.step(5);
    EXPECT_EQ(p.particle_count(), 10u);
    p.stop();
    EXPECT_FALSE(p.is_playing());
    driver.step(4);
    EXPECT_EQ(p.particle_count(), 8u) << "no new ones; the first two have lived their 0.75 s";
    EXPECT_TRUE(p.is_alive());
    // At 1.3 s even the last pair, emitted by 0.5 s, is at least 0.8 s old.
    driver.step(4);
    EXPECT_FALSE(p.is_alive());
}

TEST_F(Effects, PlayAndStopReachChildren) {
    ParticleSystem& parent = system("Explosion");
    ParticleSystem& child = system("Sparks", &parent.game_object());
    child.bursts = {{0, 7}};
    parent.play();
    EXPECT_TRUE(child.is_playing());
    EXPECT_EQ(child.particle_count(), 7u);
    parent.stop();
    EXPECT_FALSE(child.is_playing());
    // Both systems are stopped at this point, so a playing child could only come from this call.
    parent.play(false);
    EXPECT_FALSE(child.is_playing()) << "without children only the system itself";
}

TEST_F(Effects, SimulationFollowsTheScaledClock) {
    ParticleSystem& p = system("Dust");
    p.gravity = 1;
    p.emit(1);
    const engine::Vec3 start = p.particles()[0].position;
    world.set_time_scale(0);
    driver.step(10);
    EXPECT_EQ(p.particles()[0].position, start) << "paused: nothing moves, nothing ages";
    EXPECT_EQ(p.particles()[0].age, 0);
    world.set_time_scale(1);
    // Half a second at speed 2 is about one unit forward, well past the 0.5 asked for below.
    driver.step(5);
    const engine::Particle& q = p.particles()[0];
    EXPECT_NEAR(q.age, 0.5f, 1e-5f);
    EXPECT_GT(q.position.z, start.z + 0.5f) << "it flies along the object's forward axis";
    EXPECT_LT(q.velocity.y, 0) << "and falls";
}

TEST_F(Effects, OneShotWithoutLoopFinishesAndCanDestroyItsObject) {
    ParticleSystem& p = system("Impact");
    p.looping = false;
    p.duration = 0.2f;
    p.emission_rate = 50;
    p.start_lifetime = {0.3f, 0.3f};
    p.destroy_when_done = true;
    // Tells whether the object still exists without touching p, which dangles once the object has
    // destroyed itself.
    engine::Ref<engine::GameObject> object(&p.game_object());
    p.play();
    driver.step(3);
    EXPECT_FALSE(p.is_playing());
    EXPECT_EQ(p.particle_count(), 10u) << "50 a second for the 0.2 s cycle";
    // Emission ended at 0.2 s and particles last 0.3 s, so by 0.7 s none is left and the object
    // goes.
    driver.step(4);
    EXPECT_TRUE(object.empty());
}

TEST_F(Effects, EmitIsCappedByMaxParticlesAndColorsFade) {
    ParticleSystem& p = system("Cap");
    p.max_particles = 4;
    p.start_color = {1, 0, 0, 1};
    p.end_color = {0, 0, 1, 0};
    p.end_size = 3;
    p.start_size = {2, 2};
    p.emit(10);
    ASSERT_EQ(p.particle_count(), 4u);
    // Half of the 1 s lifetime, so each value is midway. end_size is a factor on the start size: 2
    // * (1 + 3) / 2 = 4, where an absolute end size would give 2.5.
    driver.step(5);
    const engine::Color half = p.color_of(p.particles()[0]);
    EXPECT_NEAR(half.r, 0.5f, 1e-4f);
    EXPECT_NEAR(half.b, 0.5f, 1e-4f);
    EXPECT_NEAR(p.size_of(p.particles()[0]), 4, 1e-4f);
}

TEST_F(Effects, RenderListsFollowActivation) {
    ParticleSystem& p = system("Listed");
    auto& line = p.game_object().add_component<engine::LineRenderer>();
    auto& scene = engine::RenderScene::of(world);
    EXPECT_EQ(scene.particle_systems().size(), 1u);
    EXPECT_EQ(scene.lines().size(), 1u);
    p.game_object().set_active(false);
    EXPECT_TRUE(scene.particle_systems().empty());
    EXPECT_TRUE(scene.lines().empty());
    // Setting index 2 makes the list three long, and it works while the object is inactive.
    line.set_position(2, {1, 2, 3});
    EXPECT_EQ(line.position_count(), 3);
}

TEST_F(Effects, GeometryFacesTheCameraAndSharesDraws) {
    engine::GameObject& eye = world.create_object("Camera");
    eye.transform().set_position({0, 0, -10});
    auto& camera = eye.add_component<engine::Camera>();
    // Every layer but 5, the one the hidden system is put on.
    camera.culling_mask = engine::LayerMask{~(1u << 5)};

    ParticleSystem& smoke = system("Smoke");
    ParticleSystem& dust = system("Dust");
    ParticleSystem& glow = system("Glow");
    ParticleSystem& hidden = system("Hidden");
    glow.blend = engine::BlendMode::Alpha;
    hidden.game_object().set_layer(5);
    for (ParticleSystem* p : {&smoke, &dust, &glow, &hidden}) p->emit(2);

    auto& tracer = world.create_object("Tracer").add_component<engine::LineRenderer>();
    tracer.positions = {{0, 0, 0}, {4, 0, 0}};
    tracer.start_width = 0.2f;
    tracer.end_width = 0.1f;

    engine::EffectGeometry geometry;
    engine::build_effects(engine::RenderScene::of(world), camera, geometry);
    EXPECT_EQ(geometry.particles, 6) << "the layer the camera leaves out is not drawn";
    ASSERT_EQ(geometry.draws.size(), 3u) << "two additive systems in one draw, the alpha one, the line";
    // Six particles of two triangles each give 36 vertices. The two counts are summed so that the
    // order of the additive and the alpha draw does not matter; the line comes after both.
    EXPECT_EQ(geometry.draws[0].count + geometry.draws[1].count, 6u * 6);
    const engine::EffectDraw& line = geometry.draws[2];
    ASSERT_EQ(line.count, 6u);
    // The ribbon spans y (across the view) with the width running from start to end.
    const engine::EffectVertex* v = &geometry.vertices[line.first];
    EXPECT_NEAR(std::abs(v[0].position.y - v[1].position.y), 0.2f, 1e-5f);
    EXPECT_NEAR(std::abs(v[2].position.y - v[5].position.y), 0.1f, 1e-5f);  // two triangles: 0 1 2, 0 2 3
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(v[k].position.z, 0, 1e-5f) << "flat toward the camera";
}

}  // namespace
