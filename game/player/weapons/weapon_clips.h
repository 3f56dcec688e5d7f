#pragma once
// A weapon's clips are fields of its component; its clip player plays them by
// name, so each must be on the player's list, which content need not repeat.
#include <algorithm>
#include <initializer_list>

#include "engine/anim/clip.h"
#include "engine/anim/clip_player.h"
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

}  // namespace weapons
