#pragma once
// An SDL window with an OpenGL ES 3.0 context. Tests and benchmarks make a
// hidden one (with SDL_VIDEODRIVER=offscreen no display is needed); the app
// makes a visible, resizable one.
#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

class GlContext {
  public:
    struct Options {
        int width = 1280;
        int height = 720;
        bool hidden = true;
        bool resizable = false;
        bool vsync = false;
        std::string title = "shooter";
    };

    // Throws RenderError with SDL's reason when there is no display or no GL ES 3 driver.
    explicit GlContext(const Options& options);
    GlContext() : GlContext(Options{}) {}
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    SDL_Window* window() const { return window_; }
    void make_current();
    void swap();
    // The size of the window's framebuffer in pixels (differs from the window size on high-density screens).
    int drawable_width() const;
    int drawable_height() const;

  private:
    static void keep_driver_loaded();
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace engine
