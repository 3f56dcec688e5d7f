#include <gtest/gtest.h>

#include "engine/ui/ui_scene.h"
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

// A phone in landscape with its notch on either side and the home bar at the bottom: every
// corner control stays inside the safe area and is still found where it is drawn; a canvas
// that opts out (a backdrop) still covers the whole screen.
TEST(CanvasScale, CornerControlsKeepClearOfANotchAndTheHomeBar) {
    engine::World world;
    test::UiBuilder ui{world};
    ui.screen(2340, 1080);
    engine::GameObject& hud = ui.canvas({1280, 720}).game_object();
    auto& stick = ui.image(hud, "Stick", {0, 0}, {160, 160}, {240, 240});
    auto& fire = ui.button(hud, "Fire", {1, 0}, {-140, 140}, {180, 180});
    auto& pause = ui.image(hud, "Pause", {1, 1}, {-50, -50}, {70, 70});
    auto& health = ui.image(hud, "Health", {0, 1}, {20, -20}, {300, 30});
    health.game_object().get_component<engine::RectTransform>()->pivot = {0, 1};
    engine::Canvas& backdrop_canvas = ui.canvas({1280, 720}, 0.5f, "Backdrop");
    backdrop_canvas.safe_area = false;
    auto& backdrop = ui.stretch(backdrop_canvas.game_object(), "Dim");

    struct Case {
        const char* name;
        engine::ScreenInsets insets;
    } cases[] = {{"none", {}},
                 {"notch left", {132, 0, 63, 0}},
                 {"notch right", {0, 132, 63, 0}},
                 {"rounded corners all round", {48, 48, 48, 48}}};
    engine::Screen& screen = world.extension<engine::Screen>();
    const float scale = hud.get_component<engine::Canvas>()->scale_factor();
    for (const Case& c : cases) {
        screen.set_insets(c.insets);
        const engine::ScreenInsets& in = c.insets;
        for (engine::GameObject* o :
             {&stick.game_object(), &fire.game_object(), &pause.game_object(), &health.game_object()}) {
            const engine::ScreenRect box = engine::screen_rect(*o);
            EXPECT_GE(box.min.x, in.left - 0.01f) << c.name << " " << o->name();
            EXPECT_GE(box.min.y, in.bottom - 0.01f) << c.name << " " << o->name();
            EXPECT_LE(box.max.x, 2340 - in.right + 0.01f) << c.name << " " << o->name();
            EXPECT_LE(box.max.y, 1080 - in.top + 0.01f) << c.name << " " << o->name();
        }
        // The anchors moved with the safe area, nothing else did: the margins are those of the layout.
        EXPECT_NEAR(engine::screen_rect(fire.game_object()).center().x, 2340 - in.right - 140 * scale, 1e-2f) << c.name;
        EXPECT_NEAR(engine::screen_rect(stick.game_object()).center().y, in.bottom + 160 * scale, 1e-2f) << c.name;
        // A finger on the fire button where it is drawn presses it.
        EXPECT_EQ(engine::EventSystem::of(world).raycast(engine::screen_rect(fire.game_object()).center()),
                  &fire.game_object())
            << c.name;
        const engine::ScreenRect full = backdrop.screen_rect();
        EXPECT_EQ(full.min, (Vec2{0, 0})) << c.name;
        EXPECT_EQ(full.max, (Vec2{2340, 1080})) << c.name;
    }
    // Insets wider than the screen leave a point, never a rectangle turned inside out.
    screen.set_insets({2000, 2000, 0, 0});
    EXPECT_LE(screen.safe_min().x, screen.safe_max().x);
}

// With a reference density, a canvas unit is never physically smaller than a pixel at that
// density; without one, or when the screen's density is unknown, only the screen's size counts.
TEST(CanvasScale, PixelDensityKeepsControlsFromShrinkingOnSmallDenseScreens) {
    engine::World world;
    test::UiBuilder ui{world};
    engine::Canvas& canvas = ui.canvas({1280, 720});
    struct Case {
        int width, height;
        float dpi, reference_dpi, scale;
    } cases[] = {
        {1280, 720, 0, 320, 1.0f},          // density unknown (desktop)
        {1280, 720, 160, 320, 1.0f},        // a coarse screen: the size rules
        {1280, 720, 480, 320, 1.5f},        // small and dense: grown to stay finger-sized
        {2400, 1080, 400, 320, 1.67705f},   // a big phone: the size rules
        {1280, 720, 480, 0, 1.0f},          // no reference density: size only
    };
    for (const Case& c : cases) {
        canvas.reference_dpi = c.reference_dpi;
        EXPECT_NEAR(canvas.scale_factor(c.width, c.height, c.dpi), c.scale, 1e-4f)
            << c.width << "x" << c.height << " at " << c.dpi << " dpi";
    }
    // Through the world's screen, as the layout reads it.
    canvas.reference_dpi = 320;
    ui.screen(1280, 720);
    world.extension<engine::Screen>().set_dpi(640);
    EXPECT_NEAR(canvas.scale_factor(), 2.0f, 1e-5f);
    EXPECT_NEAR(canvas.size().x, 640, 1e-3f);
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

namespace {

// The first canvas is the one a walk of the scene meets first, whatever order they were enabled in.
TEST(CanvasLookup, FirstCanvasIsInSceneOrder) {
    engine::World world;
    test::UiBuilder ui{world};
    engine::GameObject& menu = world.create_object("menu");
    engine::GameObject& hud_holder = world.create_object("hud", &menu);
    hud_holder.set_active(false);
    auto& hud = hud_holder.add_component<engine::Canvas>();
    auto& overlay = ui.canvas({1280, 720}, 0.5f, "overlay");
    engine::UiScene& scene = engine::UiScene::of(world);
    EXPECT_EQ(scene.first_canvas(), &overlay) << "a canvas under an inactive object is none";
    hud_holder.set_active(true);  // enabled last, but first in the scene
    EXPECT_EQ(scene.first_canvas(), &hud);
    auto& second = hud_holder.add_component<engine::Canvas>();
    EXPECT_EQ(scene.first_canvas(), &hud) << "two on one object: the first component";
    hud.set_enabled(false);
    EXPECT_EQ(scene.first_canvas(), &second);
    EXPECT_EQ(scene.first_canvas(), world.find_object_of_type<engine::Canvas>());
}

// A service's canvas kept across scene loads is made first and drawn over every screen; markers
// put on it would float over the pause and end panels. The scene's own canvas is the first.
TEST(CanvasLookup, ACanvasThatOutlivesScenesIsTakenOnlyWhenTheSceneHasNone) {
    engine::World world;
    engine::GameObject& services = world.create_object("services");
    engine::GameObject& cover = world.create_object("cover", &services);
    auto& service_canvas = cover.add_component<engine::Canvas>();
    world.mark_persistent(cover);
    engine::UiScene& scene = engine::UiScene::of(world);
    EXPECT_EQ(scene.first_canvas(), &service_canvas) << "the only canvas there is";
    engine::GameObject& hud_holder = world.create_object("hud");
    auto& hud = hud_holder.add_component<engine::Canvas>();
    EXPECT_EQ(scene.first_canvas(), &hud);
    world.unload_scene();
    EXPECT_EQ(scene.first_canvas(), &service_canvas) << "the next scene, before its own canvas exists";
}

}  // namespace
