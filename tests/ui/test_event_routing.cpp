#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/ui/probes.h"
#include "tests/ui/ui_fixture.h"

using engine::Touch;
using engine::TouchPhase;
using test::Journal;

namespace {

// A HUD like the game's: the move stick bottom-left, the look area over the
// right half, the fire button and a disabled grenade button on top of it, and
// a pause panel that covers everything while shown.
struct Hud : ::testing::Test {
    engine::World world;
    test::UiBuilder ui{world};
    Journal journal;
    engine::EventSystem* events = nullptr;
    engine::Button* fire = nullptr;
    engine::Button* grenade = nullptr;
    engine::GameObject* pause_panel = nullptr;

    void SetUp() override {
        engine::Registry::instance().info<test::Handlers>();
        ui.screen(1280, 720);
        // Canvas and screen share the size 1280x720, so a canvas unit is a pixel and test
        // coordinates can be worked out from anchor plus offset. Fire, for example, sits at x =
        // 1280 - 150 = 1130, y = 150, and its 160-wide square spans 1050 to 1210 by 70 to 230.
        engine::GameObject& root = ui.canvas({1280, 720}).game_object();
        engine::GameObject& game = world.create_object("UI_Controller");
        game.add_component<test::Handlers>().journal = &journal;

        // Centred at 960,360, so it spans x 640 to 1280 over the full height. It is added before
        // the buttons, which therefore lie on top of it where they overlap.
        auto& look = ui.rect(root, "Look", {0.75f, 0.5f}, {0, 0}, {640, 720});
        look.game_object().add_component<engine::Image>().color = {1, 1, 1,
                                                                   0};  // invisible, but takes touches
        probe(look.game_object(), "look");
        auto& stick = ui.image(root, "Stick", {0, 0}, {150, 150}, {200, 200});
        probe(stick.game_object(), "stick");

        fire = &ui.button(root, "Fire", {1, 0}, {-150, 150}, {160, 160});
        fire->on_pointer_down.bindings = {test::bind(game, "Fire_Weapon")};
        fire->on_pointer_up.bindings = {test::bind(game, "Stop_Fire_Weapon")};
        fire->on_click.bindings = {test::bind(game, "Clicked", std::string("fire"))};
        // Its label sits on top and passes touches on to the button.
        ui.stretch(fire->game_object(), "Label").game_object().add_component<engine::Text>().text = "FIRE";

        grenade = &ui.button(root, "Grenade", {1, 0}, {-350, 150}, {160, 160});
        grenade->on_pointer_down.bindings = {test::bind(game, "Fire_Weapon")};
        grenade->on_click.bindings = {test::bind(game, "Clicked", std::string("grenade"))};
        grenade->interactable = false;

        pause_panel = &ui.stretch(root, "Paused_Panel").game_object();
        pause_panel->add_component<engine::Image>().color = {0, 0, 0, 0.5f};
        pause_panel->set_active(false);
        events = &engine::EventSystem::of(world);
    }

