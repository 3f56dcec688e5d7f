/*
 * Checks the touch controls from the finger to the player: the on-screen stick that turns drags
 * into axes, and the HUD's flags that the player and enemies react to. The stick tests inject a
 * touch, step the world once and compare the stick's offset with its handle and the input axes.
 * The flag tests call the HUD's handlers directly or by name, then read the flags, the player or
 * the soldiers' alert counts. Stick and HUD are reached through static instances, so StickScene
 * resets these before and after its use.
 */
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "player_scene.h"

using namespace test;
using engine::TouchPhase;
using engine::Vec2;

namespace {

// The HUD at 1280 × 720 with the stick's handle centred at (200, 200) on screen.
struct StickScene {
    // The world is given a pointer to prefs, so prefs is declared first and is destroyed after it.
    // input and events are taken from the world and have to follow it.
    engine::Prefs prefs{engine::Prefs::kInMemory};
    engine::World world;
    engine::Input& input = engine::Input::of(world);
    engine::EventSystem& events = engine::EventSystem::of(world);  // the app makes it: fingers reach the HUD
    Joystick* stick = nullptr;
    engine::RectTransform* handle = nullptr;

    // The axes are a parameter because axesToUse is set before the batch ends and the first step
    // runs; that step leaves the stick with its rest point and its virtual axes ready.
    explicit StickScene(AxisOption axes = AxisOption::Both) {
        register_player_types();
        reset_instances();
        world.set_prefs(&prefs);
        world.extension<engine::Screen>().set_size(1280, 720);
        world.begin_batch();
        GameObject& canvas = world.create_object("Canvas");
        canvas.add_component<engine::Canvas>().reference_resolution = {1280, 720};
        GameObject& o = world.create_object("MoveStick", &canvas);
        handle = &o.add_component<engine::RectTransform>();
        // Both anchors are at the corner (0, 0), and the canvas has the same size as the screen,
        // so the anchored position is also the position in pixels.
        handle->anchor_min = handle->anchor_max = {0, 0};
        handle->anchored_position = {200, 200};
        handle->size_delta = {120, 120};
        o.add_component<engine::Image>();
        stick = &o.add_component<Joystick>();
        stick->axesToUse = axes;
        world.end_batch();
        world.step(0.02f);
    }
    ~StickScene() { reset_instances(); }

