#include "engine/ui/button.h"

namespace engine {

void Button::click() {
    if (accepts_input()) on_click.invoke();
}

void Button::handle_pointer_down(const PointerEvent& event) {
    if (!accepts_input() || !pointers_.insert(event.pointer_id).second) return;
    ++presses_;
    on_pointer_down.invoke();
}

void Button::handle_pointer_up(const PointerEvent& event) {
    // Only a finger that pressed it lets it go; that finger always does.
    if (pointers_.erase(event.pointer_id) == 0) return;
    --presses_;
    on_pointer_up.invoke();
}

void Button::handle_pointer_click(const PointerEvent&) {
    click();
}

void Button::on_disable() {
    pointers_.clear();
    Selectable::on_disable();
}

void Button::reflect(TypeBuilder<Button>& t) {
    t.base<Selectable>()
        .field("on_click", &Button::on_click)
        .field("on_pointer_down", &Button::on_pointer_down)
        .field("on_pointer_up", &Button::on_pointer_up);
    t.method("click", &Button::click);
}

}  // namespace engine