    // Ties a DragProbe to the shared journal. The label opens each of its entries, as in "look
    // down #3 @900,500", which also gives the finger's id and position.
    void probe(engine::GameObject& o, const std::string& label) {
        auto& p = o.add_component<test::DragProbe>();
        p.journal = &journal;
        p.label = label;
    }
};

struct Step {
    int64_t id;
    TouchPhase phase;
    float x, y;
    float dx = 0, dy = 0;  // movement within the frame
};

TEST_F(Hud, FingersAreRoutedEachOnItsOwn) {
    const auto B = TouchPhase::Began, M = TouchPhase::Moved, S = TouchPhase::Stationary,
               E = TouchPhase::Ended;
    struct Case {
        const char* what;
        std::vector<Step> steps;
        Journal expected;
    } cases[] = {
        {"stick drag while the fire button is held",
         {{1, B, 150, 150},
          {2, B, 1130, 150},
          {1, M, 180, 150},
          {2, S, 1130, 150},
          {1, M, 250, 140},
          {2, E, 1130, 150},
          {1, E, 250, 140}},
         {"stick down #1 @150,150", "Fire_Weapon", "stick begin #1 @180,150", "stick drag #1 @180,150",
          "stick drag #1 @250,140", "Stop_Fire_Weapon", "Clicked fire", "stick up #1 @250,140",
          "stick end #1 @250,140"}},
        {"stick, fire and look drag, three fingers at once",
         {{1, B, 150, 150},
          {2, B, 1150, 170},
          {3, B, 900, 500},
          {3, M, 950, 480},
          {1, M, 100, 200},
          {3, M, 990, 470},
          {3, E, 990, 470},
          {2, E, 1150, 170},
          {1, E, 100, 200}},
         {"stick down #1 @150,150", "Fire_Weapon", "look down #3 @900,500", "look begin #3 @950,480",
          "look drag #3 @950,480", "stick begin #1 @100,200", "stick drag #1 @100,200",
          "look drag #3 @990,470", "look up #3 @990,470", "look end #3 @990,470", "Stop_Fire_Weapon",
          "Clicked fire", "stick up #1 @100,200", "stick end #1 @100,200"}},
        {"a press on the label reaches the button",
         {{7, B, 1150, 150}, {7, E, 1150, 150}},
         {"Fire_Weapon", "Stop_Fire_Weapon", "Clicked fire"}},
        {"released outside the button: up without a click",
         {{2, B, 1130, 150}, {2, M, 600, 400}, {2, E, 600, 400}},
         {"Fire_Weapon", "Stop_Fire_Weapon"}},
        {"released over another control: still no click, and that control gets nothing",
         {{2, B, 1130, 150}, {2, M, 900, 500}, {2, E, 900, 500}},
         {"Fire_Weapon", "Stop_Fire_Weapon"}},
        {"a button that is not interactable gets nothing and blocks the look area behind it",
         {{4, B, 930, 150}, {4, M, 960, 180}, {4, E, 960, 180}},
         {}},
        {"a finger that went down on nothing never drags what it crosses",
         {{5, B, 600, 400}, {5, M, 150, 150}, {5, E, 150, 150}},
         {}},
        {"a finger that moved in the frame it landed presses where it landed, then drags",
         {{1, B, 250, 140, 100, -10}, {1, E, 250, 140}},
         {"stick down #1 @150,150", "stick begin #1 @250,140", "stick drag #1 @250,140", "stick up #1 @250,140",
          "stick end #1 @250,140"}},
        {"movement inside the drag threshold is not a drag",
         {{6, B, 900, 500}, {6, M, 903, 502}, {6, E, 903, 502}},
         {"look down #6 @900,500", "look up #6 @903,502"}},
    };
    for (const Case& c : cases) {
        journal.clear();
        for (const Step& s : c.steps) events->process(Touch{s.id, s.phase, {s.x, s.y}, {s.dx, s.dy}});
        EXPECT_EQ(journal, c.expected) << c.what;
        EXPECT_EQ(events->pointers_down(), 0u) << c.what;
    }
}

TEST_F(Hud, ShownPanelsTakeTouchesAndHiddenOnesLetThemThrough) {
    events->process(Touch{1, TouchPhase::Began, {900, 500}});
    events->process(Touch{1, TouchPhase::Ended, {900, 500}});
    EXPECT_EQ(journal, (Journal{"look down #1 @900,500", "look up #1 @900,500"}));
    journal.clear();
    pause_panel->set_active(true);
    EXPECT_EQ(events->raycast({900, 500}), pause_panel);
    // 1130,150 is the centre of Fire, yet the panel over it takes the touch and has no handler to
    // write an entry.
    events->process(Touch{2, TouchPhase::Began, {1130, 150}});
    events->process(Touch{2, TouchPhase::Ended, {1130, 150}});
    EXPECT_TRUE(journal.empty());
}

TEST_F(Hud, TopmostTargetWinsByCanvasOrderThenSceneOrder) {
    EXPECT_EQ(events->raycast({1130, 150}), fire->game_object().find_child("Label"));
    // Listed from the top down. The label is a child of the button and so comes before it, and the
    // hidden pause panel, though it covers the point, is left out.
    EXPECT_EQ(events->raycast_all({1130, 150}),
              (std::vector<engine::GameObject*>{fire->game_object().find_child("Label"), &fire->game_object(),
                                                world.find_path("Canvas/Look")}));
    EXPECT_EQ(events->raycast({640, 719}), world.find_path("Canvas/Look")) << "edges count as inside";
    EXPECT_EQ(events->raycast({300, 600}), nullptr);

    engine::Canvas& overlay = ui.canvas({1280, 720}, 0.5f, "Overlay");
    engine::Image& card = ui.image(overlay.game_object(), "Card", {0.5f, 0.5f}, {0, 0}, {1280, 720});
    EXPECT_EQ(events->raycast({1130, 150}), &card.game_object())
        << "a later canvas of the same order is on top";
    overlay.sort_order = -1;
    EXPECT_EQ(events->raycast({1130, 150}), fire->game_object().find_child("Label"));
    card.raycast_target = false;
    overlay.sort_order = 5;
    EXPECT_EQ(events->raycast({1130, 150}), fire->game_object().find_child("Label"))
        << "not a raycast target";
}

TEST_F(Hud, RaycastsFollowRotationAndScale) {
    engine::GameObject& root = *world.find("Canvas");
    // Centred at 340,360, in the left half where the look area cannot be hit instead. Unrotated it
    // spans x 240 to 440 and y 350 to 370; turned by 90 degrees, x 330 to 350 and y 260 to 460. So
    // 340,440 is hit only when turned, and 420,360 only when flat.
    engine::Image& bar = ui.image(root, "Bar", {0.5f, 0.5f}, {-300, 0}, {200, 20});
    bar.transform().set_local_euler_angles({0, 0, 90});  // now 20 wide and 200 tall
    EXPECT_EQ(events->raycast({340, 440}), &bar.game_object());
    EXPECT_EQ(events->raycast({420, 360}), nullptr);
    bar.transform().set_local_euler_angles({0, 0, 0});
    bar.transform().set_local_scale({2, 1, 1});
    // Doubling the width about the centre moves the left edge from 240 to 140, the very x tested.
    EXPECT_EQ(events->raycast({140, 360}), &bar.game_object());
}

TEST_F(Hud, ScriptedPressesByPath) {
    EXPECT_TRUE(events->press("Canvas/Fire"));
    EXPECT_EQ(journal, (Journal{"Fire_Weapon"}));
    EXPECT_TRUE(fire->is_pressed());
    // The release of a scripted press ends in a click too, so press followed by release leaves the
    // same three entries as one click call.
    EXPECT_TRUE(events->release("Canvas/Fire"));
    EXPECT_TRUE(events->click("Canvas/Fire/Label")) << "a child of the control passes it on";
    EXPECT_EQ(journal, (Journal{"Fire_Weapon", "Stop_Fire_Weapon", "Clicked fire", "Fire_Weapon",
                                "Stop_Fire_Weapon", "Clicked fire"}));
    // A scripted press reaches its control even when something covers it.
    pause_panel->set_active(true);
    journal.clear();
    EXPECT_TRUE(events->click("Canvas/Fire"));
    EXPECT_EQ(journal.size(), 3u);
    pause_panel->set_active(false);

    // Paused_Panel gets only an Image in SetUp, yet it is reported as inactive, not as lacking a
    // handler: being inactive has priority. The last case needs Fire to have no scripted press
    // outstanding, which the balanced calls above ensure.
    struct Case {
        const char* what;
        std::function<engine::ControlResult()> act;
        engine::ControlStatus status;
        std::string message;
    } cases[] = {
        {"no such object", [&] { return events->press("Canvas/Nope"); }, engine::ControlStatus::NotFound,
         "no object at path \"Canvas/Nope\""},
        {"hidden", [&] { return events->click("Canvas/Paused_Panel"); }, engine::ControlStatus::Inactive,
         "\"Canvas/Paused_Panel\" is not active"},
        {"not a control", [&] { return events->press("Canvas"); }, engine::ControlStatus::NoHandler,
         "\"Canvas\" is not a control that takes presses"},
        {"not interactable", [&] { return events->click("Canvas/Grenade"); },
         engine::ControlStatus::NotInteractable, "\"Canvas/Grenade\" is not interactable"},
        {"released without a press", [&] { return events->release("Canvas/Fire"); },
         engine::ControlStatus::NotPressed, "\"Canvas/Fire\" was not pressed"},
    };
    journal.clear();
    for (const Case& c : cases) {
        engine::ControlResult r = c.act();
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.message, c.message) << c.what;
    }
    EXPECT_TRUE(journal.empty());
}

