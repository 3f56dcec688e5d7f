#include "engine/content/scene_switch.h"

#include "engine/content/content.h"
#include "engine/core/world.h"

namespace engine {

void register_content_components() {
    Registry::instance().add<SceneSwitch>("SceneSwitch");
}

void SceneSwitch::load(int32_t index) {
    SceneManager& scenes = Content::of(world()).scenes();
    // A second tap while a scene is on its way would load it again over the first.
    if (scenes.loading()) return;
    scenes.load_scene(index);
}

void SceneSwitch::reflect(TypeBuilder<SceneSwitch>& t) {
    t.method("load", &SceneSwitch::load);
}

}  // namespace engine
