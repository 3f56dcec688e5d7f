/*
 * Registers with its world's AudioSystem on enable, and leaves on disable if the world has that
 * system.
 */
#include "engine/audio/audio_listener.h"

#include "engine/audio/audio_system.h"
#include "engine/core/world.h"

namespace engine {

void AudioListener::on_enable() {
    world().extension<AudioSystem>().add_listener(*this);
}

void AudioListener::on_disable() {
    if (auto* audio = world().find_extension<AudioSystem>()) audio->remove_listener(*this);
}

}  // namespace engine
