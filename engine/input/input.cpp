/*
 * Reads named buttons and axes from a JSON map and turns SDL events into input state that holds
 * still for a frame. handle_event and the inject functions only queue events; begin_frame, hooked
 * to the world's Input phase, drains that queue through apply and then works out which named
 * buttons are held. The button and key queries compare this snapshot with the one before it, so a
 * press or release shows for one frame. Virtual axes and the pointer lock bypass the queue and
 * change as soon as they are set.
 */
#include "engine/input/input.h"

#include "engine/content/content_error.h"
#include "engine/content/json_file.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"

namespace engine {

namespace {

// The touch id that stands for the mouse. apply flags touches carrying it as mouse touches, and
// set_pointer_locked finds the one to cancel by it.
constexpr int64_t kMouseFinger = -1;

// Messages read "file: where: what", for example: input.json: buttons/Fire: unknown key "Foo".
// Being noreturn lets mouse_button_named end in a call to it without returning a value.
[[noreturn]] void fail(const std::string& file, const std::string& where, const std::string& what) {
    throw std::runtime_error(file + ": " + where + ": " + what);
}

// A missing key gives an empty list, so a binding may leave out any source it does not use; a key
// that is present must be an array holding only strings.
std::vector<std::string> names(const nlohmann::json& entry, const char* key, const std::string& file,
                               const std::string& where) {
    std::vector<std::string> out;
    if (!entry.contains(key)) return out;
    const nlohmann::json& list = entry.at(key);
    if (!list.is_array()) fail(file, where, std::string("\"") + key + "\" must be an array of names");
    for (const auto& item : list) {
        if (!item.is_string()) fail(file, where, std::string("\"") + key + "\" must be an array of names");
        out.push_back(item.get<std::string>());
    }
    return out;
}

// SDL reports a name it does not know as SDLK_UNKNOWN. Turning that into an error here stops a
// misspelt map at load instead of leaving a binding that never fires.
SDL_Keycode key_named(const std::string& name, const std::string& file, const std::string& where) {
    SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
    if (key == SDLK_UNKNOWN) fail(file, where, "unknown key \"" + name + "\"");
    return key;
}

SDL_GameControllerButton pad_button_named(const std::string& name, const std::string& file, const std::string& where) {
    SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(name.c_str());
    if (b == SDL_CONTROLLER_BUTTON_INVALID) fail(file, where, "unknown gamepad button \"" + name + "\"");
    return b;
}

SDL_GameControllerAxis pad_axis_named(const std::string& name, const std::string& file, const std::string& where) {
    SDL_GameControllerAxis a = SDL_GameControllerGetAxisFromString(name.c_str());
    if (a == SDL_CONTROLLER_AXIS_INVALID) fail(file, where, "unknown gamepad axis \"" + name + "\"");
    return a;
}

int mouse_button_named(const std::string& name, const std::string& file, const std::string& where) {
    if (name == "left") return SDL_BUTTON_LEFT;
    if (name == "right") return SDL_BUTTON_RIGHT;
    if (name == "middle") return SDL_BUTTON_MIDDLE;
    fail(file, where, "unknown mouse button \"" + name + "\" (left, right or middle)");
}

}  // namespace

// ------------------------------------------------------------------ the map

InputMap InputMap::parse(std::string_view text, const std::string& file) {
    nlohmann::json doc;
    try {
        doc = parse_content_json(text, file);
    } catch (const ContentError& e) {
        // Rethrown as the type fail() throws, so syntax errors and bad entries reach the caller
        // the same way.
        throw std::runtime_error(e.what());
    }
    if (!doc.is_object()) fail(file, "document", "expected an object with \"buttons\" and \"axes\"");
    InputMap map;
    if (doc.contains("buttons")) {
        if (!doc["buttons"].is_object()) fail(file, "buttons", "expected an object of named buttons");
        for (const auto& [name, entry] : doc["buttons"].items()) {
            std::string where = "buttons/" + name;
            if (!entry.is_object()) fail(file, where, "expected an object");
            ButtonBinding b;
            for (const auto& k : names(entry, "keys", file, where)) b.keys.push_back(key_named(k, file, where));
            for (const auto& m : names(entry, "mouse", file, where)) b.mouse_buttons.push_back(mouse_button_named(m, file, where));
            for (const auto& p : names(entry, "pad", file, where)) b.pad_buttons.push_back(pad_button_named(p, file, where));
            // Triggers are axes to SDL, so they are looked up by axis name; button_state later
            // turns their travel into pressed or not.
            for (const auto& t : names(entry, "pad_triggers", file, where)) b.pad_triggers.push_back(pad_axis_named(t, file, where));
            map.buttons.emplace(name, std::move(b));
        }
    }
    if (doc.contains("axes")) {
        if (!doc["axes"].is_object()) fail(file, "axes", "expected an object of named axes");
        for (const auto& [name, entry] : doc["axes"].items()) {
            std::string where = "axes/" + name;
            if (!entry.is_object()) fail(file, where, "expected an object");
            AxisBinding a;
            for (const auto& k : names(entry, "negative", file, where)) a.negative.push_back(key_named(k, file, where));
            for (const auto& k : names(entry, "positive", file, where)) a.positive.push_back(key_named(k, file, where));
            // Without a "pad_axis" entry the optional stays empty and get_raw_axis reads the keys
            // alone.
            if (entry.contains("pad_axis")) {
                if (!entry["pad_axis"].is_string()) fail(file, where, "\"pad_axis\" must be a name");
                a.pad_axis = pad_axis_named(entry["pad_axis"].get<std::string>(), file, where);
            }
            if (entry.contains("invert")) {
                if (!entry["invert"].is_boolean()) fail(file, where, "\"invert\" must be true or false");
                a.invert = entry["invert"].get<bool>();
            }
            if (entry.contains("dead_zone")) {
                const nlohmann::json& v = entry["dead_zone"];
                // A dead zone of 1 or more would swallow the whole stick.
                if (!v.is_number() || !(v.get<double>() >= 0 && v.get<double>() < 1)) {
                    fail(file, where, "\"dead_zone\" must be a number from 0 up to (not including) 1, got " +
                                          describe_json(v));
                }
                a.dead_zone = v.get<float>();
            }
            map.axes.emplace(name, std::move(a));
        }
    }
    return map;
}

// The path doubles as the label in messages, whether reading or parsing fails.
InputMap InputMap::load(const std::filesystem::path& file) {
    std::string text;
    try {
        text = read_content_file(file, file.string());
    } catch (const ContentError& e) {
        throw std::runtime_error(e.what());
    }
    return parse(text, file.string());
}

// ------------------------------------------------------------------ input

Input::Input(World& world) : world_(world) {
    // The hook captures `this`, so the object must stay at its address and the destructor must
    // take the hook out before the members go.
    hook_ = world_.add_hook(Phase::Input, [this] { begin_frame(); });
}

Input::~Input() {
    world_.remove_hook(hook_);
    if (controller_) SDL_GameControllerClose(controller_);
}

// The world makes the Input on the first call and owns it. Until that call no hook is registered
// and no state is kept.
Input& Input::of(World& world) { return world.extension<Input>(); }

int Input::screen_width() const { return world_.extension<Screen>().width(); }
int Input::screen_height() const { return world_.extension<Screen>().height(); }

// SDL counts y downward from the top, while positions here count upward from the bottom. On a
// screen 800 high, a mouse at y 100 becomes 700, and a finger at normalized y 0.25 becomes 0.75 *
// 800 = 600.
Vec2 Input::to_screen(float x, float y, bool normalized) const {
    const Vec2 size = world_.extension<Screen>().size();
    if (normalized) return {x * size.x, (1.0f - y) * size.y};
    return {x, size.y - y};
}

void Input::open_controller(int device_index) {
    // One gamepad at a time: while one is open, others that are plugged in are ignored. A failed
    // open leaves controller_ null, so a later device event can try again.
    if (controller_ || !SDL_IsGameController(device_index)) return;
    controller_ = SDL_GameControllerOpen(device_index);
    if (controller_) log::info(std::string("gamepad connected: ") + SDL_GameControllerName(controller_));
}

// Translates one SDL event into a queued Event and leaves touches, keys and buttons alone until
// begin_frame. Cases that return rather than break queue nothing; connecting or removing a gamepad
// is handled on the spot.
void Input::handle_event(const SDL_Event& e) {
    Event ev{};
    switch (e.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            ev.kind = Event::TouchEvent;
            ev.id = static_cast<int64_t>(e.tfinger.fingerId);
            ev.phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                       : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                : TouchPhase::Moved;
            ev.position = to_screen(e.tfinger.x, e.tfinger.y, true);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) return;  // a real finger already reported it
            ev.kind = Event::MouseButton;
            ev.code = e.button.button;
            ev.down = e.type == SDL_MOUSEBUTTONDOWN;
            ev.position = to_screen(static_cast<float>(e.button.x), static_cast<float>(e.button.y), false);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            // A locked pointer has no useful position, so motion is passed on as relative
            // movement, with y negated to point upward as in to_screen.
            if (pointer_locked_) {
                ev.kind = Event::MouseDelta;
                ev.position = {static_cast<float>(e.motion.xrel), -static_cast<float>(e.motion.yrel)};
                break;
            }
            // Plain mouse motion matters only as the drag of an emulated finger. mouse_down_ is
            // set by apply, when the left press is processed.
            if (!mouse_as_touch_ || !mouse_down_) return;
            ev.kind = Event::TouchEvent;
            ev.id = kMouseFinger;
            ev.phase = TouchPhase::Moved;
            ev.position = to_screen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), false);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeat sends further key-downs for a key already held; they carry no change of
            // state.
            if (e.key.repeat) return;
            ev.kind = Event::Key;
            ev.code = e.key.keysym.sym;
            ev.down = e.type == SDL_KEYDOWN;
            break;
        case SDL_CONTROLLERDEVICEADDED: open_controller(e.cdevice.which); return;
        case SDL_CONTROLLERDEVICEREMOVED:
            // On removal `which` is a joystick instance id, whereas on addition it is a device
            // index. The comparison keeps the removal of some other device from closing the open
            // pad.
            if (controller_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_)) == e.cdevice.which) {
                SDL_GameControllerClose(controller_);
                controller_ = nullptr;
                // No release events can be counted on from a pad that is gone, so its state is
                // wiped, or a button held at that moment would stay held.
                pad_buttons_.clear();
                pad_axes_.clear();
            }
            return;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            ev.kind = Event::PadButton;
            ev.code = e.cbutton.button;
            ev.down = e.type == SDL_CONTROLLERBUTTONDOWN;
            break;
        case SDL_CONTROLLERAXISMOTION:
            ev.kind = Event::PadAxis;
            ev.code = e.caxis.axis;
            // The raw range is -32768 to 32767, so full negative travel divides to slightly below
            // -1; the clamp brings it back to exactly -1.
            ev.value = std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
            break;
        default: return;
    }
    queue_.push_back(std::move(ev));
}

