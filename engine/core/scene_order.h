#pragma once
// The component a walk of the scene meets first, found from a list a module keeps instead of
// walking: objects compare by their scene positions, and two on one object by its component order.
#include <cstddef>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"

namespace engine {

// The first of `candidates` (pointers to components of type T) that `keep` accepts, or nullptr.
template <class T, class Range, class Keep>
T* first_in_scene_order(const Range& candidates, Keep keep) {
    T* found = nullptr;
    std::vector<size_t> found_at;
    for (T* c : candidates) {
        if (!keep(*c)) continue;
        if (!found) {
            found = c;
            continue;
        }
        if (found_at.empty()) found_at = found->game_object().scene_position();
        std::vector<size_t> at = c->game_object().scene_position();
        if (at == found_at) {
            for (T* k : c->game_object().template get_components<T>()) {
                if (k == found) break;
                if (k == c) {
                    found = c;
                    break;
                }
            }
        } else if (at < found_at) {
            found = c;
            found_at = std::move(at);
        }
    }
    return found;
}

}  // namespace engine
