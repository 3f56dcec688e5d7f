/*
 * Feeds the input system hand-made SDL events, injected touches and injected buttons, and checks
 * what a game would read in each frame. Events go in first, world.step() turns them into that
 * frame's touches and buttons, and the checks follow; virtual axes are the exception and are read
 * back without a step. The screen is fixed at 1000 by 500, and positions have y growing upwards
 * while SDL's grows downwards, so expected values are flipped. The last test parses faulty input
 * maps and needs no world.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/input/input.h"

using engine::Input;
using engine::TouchPhase;
using engine::Vec2;

namespace {

// Only the keycode is filled in; the scancode, modifiers and repeat flag stay zero.
SDL_Event key(SDL_Keycode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = code;
    return e;
}

// SDL gives finger positions as fractions of the window from the top left, unlike the mouse events
// below, which are in pixels.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event mouse_button(bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

struct InputTest : ::testing::Test {
    engine::World world;
    Input& input = Input::of(world);
    // The named buttons and axes come from the project's own content/input.json, so a changed
    // binding there can fail these tests.
    InputTest() {
        world.extension<engine::Screen>().set_size(1000, 500);
        input.set_map(engine::InputMap::load(SHOOTER_SOURCE_DIR "/content/input.json"));
    }
};

TEST_F(InputTest, TouchesKeepPlatformOrderWithPhasesAndMovementSinceTheLastFrame) {
    input.handle_event(finger(SDL_FINGERDOWN, 7, 0.8f, 0.5f));  // top-left origin, normalised
    world.step(0.016f);
    ASSERT_EQ(input.touch_count(), 1);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Began);
    // x is 0.8 * 1000 = 800, and y is flipped: (1 - 0.5) * 500 = 250.
    EXPECT_EQ(input.touches()[0].position, Vec2(800, 250));

    // Two motions within one frame add up: from 0.80 to 0.82 is 20 pixels across, from 0.5 to 0.3
    // is 100 pixels up. Finger 3 lands later, so it is listed second although its id is lower.
    input.handle_event(finger(SDL_FINGERMOTION, 7, 0.81f, 0.4f));
    input.handle_event(finger(SDL_FINGERMOTION, 7, 0.82f, 0.3f));
    input.handle_event(finger(SDL_FINGERDOWN, 3, 0.1f, 0.9f));
    world.step(0.016f);
    ASSERT_EQ(input.touch_count(), 2);
    EXPECT_EQ(input.touches()[0].id, 7);  // the older finger stays first
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Moved);
    EXPECT_NEAR(input.touches()[0].delta_position.x, 20, 1e-3);
    EXPECT_NEAR(input.touches()[0].delta_position.y, 100, 1e-3);  // moved up the screen: positive
    EXPECT_EQ(input.touches()[1].phase, TouchPhase::Began);

    // A frame without events must clear the movement, or a resting finger would keep turning the
    // view.
    world.step(0.016f);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(input.touches()[0].delta_position, Vec2(0, 0));

    input.handle_event(finger(SDL_FINGERUP, 7, 0.82f, 0.3f));
    world.step(0.016f);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Ended);
    // A lifted finger is listed as Ended for one frame and then dropped, which moves finger 3 to
    // the front. An index does not identify a touch over time; the id does.
    world.step(0.016f);
    ASSERT_EQ(input.touch_count(), 1);
    EXPECT_EQ(input.touches()[0].id, 3);
}

// Both events arrive before the first step, but the end is held back for the next frame. Code that
// looks for Began once per frame would otherwise miss a quick tap.
TEST_F(InputTest, ATapBetweenTwoFramesIsSeenToBeginThenToEnd) {
    input.inject_touch(1, TouchPhase::Began, {10, 10});
    input.inject_touch(1, TouchPhase::Ended, {10, 10});
    world.step(0.016f);
    ASSERT_EQ(input.touch_count(), 1);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Began);
    world.step(0.016f);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Ended);
    world.step(0.016f);
    EXPECT_EQ(input.touch_count(), 0);
}

// One finger lifts and another lands with the same id between two frames: the first is seen to
// end where it lifted, and what follows the landing belongs to the new one.
TEST_F(InputTest, AnIdThatEndsAndBeginsInOneFrameIsTwoTouches) {
    input.inject_touch(1, TouchPhase::Began, {10, 10});
    world.step(0.016f);
    input.inject_touch(1, TouchPhase::Ended, {30, 10});
    input.inject_touch(1, TouchPhase::Began, {500, 200});
    input.inject_touch(1, TouchPhase::Moved, {520, 210});
    world.step(0.016f);
    ASSERT_EQ(input.touch_count(), 2);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Ended);
    EXPECT_EQ(input.touches()[0].position, Vec2(30, 10));
    EXPECT_EQ(input.touches()[1].phase, TouchPhase::Began);
    // The new touch is still Began although it has already moved: it shows its latest position,
    // and its movement is counted from its own landing, 520 - 500 = 20, not from where the old one
    // lifted at 30.
    EXPECT_EQ(input.touches()[1].position, Vec2(520, 210));
    EXPECT_EQ(input.touches()[1].delta_position, Vec2(20, 10));
    input.inject_touch(1, TouchPhase::Moved, {530, 210});
    world.step(0.016f);
    ASSERT_EQ(input.touch_count(), 1);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(input.touches()[0].delta_position, Vec2(10, 0));
}

TEST_F(InputTest, EachTouchSaysWhetherAFingerOrTheDesktopDrivesIt) {
    input.handle_event(finger(SDL_FINGERDOWN, 7, 0.8f, 0.5f));
    input.inject_touch(20, TouchPhase::Began, {100, 100});
    input.inject_touch(21, TouchPhase::Began, {200, 100}, true);  // the desktop's look finger
    world.step(0.016f);
    ASSERT_EQ(input.touch_count(), 3);
    EXPECT_FALSE(input.touches()[0].mouse);
    EXPECT_FALSE(input.touches()[1].mouse) << "a scripted touch is a finger";
    EXPECT_TRUE(input.touches()[2].mouse);
}

// The left button does two things here: it makes a touch and it holds Fire1. The touch's y is 500
// - 100 = 400.
TEST_F(InputTest, TheMouseIsOneFingerWhileItsButtonIsHeld) {
    input.handle_event(mouse_button(true, 900, 100));
    world.step(0.016f);
    ASSERT_EQ(input.touch_count(), 1);
    EXPECT_EQ(input.touches()[0].position, Vec2(900, 400));
    EXPECT_TRUE(input.touches()[0].mouse) << "the mouse finger says so";
    EXPECT_TRUE(input.get_button("Fire1"));
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 950;
    motion.motion.y = 90;
    // Motion and release fall in the same frame, and the Ended touch still carries the last drag:
    // 950 - 900 = 50 across and 100 - 90 = 10 up.
    input.handle_event(motion);
    input.handle_event(mouse_button(false, 950, 90));
    world.step(0.016f);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Ended);
    EXPECT_EQ(input.touches()[0].delta_position, Vec2(50, 10));
    EXPECT_FALSE(input.get_button("Fire1"));
    EXPECT_TRUE(input.get_button_up("Fire1"));

    // With the mouse no longer acting as a finger a click makes no touch, yet Fire1 still answers,
    // because the button binding does not depend on the touch.
    input.set_mouse_as_touch(false);
    input.handle_event(mouse_button(true, 10, 10));
    world.step(0.016f);
    EXPECT_EQ(input.touch_count(), 0);
    EXPECT_TRUE(input.get_button("Fire1"));
}

TEST_F(InputTest, NamedButtonsAndAxesFollowTheirBindings) {
    input.handle_event(key(SDLK_SPACE, true));
    input.handle_event(key(SDLK_d, true));
    input.handle_event(key(SDLK_w, true));
    world.step(0.016f);
    EXPECT_TRUE(input.get_button("Jump"));
    EXPECT_TRUE(input.get_button_down("Jump"));
    EXPECT_FLOAT_EQ(input.get_axis("Horizontal"), 1);
    EXPECT_FLOAT_EQ(input.get_axis("Vertical"), 1);
    // No new event: the button stays held, but "down" is true only in the frame of the press.
    world.step(0.016f);
    EXPECT_TRUE(input.get_button("Jump"));
    EXPECT_FALSE(input.get_button_down("Jump"));

    input.handle_event(key(SDLK_a, true));  // both directions cancel out
    input.handle_event(key(SDLK_SPACE, false));
    SDL_Event pad{};
    pad.type = SDL_CONTROLLERAXISMOTION;
    pad.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    pad.caxis.value = 32767;  // stick pulled back
    input.handle_event(pad);
    world.step(0.016f);
    EXPECT_FLOAT_EQ(input.get_axis("Horizontal"), 0);
    EXPECT_FLOAT_EQ(input.get_axis("Vertical"), 0);  // W held (+1) plus the inverted stick (-1)
    EXPECT_TRUE(input.get_button_up("Jump"));

    // Presses the button by its name, without any key or pad event.
    input.inject_button("Reload", true);
    world.step(0.016f);
    EXPECT_TRUE(input.get_button_down("Reload"));
}

TEST_F(InputTest, VirtualAxesWinOverKeysWhileRegistered) {
    input.handle_event(key(SDLK_d, true));
    world.step(0.016f);
    input.register_virtual_axis("Horizontal");
    // D is still held and would give 1, but the registered virtual axis takes over at once. Values
    // are limited to the range -1 to 1, so -4 reads as -1, and unregistering lets the key show
    // through again.
    input.set_virtual_axis("Horizontal", -0.25f);
    EXPECT_FLOAT_EQ(input.get_axis("Horizontal"), -0.25f);
    input.set_virtual_axis("Horizontal", -4);
    EXPECT_FLOAT_EQ(input.get_axis("Horizontal"), -1);
    input.unregister_virtual_axis("Horizontal");
    EXPECT_FLOAT_EQ(input.get_axis("Horizontal"), 1);
    // The capture has to exist before the call, since setting an unregistered axis is reported in
    // the log and not by an exception.
    engine::log::Capture capture;
    input.set_virtual_axis("Horizontal", 1);
    EXPECT_TRUE(capture.contains("virtual axis \"Horizontal\" is not registered"));
}

// Each error starts with the file name, then the section and entry, such as buttons/Jump, so a
// mistake can be found in a long map. A syntax error gives the line and column instead.
TEST(InputMap, BadMapsNameTheFileAndTheEntry) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"{", "input.json: line 1, column 2: syntax error while parsing object key"},
        {R"({"buttons": {"Jump": {"keys": ["NoSuchKey"]}}})", "input.json: buttons/Jump: unknown key \"NoSuchKey\""},
        {R"({"buttons": {"Jump": {"keys": "Space"}}})", "input.json: buttons/Jump: \"keys\" must be an array of names"},
        {R"({"buttons": {"Fire1": {"mouse": ["thumb"]}}})", "input.json: buttons/Fire1: unknown mouse button \"thumb\""},
        {R"({"axes": {"Horizontal": {"pad_axis": "sideways"}}})", "input.json: axes/Horizontal: unknown gamepad axis \"sideways\""},
        {R"({"axes": {"Vertical": {"invert": 1}}})", "input.json: axes/Vertical: \"invert\" must be true or false"},
    };
    for (const Case& c : cases) {
        try {
            engine::InputMap::parse(c.text, "input.json");
            // Records the failure without leaving the loop, so the remaining cases are still
            // tried.
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const std::runtime_error& e) {
            // rfind with position 0 tests for a prefix: the message may go on after the expected
            // text, as the JSON parser's does.
            EXPECT_EQ(std::string(e.what()).rfind(c.error, 0), 0u) << e.what();
        }
    }
}

}  // namespace
