/*
 * Runs the off-screen indicator inside a headless world, from marking a target to the spot where
 * its icon is drawn. The fixture builds a tagged main camera, a HUD canvas and one indicator with
 * a single style. Tests add marks for targets, step the driver before they read a placement, and
 * then look at the result through view() and the UI layout. The indicator's static Instance
 * outlives each test's world, so the fixture empties it on the way in and on the way out.
 */
#include <gtest/gtest.h>

#include "engine/core/headless.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/core/screen.h"
#include "engine/services/off_screen_indicator.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

using engine::GameObject;
using engine::OffScreenIndicator;
using engine::Vec2;
using engine::Vec3;

namespace {

// A camera at the origin looking along +Z over a 1280 x 720 screen, and the HUD canvas holding the indicator.
struct IndicatorScene : ::testing::Test {
    // Declared first because the driver and the objects below are made from it, and members are
    // built in the order of declaration and destroyed in reverse.
    engine::World world;
    engine::HeadlessDriver driver{world, 0.05f};
    GameObject& camera_object = world.create_object("Main Camera");
    GameObject& hud = world.create_object("HUD");
    GameObject* holder = nullptr;
    OffScreenIndicator* indicator = nullptr;

    IndicatorScene() {
        // Cleared before the component is added, so this scene's indicator can claim Instance
        // whatever ran earlier in the process.
        OffScreenIndicator::Instance.reset();
        // The pixel values expected below rest on this size: the centre is 640, 360, and with the
        // buffer of 40 the side edges are at 40 and 1240.
        world.extension<engine::Screen>().set_size(1280, 720);
        camera_object.set_tag("MainCamera");
        camera_object.add_component<engine::Camera>();
        hud.add_component<engine::Canvas>();
        holder = &world.create_object("Indicators", &hud);
        indicator = &holder->add_component<OffScreenIndicator>();
        indicator->edge_buffer = 40;
        // One style makes 0 the sole valid index, which the test that passes style 7 depends on.
        indicator->styles.resize(1);
        indicator->styles[0].size = {30, 30};
    }
    // The body runs before the members are destroyed, so Instance is emptied while the world still
    // exists.
    ~IndicatorScene() override { OffScreenIndicator::Instance.reset(); }

    GameObject& target(const std::string& name, const Vec3& at) {
        GameObject& o = world.create_object(name);
        // Seen from the camera at the origin, a positive z is ahead and a negative z is behind.
        o.transform().set_position(at);
        return o;
    }
    // Where the mark is drawn, through the UI layout.
    Vec2 drawn_at(GameObject& t) {
        OffScreenIndicator::MarkView v = indicator->view(t.transform());
        // ASSERT cannot be used in a function that returns a value, so a missing icon is recorded
        // as a failure and the point (-1, -1) is returned instead of following a null pointer.
        EXPECT_NE(v.icon, nullptr);
        return v.icon ? engine::screen_rect(*v.icon).center() : Vec2(-1);
    }
};

TEST_F(IndicatorScene, TheFirstIndicatorIsTheInstance) {
    EXPECT_EQ(OffScreenIndicator::Instance.get(), indicator);
    GameObject& second = world.create_object("Second", &hud);
    second.add_component<OffScreenIndicator>();
    EXPECT_EQ(OffScreenIndicator::Instance.get(), indicator);
    // The second indicator hangs under the HUD, not under the holder, so it survives this.
    // Instance must still end up empty rather than pass to the survivor.
    world.destroy(*holder);
    driver.step();
    EXPECT_TRUE(OffScreenIndicator::Instance.empty());
}

TEST_F(IndicatorScene, AddAndRemove) {
    GameObject& a = target("A", {0, 0, 10});
    GameObject& b = target("B", {30, 0, 10});
    EXPECT_TRUE(indicator->add_indicator(a.transform(), 0));
    EXPECT_TRUE(indicator->add_indicator(b.transform(), 0));
    EXPECT_EQ(indicator->indicator_count(), 2u);
    {
        // The capture lives in its own block, so it covers the refused second add alone.
        engine::log::Capture log;
        EXPECT_FALSE(indicator->add_indicator(a.transform(), 0));
        EXPECT_TRUE(log.contains("A: OffScreenIndicator.add_indicator: the target is already marked"));
    }
    EXPECT_EQ(indicator->indicator_count(), 2u);
    // No step has run yet: the icon must exist as soon as add_indicator returns, parented to the
    // indicator's own object.
    GameObject* icon = indicator->view(a.transform()).icon;
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->parent(), holder);

