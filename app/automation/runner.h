#pragma once
// Plays a script against the running game, one frame at a time.
#include <functional>
#include <optional>
#include <string>

#include "app/automation/script.h"
#include "engine/core/math.h"
#include "engine/core/screen.h"

namespace engine {
class World;
class GameObject;
class Component;
}

namespace app {

class Trace;

enum class UiAction { Tap, Press, Release };

// What the runner needs from the app's user interface and renderer. A function
// left empty makes the actions that need it fail with a clear message.
struct ScriptDriver {
    // Acts on the UI control at an object path; throws std::runtime_error when there is none.
    std::function<void(const std::string& path, UiAction action)> ui;
    // Screen points (pixels, origin bottom left) where the move stick rests and where looking is dragged.
    std::function<engine::Vec2()> stick_center;
    std::function<engine::Vec2()> look_point;
    std::function<void(const std::string& file)> screenshot;
    // Called with true as the script's own output begins (a dump, a screenshot) and false as it
    // ends: no part of the game's frame, so a profile leaves it out.
    std::function<void(bool begins)> own_output;
    // The app's clock now, read after an action to time the next one's "after" from its end (a
    // screenshot in a window takes a while); without it the frame's time stands.
    std::function<double()> clock;
    // Sends the platform's lifecycle event a script names ("background", ...) the way the platform does.
    std::function<void(const std::string& event)> app_event;
    // Overrides what the platform says about the display; an empty optional leaves that part alone.
    std::function<void(std::optional<engine::ScreenInsets> insets, std::optional<float> dpi)> display;
};

class ScriptRunner {
public:
    ScriptRunner(Script script, engine::World& world, Trace* trace, ScriptDriver driver);

    // Runs the actions due at `now` (seconds of the app's unscaled clock since
    // start), in script order. Call once per frame, before the frame; `frame_end` is
    // the clock the frame reaches (a headless frame runs from `now` to now + dt), so a
    // drag is where it should be once the frame is over. Throws ScriptError.
    void tick(double now, double frame_end);
    void tick(double now) { tick(now, now); }
    bool done() const { return next_ >= script_.actions.size() && !busy_; }
    std::optional<int> quit_code() const { return quit_code_; }

private:
    // An action that lasts (stick, look, aim, wait): runs a little each frame until `until`.
    struct Busy {
        const Action* action;
        double begin;
        double until;
        engine::Vec2 origin{0, 0};
        int64_t finger = 0;
        engine::Vec2 finger_at{0, 0};  // an aim's finger, where it was left last frame
        engine::Vec2 dragged{0, 0};    // and how far it has dragged in all
        // A drag's last movement went out with the frame that ends at `until`; the finger lifts next.
        bool lifting = false;
    };
    void start(const Action& a, double now);
    // The actions that only write out what they see (dump, dump_prefs, screenshot).
    void output(const Action& a);
    // Returns whether the action ended, so the ones after it may start this frame.
    bool continue_busy(double now, double frame_end);
    // One frame of an aim: the look finger moved toward the soldier the screen shows nearest the
    // crosshair. Returns true, moving nothing, once the crosshair is on him.
    bool aim_step(Busy& b);
    void finish(const Action& a, nlohmann::json result = {});
    // The object at the action's "path", or the first enabled component of its "component" type.
    engine::GameObject* object_at(const Action& a) const;
    engine::Component* component_of(const Action& a) const;
    [[noreturn]] void fail(const Action& a, const std::string& what) const;

    Script script_;
    engine::World& world_;
    Trace* trace_;
    ScriptDriver driver_;
    size_t next_ = 0;
    size_t sticks_ = 0;
    size_t looks_ = 0;
    double last_done_ = 0;
    std::optional<Busy> busy_;
    std::optional<int> quit_code_;
};

}  // namespace app