TEST_F(Hud, LosingFocusLiftsEveryFinger) {
    events->process(Touch{1, TouchPhase::Began, {150, 150}});
    events->process(Touch{1, TouchPhase::Moved, {200, 150}});
    events->process(Touch{2, TouchPhase::Began, {1130, 150}});
    ASSERT_TRUE(events->press("Canvas/Fire"));
    journal.clear();
    events->cancel_all();
    // The stick's up and end carry 200,150, the finger's last known position, as cancel_all is
    // given none.
    EXPECT_EQ(journal, (Journal{"stick up #1 @200,150", "stick end #1 @200,150", "Stop_Fire_Weapon",
                                "Stop_Fire_Weapon"}))
        << "each press of the fire button, the finger's and the script's, gets its release; no clicks";
    EXPECT_EQ(events->pointers_down(), 0u);
    EXPECT_FALSE(fire->is_pressed());
}

TEST_F(Hud, AControlHiddenWhileHeldHearsNothingMore) {
    events->process(Touch{1, TouchPhase::Began, {150, 150}});
    events->process(Touch{1, TouchPhase::Moved, {200, 150}});
    // Unlike a held Button, the probe is sent no release when hidden; its journal stops after the
    // first drag. The finger must still be gone from the count after its Ended.
    world.find_path("Canvas/Stick")->set_active(false);
    events->process(Touch{1, TouchPhase::Moved, {220, 150}});
    events->process(Touch{1, TouchPhase::Ended, {220, 150}});
    EXPECT_EQ(journal,
              (Journal{"stick down #1 @150,150", "stick begin #1 @200,150", "stick drag #1 @200,150"}));
    EXPECT_EQ(events->pointers_down(), 0u);
}

