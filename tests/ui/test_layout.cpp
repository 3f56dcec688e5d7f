#include <gtest/gtest.h>

#include "tests/ui/ui_fixture.h"

using engine::Vec2;

namespace {

TEST(CanvasScale, BlendsWidthAndHeightRatios) {
    engine::World world;
    test::UiBuilder ui{world};
    engine::Canvas& canvas = ui.canvas({1280, 720});
    struct Case {
        int width, height;
        float match, scale;
    } cases[] = {
        {1280, 720, 0.5f, 1.0f},  {1920, 1080, 0.0f, 1.5f},        {1920, 1080, 1.0f, 1.5f},
        {1024, 768, 0.0f, 0.8f},  {1024, 768, 1.0f, 768 / 720.0f}, {1024, 768, 0.5f, 0.92376f},
        {2560, 1080, 1.0f, 1.5f}, {2560, 1080, 0.0f, 2.0f},        {2560, 1080, 0.5f, 1.73205f},
    };
    for (const Case& c : cases) {
        canvas.match_width_or_height = c.match;
        EXPECT_NEAR(canvas.scale_factor(c.width, c.height), c.scale, 1e-4f)
            << c.width << "x" << c.height << " " << c.match;
    }
    canvas.reference_resolution = {0, 0};
    EXPECT_EQ(canvas.scale_factor(2560, 1080), 1.0f) << "no reference: one unit per pixel";
}

// The game's HUD corners: whatever the screen, every control stays whole on
// screen, the stick and the fire button keep apart, and the crosshair stays central.
TEST(CanvasScale, AnchoredControlsStayOnScreenAtEveryAspect) {
    engine::World world;
    test::UiBuilder ui{world};
    engine::GameObject& root = ui.canvas({1280, 720}, 0.5f).game_object();
    auto& stick = ui.rect(root, "Stick", {0, 0}, {160, 160}, {240, 240});
    auto& fire = ui.rect(root, "Fire", {1, 0}, {-140, 140}, {180, 180});
    auto& pause = ui.rect(root, "Pause", {1, 1}, {-50, -50}, {70, 70});
    auto& health = ui.rect(root, "Health", {0, 1}, {20, -20}, {300, 30}, {0, 1});
    auto& cross = ui.rect(root, "Crosshair", {0.5f, 0.5f}, {0, 0}, {40, 40});
    // Across the bottom with 10-unit margins, 40 high.
    auto& bar = ui.rect(root, "Bottom_Bar", {0, 0}, {0, 10}, {-20, 40}, {0.5f, 0});
    bar.anchor_max = {1, 0};
    struct Screen {
        const char* name;
        int width, height;
    } screens[] = {{"16:9", 1920, 1080},
                   {"4:3", 1024, 768},
                   {"21:9", 2560, 1080},
                   {"19.5:9 phone", 2340, 1080},
                   {"small 4:3", 640, 480}};
    for (const Screen& s : screens) {
        ui.screen(s.width, s.height);
        for (engine::RectTransform* r : {&stick, &fire, &pause, &health, &cross, &bar}) {
            const engine::ScreenRect box = r->screen_rect();
            EXPECT_GE(box.min.x, -0.01f) << s.name << " " << r->game_object().name();
            EXPECT_GE(box.min.y, -0.01f) << s.name << " " << r->game_object().name();
            EXPECT_LE(box.max.x, s.width + 0.01f) << s.name << " " << r->game_object().name();
            EXPECT_LE(box.max.y, s.height + 0.01f) << s.name << " " << r->game_object().name();
        }
        EXPECT_LT(stick.screen_rect().max.x, fire.screen_rect().min.x) << s.name;
        EXPECT_NEAR(cross.position().x, s.width / 2.0f, 1e-3f) << s.name;
        EXPECT_NEAR(cross.position().y, s.height / 2.0f, 1e-3f) << s.name;
        const float scale = root.get_component<engine::Canvas>()->scale_factor();
        EXPECT_NEAR(bar.screen_rect().size().x, s.width - 20 * scale, 1e-2f)
            << s.name << ": stretched with margins";
        EXPECT_NEAR(health.screen_rect().min.x, 20 * scale, 1e-3f) << s.name << ": pivot at its top-left";
        EXPECT_NEAR(health.screen_rect().max.y, s.height - 20 * scale, 1e-3f) << s.name;
    }
}

TEST(RectLayout, NestedPivotsRotationAndMovingByScreenPoint) {
    engine::World world;
    test::UiBuilder ui{world};
    ui.screen(1280, 720);
    engine::GameObject& root = ui.canvas({1280, 720}).game_object();
    auto& panel = ui.rect(root, "Panel", {0.5f, 0.5f}, {100, 0}, {400, 200});
    auto& icon = ui.rect(panel.game_object(), "Icon", {1, 1}, {0, 0}, {50, 50}, {1, 1});
    // The icon hangs from the panel's top-right corner.
    EXPECT_EQ(icon.screen_rect().max, (Vec2{640 + 100 + 200, 360 + 100}));
    EXPECT_EQ(icon.screen_rect().min, (Vec2{890, 410}));

    // Turning the panel a quarter turn counter-clockwise carries the icon with it.
    panel.transform().set_local_euler_angles({0, 0, 90});
    EXPECT_NEAR(icon.position().x, 740 - 100, 1e-3f);
    EXPECT_NEAR(icon.position().y, 360 + 200, 1e-3f);

    // Putting the icon at a screen point works through the turned parent.
    icon.set_position({700, 300});
    EXPECT_NEAR(icon.position().x, 700, 1e-3f);
    EXPECT_NEAR(icon.position().y, 300, 1e-3f);

    // Objects without a RectTransform fill their parent.
    engine::GameObject& group = world.create_object("Group", &root);
    auto& child = ui.rect(group, "Child", {0, 0}, {0, 0}, {10, 10}, {0, 0});
    EXPECT_EQ(child.screen_rect().min, (Vec2{0, 0}));
}

}  // namespace
