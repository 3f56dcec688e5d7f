#pragma once
// The loader every change of scene goes through: a routine of the component
// that leaves the scene (the menu's `Main`, the HUD's `UI_Controller`). It
// unfreezes time, waits a moment so the loading view can appear, starts the
// target scene loading in the background (the content module's scene manager:
// read and checked on a loading thread, built on the main thread) and shows the
// load's progress on the bar every frame until the new scene replaces this one,
// which ends the routine with its owner.
//
// Each owner keeps the operation in its own `asyn` and wraps this in its
// `Load_Level()`:
//
//   engine::Routine Main::Load_Level() {
//       return level_loader::load(*this, asyn, Loading_Bar, [] { return level_loader::kGameScene; });
//   }
//   ... start_routine(Load_Level());
#include <cstdint>
#include <functional>

#include "engine/content/scene_manager.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace engine {
class Slider;
}

namespace level_loader {

// Build indexes of the two scenes.
inline constexpr int32_t kMenuScene = 0;
inline constexpr int32_t kGameScene = 1;

// The pause before the load starts, on the game clock (which the loader has just unfrozen).
inline constexpr float kShowDelay = 0.05f;

// The routine. `target` is asked for the scene index when the load starts. `asyn` and `bar`
// belong to `owner`, which outlives the routine (the routine ends with it). A load already on
// its way (a second tap) is followed, not doubled. A failed load leaves this scene running,
// calls `on_failure` (to take the loading view down) and ends; `asyn` then reads failed.
engine::Routine load(engine::Component& owner, engine::SceneLoad& asyn, engine::Ref<engine::Slider> bar,
                     std::function<int32_t()> target, std::function<void()> on_failure = {});

}  // namespace level_loader
