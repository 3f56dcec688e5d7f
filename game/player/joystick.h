#pragma once
// The on-screen move stick: a drag control of the HUD whose offset from its
// rest point the player controller turns into movement. It also feeds two
// virtual input axes. On desktop the movement keys drag it as a finger would.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/ui/pointer_events.h"

enum class AxisOption { Both = 0, OnlyHorizontal = 1, OnlyVertical = 2 };
inline std::vector<std::pair<std::string, int64_t>> enum_members(AxisOption) {
    return {{"Both", 0}, {"OnlyHorizontal", 1}, {"OnlyVertical", 2}};
}

class Joystick : public engine::Component,
                 public engine::PointerDownHandler,
                 public engine::PointerUpHandler,
                 public engine::DragHandler {
  public:
    // The scene's stick; set at its first frame when empty.
    static inline engine::Ref<Joystick> Instance;

    engine::Vec3 newPos{0, 0, 0};  // offset of the thumb in screen pixels, x right, y up
    int32_t MovementRange = 100;   // largest offset per axis, pixels
    // A push shorter than this (pixels from the rest point) is a resting thumb, not a walk.
    float DeadZone = 2;
    AxisOption axesToUse = AxisOption::Both;
    std::string horizontalAxisName = "Horizontal";
    std::string verticalAxisName = "Vertical";
    engine::Vec3 m_StartPos{0, 0, 0};  // rest position of the handle, screen pixels
    bool m_UseX = false;
    bool m_UseY = false;
    // Names of the virtual axes registered while enabled (empty when not).
    std::string m_HorizontalVirtualAxis;
    std::string m_VerticalVirtualAxis;

    void on_enable() override;
    void start() override;
    void on_disable() override;

    // Pressing alone does nothing; the drag moves the thumb; letting go returns it.
    void handle_pointer_down(const engine::PointerEvent& event) override;
    void handle_drag(const engine::PointerEvent& event) override;
    void handle_pointer_up(const engine::PointerEvent& event) override;
    // The stick follows the thumb from its first movement; its own dead zone decides what walks.
    float drag_threshold(float) const override { return 0; }

    static void reflect(engine::TypeBuilder<Joystick>& t);

  private:
    // Puts the handle back at rest and re-reads the rest point, which moves when the screen is resized.
    void return_to_rest();
    // Notes where the handle rests, once: at start, or at the first touch if that comes first.
    void remember_rest();
    void update_axes();
    engine::Vec2 rest_anchor_{0, 0};
    bool rest_known_ = false;
};
