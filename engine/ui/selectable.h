#pragma once
// What buttons and sliders share: whether they take input, and the tint of
// their target graphic for each state (normal, pressed while any finger holds
// it, disabled while not interactable). The tint multiplies the graphic's own
// colour, so code that sets the colour keeps working.
#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "engine/core/registry.h"
#include "engine/ui/graphic.h"

namespace engine {

struct ColorBlock {
    Color normal{1, 1, 1, 1};
    Color pressed{0.78f, 0.78f, 0.78f, 1};
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
    static void reflect(RecordBuilder<ColorBlock>& r) {
        r.field("normal", &ColorBlock::normal)
            .field("pressed", &ColorBlock::pressed)
            .field("disabled", &ColorBlock::disabled);
    }
};

class Selectable : public Component {
  public:
    bool interactable = true;
    Ref<Graphic> target_graphic;  // empty: the graphic on this object
    ColorBlock colors;

    // Takes input: interactable, enabled and on an active object.
    bool accepts_input() const { return interactable && is_active_and_enabled(); }
    bool is_pressed() const { return presses_ > 0; }
    // Applies the tint of the current state; the canvas system calls it before drawing.
    void apply_tint();
    Graphic* graphic() const;

    void set_interactable(bool value) { interactable = value; }
    void on_enable() override;
    void on_disable() override;
    static void reflect(TypeBuilder<Selectable>& t);

  protected:
    int presses_ = 0;  // fingers holding it down
};

}  // namespace engine
