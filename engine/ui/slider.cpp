/*
 * Keeps a number within a range and mirrors it in the anchors of a fill and a handle. Pointer
 * presses and drags become a fraction of the track, which goes through set_normalized_value() and
 * set_value() to set(), where the value is constrained, shown and then announced. Enabling
 * constrains the value without an event.
 */
#include "engine/ui/slider.h"

#include <cmath>

#include "engine/core/game_object.h"

namespace engine {

std::vector<std::pair<std::string, int64_t>> enum_members(SliderDirection) {
    return {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}};
}

// The bounds are sorted first because std::clamp needs them in order, while min_value may be the
// larger one.
float Slider::constrain(float v) const {
    const float lo = std::min(min_value, max_value), hi = std::max(min_value, max_value);
    v = std::clamp(v, lo, hi);
    if (whole_numbers) v = std::round(v);
    return v;
}

void Slider::set(float v, bool notify) {
    v = constrain(v);
    // The visuals are refreshed even for an equal value, since the range may have moved: value 5
    // in 0 to 10 sits at 0.5, and after set_max_value(20) at 0.25, with no event.
    if (v == value) {
        update_visuals();
        return;
    }
    // Value and visuals are updated before the event, so listeners find the slider in its new
    // state.
    value = v;
    update_visuals();
    if (notify) on_value_changed.invoke(value);
}

void Slider::set_value(float new_value) {
    set(new_value, true);
}
void Slider::set_value_without_notify(float new_value) {
    set(new_value, false);
}

// An empty range gives 0 instead of dividing by zero. Reversed bounds work too: 2.5 between 10 and
// 0 gives 0.75.
float Slider::normalized_value() const {
    if (max_value == min_value) return 0;
    return std::clamp((value - min_value) / (max_value - min_value), 0.0f, 1.0f);
}

void Slider::set_normalized_value(float t) {
    set_value(min_value + (max_value - min_value) * t);
}

// Setting the current value again pulls it into the new range and fires the event if that changes
// it.
void Slider::set_min_value(float v) {
    min_value = v;
    set_value(value);
}

void Slider::set_max_value(float v) {
    max_value = v;
    set_value(value);
}

void Slider::update_visuals() {
    const float t = normalized_value();
    const bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reversed =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const int axis = vertical ? 1 : 0;
    // Only the anchors along the slider's axis are written, so the cross axis keeps its layout. At
    // t 0.3 the fill spans 0 to 0.3, or 0.7 to 1 when reversed.
    if (RectTransform* fill = fill_rect.get()) {
        fill->anchor_min[axis] = reversed ? 1 - t : 0;
        fill->anchor_max[axis] = reversed ? 1 : t;
    }
    if (RectTransform* handle = handle_rect.get()) {
        handle->anchor_min[axis] = handle->anchor_max[axis] = reversed ? 1 - t : t;
    }
}

void Slider::set_from_pointer(const Vec2& screen) {
    // The track is the area the handle slides in (its parent), else the fill's, else the slider itself.
    const GameObject* track = &game_object();
    if (RectTransform* h = handle_rect.get(); h && h->game_object().parent()) {
        track = h->game_object().parent();
    } else if (RectTransform* f = fill_rect.get(); f && f->game_object().parent()) {
        track = f->game_object().parent();
    }
    const UiPlacement p = placement_of(*track);
    // Measuring in the track's own space keeps dragging right when the track is rotated or scaled.
    // On a track from -100 to 100, local 50 gives 0.75, or 0.25 reversed.
    const Vec2 local = p.local_point(screen);
    const bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reversed =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const int axis = vertical ? 1 : 0;
    const float length = p.max[axis] - p.min[axis];
    if (length <= 0) return;
    float t = std::clamp((local[axis] - p.min[axis]) / length, 0.0f, 1.0f);
    if (reversed) t = 1 - t;
    set_normalized_value(t);
}

void Slider::handle_pointer_down(const PointerEvent& event) {
    if (!accepts_input()) return;
    // insert() reports whether the id is new, so a repeated press by one pointer counts once and
    // presses_ matches the set's size.
    if (pointers_.insert(event.pointer_id).second) ++presses_;
    set_from_pointer(event.position);
}

void Slider::handle_pointer_up(const PointerEvent& event) {
    // Input acceptance is not checked here: a press taken earlier must be released even if the
    // slider has since become non-interactable.
    if (pointers_.erase(event.pointer_id) > 0) --presses_;
}

void Slider::on_disable() {
    // Emptied together with the base's reset of presses_, so a release arriving later finds no id
    // and cannot push the count below zero.
    pointers_.clear();
    Selectable::on_disable();
}

void Slider::handle_drag(const PointerEvent& event) {
    if (accepts_input()) set_from_pointer(event.position);
}

void Slider::on_enable() {
    Selectable::on_enable();
    // Content may set a value outside the range: bring it in without telling anyone.
    value = constrain(value);
    update_visuals();
}

void Slider::reflect(TypeBuilder<Slider>& t) {
    t.base<Selectable>()
        .field("min_value", &Slider::min_value)
        .field("max_value", &Slider::max_value)
        .field("whole_numbers", &Slider::whole_numbers)
        .field("value", &Slider::value)
        .field("direction", &Slider::direction)
        .field("fill_rect", &Slider::fill_rect)
        .field("handle_rect", &Slider::handle_rect)
        .field("on_value_changed", &Slider::on_value_changed);
    t.method("set_value", &Slider::set_value);
}

}  // namespace engine
