/*
 * Ties each content name to its component type in the one shared Registry.
 */
#include "engine/anim/anim_types.h"

#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"

namespace engine {

void register_animation_types() {
    Registry::instance().add<Animator>("Animator");
    Registry::instance().add<ClipPlayer>("ClipPlayer");
}

}  // namespace engine
