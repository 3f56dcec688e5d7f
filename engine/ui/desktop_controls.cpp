#include "engine/ui/desktop_controls.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {
// Finger ids of the adapter, away from the platform's and the automation's.
constexpr int64_t kStickFinger = 800001;
constexpr int64_t kLookFinger = 800002;
}  // namespace

std::vector<std::pair<std::string, int64_t>> enum_members(ControlAction) { return {{"Hold", 0}, {"Tap", 1}}; }

void DesktopControls::reflect(TypeBuilder<DesktopControls>& t) {
    t.field("bindings", &DesktopControls::bindings)
        .field("stick", &DesktopControls::stick)
        .field("stick_range", &DesktopControls::stick_range)
        .field("horizontal_axis", &DesktopControls::horizontal_axis)
        .field("vertical_axis", &DesktopControls::vertical_axis)
        .field("mouse_look", &DesktopControls::mouse_look)
        .field("mouse_look_scale", &DesktopControls::mouse_look_scale)
        .field("look_x_axis", &DesktopControls::look_x_axis)
        .field("look_y_axis", &DesktopControls::look_y_axis)
        .field("pad_look_speed", &DesktopControls::pad_look_speed);
}

void DesktopControls::update() {
    Input& input = Input::of(world());
    EventSystem& events = EventSystem::of(world());
    // Buttons whose press a control has taken this frame: one press works one control.
    std::vector<std::string_view> taken;
    for (const ControlBinding& b : bindings) {
        GameObject* control = b.control.get();
        if (!control) continue;
        if (input.get_button_down(b.button)) {
            // As a finger would: a control under a panel, or hidden, takes nothing; so one key can
            // work different controls in different states (pause while playing, resume on the panel).
            if (std::find(taken.begin(), taken.end(), b.button) != taken.end() || !reachable(*control)) continue;
            taken.push_back(b.button);
            if (b.action == ControlAction::Tap) events.click(*control);
            else events.press(*control);
        } else if (input.get_button_up(b.button) && b.action == ControlAction::Hold) {
            events.release(*control);
        }
    }
    drive_stick();
    drive_look();
}

bool DesktopControls::reachable(const GameObject& control) const {
    if (!control.active_in_hierarchy()) return false;
    const GameObject* top = EventSystem::of(world()).raycast(screen_rect(control).center());
    for (const GameObject* o = top; o; o = o->parent()) {
        if (o == &control) return true;
    }
    return false;
}

void DesktopControls::drive_stick() {
    GameObject* control = stick.get();
    if (!control) return;
    Input& input = Input::of(world());
    const Vec2 offset{input.get_raw_axis(horizontal_axis), input.get_raw_axis(vertical_axis)};
    const Vec2 rest = screen_rect(*control).center();
    const bool pushed = glm::length(offset) > 0.01f;
    if (pushed && !stick_down_) {
        // Down at rest this frame; the thumb moves from the next, as a finger's would.
        stick_at_ = rest;
        input.inject_touch(kStickFinger, TouchPhase::Began, rest, true);
        stick_down_ = true;
        return;
    }
    if (pushed) {
        // Diagonals reach the corner of the range, as a thumb pushed into the corner would.
        stick_at_ = rest + offset * stick_range;
        input.inject_touch(kStickFinger, TouchPhase::Moved, stick_at_, true);
    } else if (stick_down_) {
        input.inject_touch(kStickFinger, TouchPhase::Ended, stick_at_, true);
        stick_down_ = false;
    }
}

void DesktopControls::drive_look() {
    Input& input = Input::of(world());
    const bool headless = world().extension<Application>().headless();
    // The pointer is the player's while the game runs, and a finger again for menus (paused, time scale 0).
    const bool lock = mouse_look && !headless && world().time().time_scale > 0 &&
                      world().extension<Application>().focused();
    input.set_pointer_locked(lock);
    Vec2 delta = lock ? input.mouse_delta() * mouse_look_scale : Vec2(0, 0);
    const Vec2 pad{input.get_raw_axis(look_x_axis), input.get_raw_axis(look_y_axis)};
    delta += pad * pad_look_speed * time().unscaled_delta_time;
    if (glm::length(delta) < 0.01f) return;
    const Vec2 screen = world().extension<Screen>().size();
    const Vec2 home{screen.x * 0.75f, screen.y * 0.5f};
    Vec2 next = look_at_ + delta;
    // The look area is the right half; a drag that would leave it starts again from its middle.
    if (look_down_ && (next.x <= screen.x * 0.5f || next.x >= screen.x || next.y <= 0 || next.y >= screen.y)) lift_look();
    if (!look_down_) {
        look_at_ = home;
        input.inject_touch(kLookFinger, TouchPhase::Began, look_at_, true);
        look_down_ = true;
        return;
    }
    look_at_ = next;
    input.inject_touch(kLookFinger, TouchPhase::Moved, look_at_, true);
}

void DesktopControls::lift_look() {
    if (!look_down_) return;
    Input::of(world()).inject_touch(kLookFinger, TouchPhase::Ended, look_at_, true);
    look_down_ = false;
}

void DesktopControls::on_disable() {
    Input& input = Input::of(world());
    lift_look();
    if (stick_down_) {
        input.inject_touch(kStickFinger, TouchPhase::Ended, stick_at_, true);
        stick_down_ = false;
    }
    input.set_pointer_locked(false);
}

}  // namespace engine
