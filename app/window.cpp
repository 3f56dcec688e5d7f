/*
 * Opens the GL window and, on each `pump`, drains SDL's queue into the world. An event goes first
 * to the installed handler, then to the window's own cases for quit, focus, size and reserved
 * keys, and what is left goes to the game's input. The fullscreen keys are tested before the kept
 * ones, so an action registered for F11 never runs. Controllers are a separate SDL subsystem,
 * started on request and released with the window.
 */
#include "app/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/application.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/render_error.h"
#include "engine/ui/event_system.h"

namespace app {

bool display_available() {
    // Only presence is tested, so a variable set to an empty string counts too.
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
    auto window = std::unique_ptr<Window>(new Window());
    try {
        engine::GlContext::Options options;
        options.width = width;
        options.height = height;
        options.hidden = false;
        options.resizable = true;
        options.vsync = true;
        window->context_ = std::make_unique<engine::GlContext>(options);
    } catch (const engine::RenderError& e) {
        // Only a `RenderError` becomes a message; the half-made window is freed on return, and its
        // destructor has no controller subsystem to quit yet.
        why_not = std::string("shooter: no window: ") + e.what() + "\n" + no_display_message();
        return nullptr;
    }
    return window;
}

void Window::start_controllers() {
    if (controllers_) return;
    // Controllers already plugged in come as "added" events on the next pump.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
    controllers_ = true;
}

Window::~Window() {
    // SDL counts the starts of each subsystem, so this quit names the same flags as the start did.
    // It runs before `context_` is destroyed, since members go after the destructor's body.
    if (controllers_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
}

bool Window::pump(engine::World& world) {
    engine::Input& input = engine::Input::of(world);
    engine::Application& application = world.extension<engine::Application>();
    world.extension<engine::Screen>().set_size(width(), height());
    SDL_Event e;
    bool open = true;
    while (SDL_PollEvent(&e)) {
        if (event_handler_ && event_handler_(e)) continue;
        switch (e.type) {
            // Quitting only clears the flag: events queued behind it are still handled before the
            // loop ends.
            case SDL_QUIT: open = false; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    // Fingers and buttons held when the focus went are let go.
                    engine::EventSystem::of(world).cancel_all();
                    application.set_focused(false);
                }
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) application.set_focused(true);
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    world.extension<engine::Screen>().set_size(width(), height());
                }
                break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_F11 ||
                    (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))) {
                    toggle_fullscreen();
                    break;
                }
                if (auto kept = std::find_if(keys_.begin(), keys_.end(),
                                             [&](const auto& k) { return k.first == e.key.keysym.sym; });
                    kept != keys_.end()) {
                    // A held key sends repeats; they are swallowed without running the action, so
                    // a toggle fires once per press.
                    if (!e.key.repeat) kept->second();
                    break;
                }
                input.handle_event(e);
                break;
            default: input.handle_event(e); break;
        }
    }
    return open && !application.quit_requested();
}

void Window::toggle_fullscreen() {
    SDL_Window* w = context_->window();
    // The state is read back from SDL at each call, so there is no copy of it to fall out of step.
    bool full = SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(w, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace app
