/*
 * Component types go into the one global registry, while the sound loader goes into the registry
 * the caller passes.
 */
#include "engine/audio/register.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/registry.h"

namespace engine {

void register_audio(AssetRegistry& assets) {
    Registry::instance().add<AudioSource>("AudioSource");
    Registry::instance().add<AudioListener>("AudioListener");
    add_sound_loader(assets);
}

}  // namespace engine