// The position is stored as given, without to_screen, so it must already be in screen coordinates
// with y pointing up.
void Input::inject_touch(int64_t id, TouchPhase phase, Vec2 position, bool mouse) {
    Event ev{};
    ev.kind = Event::TouchEvent;
    ev.id = id;
    ev.phase = phase;
    ev.position = position;
    ev.mouse = mouse;
    queue_.push_back(ev);
}

// The state lasts until another injection of the same name changes it, so a press needs a matching
// call with `down` false. The name need not be in the map.
void Input::inject_button(const std::string& name, bool down) {
    Event ev{};
    ev.kind = Event::Named;
    ev.name = name;
    ev.down = down;
    queue_.push_back(std::move(ev));
}

// Changes the live state for one event. begin_frame calls it in arrival order, and the left mouse
// button calls it again to produce the touch it stands for.
void Input::apply(const Event& e) {
    switch (e.kind) {
        case Event::TouchEvent: {
            // The newest touch of that id: one that ended this frame may share it with one that began.
            auto rit = std::find_if(touches_.rbegin(), touches_.rend(), [&](const Touch& t) { return t.id == e.id; });
            if (e.phase == TouchPhase::Began) {
                if (rit != touches_.rend() && rit->phase != TouchPhase::Ended && rit->phase != TouchPhase::Canceled) {
                    // The platform reused an id whose end we missed: the old touch ends here.
                    rit->phase = TouchPhase::Canceled;
                }
                touches_.push_back(Touch{e.id, TouchPhase::Began, e.position, {0, 0}, e.mouse || e.id == kMouseFinger});
                return;
            }
            if (rit == touches_.rend()) return;  // movement of a touch we never saw begin
            // rit.base() points one past the element rit refers to, so stepping back gives a
            // forward iterator to the same touch.
            auto it = std::prev(rit.base());
            // Deltas add up across the moves of one frame: from x 10, moves to 14 and then 20
            // leave a delta of 10 and a position of 20.
            it->delta_position += e.position - it->position;
            it->position = e.position;
            if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled) {
                it->phase = e.phase;
            } else if (it->phase != TouchPhase::Began) {
                it->phase = TouchPhase::Moved;
            }
            return;
        }
        case Event::MouseButton:
            // Recorded before any touch emulation, so bindings on mouse buttons work whether or
            // not the mouse also acts as a finger.
            mouse_buttons_[e.code] = e.down;
            if (e.code == SDL_BUTTON_LEFT && mouse_as_touch_ && !pointer_locked_) {
                // mouse_down_ pairs each emulated begin with one end: a repeated press starts no
                // second finger, and a release after set_pointer_locked canceled the touch is
                // ignored.
                if (e.down && !mouse_down_) {
                    mouse_down_ = true;
                    apply(Event{Event::TouchEvent, kMouseFinger, TouchPhase::Began, e.position, 0, false, 0, {}});
                } else if (!e.down && mouse_down_) {
                    mouse_down_ = false;
                    apply(Event{Event::TouchEvent, kMouseFinger, TouchPhase::Ended, e.position, 0, false, 0, {}});
                }
            }
            return;
        case Event::MouseDelta: mouse_delta_ += e.position; return;
        case Event::Key: keys_[e.code] = e.down; return;
        case Event::PadButton: pad_buttons_[e.code] = e.down; return;
        case Event::PadAxis: pad_axes_[e.code] = e.value; return;
        case Event::Named: injected_[e.name] = e.down; return;
    }
}

