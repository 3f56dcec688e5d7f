/*
 * Feeds SDL key events into Input, steps the world, and checks which pointer events
 * DesktopControls delivers to on-screen controls. Each test goes the same way: handle_event takes
 * the key, frames lets the world act on it, and a Probe on each control holds what arrived. The
 * fixture sets up the screen, key map, canvas and bindings before a test body runs, so a test only
 * has to press keys or swap the bindings.
 */
#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/input/input.h"
#include "engine/ui/desktop_controls.h"
#include "ui_fixture.h"

namespace {

// Records what reaches it: the HUD's stick and buttons as the game sees them.
class Probe : public engine::Component, public engine::PointerDownHandler, public engine::PointerUpHandler,
              public engine::DragHandler {
public:
    // Holds presses and releases only. Drags go to last_drag instead, so a stick dragged over
    // several frames still compares equal to a single "down".
    std::vector<std::string> got;
    engine::Vec2 last_drag{0, 0};
    void handle_pointer_down(const engine::PointerEvent&) override { got.push_back("down"); }
    void handle_pointer_up(const engine::PointerEvent&) override { got.push_back("up"); }
    void handle_drag(const engine::PointerEvent& e) override { last_drag = e.position - e.press_position; }
};

SDL_Event key(SDL_Keycode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = code;
    return e;
}

struct DesktopTest : ::testing::Test {
    // world has to stay ahead of ui and input: members are initialised in declaration order, and
    // both are built from it.
    engine::World world;
    test::UiBuilder ui{world};
    engine::Input& input = engine::Input::of(world);
    Probe* fire = nullptr;
    Probe* stick = nullptr;
    Probe* jump = nullptr;
    engine::DesktopControls* controls = nullptr;

    DesktopTest() {
        world.extension<engine::Screen>().set_size(1280, 720);
        world.extension<engine::Application>().set_headless(true);
        engine::InputMap map;
        map.buttons["Fire1"].keys = {SDLK_f};
        map.buttons["Jump"].keys = {SDLK_SPACE};
        // The first key list pulls the axis negative and the second positive: D gives x = +100 and
        // W gives y = +100 in the stick test.
        map.axes["Horizontal"] = {{SDLK_a}, {SDLK_d}, std::nullopt, false, 0.2f};
        map.axes["Vertical"] = {{SDLK_s}, {SDLK_w}, std::nullopt, false, 0.2f};
        input.set_map(map);
        engine::Canvas& canvas = ui.canvas();
        fire = &ui.image(canvas.game_object(), "Fire", {1, 0}, {-150, 150}, {120, 120}).game_object().add_component<Probe>();
        jump = &ui.image(canvas.game_object(), "Jump", {1, 0}, {-300, 150}, {120, 120}).game_object().add_component<Probe>();
        stick = &ui.image(canvas.game_object(), "Stick", {0, 0}, {200, 200}, {200, 200}).game_object().add_component<Probe>();
        controls = &world.create_object("Desktop").add_component<engine::DesktopControls>();
        controls->bindings = {{"Fire1", &fire->game_object(), engine::ControlAction::Hold},
                              {"Jump", &jump->game_object(), engine::ControlAction::Tap}};
        controls->stick = &stick->game_object();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(1.0f / 60);
    }
};

TEST_F(DesktopTest, BoundKeysPressReleaseAndTapTheirControls) {
    input.handle_event(key(SDLK_f, true));
    input.handle_event(key(SDLK_SPACE, true));
    frames(2);
    EXPECT_EQ(fire->got, (std::vector<std::string>{"down"}));
    EXPECT_EQ(jump->got, (std::vector<std::string>{"down", "up"}));  // a tap: pressed and let go at once
    input.handle_event(key(SDLK_f, false));
    frames(2);
    EXPECT_EQ(fire->got, (std::vector<std::string>{"down", "up"}));
}

TEST_F(DesktopTest, MovementKeysDragTheStickToItsRangeAndLetItGo) {
    input.handle_event(key(SDLK_w, true));
    input.handle_event(key(SDLK_d, true));
    frames(4);
    EXPECT_EQ(stick->got, (std::vector<std::string>{"down"}));
    // Both axes reach the full 100 together; the diagonal is not shortened to a length of 100,
    // which would give about 70.7 on each.
    EXPECT_NEAR(stick->last_drag.x, 100, 1e-3);
    EXPECT_NEAR(stick->last_drag.y, 100, 1e-3);
    input.handle_event(key(SDLK_d, false));
    frames(2);
    // Letting go of D alone recentres x while W still holds y, all within one press: the "up" is
    // expected only after the last key is released.
    EXPECT_NEAR(stick->last_drag.x, 0, 1e-3);
    EXPECT_NEAR(stick->last_drag.y, 100, 1e-3);
    input.handle_event(key(SDLK_w, false));
    frames(3);
    EXPECT_EQ(stick->got, (std::vector<std::string>{"down", "up"}));
    EXPECT_EQ(input.touch_count(), 0);
}

// One key, two controls, as Escape has: the control a finger could reach takes the press, and only
// one control takes each press. A panel over the first control makes the key work the second.
TEST_F(DesktopTest, AKeyWorksTheOneOfItsControlsThatAFingerCouldReach) {
    engine::GameObject& canvas = *fire->game_object().parent();
    // A dim over the whole screen, then a panel over it.
    auto& cover = ui.image(canvas, "Cover", {0, 0}, {0, 0}, {0, 0});
    cover.game_object().get_component<engine::RectTransform>()->anchor_max = {1, 1};
    cover.game_object().set_active(false);
    // On a 1280x720 canvas the panel spans x 440 to 840, and Jump starts at 920, so the panel
    // alone leaves Jump reachable. Only the cover takes it away.
    auto& panel = ui.image(canvas, "Panel", {0.5f, 0.5f}, {0, 0}, {400, 300});
    Probe* resume = &ui.image(panel.game_object(), "Resume", {0.5f, 0.5f}, {0, 0}, {200, 80})
                         .game_object()
                         .add_component<Probe>();
    panel.game_object().set_active(false);
    controls->bindings = {{"Jump", &jump->game_object(), engine::ControlAction::Tap},
                          {"Jump", &resume->game_object(), engine::ControlAction::Tap}};
    auto tap = [&] {
        input.handle_event(key(SDLK_SPACE, true));
        frames(1);
        input.handle_event(key(SDLK_SPACE, false));
        frames(1);
    };
    tap();
    // The probes are not cleared between taps, so the counts add up: a tap is a down and an up,
    // taking Jump from 0 to 2 to 4, where it stays once covered.
    EXPECT_EQ(jump->got.size(), 2u);
    EXPECT_TRUE(resume->got.empty()) << "hidden: no finger reaches it";
    panel.game_object().set_active(true);
    tap();
    EXPECT_EQ(jump->got.size(), 4u) << "both reachable: the first binding alone takes the press";
    EXPECT_TRUE(resume->got.empty());
    cover.game_object().set_active(true);
    tap();
    EXPECT_EQ(jump->got.size(), 4u) << "covered";
    EXPECT_EQ(resume->got.size(), 2u);
}

}  // namespace