    EXPECT_TRUE(indicator->remove_indicator(a.transform()));
    // Removing a target that is no longer marked is reported by the return value and leaves the
    // other mark alone.
    EXPECT_FALSE(indicator->remove_indicator(a.transform()));
    EXPECT_FALSE(indicator->has_indicator(a.transform()));
    EXPECT_TRUE(indicator->has_indicator(b.transform()));
    driver.step();
    EXPECT_EQ(holder->child_count(), 1u);  // the removed mark's icon is gone
}

TEST_F(IndicatorScene, MarksFollowTheirTargetsOnTheHud) {
    GameObject& ahead = target("Ahead", {0, 0, 10});
    GameObject& right = target("Right", {40, 0, 10});
    // Behind the camera and a little to its left, so the mark belongs on the left edge, at x 40
    // with a turn of 180, although a plain projection would mirror it to the right.
    GameObject& behind = target("Behind", {-3, 0, -10});
    for (GameObject* t : {&ahead, &right, &behind}) indicator->add_indicator(t->transform(), 0);
    driver.step();

    EXPECT_NEAR(drawn_at(ahead).x, 640, 0.5f);
    EXPECT_NEAR(drawn_at(ahead).y, 360, 0.5f);
    EXPECT_FALSE(indicator->view(ahead.transform()).placement.off_screen);
    EXPECT_NEAR(ahead.transform().position().z, 10, 0);  // placing never moves the target

    EXPECT_TRUE(indicator->view(right.transform()).placement.off_screen);
    EXPECT_NEAR(drawn_at(right).x, 1280 - 40, 0.5f);
    EXPECT_NEAR(drawn_at(right).y, 360, 0.5f);
    EXPECT_NEAR(indicator->view(behind.transform()).placement.angle, 180, 0.01f);
    EXPECT_NEAR(drawn_at(behind).x, 40, 0.5f);

    // The turn of an off-screen mark is its object's rotation about the screen axis; on screen it is upright.
    GameObject* right_icon = indicator->view(right.transform()).icon;
    EXPECT_NEAR(right_icon->transform().local_euler_angles().z, 0, 0.01f);
    GameObject* behind_icon = indicator->view(behind.transform()).icon;
    EXPECT_NEAR(behind_icon->transform().local_euler_angles().z, 180, 0.01f);

    // The camera turns to face the right-hand target: its mark comes into view.
    camera_object.transform().look_at(right.transform().position());
    // The mark is placed again from the new view during this step. The target is now straight
    // ahead, so it is drawn at the centre column, 640.
    driver.step();
    EXPECT_FALSE(indicator->view(right.transform()).placement.off_screen);
    EXPECT_NEAR(drawn_at(right).x, 640, 0.5f);
    EXPECT_NEAR(right_icon->transform().local_euler_angles().z, 0, 0.01f);
}

TEST_F(IndicatorScene, InactiveOrDestroyedTargets) {
    GameObject& a = target("A", {0, 0, 10});
    GameObject& b = target("B", {0, 0, 12});
    indicator->add_indicator(a.transform(), 0);
    indicator->add_indicator(b.transform(), 0);
    a.set_active(false);
    driver.step();
    // An inactive target keeps its entry and loses only its visibility, which is why activating it
    // again brings the mark back without a second add_indicator.
    EXPECT_FALSE(indicator->view(a.transform()).visible);
    a.set_active(true);
    driver.step();
    EXPECT_TRUE(indicator->view(a.transform()).visible);

    world.destroy(b);
    // Nobody calls remove_indicator for the destroyed target; within two steps the indicator must
    // drop the entry and its icon, leaving those of A.
    driver.step(2);
    EXPECT_EQ(indicator->indicator_count(), 1u);
    EXPECT_EQ(holder->child_count(), 1u);
}