// The order matters: last frame's touches and deltas are settled first, then events are applied,
// and named buttons are computed last from the result.
void Input::begin_frame() {
    // Touches that ended last frame are gone; the rest are still until an event says otherwise.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.delta_position = {0, 0};
    }
    // Copied before any event is applied, so key_pressed can tell a key that went down this frame
    // from one already held.
    keys_before_ = keys_;
    mouse_delta_ = {0, 0};
    // The queue is taken out whole because the loop below puts postponed touch ends into queue_
    // for the next frame while it walks the old events.
    auto queue = std::move(queue_);
    queue_.clear();
    for (const Event& e : queue) {
        // A touch that begins and ends between two frames is still seen to begin:
        // its end waits for the next frame.
        if (e.kind == Event::TouchEvent && (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled)) {
            auto it = std::find_if(touches_.rbegin(), touches_.rend(), [&](const Touch& t) { return t.id == e.id; });
            // Surviving touches were set to Stationary above, so Began here can only mean a begin
            // applied earlier in this same pass.
            if (it != touches_.rend() && it->phase == TouchPhase::Began) {
                queue_.push_back(e);
                continue;
            }
        }
        apply(e);
    }
    // This frame's states become the previous ones that get_button_down and get_button_up compare
    // with. A moved-from map has unspecified contents, hence the clear.
    held_before_ = std::move(held_now_);
    held_now_.clear();
    for (const auto& [name, binding] : map_.buttons) held_now_[name] = button_state(binding, name);
    // Mapped names already took their injected state into account in button_state; this adds the
    // names that exist only through inject_button.
    for (const auto& [name, down] : injected_) {
        if (!map_.buttons.count(name)) held_now_[name] = down;
    }
}

