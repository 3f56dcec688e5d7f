#pragma once
// Input of one frame: the touch list in platform order, named buttons and
// axes mapped from keys and gamepad controls, and the virtual axes that
// on-screen controls feed. Screen positions are pixels with the origin at the
// bottom left, x right and y up, so a drag upwards has a positive y movement.
//
// Events arrive between frames (the app pumps SDL into handle_event, the
// automation layer calls the inject_* functions); the World's input hook
// turns them into this frame's state, so every reader in a frame sees the
// same list.
#include <SDL_events.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/touch.h"

namespace engine {

class World;


// Which keys, mouse buttons and gamepad controls drive a named button or axis.
struct ButtonBinding {
    std::vector<SDL_Keycode> keys;
    std::vector<int> mouse_buttons;                    // SDL_BUTTON_LEFT, ...
    std::vector<SDL_GameControllerButton> pad_buttons;
    std::vector<SDL_GameControllerAxis> pad_triggers;  // pressed past half travel
};

struct AxisBinding {
    std::vector<SDL_Keycode> negative, positive;
    std::optional<SDL_GameControllerAxis> pad_axis;
    bool invert = false;
    float dead_zone = 0.2f;
};

struct InputMap {
    std::map<std::string, ButtonBinding, std::less<>> buttons;
    std::map<std::string, AxisBinding, std::less<>> axes;

    // From a JSON file; throws std::runtime_error naming the file and the entry at fault.
    static InputMap load(const std::filesystem::path& file);
    static InputMap parse(std::string_view json_text, const std::string& file_name);
};

class Input {
public:
    explicit Input(World& world);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    static Input& of(World& world);

    void set_map(InputMap map) { map_ = std::move(map); }
    const InputMap& map() const { return map_; }
    // The screen is the world's Screen (engine/core/screen.h).
    int screen_width() const;
    int screen_height() const;
    // The desktop mouse acts as one finger (on by default; off while the mouse looks with pointer lock).
    void set_mouse_as_touch(bool on) { mouse_as_touch_ = on; }

    // --- This frame ---
    const std::vector<Touch>& touches() const { return touches_; }
    int touch_count() const { return static_cast<int>(touches_.size()); }
    bool get_button(std::string_view name) const;
    bool get_button_down(std::string_view name) const;
    bool get_button_up(std::string_view name) const;
    // A registered virtual axis wins; otherwise keys and gamepad, -1 .. 1.
    float get_axis(std::string_view name) const;
    // Keys and gamepad only, whatever virtual axis has the name (adapters that feed on-screen controls).
    float get_raw_axis(std::string_view name) const;
    // Mouse movement this frame while the pointer is locked, pixels, y up.
    Vec2 mouse_delta() const { return mouse_delta_; }
    // Locks the pointer to the window for mouse look; while locked the mouse is no finger.
    void set_pointer_locked(bool locked);
    bool pointer_locked() const { return pointer_locked_; }
    bool key_held(SDL_Keycode key) const;
    bool key_pressed(SDL_Keycode key) const;  // went down this frame

    // --- Virtual axes fed by on-screen controls ---
    void register_virtual_axis(const std::string& name);
    void unregister_virtual_axis(std::string_view name);
    bool has_virtual_axis(std::string_view name) const;
    void set_virtual_axis(std::string_view name, float value);

    // --- Feeding events (between frames) ---
    void handle_event(const SDL_Event& event);
    // `mouse`: the finger stands for the desktop's mouse, keys or gamepad (see Touch::mouse).
    void inject_touch(int64_t id, TouchPhase phase, Vec2 position, bool mouse = false);
    // Named buttons pressed by automation, as if a bound key went down or up.
    void inject_button(const std::string& name, bool down);

    // Runs at the start of each frame (the World's input hook): applies the
    // queued events to the touch list and the button states.
    void begin_frame();

private:
    struct Event {
        enum Kind { TouchEvent, Key, MouseButton, MouseDelta, PadButton, PadAxis, Named } kind;
        int64_t id = 0;
        TouchPhase phase = TouchPhase::Began;
        Vec2 position{0, 0};
        int code = 0;
        bool down = false;
        float value = 0;
        std::string name;
        bool mouse = false;
    };
    bool button_state(const ButtonBinding& binding, const std::string& name) const;
    void apply(const Event& e);
    Vec2 to_screen(float x, float y, bool normalized) const;
    void open_controller(int device_index);

    World& world_;
    int hook_ = 0;
    InputMap map_;
    bool mouse_as_touch_ = true;
    bool mouse_down_ = false;
    bool pointer_locked_ = false;
    Vec2 mouse_delta_{0, 0};

    std::vector<Event> queue_;
    std::vector<Touch> touches_;
    std::map<SDL_Keycode, bool> keys_;
    std::map<int, bool> mouse_buttons_;
    std::map<int, bool> pad_buttons_;
    std::map<int, float> pad_axes_;
    std::map<std::string, bool, std::less<>> injected_;
    std::map<std::string, bool, std::less<>> held_now_, held_before_;
    std::map<SDL_Keycode, bool> keys_before_;
    std::map<std::string, float, std::less<>> virtual_axes_;
    SDL_GameController* controller_ = nullptr;
};

}  // namespace engine
