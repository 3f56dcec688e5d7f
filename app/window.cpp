#include "app/window.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"

namespace app {

bool display_available() {
    return std::getenv("SDL_VIDEODRIVER") || std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

std::string no_display_message() {
    return "shooter: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
           "  Run it headless:              tools/play --headless --seconds 10\n"
           "  Under a virtual display:      xvfb-run -a tools/play\n"
           "  Off screen, with a picture:   SDL_VIDEODRIVER=offscreen tools/play --frames 300 --screenshot shot.png\n";
}

std::unique_ptr<Window> Window::open(int width, int height, std::string& why_not) {
    if (!display_available()) {
        why_not = no_display_message();
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        why_not = std::string("shooter: the display cannot be opened: ") + SDL_GetError() + "\n" + no_display_message();
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    auto window = std::unique_ptr<Window>(new Window());
    window->window_ = SDL_CreateWindow("shooter", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                       SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window->window_) {
        why_not = std::string("shooter: no window: ") + SDL_GetError() + "\n" + no_display_message();
        return nullptr;
    }
    window->context_ = SDL_GL_CreateContext(window->window_);
    if (!window->context_) {
        why_not = std::string("shooter: no OpenGL ES 3 context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_SetSwapInterval(1);
    SDL_GL_GetDrawableSize(window->window_, &window->width_, &window->height_);
    return window;
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
}

bool Window::pump(engine::World& world) {
    engine::Input& input = engine::Input::of(world);
    engine::Application& application = world.extension<engine::Application>();
    SDL_Event e;
    bool open = true;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: open = false; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) application.set_focused(false);
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) application.set_focused(true);
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    SDL_GL_GetDrawableSize(window_, &width_, &height_);
                    input.set_screen_size(width_, height_);
                }
                break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_F11 ||
                    (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))) {
                    toggle_fullscreen();
                    break;
                }
                input.handle_event(e);
                break;
            default: input.handle_event(e); break;
        }
    }
    return open && !application.quit_requested();
}

void Window::swap() { SDL_GL_SwapWindow(window_); }

void Window::toggle_fullscreen() {
    bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace app
