/*
 * Owns SDL's video subsystem, a window and its OpenGL ES context for as long as the object lives.
 * The constructor acquires them in that order and undoes the finished steps if a later one fails;
 * the destructor releases them in reverse.
 */
#include "engine/render/gl_context.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <link.h>

#include "engine/render/render_error.h"

namespace engine {

GlContext::GlContext(const Options& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        throw RenderError(std::string("cannot start the video subsystem: ") + SDL_GetError());
    }
    // SDL reads these attributes when it creates the window and context, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options.width, options.height, flags);
    if (!window_) {
        // The reason is copied first because the cleanup calls may replace SDL's error text.
        // Cleanup is by hand since a constructor that throws gets no destructor call.
        std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw RenderError("cannot open a window: " + why);
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        std::string why = SDL_GetError();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw RenderError("cannot create an OpenGL ES 3.0 context: " + why);
    }
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    keep_driver_loaded();
}

// Closing the last context unloads the GL driver, after which the leak checker of
// a sanitizer build cannot name what the driver left behind: keep it loaded.
void GlContext::keep_driver_loaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            // RTLD_NOLOAD opens nothing new and RTLD_NODELETE pins what is already loaded. The
            // main program is listed with an empty name and is skipped.
            if (info->dlpi_name && info->dlpi_name[0]) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            // Zero tells dl_iterate_phdr to go on to the next library.
            return 0;
        },
        nullptr);
}

GlContext::~GlContext() {
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GlContext::make_current() {
    SDL_GL_MakeCurrent(window_, context_);
}

void GlContext::swap() {
    SDL_GL_SwapWindow(window_);
}

int GlContext::drawable_width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int GlContext::drawable_height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

}  // namespace engine
