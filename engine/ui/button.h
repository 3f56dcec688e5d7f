#pragma once
// A control pressed with a finger. Pointer down and pointer up come in pairs
// for each finger that pressed it (the up even when the finger slides off
// first, so a held fire button always lets go); a click is a press and a
// release over the button without a drag. A button hidden or disabled while
// held lets go at once (on_pointer_up for each finger); the finger's later
// lift then does nothing more, not even a click. A button that is not interactable, disabled or
// inactive takes none of them, and still blocks touches behind it.
#include <unordered_set>

#include "engine/core/event.h"
#include "engine/core/game_object.h"  // Event reflects object references: needs the complete type
#include "engine/ui/pointer_events.h"
#include "engine/ui/selectable.h"

namespace engine {

class Button : public Selectable,
               public PointerDownHandler,
               public PointerUpHandler,
               public PointerClickHandler {
  public:
    Event on_click;
    Event on_pointer_down;
    Event on_pointer_up;

    // Fires on_click as a tap would, when the button takes input.
    void click();

    void handle_pointer_down(const PointerEvent& event) override;
    void handle_pointer_up(const PointerEvent& event) override;
    void handle_pointer_click(const PointerEvent& event) override;
    void on_disable() override;
    static void reflect(TypeBuilder<Button>& t);

  private:
    std::unordered_set<int64_t> pointers_;
    std::unordered_set<int64_t> let_go_;  // fingers released for them when the button was hidden
};

}  // namespace engine
