#pragma once
// The application around the world: focus, the phone's lifecycle, quitting
// and the screen, as game code sees them. A world extension; the app's window
// (or the headless run, or a script) feeds it from SDL's application events.
//
// Game components hear the lifecycle as messages to every active object, so
// none has to subscribe or unsubscribe:
//   "OnApplicationPause"   the app is going to the background (the game pauses)
//   "OnApplicationResume"  it is in front again
//   "OnLowMemory"          the system is short of memory (drop what can be rebuilt)
// Engine modules that live beside the world subscribe with on_lifecycle.
#include <functional>
#include <vector>

namespace engine {

class World;

enum class Lifecycle { Background, Foreground, LowMemory, Terminating };

class Application {
public:
    explicit Application(World& world) : world_(&world) {}

    bool focused() const { return focused_; }
    // Called by the platform layer; tells every listener (the desktop controls free the pointer).
    void set_focused(bool focused) {
        if (focused == focused_) return;
        focused_ = focused;
        auto listeners = listeners_;
        for (auto& listener : listeners) listener(focused);
    }
    void on_focus_changed(std::function<void(bool)> listener) { listeners_.push_back(std::move(listener)); }

    bool in_background() const { return background_; }
    // Each is called by the platform layer and is idempotent: a second background
    // (the phone's "will" and "did" events) or a foreground while in front does nothing.
    void enter_background();
    void enter_foreground();
    void low_memory();
    // The system ends the app: the run stops after this frame, cleanly.
    void terminate();
    bool terminating() const { return terminating_; }
    // Runs `listener` after the game's components have heard the event.
    void on_lifecycle(std::function<void(Lifecycle)> listener) { lifecycle_.push_back(std::move(listener)); }

    // The game asks to quit; the app ends the run after the frame.
    void quit() { quit_requested_ = true; }
    bool quit_requested() const { return quit_requested_; }

    bool headless() const { return headless_; }
    void set_headless(bool headless) { headless_ = headless; }

private:
    void tell(Lifecycle event, const char* message);

    World* world_;
    bool focused_ = true;
    bool background_ = false;
    bool terminating_ = false;
    bool quit_requested_ = false;
    bool headless_ = false;
    std::vector<std::function<void(bool)>> listeners_;
    std::vector<std::function<void(Lifecycle)>> lifecycle_;
};

}  // namespace engine