    // One touch event and one frame. The id stays 7, so successive calls are the same finger going
    // down, moving and lifting.
    void finger(TouchPhase phase, Vec2 at) {
        input.inject_touch(7, phase, at);
        world.step(0.02f);
    }
    Vec2 offset() const { return {stick->newPos.x, stick->newPos.y}; }
};

TEST(Joystick, DragsWithinTheRangeTruncatedToWholePixelsAndReleasesAtOnce) {
    StickScene scene;
    ASSERT_EQ(Joystick::Instance.get(), scene.stick);
    EXPECT_NEAR(scene.stick->m_StartPos.x, 200, 1e-3f);
    EXPECT_NEAR(scene.stick->m_StartPos.y, 200, 1e-3f);

    scene.finger(TouchPhase::Began, {200, 200});
    EXPECT_EQ(scene.offset(), Vec2(0, 0)) << "pressing alone does nothing";

    struct Drag {
        Vec2 to, offset;
    };
    // Each axis is clamped to 100 on its own, then cut toward zero. 260.9 is 60.9 from rest and
    // gives 60, while 330 is 130 away and gives 100. 199.2 is -0.8 and gives 0, and 140.5 is -59.5
    // and gives -59, not -60. (60, 100) is longer than 100, so the range is a square and not a
    // circle.
    for (const Drag& d : {Drag{{260.9f, 330}, {60, 100}}, Drag{{50, 199.2f}, {-100, 0}},
                          Drag{{140.5f, 120}, {-59, -80}}, Drag{{200, -500}, {0, -100}}}) {
        scene.finger(TouchPhase::Moved, d.to);
        EXPECT_EQ(scene.offset(), d.offset) << d.to.x << "," << d.to.y;
        // The handle follows the thumb; the axes read the offset over the range.
        EXPECT_NEAR(glm::distance(scene.handle->position(), Vec2(200, 200) + d.offset), 0, 1e-3f);
        EXPECT_FLOAT_EQ(scene.input.get_axis("Horizontal"), d.offset.x / 100);
        EXPECT_FLOAT_EQ(scene.input.get_axis("Vertical"), d.offset.y / 100);
    }

    // Let go far from rest: back to zero in the same frame.
    scene.finger(TouchPhase::Ended, {300, 300});
    EXPECT_EQ(scene.offset(), Vec2(0, 0));
    EXPECT_NEAR(glm::distance(scene.handle->position(), Vec2(200, 200)), 0, 1e-3f);
    EXPECT_FLOAT_EQ(scene.input.get_axis("Horizontal"), 0);
    EXPECT_FLOAT_EQ(scene.input.get_axis("Vertical"), 0);
}

// (1, 1) is about 1.4 pixels long and stays at rest, while (-2, -2) is about 2.8 and passes. Past
// the dead zone the offset is used whole, with nothing subtracted: 3 pixels give 3.
TEST(Joystick, ASlightPushMovesTheStickAndOnlyAResting2PixelWobbleDoesNot) {
    StickScene scene;
    scene.finger(TouchPhase::Began, {200, 200});
    struct Push {
        Vec2 to, offset;
    };
    // From the first pixels on; under the 2-pixel dead zone (a resting thumb) it stays at rest.
    for (const Push& p : {Push{{201, 200}, {0, 0}}, Push{{201, 201}, {0, 0}}, Push{{200, 203}, {0, 3}},
                          Push{{204, 200}, {4, 0}}, Push{{198, 198}, {-2, -2}}}) {
        scene.finger(TouchPhase::Moved, p.to);
        EXPECT_EQ(scene.offset(), p.offset) << p.to.x << "," << p.to.y;
    }
    // A finger that lands off the centre pushes as soon as it moves at all.
    scene.finger(TouchPhase::Ended, {198, 198});
    scene.finger(TouchPhase::Began, {230, 200});
    // The offset is measured from the stick's rest point and not from where the finger landed, so
    // one pixel of movement from 230 gives 31 and not 1.
    scene.finger(TouchPhase::Moved, {231, 200});
    EXPECT_EQ(scene.offset(), Vec2(31, 0));
}

// The unused axis is never registered, and a diagonal drag of (40, -30) keeps only the part along
// the axis in use.
TEST(Joystick, OneAxisOnlyFollowsTheThumbOnThatAxis) {
    for (AxisOption axes : {AxisOption::OnlyHorizontal, AxisOption::OnlyVertical}) {
        StickScene scene(axes);
        const bool x = axes == AxisOption::OnlyHorizontal;
        EXPECT_EQ(scene.input.has_virtual_axis("Horizontal"), x);
        EXPECT_EQ(scene.input.has_virtual_axis("Vertical"), !x);
        scene.finger(TouchPhase::Began, {200, 200});
        scene.finger(TouchPhase::Moved, {240, 170});
        EXPECT_EQ(scene.offset(), x ? Vec2(40, 0) : Vec2(0, -30));
    }
}

TEST(Joystick, DisablingLetsGoAndUnregistersTheAxes) {
    StickScene scene;
    scene.finger(TouchPhase::Began, {200, 200});
    scene.finger(TouchPhase::Moved, {200, 290});
    ASSERT_EQ(scene.offset(), Vec2(0, 90));
    // The finger is still down at this point, so the return to zero comes from disabling and not
    // from a release. Enabling again must bring the axes back.
    scene.stick->set_enabled(false);
    EXPECT_EQ(scene.offset(), Vec2(0, 0));
    EXPECT_FALSE(scene.input.has_virtual_axis("Horizontal"));
    EXPECT_FALSE(scene.input.has_virtual_axis("Vertical"));
    scene.stick->set_enabled(true);
    EXPECT_TRUE(scene.input.has_virtual_axis("Vertical"));
}

TEST(Joystick, TheRestPointFollowsTheScreenSize) {
    StickScene scene;
    // Twice the pixels: the HUD scales, the stick's rest moves to (400, 400).
    scene.world.extension<engine::Screen>().set_size(2560, 1440);
    scene.world.step(0.02f);
    scene.finger(TouchPhase::Began, {400, 400});
    // The 50 pixels of drag give an offset of 50 although the HUD is drawn at twice the size: only
    // the rest point scales, not the offset.
    scene.finger(TouchPhase::Moved, {450, 400});
    EXPECT_EQ(scene.offset(), Vec2(50, 0));
    EXPECT_NEAR(scene.stick->m_StartPos.x, 400, 1e-3f);
}

TEST(RequestFlags, HandlersSetAndClearTheirFlags) {
    PlayerScene scene;
    scene.build();
    scene.steps(1);
    UI_Controller& hud = *scene.hud;
    ASSERT_EQ(UI_Controller::Instance.get(), &hud);

    // The flags expected after a handler has run. The rows build on each other, because nothing is
    // reset between them, so their order matters: Fire is still true in the Mele_Attack row
    // because the row before set it.
    struct Step {
        const char* handler;
        bool fire, mele, reload, aim, aim_chk, crouch;
    };
    // Called by name, as the HUD's buttons do.
    const std::vector<Step> steps = {
        {"Fire_Weapon", true, false, false, false, false, false},
        {"Mele_Attack", true, true, false, false, false, false},
        {"Stop_Fire_Weapon", false, true, false, false, false, false},
        {"Stop_Mele_Attack", false, false, false, false, false, false},
        {"Relaod_Weapon", false, false, true, false, false, false},
        {"Relaod_Weapon", false, false, true, false, false, false},  // a second request is the same request
        {"Aim_Weapon", false, false, true, true, true, false},
        {"Stop_Aim_Weapon", false, false, true, false, true, false},  // the toggle remembers
        {"Aim_Weapon", false, false, true, false, false, false},      // so this one turns aiming off
        {"Aim_Weapon", false, false, true, true, true, false},        // and this one on
        {"Crouch", false, false, true, true, true, true},
        {"Crouch", false, false, true, true, true, false},
    };
    for (const Step& s : steps) {
        // The call returns false for a name that is not registered, and the test stops there,
        // since the later rows would then be compared with the wrong state.
        ASSERT_TRUE(hud.call(s.handler)) << s.handler;
        EXPECT_EQ(hud.Fire, s.fire) << s.handler;
        EXPECT_EQ(hud.Mele, s.mele) << s.handler;
        EXPECT_EQ(hud.Reload, s.reload) << s.handler;
        EXPECT_EQ(hud.Aim, s.aim) << s.handler;
        EXPECT_EQ(hud.Aim_Chk, s.aim_chk) << s.handler;
        EXPECT_EQ(hud.Crouch_Chk, s.crouch) << s.handler;
    }
    // The player reads the crouch toggle every frame.
    hud.Crouch();
    scene.steps(1);
    EXPECT_TRUE(scene.pc->crouching);
    hud.Crouch();
    scene.steps(1);
    EXPECT_FALSE(scene.pc->crouching);
}

// Without a controller, or on level index 0, firing alerts nobody; from index 1 on, each press
// alerts both soldiers, 50 units away on either side.
TEST(RequestFlags, FiringWakesEverySoldierFromTheSecondLevelOn) {
    struct Case {
        int32_t level;  // < 0: no mission controller
        int alerts_per_press;
    };
    for (const Case& c : {Case{-1, 0}, Case{0, 0}, Case{1, 1}, Case{7, 1}}) {
        PlayerScene scene;
        scene.build();
        std::vector<FakeSoldier*> soldiers;
        for (Vec3 at : {Vec3(50, 0, 0), Vec3(-50, 0, 0)}) {
            GameObject& o = scene.object("Enemy", at);
            o.set_tag("Enemy");
            soldiers.push_back(&o.add_component<FakeSoldier>());
        }
        GameObject& tank = scene.object("Tank", Vec3(0, 0, 50));
        tank.set_tag("Enemy");
        if (c.level >= 0) {
            // A controller that never ran its level start: only its level index matters here.
            GameObject& holder = scene.object("Game_Controller");
            // Made inactive before the controller is added, so it does not start by itself.
            // Instance is then set by hand, because the HUD looks up the level there.
            holder.set_active(false);
            auto& gc = holder.add_component<Game_Controller>();
            gc.Lvl = c.level;
            Game_Controller::Instance = &gc;
        }
        scene.steps(1);
        engine::log::Capture log;
        // Two presses with a release between them: the expected count is 2 × alerts_per_press, so
        // the release must add nothing and the second press must alert again.
        scene.hud->Fire_Weapon();
        scene.hud->Stop_Fire_Weapon();
        scene.hud->Fire_Weapon();
        EXPECT_TRUE(scene.hud->Fire);
        for (FakeSoldier* s : soldiers) EXPECT_EQ(s->alerts, 2 * c.alerts_per_press) << "level " << c.level;
        EXPECT_TRUE(log.lines().empty()) << "the tank has no receiver and needs none";
    }
}

}  // namespace
