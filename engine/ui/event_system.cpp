/*
 * Turns each frame's touch list into down, drag, up and click callbacks on UI components. A hook
 * in the Input phase hands the touches to process, which turns each touch's phase into a call to
 * begin, move or end. The handlers are looked up once, in begin, and kept in the pointer's record,
 * so later events go to them without a new search; only a click searches again, at the release.
 * Path or object presses enter through the same begin and end, with a synthetic pointer that skips
 * the raycast. The map pointers_ holds the live pointers, and order_ lists the same ids from
 * oldest to newest.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_scene.h"

namespace engine {

namespace {

// The first active, enabled component implementing H on the object or up its parents.
template <class H>
Component* find_handler(GameObject* from) {
    // A null start skips the loop and gives nullptr, so a raycast that hit nothing can be passed
    // straight in. On one object, the component listed first wins.
    for (GameObject* o = from; o; o = o->parent()) {
        for (const auto& c : o->components()) {
            if (c->is_active_and_enabled() && dynamic_cast<H*>(c.get())) return c.get();
        }
    }
    return nullptr;
}

}  // namespace

EventSystem::EventSystem(World& world) : world_(&world) {
    // The input module's hook is made first, so each frame's touches are ready when this one runs.
    Input& input = Input::of(world);
    // The lambda holds this, so the hook must not outlive the object; the destructor removes it by
    // the id kept here.
    hook_ = world.add_hook(Phase::Input, [this, &input] { process(input.touches()); });
}

EventSystem::~EventSystem() { world_->remove_hook(hook_); }

EventSystem& EventSystem::of(World& world) {
    return world.extension<EventSystem>();
}

std::vector<GameObject*> EventSystem::raycast_all(const Vec2& screen_point) const {
    std::vector<GameObject*> hits;
    const UiScene* scene = world_->find_extension<UiScene>();
    if (!scene) return hits;
    const std::vector<UiScene::Element> elements = scene->elements();
    // The walk runs backwards because the last element in the scene's list counts as topmost.
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        if (!it->graphic->raycast_target) continue;
        if (!it->placement.contains_screen_point(screen_point)) continue;
        GameObject* o = &it->graphic->game_object();
        // An object with several graphics under the point is listed once, at the place of its
        // topmost one.
        if (std::find(hits.begin(), hits.end(), o) == hits.end()) hits.push_back(o);
    }
    return hits;
}

GameObject* EventSystem::raycast(const Vec2& screen_point) const {
    std::vector<GameObject*> hits = raycast_all(screen_point);
    return hits.empty() ? nullptr : hits.front();
}

GameObject* EventSystem::pressed_by(int64_t pointer_id) const {
    auto it = pointers_.find(pointer_id);
    return it == pointers_.end() ? nullptr : it->second.event.pressed.get();
}

template <class Handler, class F>
void EventSystem::deliver(const Ref<Component>& handler, const char* callback, F&& call) {
    // Resolved again for every event, since the component may have gone or been disabled after
    // begin stored it. An empty handler is normal too: a pointer that pressed nothing passes
    // through here without a callback.
    Component* c = handler.get();
    // Hidden or disabled since the press: it hears nothing more, as a control that is not there.
    if (!c || !c->is_active_and_enabled()) return;
    auto* h = dynamic_cast<Handler*>(c);
    if (!h) return;
    world_->guarded(c, callback, [&] { call(*h); });
}

void EventSystem::begin(int64_t id, const Vec2& position, GameObject* target, bool synthetic) {
    Pointer p;
    p.synthetic = synthetic;
    p.event.pointer_id = id;
    p.event.position = p.event.press_position = position;
    p.event.hovered = target;
    p.press_handler = find_handler<PointerDownHandler>(target);
    p.click_handler = find_handler<PointerClickHandler>(target);
    // Without a drag handler, move never sets dragging, so a synthetic press cannot lose its click
    // to a drag.
    p.drag_handler = synthetic ? nullptr : find_handler<DragHandler>(target);
    // What took the press: the down handler's object, else the one that would take the click.
    Component* owner = p.press_handler ? p.press_handler.get() : p.click_handler.get();
    // For a touch on a label inside a button, hovered is the label while pressed is the button,
    // and the up handler is searched for from the button upwards.
    p.event.pressed = owner ? &owner->game_object() : nullptr;
    // The release goes back to what was pressed, wherever the finger is by then.
    p.up_handler = owner ? find_handler<PointerUpHandler>(&owner->game_object()) : nullptr;
    // Stored before the callback runs, so a down handler that calls is_down or cancel_all already
    // finds this pointer. The map and order_ must change together, here and in end.
    pointers_[id] = p;
    order_.push_back(id);
    const PointerEvent event = p.event;
    deliver<PointerDownHandler>(p.press_handler, "handle_pointer_down",
                                [&](PointerDownHandler& h) { h.handle_pointer_down(event); });
}

void EventSystem::move(Pointer& pointer, const Vec2& position) {
    // Taken before the stored position is overwritten; the other way round it would come out zero.
    pointer.event.delta = position - pointer.event.position;
    pointer.event.position = position;
    // A pointer with no drag handler never counts as dragging, so however far it slides, it can
    // still click if it comes back to the same handler.
    if (!pointer.drag_handler) return;
    if (!pointer.event.dragging) {
        const auto* handler = dynamic_cast<const DragHandler*>(pointer.drag_handler.get());
        const float threshold = handler ? handler->drag_threshold(drag_threshold) : drag_threshold;
        // Measured from the press, not from the last event, so slow movement adds up. With a
        // threshold of 5, a press at (100, 100) moved to (103, 104) has gone exactly 5 and starts
        // the drag. The test for zero keeps a threshold of 0 from starting one without movement.
        const float moved = glm::length(position - pointer.event.press_position);
        if (moved < threshold || moved == 0) return;
        pointer.event.dragging = true;
        const PointerEvent event = pointer.event;
        deliver<DragHandler>(pointer.drag_handler, "handle_begin_drag",
                             [&](DragHandler& h) { h.handle_begin_drag(event); });
    }
    const PointerEvent event = pointer.event;
    deliver<DragHandler>(pointer.drag_handler, "handle_drag", [&](DragHandler& h) { h.handle_drag(event); });
}

void EventSystem::end(int64_t id, Vec2 position, GameObject* release_target, bool allow_click) {
    auto it = pointers_.find(id);
    // Unknown ids are ignored, such as a finger that lifts after cancel_all has already ended it.
    if (it == pointers_.end()) return;
    // The record is copied out and erased before any callback, so handlers see this pointer as up
    // and a nested cancel_all cannot end it twice.
    Pointer p = it->second;
    pointers_.erase(it);
    std::erase(order_, id);
    p.event.delta = position - p.event.position;
    p.event.position = position;
    p.event.hovered = release_target;
    const PointerEvent event = p.event;
    deliver<PointerUpHandler>(p.up_handler, "handle_pointer_up",
                              [&](PointerUpHandler& h) { h.handle_pointer_up(event); });
    // A click: released over the same click handler that was pressed, without a drag.
    if (allow_click && !p.event.dragging && p.click_handler) {
        Component* now = find_handler<PointerClickHandler>(release_target);
        // Handlers are compared, not the objects hit: a press on a button's label and a release on
        // its icon both climb to the button and count as a click. The search runs after the up
        // callback, so a control disabled there gets no click.
        if (now && now == p.click_handler.get()) {
            deliver<PointerClickHandler>(p.click_handler, "handle_pointer_click",
                                         [&](PointerClickHandler& h) { h.handle_pointer_click(event); });
        }
    }
    // Does not depend on allow_click, so a cancelled drag still hears its end.
    if (p.event.dragging) {
        deliver<DragHandler>(p.drag_handler, "handle_end_drag",
                             [&](DragHandler& h) { h.handle_end_drag(event); });
    }
}

void EventSystem::process(const Touch& touch) {
    switch (touch.phase) {
        case TouchPhase::Began:
            // A finger that went down again without our seeing it lift: lift it first.
            if (pointers_.count(touch.id)) end(touch.id, touch.position, nullptr, false);
            {
                // A finger that moved in the frame it landed presses where it landed, then drags.
                const Vec2 landed = touch.position - touch.delta_position;
                // A touch at (110, 50) with a delta of (10, 0) presses what lies at (100, 50),
                // even if something else is under its current position.
                begin(touch.id, landed, raycast(landed), false);
                if (touch.position != landed) move(pointers_.at(touch.id), touch.position);
            }
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary: {
            auto it = pointers_.find(touch.id);
            // After cancel_all, a finger still held down stays ignored until it begins again.
            if (it == pointers_.end()) return;
            // A stationary touch whose position differs from the stored one is handled as a move,
            // so the change is not lost.
            if (touch.phase == TouchPhase::Moved || touch.position != it->second.event.position) {
                move(it->second, touch.position);
            } else {
                it->second.event.delta = {0, 0};
            }
            break;
        }
        case TouchPhase::Ended:
            end(touch.id, touch.position, raycast(touch.position), true);
            break;
        case TouchPhase::Canceled:
            end(touch.id, touch.position, nullptr, false);
            break;
    }
}

void EventSystem::process(const std::vector<Touch>& touches) {
    for (const Touch& t : touches) process(t);
}

void EventSystem::cancel_all() {
    // A copy, because end erases from order_ while this loop runs. The lookup below is needed
    // since a callback may have ended a later pointer already.
    const std::vector<int64_t> down = order_;
    for (int64_t id : down) {
        auto it = pointers_.find(id);
        if (it != pointers_.end()) end(id, it->second.event.position, nullptr, false);
    }
}

ControlResult EventSystem::find_control(std::string_view path, GameObject*& out) const {
    out = world_->find_path(path);
    if (!out) return {ControlStatus::NotFound, "no object at path \"" + std::string(path) + "\""};
    return {};
}

ControlResult EventSystem::press(std::string_view path) {
    GameObject* o = nullptr;
    if (ControlResult r = find_control(path, o); !r) return r;
    return press(*o);
}

ControlResult EventSystem::release(std::string_view path) {
    GameObject* o = nullptr;
    if (ControlResult r = find_control(path, o); !r) return r;
    return release(*o);
}

ControlResult EventSystem::click(std::string_view path) {
    GameObject* o = nullptr;
    if (ControlResult r = find_control(path, o); !r) return r;
    return click(*o);
}

ControlResult EventSystem::press(GameObject& control) {
    const std::string path = control.path();
    if (!control.active_in_hierarchy()) return {ControlStatus::Inactive, "\"" + path + "\" is not active"};
    // Same preference as in begin, so the component checked here is the one that will take the
    // press. It may sit on a parent, and then the parent's interactable flag decides.
    Component* handler = find_handler<PointerDownHandler>(&control);
    if (!handler) handler = find_handler<PointerClickHandler>(&control);
    if (!handler) return {ControlStatus::NoHandler, "\"" + path + "\" is not a control that takes presses"};
    if (auto* s = dynamic_cast<Selectable*>(handler); s && !s->interactable) {
        return {ControlStatus::NotInteractable, "\"" + path + "\" is not interactable"};
    }
    // Ids count down, -1000 then -1001, so several synthetic presses can be held at once.
    const int64_t id = next_synthetic_--;
    begin(id, placement_of(control).screen_bounds().center(), &control, true);
    return {};
}

ControlResult EventSystem::release(GameObject& control) {
    const std::string path = control.path();
    // Oldest first, so a control pressed twice needs two releases.
    for (int64_t id : order_) {
        const Pointer& p = pointers_.at(id);
        if (!p.synthetic) continue;
        // Matched on hovered, which keeps the object given to begin because move leaves it alone;
        // pressed may be a parent that held the handler.
        GameObject* hovered = p.event.hovered.get();
        if (hovered == &control) {
            end(id, p.event.position, &control, true);
            // Must return at once: end has erased from the list being looped over.
            return {};
        }
    }
    return {ControlStatus::NotPressed, "\"" + path + "\" was not pressed"};
}

ControlResult EventSystem::click(GameObject& control) {
    // If the down callback cancels the pointer, the release that follows reports NotPressed.
    if (ControlResult r = press(control); !r) return r;
    return release(control);
}

}  // namespace engine
