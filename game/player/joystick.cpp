/*
 * Turns a thumb's drag into values on up to two virtual input axes and moves the stick's graphic
 * with it. Enabling registers the axes and disabling removes them; in between, each drag event
 * measures the pointer against the rest point, keeps the limited offset in newPos and publishes it
 * through update_axes().
 */
#include "game/player/joystick.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"

void Joystick::reflect(engine::TypeBuilder<Joystick>& t) {
    t.field("newPos", &Joystick::newPos)
        .field("MovementRange", &Joystick::MovementRange)
        .field("DeadZone", &Joystick::DeadZone)
        .field("axesToUse", &Joystick::axesToUse)
        .field("horizontalAxisName", &Joystick::horizontalAxisName)
        .field("verticalAxisName", &Joystick::verticalAxisName)
        .field("m_StartPos", &Joystick::m_StartPos)
        .field("m_UseX", &Joystick::m_UseX)
        .field("m_UseY", &Joystick::m_UseY)
        .field("m_HorizontalVirtualAxis", &Joystick::m_HorizontalVirtualAxis)
        .field("m_VerticalVirtualAxis", &Joystick::m_VerticalVirtualAxis);
}

void Joystick::on_enable() {
    m_UseX = axesToUse == AxisOption::Both || axesToUse == AxisOption::OnlyHorizontal;
    m_UseY = axesToUse == AxisOption::Both || axesToUse == AxisOption::OnlyVertical;
    engine::Input& input = engine::Input::of(world());
    if (m_UseX) {
        m_HorizontalVirtualAxis = horizontalAxisName;
        input.register_virtual_axis(m_HorizontalVirtualAxis);
    }
    if (m_UseY) {
        m_VerticalVirtualAxis = verticalAxisName;
        input.register_virtual_axis(m_VerticalVirtualAxis);
    }
}

void Joystick::on_disable() {
    engine::Input& input = engine::Input::of(world());
    // Goes by the names stored at registration, so a later change to the configured names still
    // removes the right axes; an empty name marks an axis not in use.
    if (!m_HorizontalVirtualAxis.empty()) input.unregister_virtual_axis(m_HorizontalVirtualAxis);
    if (!m_VerticalVirtualAxis.empty()) input.unregister_virtual_axis(m_VerticalVirtualAxis);
    m_HorizontalVirtualAxis.clear();
    m_VerticalVirtualAxis.clear();
    newPos = {0, 0, 0};
}

void Joystick::start() {
    if (!Instance) Instance = this;
    remember_rest();
}

// The UI's events come before start() in a frame: a thumb on the stick in the scene's first frame
// must find the rest point already known, or the stick would take wherever it was dragged as rest.
void Joystick::remember_rest() {
    // Only the first reading counts: return_to_rest() calls this on each drag, when the stick may
    // already be off its rest point.
    if (rest_known_) return;
    rest_known_ = true;
    if (auto* rect = get_component<engine::RectTransform>()) {
        rest_anchor_ = rect->anchored_position;
        const engine::Vec2 p = rect->position();
        m_StartPos = {p.x, p.y, 0};
    } else {
        const engine::Vec3 p = transform().position();
        m_StartPos = {p.x, p.y, 0};
    }
}

void Joystick::return_to_rest() {
    remember_rest();
    if (auto* rect = get_component<engine::RectTransform>()) {
        rect->anchored_position = rest_anchor_;
        // Read again from the restored anchor, so a drag is measured from where the stick rests
        // now.
        const engine::Vec2 p = rect->position();
        m_StartPos = {p.x, p.y, 0};
    }
}

void Joystick::update_axes() {
    engine::Input& input = engine::Input::of(world());
    // With a zero range handle_drag() clamps the offset to 0, and the divisor 1 avoids dividing
    // zero by zero.
    const float range = MovementRange != 0 ? static_cast<float>(MovementRange) : 1.0f;
    if (!m_HorizontalVirtualAxis.empty()) input.set_virtual_axis(m_HorizontalVirtualAxis, newPos.x / range);
    if (!m_VerticalVirtualAxis.empty()) input.set_virtual_axis(m_VerticalVirtualAxis, newPos.y / range);
}

void Joystick::handle_pointer_down(const engine::PointerEvent&) {}

void Joystick::handle_drag(const engine::PointerEvent& event) {
    return_to_rest();
    const int32_t range = std::abs(MovementRange);
    auto offset = [&](float pointer, float rest) {
        // Whole pixels, each axis limited on its own: with a range of 100, a pointer 130.7 right
        // of rest gives 130, then 100, published as 1.
        const int32_t pixels = static_cast<int32_t>(std::trunc(pointer - rest));
        return static_cast<float>(std::clamp(pixels, -range, range));
    };
    newPos = {0, 0, 0};
    if (m_UseX) newPos.x = offset(event.position.x, m_StartPos.x);
    if (m_UseY) newPos.y = offset(event.position.y, m_StartPos.y);
    // The dead zone is round and tests both axes together: with 10, an offset of (6, 7) is about
    // 9.2 long and becomes zero, while (8, 7) passes unscaled.
    if (glm::length(engine::Vec2(newPos.x, newPos.y)) < DeadZone) newPos = {0, 0, 0};
    if (auto* rect = get_component<engine::RectTransform>()) {
        rect->set_position({m_StartPos.x + newPos.x, m_StartPos.y + newPos.y});
    }
    update_axes();
}

void Joystick::handle_pointer_up(const engine::PointerEvent&) {
    return_to_rest();
    newPos = {0, 0, 0};
    // Without this the axes would keep the last drag's values after the thumb lifts.
    update_axes();
}