// Any one source is enough: a key, a mouse button, a pad button, a trigger or an injected press.
// Codes never seen in an event count as released.
bool Input::button_state(const ButtonBinding& b, const std::string& name) const {
    auto pressed = [](const auto& states, int code) {
        auto it = states.find(code);
        return it != states.end() && it->second;
    };
    for (SDL_Keycode k : b.keys) {
        if (pressed(keys_, k)) return true;
    }
    for (int m : b.mouse_buttons) {
        if (pressed(mouse_buttons_, m)) return true;
    }
    for (auto p : b.pad_buttons) {
        if (pressed(pad_buttons_, p)) return true;
    }
    for (auto t : b.pad_triggers) {
        auto it = pad_axes_.find(t);
        // A trigger counts as pressed past half its travel: a raw 16384 gives just over 0.5 and is
        // pressed, 16383 is not.
        if (it != pad_axes_.end() && it->second > 0.5f) return true;
    }
    auto inj = injected_.find(name);
    return inj != injected_.end() && inj->second;
}

bool Input::get_button(std::string_view name) const {
    auto it = held_now_.find(name);
    return it != held_now_.end() && it->second;
}

// A name absent from the previous snapshot counts as not held, so a first press is reported.
// Switching from one bound key to another with no released frame between gives no new press.
bool Input::get_button_down(std::string_view name) const {
    auto before = held_before_.find(name);
    return get_button(name) && !(before != held_before_.end() && before->second);
}

