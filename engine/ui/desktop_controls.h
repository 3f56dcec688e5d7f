#pragma once
// Keyboard, mouse and gamepad on desktop, as a player's fingers would be: bound
// buttons press and release the HUD's controls, the movement keys or the left
// stick drag the on-screen move stick, and the mouse (pointer locked) or the
// right stick drags on the look area. Game logic never sees a key; it sees the
// same HUD operations and stick state that touches give it.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace engine {

enum class ControlAction { Hold, Tap };
std::vector<std::pair<std::string, int64_t>> enum_members(ControlAction);

struct ControlBinding {
    std::string button;            // a named input button ("Jump", "Fire1", ...)
    Ref<GameObject> control;       // the HUD control it works
    ControlAction action = ControlAction::Hold;  // Hold: press while held; Tap: one click per press

    static void reflect(RecordBuilder<ControlBinding>& r) {
        r.field("button", &ControlBinding::button).field("control", &ControlBinding::control).field("action", &ControlBinding::action);
    }
};

class DesktopControls : public Component {
public:
    std::vector<ControlBinding> bindings;
    Ref<GameObject> stick;       // the on-screen move stick control
    float stick_range = 100;     // pixels of drag at full deflection
    std::string horizontal_axis = "Horizontal";
    std::string vertical_axis = "Vertical";
    bool mouse_look = true;      // lock the pointer while the game runs, and look with it
    float mouse_look_scale = 1;  // look-drag pixels per mouse pixel
    std::string look_x_axis = "LookX";
    std::string look_y_axis = "LookY";
    float pad_look_speed = 500;  // look-drag pixels per second at full right-stick deflection

    void update() override;
    void on_disable() override;
    static void reflect(TypeBuilder<DesktopControls>& t);

private:
    // Active, and the topmost touch target at its centre is it or one of its children.
    bool reachable(const GameObject& control) const;
    void drive_stick();
    void drive_look();
    void lift_look();
    bool stick_down_ = false;
    Vec2 stick_at_{0, 0};
    bool look_down_ = false;
    Vec2 look_at_{0, 0};
};

}  // namespace engine
