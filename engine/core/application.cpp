/*
 * Turns lifecycle calls into notifications: the flags drop repeats, then tell() broadcasts down
 * the world's active roots and calls the subscribed listeners.
 */
#include "engine/core/application.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

void Application::enter_background() {
    if (background_) return;
    background_ = true;
    tell(Lifecycle::Background, "OnApplicationPause");
}

void Application::enter_foreground() {
    if (!background_) return;
    background_ = false;
    tell(Lifecycle::Foreground, "OnApplicationResume");
}

void Application::low_memory() { tell(Lifecycle::LowMemory, "OnLowMemory"); }

void Application::terminate() {
    if (terminating_) return;
    terminating_ = true;
    // Set before tell(), so a listener already sees quit_requested() as true.
    quit();
    tell(Lifecycle::Terminating, nullptr);
}

void Application::tell(Lifecycle event, const char* message) {
    if (message) {
        // Destruction waits for the end of the frame, so the snapshot's objects outlive the walk.
        std::vector<GameObject*> roots;
        for (const auto& root : world_->roots()) roots.push_back(root.get());
        for (GameObject* root : roots) {
            // Checked at each root's turn, so one deactivated by an earlier handler is skipped.
            if (root->active_self()) root->broadcast_message(message, {}, SendOptions::DontRequireReceiver);
        }
    }
    // Walks a copy, since a listener may subscribe another; that one first hears the next event.
    auto listeners = lifecycle_;
    for (auto& listener : listeners) listener(event);
}

}  // namespace engine
