#pragma once
// A weapon's clips are fields of its component; its clip player plays them by
// name, so each must be on the player's list, which content need not repeat.
#include <algorithm>
#include <initializer_list>

#include "engine/anim/clip.h"
#include "engine/anim/clip_player.h"
#include "engine/audio/audio_source.h"
#include "engine/content/asset.h"

namespace weapons {

inline void list_clip(engine::ClipPlayer& player, const engine::Asset<engine::AnimationClip>& clip) {
    if (clip && std::none_of(player.clips.begin(), player.clips.end(), [&](const auto& c) { return c.ptr == clip.ptr; }))
        player.clips.push_back(clip);
}

inline void list_clips(engine::ClipPlayer& player,
                       std::initializer_list<const engine::Asset<engine::AnimationClip>*> clips) {
    for (const auto* clip : clips) list_clip(player, *clip);
}

// Starts `sound` looping on `source`, or stops the source (a flame's roar, a saw's run, a servo).
// A source already looping its clip goes on; no sound set leaves it silent.
inline void loop_sound(engine::AudioSource* source, const engine::Asset<engine::AudioClip>& sound, bool on) {
    if (!source) return;
    if (!on || !sound) {
        if (source->is_playing()) source->stop();
        return;
    }
    if (source->is_playing() && source->loop && source->clip == sound) return;
    source->clip = sound;
    source->loop = true;
    source->play();
}

}  // namespace weapons
