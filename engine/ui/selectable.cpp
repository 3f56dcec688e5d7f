/*
 * Keeps a control's tint in step with its state and registers it with the world's UiScene while
 * enabled. Derived controls maintain presses_.
 */
#include "engine/ui/selectable.h"

#include "engine/core/world.h"
#include "engine/ui/ui_scene.h"

namespace engine {

Graphic* Selectable::graphic() const {
    if (Graphic* g = target_graphic.get()) return g;
    return game_object().get_component<Graphic>();
}

void Selectable::apply_tint() {
    Graphic* g = graphic();
    if (!g) return;
    // Disabled wins over pressed, even while a finger still holds the control.
    if (!interactable) {
        g->set_tint(colors.disabled);
    } else if (presses_ > 0) {
        g->set_tint(colors.pressed);
    } else {
        g->set_tint(colors.normal);
    }
}

void Selectable::on_enable() {
    UiScene::of(world()).add(this);
}

void Selectable::on_disable() {
    // Cleared before tinting, so the pressed colour does not outlast the disabling.
    presses_ = 0;
    apply_tint();
    if (auto* scene = world().find_extension<UiScene>()) scene->remove(this);
}

void Selectable::reflect(TypeBuilder<Selectable>& t) {
    t.field("interactable", &Selectable::interactable)
        .field("target_graphic", &Selectable::target_graphic)
        .field("colors", &Selectable::colors);
}

}  // namespace engine