// Needs the name to have been held in the previous snapshot, so an unknown name is never reported
// as released.
bool Input::get_button_up(std::string_view name) const {
    auto before = held_before_.find(name);
    return !get_button(name) && before != held_before_.end() && before->second;
}

bool Input::key_held(SDL_Keycode key) const {
    auto it = keys_.find(key);
    return it != keys_.end() && it->second;
}

bool Input::key_pressed(SDL_Keycode key) const {
    auto before = keys_before_.find(key);
    return key_held(key) && !(before != keys_before_.end() && before->second);
}

// A registered virtual axis replaces the mapped one of the same name entirely, even while its
// value is 0. get_raw_axis skips that override.
float Input::get_axis(std::string_view name) const {
    if (auto v = virtual_axes_.find(name); v != virtual_axes_.end()) return v->second;
    return get_raw_axis(name);
}

float Input::get_raw_axis(std::string_view name) const {
    auto it = map_.axes.find(name);
    if (it == map_.axes.end()) return 0;
    const AxisBinding& a = it->second;
    // Sources are summed and then clamped: opposite keys cancel to 0, and a positive key plus a
    // stick at 0.5 gives 1, not 1.5. An unknown axis reads 0.
    float value = 0;
    for (SDL_Keycode k : a.negative) {
        if (key_held(k)) value -= 1;
    }
    for (SDL_Keycode k : a.positive) {
        if (key_held(k)) value += 1;
    }
    if (a.pad_axis) {
        auto p = pad_axes_.find(*a.pad_axis);
        // The dead zone only cuts off and does not rescale: with 0.2, a stick at 0.15 adds nothing
        // and one at 0.3 adds the full 0.3.
        if (p != pad_axes_.end() && std::abs(p->second) > a.dead_zone) value += a.invert ? -p->second : p->second;
    }
    return std::clamp(value, -1.0f, 1.0f);
}

void Input::set_pointer_locked(bool locked) {
    if (locked == pointer_locked_) return;
    pointer_locked_ = locked;
    // Without SDL's video subsystem only the flag changes, which still switches how mouse events
    // are handled.
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
    if (locked && mouse_down_) {
        // The finger the mouse was lifts, so nothing stays pressed under a hidden pointer.
        mouse_down_ = false;
        // The touch is marked rather than erased, so it can be read as Canceled until the next
        // begin_frame drops it.
        for (Touch& t : touches_) {
            if (t.id == kMouseFinger) t.phase = TouchPhase::Canceled;
        }
    }
}

// A new axis starts at 0. Registering a name twice warns and keeps the current value.
void Input::register_virtual_axis(const std::string& name) {
    if (virtual_axes_.count(name)) {
        log::warn("virtual axis \"" + name + "\" is already registered");
        return;
    }
    virtual_axes_[name] = 0;
}

// From here on get_axis falls back to the mapped axis of that name, if there is one. An
// unregistered name is ignored silently.
void Input::unregister_virtual_axis(std::string_view name) {
    auto it = virtual_axes_.find(name);
    if (it != virtual_axes_.end()) virtual_axes_.erase(it);
}

bool Input::has_virtual_axis(std::string_view name) const { return virtual_axes_.find(name) != virtual_axes_.end(); }

// The value is clamped to -1..1 and stays until set again, since begin_frame does not reset it.
// Setting an unregistered name logs an error and creates nothing.
void Input::set_virtual_axis(std::string_view name, float value) {
    auto it = virtual_axes_.find(name);
    if (it == virtual_axes_.end()) {
        log::error("virtual axis \"" + std::string(name) + "\" is not registered");
        return;
    }
    it->second = std::clamp(value, -1.0f, 1.0f);
}

}  // namespace engine
