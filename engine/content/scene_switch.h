#pragma once
// A change of scene that content can bind to: a button's on_click calls "load"
// with the build index of the scene to go to ("scenes" of build.json). The new
// scene is read and built over the next frames and replaces this one.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "engine/core/registry.h"

namespace engine {

class SceneSwitch : public Component {
  public:
    // An index outside the build list is logged by the scene manager; this scene stays. While a
    // scene is already loading, nothing happens (a double tap loads once).
    void load(int32_t index);
    static void reflect(TypeBuilder<SceneSwitch>& t);
};

// Registers the content module's components under their content names ("SceneSwitch").
void register_content_components();

}  // namespace engine
