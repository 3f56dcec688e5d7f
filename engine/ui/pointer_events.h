#pragma once
// What a finger (or the mouse, or an automation script) does to a control.
// A component takes part by also deriving from one of the handler
// interfaces; the event system looks for the first active, enabled handler of
// each kind on the touched object and then up its parents, so a label on a
// button passes its touches to the button.
#include <cstdint>

#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {

class GameObject;

struct PointerEvent {
    int64_t pointer_id = 0;
    Vec2 position{0, 0};        // screen pixels from the bottom-left corner
    Vec2 delta{0, 0};           // movement since the previous event of this pointer
    Vec2 press_position{0, 0};  // where it went down
    Ref<GameObject> pressed;    // the object that received the press (may be empty)
    Ref<GameObject> hovered;    // the topmost raycast target under the pointer now
    bool dragging = false;
};

class PointerDownHandler {
  public:
    virtual ~PointerDownHandler() = default;
    virtual void handle_pointer_down(const PointerEvent& event) = 0;
};

// Goes to the handler that took the press, wherever the pointer is released.
class PointerUpHandler {
  public:
    virtual ~PointerUpHandler() = default;
    virtual void handle_pointer_up(const PointerEvent& event) = 0;
};

// A press and a release over the same handler, with no drag between.
class PointerClickHandler {
  public:
    virtual ~PointerClickHandler() = default;
    virtual void handle_pointer_click(const PointerEvent& event) = 0;
};

// Starts once the pointer has moved the drag threshold from where it went down: the system's,
// unless the handler asks for its own (a move stick follows the thumb from the first pixel).
class DragHandler {
  public:
    virtual ~DragHandler() = default;
    virtual float drag_threshold(float system_threshold) const { return system_threshold; }
    virtual void handle_begin_drag(const PointerEvent&) {}
    virtual void handle_drag(const PointerEvent& event) = 0;
    virtual void handle_end_drag(const PointerEvent&) {}
};

}  // namespace engine