TEST_F(Hud, AButtonHiddenWhileHeldLetsGoOnceAndNotWhenDestroyed) {
    // Hidden under the finger (the HUD goes at the player's death): the release comes at once, and
    // the finger's own lift later adds nothing, even when the button is back by then.
    events->process(Touch{1, TouchPhase::Began, {1130, 150}});
    // No touch event comes between this call and the check, so the release has to happen within
    // set_active itself.
    fire->game_object().set_active(false);
    EXPECT_EQ(journal, (Journal{"Fire_Weapon", "Stop_Fire_Weapon"}));
    fire->game_object().set_active(true);
    events->process(Touch{1, TouchPhase::Ended, {1130, 150}});
    EXPECT_EQ(journal, (Journal{"Fire_Weapon", "Stop_Fire_Weapon"})) << "no second release, no click";
    EXPECT_FALSE(fire->is_pressed());

    // Two fingers on it, then the button alone switched off: one release each.
    journal.clear();
    events->process(Touch{2, TouchPhase::Began, {1130, 150}});
    events->process(Touch{3, TouchPhase::Began, {1140, 160}});
    fire->set_enabled(false);
    EXPECT_EQ(journal, (Journal{"Fire_Weapon", "Fire_Weapon", "Stop_Fire_Weapon", "Stop_Fire_Weapon"}));
    fire->set_enabled(true);
    events->cancel_all();

    // Destroyed while held: nothing is called on the way out.
    journal.clear();
    events->process(Touch{4, TouchPhase::Began, {1130, 150}});
    world.destroy(fire->game_object());
    // The step means that a destroy which waits for the end of the frame would have taken effect
    // before the journal is read.
    world.step(0.016f);
    EXPECT_EQ(journal, (Journal{"Fire_Weapon"}));
}

// A control whose handler uses a reference that was never set.
class Broken : public engine::Component, public engine::PointerDownHandler {
  public:
    engine::Ref<engine::GameObject> target;
    // target is empty, so the arrow throws before set_active is reached; the text after the colon
    // in the first expected log line is that error.
    void handle_pointer_down(const engine::PointerEvent&) override { target->set_active(false); }
};

TEST_F(Hud, AHandlerThatThrowsIsLoggedAndRoutingGoesOn) {
    engine::Image& img = ui.image(*world.find("Canvas"), "Broken", {0, 1}, {100, -100}, {100, 100});
    img.game_object().add_component<Broken>();
    // Appended behind the binding from SetUp, so the journal gets Stop_Fire_Weapon first; the
    // entry without a target is then logged, and the click still follows.
    fire->on_pointer_up.bindings.push_back(engine::EventBinding{{}, "Stop_Fire_Weapon", {}});  // no target
    engine::log::Capture log;
    engine::log::set_console(false);
    // 100,620 is the centre of the Broken image: anchor 0,720 plus 100,-100. Finger 1 stays down
    // through the whole press of Fire, so the throw must not disturb another finger.
    events->process(Touch{1, TouchPhase::Began, {100, 620}});
    events->process(Touch{2, TouchPhase::Began, {1130, 150}});
    events->process(Touch{2, TouchPhase::Ended, {1130, 150}});
    events->process(Touch{1, TouchPhase::Ended, {100, 620}});
    engine::log::set_console(true);
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{
                  "Canvas/Broken (Broken) handle_pointer_down: empty reference to engine::GameObject",
                  "event binding \"Stop_Fire_Weapon\" has no target"}));
    EXPECT_EQ(journal, (Journal{"Fire_Weapon", "Stop_Fire_Weapon", "Clicked fire"}));
}

}  // namespace
