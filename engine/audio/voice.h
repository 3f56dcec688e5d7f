#pragma once
// One OpenAL source playing one clip: the main clip of an AudioSource, one of
// its one-shots, or a sound at a world point. Internal to the audio module.
#include <cstdint>
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/core/math.h"

namespace engine::detail {

struct Voice {
    uint32_t source = 0;                    // 0: none
    std::shared_ptr<const AudioClip> clip;  // kept alive while its buffer is attached
    float volume_scale = 1;                 // one-shots: the scale given with the call
    bool held = false;                      // paused by the world-wide pause; resumes with it
    uint64_t sequence = 0;                  // start order, to give up the oldest first

    // What was last handed to OpenAL, so a frame only sends what changed.
    struct Applied {
        float gain = -1, pitch = -1, reference = -1, max_distance = -1, rolloff = -1;
        int looping = -1, relative = -1;
        Vec3 position{1e30f, 1e30f, 1e30f};
    } applied;
};

// The OpenAL state of a voice (AL_INITIAL, AL_PLAYING, AL_PAUSED, AL_STOPPED).
int voice_state(const Voice& voice);
// Playing, or held by the world-wide pause: what a game means by "playing".
bool voice_sounding(const Voice& voice);

// Engine axes (+Z forward) to OpenAL's (-Z forward): without the flip left and right swap.
inline Vec3 to_al(const Vec3& v) {
    return {v.x, v.y, -v.z};
}

}  // namespace engine::detail
