/*
 * Steps a world's animators and clip players from a hook on its animation phase, animators first.
 * Components add and remove themselves, and may do so from inside a step, so a removal during the
 * pass only empties its slot and the list is compacted afterwards.
 */
#include "engine/anim/anim_world.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"
#include "engine/core/world.h"

namespace engine {

namespace {

template <class T>
void add_to(std::vector<T*>& list, T& item) {
    // Adding twice has no effect, so an item is not stepped twice in a frame.
    if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}

template <class T>
void remove_from(std::vector<T*>& list, T& item, bool running, bool& dirty) {
    auto it = std::find(list.begin(), list.end(), &item);
    if (it == list.end()) return;
    if (running) {
        *it = nullptr;  // the pass in progress skips it; compacted after
        dirty = true;
    } else {
        list.erase(it);
    }
}

}  // namespace

AnimWorld::AnimWorld(World& world) : world_(world) {
    hook_ = world_.add_hook(Phase::Animation, [this] { run(); });
}

AnimWorld::~AnimWorld() {
    // The hook holds this object's address, so it must go before the object does.
    world_.remove_hook(hook_);
}

void AnimWorld::add(Animator& animator) {
    add_to(animators_, animator);
}
void AnimWorld::remove(Animator& animator) {
    remove_from(animators_, animator, running_, animators_dirty_);
}
void AnimWorld::add(ClipPlayer& player) {
    add_to(players_, player);
}
void AnimWorld::remove(ClipPlayer& player) {
    remove_from(players_, player, running_, players_dirty_);
}

size_t AnimWorld::animator_count() const {
    return static_cast<size_t>(
        std::count_if(animators_.begin(), animators_.end(), [](auto* a) { return a; }));
}
size_t AnimWorld::player_count() const {
    return static_cast<size_t>(std::count_if(players_.begin(), players_.end(), [](auto* p) { return p; }));
}

template <class T>
void AnimWorld::run_list(std::vector<T*>& list, float scaled, float unscaled, bool& dirty) {
    // Only those there when the pass began; one enabled by an event starts next frame.
    const size_t count = list.size();
    // Goes by index because a step may add to the list, and growing it would invalidate iterators.
    for (size_t i = 0; i < count; ++i) {
        T* item = list[i];
        if (!item) continue;
        item->world().guarded(item, "animation",
                              [&] { item->advance(item->unscaled_time ? unscaled : scaled); });
    }
    if (dirty) {
        std::erase(list, nullptr);
        dirty = false;
    }
}

void AnimWorld::run() {
    const Time& time = world_.time();
    // Covers both lists: an animator's event may remove a player before the players' turn, which
    // empties that slot too.
    running_ = true;
    run_list(animators_, time.delta_time, time.unscaled_delta_time, animators_dirty_);
    run_list(players_, time.delta_time, time.unscaled_delta_time, players_dirty_);
    running_ = false;
}

}  // namespace engine
