// A target's own HUD icon: where it goes on and off screen, which picture it
// shows, and that it leaves with its target.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/enemies/enemy_indicator.h"
#include "tests/game_enemies/soldier_scene.h"

namespace test {
namespace {

using engine::Vec2;
using engine::Vec3;
using P = Enemy_Indicator::Placement;

TEST(EnemyIndicatorPlacement, OnAndOffScreenAsATable) {
    const Vec2 screen{1280, 720};
    struct Row {
        const char* what;
        Vec3 viewport, local;
        bool point_target;
        Vec2 position;
        float angle;
        bool out;
    };
    const Row rows[] = {
        {"straight ahead", {0.5f, 0.5f, 10}, {0, 0, 10}, true, {640, 360}, 0, false},
        {"right, level, out of view", {1.6f, 0.5f, 5}, {8, 0, 5}, true, {1240, 360}, 180, true},
        {"left, level, out of view", {-0.6f, 0.5f, 5}, {-8, 0, 5}, true, {40, 360}, 0, true},
        {"above, out of view", {0.5f, 1.4f, 5}, {0, 6, 5}, true, {640, 680}, 90, true},
        {"right without pointing", {1.6f, 0.5f, 5}, {8, 0, 5}, false, {1240, 360}, 0, true},
        // Behind: mirrored to (0.8, 0.4), scaled so the larger is 1: (1, 0.5), then held inside the edge.
        // Behind counts as out of view even where its mirrored point lands inside the screen.
        {"behind, to the left", {0.2f, 0.6f, -4}, {-3, 0.4f, -4}, true, {1240, 360},
         std::atan2(-3.0f, 0.4f) * 57.29578f + 90, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const P p = Enemy_Indicator::place(r.viewport, r.local, screen, 40, r.point_target);
        EXPECT_NEAR(p.position.x, r.position.x, 1e-3);
        EXPECT_NEAR(p.position.y, r.position.y, 1e-3);
        EXPECT_EQ(p.out_of_screen, r.out);
        if (r.out || !r.point_target) {
            EXPECT_NEAR(p.angle, r.angle, 1e-3);
        }
    }
    EXPECT_EQ(Enemy_Indicator::Vector3Maxamize({-1, -2, -3}), 0);
    EXPECT_EQ(Enemy_Indicator::Vector3Maxamize({0.2f, 0.7f, 0.5f}), 0.7f);
}

struct IndicatorScene : SoldierScene {
    engine::GameObject* eye = nullptr;
    engine::GameObject* canvas = nullptr;
    engine::Asset<engine::Sprite> on{"sprites/on.png", std::make_shared<const engine::Sprite>()};
    engine::Asset<engine::Sprite> off{"sprites/off.png", std::make_shared<const engine::Sprite>()};

    IndicatorScene() {
        // The soldiers' indicator brings a canvas of its own; this scene's HUD canvas is the only one.
        world.destroy_immediately(indicator->game_object());
        eye = &world.create_object("Eye");
        eye->set_tag("MainCamera");
        eye->add_component<engine::Camera>();
        eye->transform().set_position({0, 1.7f, 0});
        canvas = &world.create_object("Canvas");
        canvas->add_component<engine::Canvas>();
    }
    Enemy_Indicator& marked(const std::string& name, const Vec3& at) {
        engine::GameObject& o = world.create_object(name);
        o.transform().set_position(at);
        auto& i = o.add_component<Enemy_Indicator>();
        i.m_targetIconOnScreen = on;
        i.m_targetIconOffScreen = off;
        i.m_edgeBuffer = 40;
        return i;
    }
};

TEST_F(IndicatorScene, IconFollowsItsTargetAndLeavesWithIt) {
    Enemy_Indicator& tank = marked("Tank", {0, 1.7f, 20});
    driver.step();
    engine::GameObject* icon = world.find("Tank: OTI icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->parent(), canvas);
    auto* rect = icon->get_component<engine::RectTransform>();
    auto* image = icon->get_component<engine::Image>();
    EXPECT_NEAR(rect->position().x, 640, 0.5);
    EXPECT_NEAR(rect->position().y, 360, 0.5);
    EXPECT_EQ(image->sprite, on);
    EXPECT_FALSE(tank.m_outOfScreen);
    // Off to the right, level with the eye: at the right edge, turned 180 degrees, the other picture.
    tank.transform().set_position({40, 1.7f, 1});
    driver.step();
    EXPECT_TRUE(tank.m_outOfScreen);
    EXPECT_EQ(image->sprite, off);
    EXPECT_NEAR(rect->position().x, 1240, 0.5);
    EXPECT_NEAR(icon->transform().local_euler_angles().z, 180, 1e-3);
    // Out of play, the icon is hidden; back in play, shown again; destroyed, it goes with the target.
    tank.game_object().set_active(false);
    driver.step();
    EXPECT_FALSE(icon->active_self());
    tank.game_object().set_active(true);
    driver.step();
    EXPECT_TRUE(icon->active_self());
    engine::Ref<engine::GameObject> kept(icon);
    world.destroy(tank.game_object());
    driver.step();
    EXPECT_FALSE(kept);
}

TEST_F(IndicatorScene, NoCanvasIsNamedNotFatal) {
    world.destroy(*canvas);
    driver.step();
    engine::log::Capture log;
    marked("Heli", {0, 5, 20});
    driver.step(2);
    EXPECT_TRUE(log.contains("Heli: Enemy_Indicator: no canvas in the scene for the icon"));
}

}  // namespace
}  // namespace test
