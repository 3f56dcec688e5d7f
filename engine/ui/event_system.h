#pragma once
// Routes touches to the user interface, each finger on its own: a finger
// goes down on the topmost raycast target under it and that control keeps it
// until it lifts, so a finger on the move stick, one on the fire button and
// one dragging to look all work at once. The input module feeds it touches
// in the Input phase, right after the input module has made the frame's
// touch list; automation presses controls by object path through it.
//
// Positions are screen pixels from the bottom-left corner, y up.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/input/touch.h"
#include "engine/ui/pointer_events.h"

namespace engine {

class World;
class Component;
class GameObject;


// Why a synthesised press or release did or did not reach its control. A
// control that is not interactable is found but left alone, as a finger would find it.
enum class ControlStatus { Ok, NotFound, Inactive, NoHandler, NotInteractable, NotPressed };

struct ControlResult {
    ControlStatus status = ControlStatus::Ok;
    std::string message;  // for a script's error line
    explicit operator bool() const { return status == ControlStatus::Ok; }
};

class EventSystem {
  public:
    explicit EventSystem(World& world);
    ~EventSystem();
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;
    static EventSystem& of(World& world);

    // How far (pixels) a finger moves before a drag begins.
    float drag_threshold = 5;

    void process(const Touch& touch);
    void process(const std::vector<Touch>& touches);
    // Lifts every finger (focus lost, scene change): pointer ups and drag ends, no clicks.
    void cancel_all();

    // The object of the topmost raycast target at a screen point, or nullptr.
    GameObject* raycast(const Vec2& screen_point) const;
    // Every raycast target under the point, topmost first.
    std::vector<GameObject*> raycast_all(const Vec2& screen_point) const;
    bool is_over_ui(const Vec2& screen_point) const { return raycast(screen_point) != nullptr; }
    // The object that took a finger's press (nullptr when the finger is up or pressed nothing).
    GameObject* pressed_by(int64_t pointer_id) const;
    bool is_down(int64_t pointer_id) const { return pointers_.count(pointer_id) > 0; }
    size_t pointers_down() const { return pointers_.size(); }

    // Synthesised input on a control, found by object path ("Canvas/Hud/Fire") or
    // given directly: a press at its centre, its release, or both (a tap). The
    // control gets them whatever lies over it, so scripts do not depend on layout.
    ControlResult press(std::string_view path);
    ControlResult release(std::string_view path);
    ControlResult click(std::string_view path);
    ControlResult press(GameObject& control);
    ControlResult release(GameObject& control);
    ControlResult click(GameObject& control);

  private:
    struct Pointer {
        PointerEvent event;
        Ref<Component> press_handler;
        Ref<Component> up_handler;
        Ref<Component> click_handler;
        Ref<Component> drag_handler;
        bool synthetic = false;
    };
    void begin(int64_t id, const Vec2& position, GameObject* target, bool synthetic);
    void move(Pointer& pointer, const Vec2& position);
    // By value: callers pass positions held in the pointer that this erases.
    void end(int64_t id, Vec2 position, GameObject* release_target, bool allow_click);
    template <class Handler, class F>
    void deliver(const Ref<Component>& handler, const char* callback, F&& call);
    ControlResult find_control(std::string_view path, GameObject*& out) const;

    World* world_;
    int hook_ = 0;
    std::unordered_map<int64_t, Pointer> pointers_;
    std::vector<int64_t> order_;  // pointers in the order they went down
    int64_t next_synthetic_ = -1000;
};

}  // namespace engine