TEST_F(IndicatorScene, StylesAndTouches) {
    indicator->styles[0].show_on_screen = false;
    GameObject& a = target("A", {0, 0, 10});
    GameObject& b = target("B", {0, 0, -10});
    indicator->add_indicator(a.transform(), 0);
    {
        engine::log::Capture log;
        // The bad index is logged but the target is marked all the same: further down its mark is
        // visible and has an image.
        indicator->add_indicator(b.transform(), 7);
        EXPECT_TRUE(log.contains("style 7 is not in styles (1)"));
    }
    driver.step();
    // Style 0 shows only the edge arrow: nothing while in view.
    EXPECT_FALSE(indicator->view(a.transform()).visible);
    EXPECT_TRUE(indicator->view(b.transform()).visible);
    auto* image = indicator->view(b.transform()).icon->get_component<engine::Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->sprite);  // the default look still draws something
    // A mark over a button never takes the finger meant for it.
    EXPECT_FALSE(image->raycast_target);
    // Asked at the centre of the mark itself, where an image that took touches would be hit.
    EXPECT_FALSE(engine::EventSystem::of(world).is_over_ui(drawn_at(b)));
}

TEST_F(IndicatorScene, AnIndicatorOutsideAnyCanvasBringsItsOwn) {
    GameObject& lone = world.create_object("Lone");
    auto& own = lone.add_component<OffScreenIndicator>();
    // Checked before any step: the object has no parent to supply a canvas, so adding the
    // component must bring one at once.
    EXPECT_NE(lone.get_component<engine::Canvas>(), nullptr);
    GameObject& t = target("T", {0, 0, 10});
    own.add_indicator(t.transform(), 0);
    driver.step();
    EXPECT_NEAR(engine::screen_rect(*own.view(t.transform()).icon).center().x, 640, 0.5f);
}

TEST_F(IndicatorScene, WithoutACameraNothingIsShown) {
    GameObject& t = target("T", {0, 0, 10});
    indicator->add_indicator(t.transform(), 0);
    // The target lies straight ahead, so the inactive camera is the one reason for its mark to be
    // hidden.
    camera_object.set_active(false);
    driver.step();
    EXPECT_FALSE(indicator->view(t.transform()).visible);
}

// The enemies' look: in view, the mark sits a little above its target and never on the crosshair
// (a circle about the screen's centre); off screen the edge arrow is unchanged.
TEST_F(IndicatorScene, AnInViewMarkIsLiftedAndKeptOffTheCrosshair) {
    indicator->styles[0].lift = 0.05f;         // 36 pixels on 720
    indicator->styles[0].keep_clear = 0.1f;    // 72 pixels
    GameObject& aimed_at = target("Aimed_At", {0, 0, 10});      // straight under the crosshair
    GameObject& just_below = target("Just_Below", {0, -1, 10});  // its mark would fall under the centre
    GameObject& aside = target("Aside", {5, 0, 10});            // far from the centre: only lifted
    GameObject& right = target("Right", {40, 0, 10});           // off screen
    for (GameObject* t : {&aimed_at, &just_below, &aside, &right}) indicator->add_indicator(t->transform(), 0);
    driver.step();
    EXPECT_NEAR(drawn_at(aimed_at).x, 640, 0.5f);
    // The lift alone would put the mark at 396, only 36 pixels from the centre and inside the
    // clear circle, so it is pushed on to the rim at 360 + 72 = 432.
    EXPECT_NEAR(drawn_at(aimed_at).y, 360 + 72, 0.5f);
    const Vec2 below = drawn_at(just_below);
    // Even after the lift this mark lies below the centre, so it leaves the circle on the lower
    // side.
    EXPECT_GE(glm::distance(below, Vec2(640, 360)), 72 - 0.5f);
    EXPECT_LT(below.y, 360) << "a mark under the centre is pushed down, not across the crosshair";
    const OffScreenIndicator::MarkView side = indicator->view(aside.transform());
    ASSERT_FALSE(side.placement.off_screen);
    // More than 72 pixels to the side, the mark is outside the circle, and the plain lift of 36 is
    // all that shows in its height.
    EXPECT_GT(drawn_at(aside).x, 640 + 72);
    EXPECT_NEAR(drawn_at(aside).y, 360 + 36, 0.5f);
    // The lift does not apply at the edge: the arrow stays level with the target at 360, not 396.
    EXPECT_NEAR(drawn_at(right).y, 360, 0.5f);
}

}  // namespace
