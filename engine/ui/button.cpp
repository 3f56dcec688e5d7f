#include "engine/ui/button.h"

namespace engine {

void Button::click() {
    if (accepts_input()) on_click.invoke();
}

void Button::handle_pointer_down(const PointerEvent& event) {
    if (!accepts_input()) return;
    let_go_.erase(event.pointer_id);
    if (!pointers_.insert(event.pointer_id).second) return;
    ++presses_;
    on_pointer_down.invoke();
}

void Button::handle_pointer_up(const PointerEvent& event) {
    // Only a finger that pressed it lets it go; that finger always does.
    if (pointers_.erase(event.pointer_id) == 0) return;
    --presses_;
    on_pointer_up.invoke();
}

void Button::handle_pointer_click(const PointerEvent& event) {
    // A press that was let go when the button was hidden is over: its finger's lift is no click.
    if (let_go_.erase(event.pointer_id) > 0) return;
    click();
}

void Button::on_disable() {
    const size_t held = pointers_.size();
    let_go_.insert(pointers_.begin(), pointers_.end());
    pointers_.clear();
    Selectable::on_disable();
    // Hidden or switched off under a finger: every press still gets its release, so a held fire
    // button never stays down. Not while the button goes with its scene or is destroyed: what its
    // bindings call may be going too.
    if (is_destroyed()) return;
    for (const GameObject* o = &game_object(); o; o = o->parent()) {
        if (o->is_destroyed()) return;
    }
    for (size_t i = 0; i < held; ++i) on_pointer_up.invoke();
}

void Button::reflect(TypeBuilder<Button>& t) {
    t.base<Selectable>()
        .field("on_click", &Button::on_click)
        .field("on_pointer_down", &Button::on_pointer_down)
        .field("on_pointer_up", &Button::on_pointer_up);
    t.method("click", &Button::click);
}

}  // namespace engine
