#include "app/lifecycle.h"

#include <SDL_events.h>

#include "engine/audio/audio_system.h"
#include "engine/content/content.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/event_system.h"

namespace app {

AppLifecycle::AppLifecycle(engine::World& world, std::function<size_t()> release_gpu)
    : world_(world), audio_(world.extension<engine::AudioSystem>().device()), release_gpu_(std::move(release_gpu)) {}

AppLifecycle::~AppLifecycle() {
    // SDL holds a raw pointer to this object, so the watch must go before the object does.
    if (watching_) SDL_DelEventWatch(&AppLifecycle::watch, this);
}

void AppLifecycle::watch_sdl_events() {
    // A second registration would make SDL call watch() twice for each event.
    if (watching_) return;
    SDL_AddEventWatch(&AppLifecycle::watch, this);
    watching_ = true;
}

int AppLifecycle::watch(void* self, SDL_Event* e) {
    // Only what is safe on any thread: the device's pause takes its own lock.
    engine::AudioDevice& audio = static_cast<AppLifecycle*>(self)->audio_;
    switch (e->type) {
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND: audio.set_suspended(true); break;
        case SDL_APP_DIDENTERFOREGROUND: audio.set_suspended(false); break;
        default: break;
    }
    // SDL ignores the result of an event watch; the event still reaches the queue.
    return 0;
}

bool AppLifecycle::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_APP_WILLENTERBACKGROUND:
        // A phone sends both events on the way out. The second finds the application already in
        // the background and changes nothing, but still counts as handled.
        case SDL_APP_DIDENTERBACKGROUND: background(); return true;
        // Taken without any action: the return waits for the DIDENTER event that follows.
        case SDL_APP_WILLENTERFOREGROUND: return true;
        case SDL_APP_DIDENTERFOREGROUND: foreground(); return true;
        case SDL_APP_LOWMEMORY: low_memory(); return true;
        case SDL_APP_TERMINATING:
            engine::log::info("app: terminating");
            world_.extension<engine::Application>().terminate();
            return true;
        case SDL_WINDOWEVENT:
            // The desktop's background: a minimised window.
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                minimized_ = true;
                background();
                return true;
            }
            // SDL also reports a restore when a maximised window returns to its normal size. Only
            // one that follows a minimise is a return from the background.
            if (e.window.event == SDL_WINDOWEVENT_RESTORED && minimized_) {
                minimized_ = false;
                foreground();
                return true;
            }
            return false;
        default: return false;
    }
}

void AppLifecycle::background() {
    engine::Application& application = world_.extension<engine::Application>();
    if (application.in_background()) return;
    engine::log::info("app: background");
    // Fingers on the glass when the app left are gone when it comes back.
    engine::EventSystem::of(world_).cancel_all();
    application.enter_background();
    audio_.set_suspended(true);
    // A phone may end the app from here on without a word: what play deferred goes to disk now.
    if (world_.has_prefs()) world_.prefs().flush();
}

void AppLifecycle::foreground() {
    engine::Application& application = world_.extension<engine::Application>();
    if (!application.in_background()) return;
    engine::log::info("app: foreground");
    // The reverse order of background(): the device runs again before the application is told, as
    // it stops only after the application was told.
    audio_.set_suspended(false);
    application.enter_foreground();
}

void AppLifecycle::low_memory() {
    engine::log::info("app: low memory");
    world_.extension<engine::Application>().low_memory();
    // After the game has let go of what it can: everything here is read again from content on next use.
    const size_t assets = engine::Content::of(world_).assets().collect_unused();
    const size_t buffers = audio_.collect_buffers();
    // The GPU copies last: those of the assets just dropped go with them.
    const size_t gpu = release_gpu_ ? release_gpu_() : 0;
    engine::log::info("app: released " + std::to_string(assets) + " assets, " + std::to_string(buffers) +
                      " sound buffers and " + std::to_string(gpu) + " GPU copies");
}

std::optional<SDL_Event> AppLifecycle::event_named(const std::string& name) {
    // The fields besides the type stay zero, which is enough: handle() reads only the type for
    // these four events.
    SDL_Event e{};
    if (name == "background") {
        e.type = SDL_APP_WILLENTERBACKGROUND;
    } else if (name == "foreground") {
        e.type = SDL_APP_DIDENTERFOREGROUND;
    } else if (name == "low_memory") {
        e.type = SDL_APP_LOWMEMORY;
    } else if (name == "terminate") {
        e.type = SDL_APP_TERMINATING;
    } else {
        return std::nullopt;
    }
    return e;
}

}  // namespace app
