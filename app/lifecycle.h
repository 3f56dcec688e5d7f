#pragma once
// The app's life as a phone drives it, through SDL's application events, and
// their desktop equivalents: minimising the window sends the app to the
// background, restoring it brings it back.
//
//   background   the game hears "OnApplicationPause" (it pauses into its pause
//                panel), held fingers are let go, the sound device stops
//   foreground   the sound device goes on; the game stays paused until the player resumes
//   low memory   assets nobody holds, their GPU copies and sound buffers are dropped
//                (all reloadable from content), and the game hears "OnLowMemory"
//   terminating  the run ends after this frame, through the normal shutdown
//
// On the way to the background the store's deferred writes (counts spent in
// play) are committed; every other preference write was committed when it was
// made, so a phone may end the app at any point after.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

union SDL_Event;

namespace engine {
class AudioDevice;
class World;
}  // namespace engine

namespace app {

class AppLifecycle {
public:
    // `release_gpu` frees GPU copies of assets that are gone (the renderer may not exist yet)
    // and says how many it freed.
    AppLifecycle(engine::World& world, std::function<size_t()> release_gpu);
    ~AppLifecycle();
    AppLifecycle(const AppLifecycle&) = delete;
    AppLifecycle& operator=(const AppLifecycle&) = delete;

    // Watches SDL's queue so the sound stops the moment the event is raised: on a
    // phone that is the activity's own thread, and the main loop is then held
    // until the app comes back, so the main thread's handling comes too late.
    void watch_sdl_events();
    // The main thread's handling of an event from the queue; false when it is not a lifecycle event.
    bool handle(const SDL_Event& e);

    // The SDL event a script names: "background", "foreground", "low_memory", "terminate".
    static std::optional<SDL_Event> event_named(const std::string& name);

private:
    static int watch(void* self, SDL_Event* e);
    void background();
    void foreground();
    void low_memory();

    engine::World& world_;
    engine::AudioDevice& audio_;
    std::function<size_t()> release_gpu_;
    bool watching_ = false;
    bool minimized_ = false;
};

}  // namespace app
