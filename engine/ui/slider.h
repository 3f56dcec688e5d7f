#pragma once
// A value in a range, set by dragging along the slider or from code. The
// value-changed event fires with the new value only when the value actually
// changes, whether a finger or code changed it.
#include <unordered_set>

#include "engine/core/event.h"
#include "engine/core/game_object.h"  // Event reflects object references: needs the complete type
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
std::vector<std::pair<std::string, int64_t>> enum_members(SliderDirection);

class Slider : public Selectable, public PointerDownHandler, public PointerUpHandler, public DragHandler {
  public:
    float min_value = 0;
    float max_value = 1;
    bool whole_numbers = false;
    float value = 0;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fill_rect;    // stretched from the start to the value
    Ref<RectTransform> handle_rect;  // placed at the value
    Event on_value_changed;

    // Clamped to the range (and rounded for whole numbers); notifies when it differs.
    void set_value(float new_value);
    void set_value_without_notify(float new_value);
    float normalized_value() const;
    void set_normalized_value(float t);
    void set_min_value(float v);
    void set_max_value(float v);

    void handle_pointer_down(const PointerEvent& event) override;
    void handle_pointer_up(const PointerEvent& event) override;
    void handle_drag(const PointerEvent& event) override;
    void on_enable() override;
    void on_disable() override;
    static void reflect(TypeBuilder<Slider>& t);

  private:
    float constrain(float v) const;
    void set(float v, bool notify);
    void update_visuals();
    void set_from_pointer(const Vec2& screen);
    std::unordered_set<int64_t> pointers_;
};

}  // namespace engine
