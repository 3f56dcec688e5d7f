#include "game/frontend/level_loader.h"

#include "engine/content/content.h"
#include "engine/core/world.h"
#include "engine/ui/slider.h"

namespace level_loader {

engine::Routine load(engine::Component& owner, engine::SceneLoad& asyn, engine::Ref<engine::Slider> bar,
                     std::function<int32_t()> target, std::function<void()> on_failure) {
    engine::World& world = owner.world();
    // Unfrozen first, so the wait below passes even when the player left a paused game.
    world.set_time_scale(1);
    co_await engine::wait(kShowDelay);
    engine::SceneManager& scenes = engine::Content::of(world).scenes();
    // A second tap (or a load started elsewhere) while a scene is on its way would load it again
    // over the first: the routine that started it goes on showing its progress.
    if ((asyn && !asyn.done()) || scenes.loading()) co_return;
    const int32_t scene = target();
    asyn = scenes.load_scene(scene);
    while (!asyn.done()) {
        if (engine::Slider* slider = bar.get()) slider->set_value(asyn.progress());
        co_await engine::next_frame();
    }
    // Only a failed load gets here (the scene manager has logged why): the switch destroys the
    // owner, and the routine with it.
    if (asyn.failed() && on_failure) on_failure();
}

}  // namespace level_loader
