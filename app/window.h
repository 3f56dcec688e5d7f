#pragma once
// The desktop window: SDL2 with an OpenGL ES 3 context, resizable, with a
// fullscreen toggle. The game never sees it; it feeds Input and Application.
#include <memory>
#include <string>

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

    // Pumps the platform's events into the world's input and application;
    // returns false when the window was closed.
    bool pump(engine::World& world);
    void swap();
    void toggle_fullscreen();
    int width() const { return width_; }    // drawable size in pixels
    int height() const { return height_; }

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int width_ = 0, height_ = 0;
};

// Whether a display can be expected: a video driver chosen by hand, X11 or Wayland.
bool display_available();
// What to tell someone without a display.
std::string no_display_message();

}  // namespace app
