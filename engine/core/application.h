#pragma once
// The application around the world: focus, quitting and the screen, as game
// code sees them. A world extension; the app's window (or the headless run) feeds it.
#include <functional>
#include <vector>

namespace engine {

class World;

class Application {
public:
    explicit Application(World&) {}

    bool focused() const { return focused_; }
    // Called by the platform layer; tells every listener (the game pauses on focus loss).
    void set_focused(bool focused) {
        if (focused == focused_) return;
        focused_ = focused;
        auto listeners = listeners_;
        for (auto& listener : listeners) listener(focused);
    }
    void on_focus_changed(std::function<void(bool)> listener) { listeners_.push_back(std::move(listener)); }

    // The game asks to quit; the app ends the run after the frame.
    void quit() { quit_requested_ = true; }
    bool quit_requested() const { return quit_requested_; }

    bool headless() const { return headless_; }
    void set_headless(bool headless) { headless_ = headless; }

private:
    bool focused_ = true;
    bool quit_requested_ = false;
    bool headless_ = false;
    std::vector<std::function<void(bool)>> listeners_;
};

}  // namespace engine
