#pragma once
// The desktop window: the renderer's GL ES 3 context in a visible, resizable
// window, with a fullscreen toggle. The game never sees it; it feeds the
// world's Input, Screen and Application.
#include <functional>
#include <memory>
#include <utility>
#include <vector>
#include <string>

#include "engine/render/gl_context.h"

union SDL_Event;
struct SDL_Window;

namespace engine {
class World;
}

namespace app {

class Window {
public:
    // A window of the given size, or nullptr with the reason in `why_not`.
    static std::unique_ptr<Window> open(int width, int height, std::string& why_not);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Game controllers: started after the first frame is shown (reading their mappings and
    // looking for devices takes milliseconds the first frame need not wait for).
    void start_controllers();
    // Pumps the platform's events into the world; returns false when the window was closed.
    bool pump(engine::World& world);
    void swap() { context_->swap(); }
    void toggle_fullscreen();
    // A key the window keeps for itself (the diagnostics overlay), never passed to the game.
    void on_key(int key, std::function<void()> action) { keys_.emplace_back(key, std::move(action)); }
    // Sees every event first (the app's lifecycle); one it takes (returns true) goes no further.
    void on_event(std::function<bool(const SDL_Event&)> handler) { event_handler_ = std::move(handler); }
    SDL_Window* sdl_window() const { return context_->window(); }
    int width() const { return context_->drawable_width(); }
    int height() const { return context_->drawable_height(); }

private:
    Window() = default;
    std::unique_ptr<engine::GlContext> context_;
    std::vector<std::pair<int, std::function<void()>>> keys_;
    std::function<bool(const SDL_Event&)> event_handler_;
    bool controllers_ = false;
};

// Whether a display can be expected: a video driver chosen by hand, X11 or Wayland.
bool display_available();
// What to tell someone without a display.
std::string no_display_message();

}  // namespace app
