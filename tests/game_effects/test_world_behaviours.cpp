// The small behaviours: flicker, rotor, self-removal; and the camera's shake.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/noise.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "game/effects/burning_ground.h"
#include "game/effects/camera_shake.h"
#include "game/effects/world_behaviours.h"
#include "tests/game_effects/effects_scene.h"

namespace test {
namespace {

using engine::Vec3;

// Runs the small world effects frame by frame in the soldiers' scene and judges each by what its
// object shows afterwards: light intensity, rotation, position, health, or whether an
// `engine::Ref` to it still holds. A test sets a component's fields before the first step and
// takes its reference reading before the action it measures. The camera and fire cases lean on the
// inherited `blast` and `standing_soldier`, while the noise function is called directly, without
// stepping the scene.
struct WorldBehaviours : EffectsScene {};

TEST_F(WorldBehaviours, FlickerStaysWithinItsRangeAndLampsFlickerApart) {
    std::vector<engine::Light*> lights;
    for (int i = 0; i < 2; ++i) {
        engine::GameObject& lamp = world.create_object("Lamp");
        lamp.transform().set_position({4.0f * static_cast<float>(i), 3, 0});
        lights.push_back(&lamp.add_component<engine::Light>());
        auto& f = lamp.add_component<Lightflicker>();
        f.minFlickerIntensity = 1;
        f.maxFlickerIntensity = 3;
    }
    // The starting values lie beyond the 1 to 3 range on the wrong side, so the first intensity
    // read replaces both: a 2 gives lowest 2 and highest 2.
    float lowest = 10, highest = 0, apart = 0;
    for (int frame = 0; frame < 300; ++frame) {
        driver.step();
        for (engine::Light* l : lights) {
            lowest = std::min(lowest, l->intensity);
            highest = std::max(highest, l->intensity);
        }
        apart = std::max(apart, std::abs(lights[0]->intensity - lights[1]->intensity));
    }
    EXPECT_GE(lowest, 1);
    EXPECT_LE(highest, 3);
    EXPECT_GT(highest - lowest, 0.5f);  // it does flicker
    EXPECT_GT(apart, 0.2f);             // each lamp, by where it stands, reads its own part of the noise
}

// Steps of 0.01 that change the value by less than 0.05 rule out jumps between neighbouring
// samples. The value may stray up to a tenth outside 0 to 1.
TEST_F(WorldBehaviours, NoiseIsSmoothAndRepeatable) {
    float previous = engine::perlin_noise(2.5f, 0);
    for (float t = 0.01f; t < 20; t += 0.01f) {
        const float n = engine::perlin_noise(2.5f, t);
        EXPECT_LT(std::abs(n - previous), 0.05f) << t;
        EXPECT_GT(n, -0.1f);
        EXPECT_LT(n, 1.1f);
        previous = n;
    }
    EXPECT_EQ(engine::perlin_noise(1.3f, 7.7f), engine::perlin_noise(1.3f, 7.7f));
}

TEST_F(WorldBehaviours, RotorTurnsItsDegreesPerFrameAboutItsOwnAxes) {
    engine::GameObject& radar = world.create_object("Radar");
    radar.transform().set_euler_angles({0, 0, 90});  // tipped over: its own y now lies along world -x
    auto& r = radar.add_component<Rotar_Rotator>();
    r.Y = 30;
    const Vec3 forward = radar.transform().forward();
    driver.step();
    const Vec3 turned = radar.transform().forward();
    // Rounding can push the dot product of two unit vectors just past 1, where `acos` gives NaN,
    // hence the clamp.
    EXPECT_NEAR(glm::degrees(std::acos(glm::clamp(glm::dot(forward, turned), -1.0f, 1.0f))), 30, 0.01);
    // The turn is about the object's own up axis, so that axis stays where it was.
    EXPECT_NEAR(glm::length(radar.transform().rotation() * engine::kUp - Vec3(-1, 0, 0)), 0, 1e-4);
    driver.step(11);
    EXPECT_NEAR(glm::length(radar.transform().forward() - forward), 0, 1e-3);  // 12 frames: a full turn
}

TEST_F(WorldBehaviours, SelfDestroyRemovesItsObjectOnTheGameClock) {
    engine::GameObject& shell = world.create_object("Shell");
    shell.add_component<SelfDestroy>().m_time = 0.5f;
    engine::Ref<engine::GameObject> alive(&shell);
    run_for(0.4);
    // At scale 0 the 2 s below still step 100 frames, but the game clock stays at 0.4 s of the
    // 0.5. The last 0.2 s then carry it past the limit.
    world.set_time_scale(0);
    run_for(2);
    EXPECT_TRUE(alive);
    world.set_time_scale(1);
    run_for(0.2);
    EXPECT_FALSE(alive);
}

TEST_F(WorldBehaviours, BlastsShakeTheCameraByDistanceUnlessSwitchedOff) {
    engine::GameObject& eye = world.create_object("Eye");
    eye.set_tag("MainCamera");
    eye.add_component<engine::Camera>();
    eye.transform().set_position({0, 1.7f, 40});
    // Returns the largest distance the camera strays from its place in the 10 frames after a blast
    // at `at`. It also checks that the camera has come back, so one blast's shake cannot leak into
    // the next measurement.
    auto offset_after = [&](const Vec3& at) {
        blast(at);
        float biggest = 0;
        for (int i = 0; i < 10; ++i) {
            driver.step();
            biggest = std::max(biggest, glm::length(eye.transform().position() - Vec3(0, 1.7f, 40)));
        }
        run_for(1.5);  // settles back
        EXPECT_NEAR(glm::length(eye.transform().position() - Vec3(0, 1.7f, 40)), 0, 1e-5);
        return biggest;
    };
    // Measured along z from the camera at 40, the three blasts lie 2, 22 and 40 away; the last
    // must not move it at all.
    const float near = offset_after({0, 1, 42});
    const float far = offset_after({0, 1, 62});
    const float beyond = offset_after({0, 1, 80});
    EXPECT_GT(near, 0.02f);
    EXPECT_GT(near, far);
    EXPECT_EQ(beyond, 0);
    prefs.set_int(keys::Camera_Shake, 0);  // the menu's accessibility setting
    EXPECT_EQ(offset_after({0, 1, 42}), 0);
}

TEST_F(WorldBehaviours, BurningGroundHurtsSoldiersStandingInItUntilItBurnsOut) {
    Soldier in = standing_soldier({1.5f, 0, 20});
    Soldier out = standing_soldier({6, 0, 20});
    // A second collider on the soldier in the fire: still one share per tick.
    in.object->add_component<engine::SphereCollider>();
    // Health is read only now, after `standing_soldier` has stepped a frame for each soldier, so
    // it holds the started value.
    const float hin = in->E_Health, hout = out->E_Health;
    engine::GameObject& fire = world.create_object("Fire");
    fire.transform().set_position({0, 0.2f, 20});
    auto& burning = fire.add_component<Burning_Ground>();
    // The lifetime falls between the two checks: the fire still burns after 1.2 s and is gone
    // after 2.2 s.
    burning.lifetime = 1.9f;
    engine::Ref<engine::GameObject> alive(&fire);
    run_for(1.2);
    // Ticks at 0, 0.5 and 1.0 s: three shares of 40 × 0.5, of which a soldier loses 0.4.
    EXPECT_FLOAT_EQ(hin - in->E_Health, 3 * 8);
    EXPECT_FLOAT_EQ(hout, out->E_Health);
    run_for(1);
    EXPECT_FALSE(alive);
    const float after = in->E_Health;
    run_for(1);
    EXPECT_FLOAT_EQ(in->E_Health, after);
}

}  // namespace
}  // namespace test
