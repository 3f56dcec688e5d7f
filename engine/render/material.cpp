/*
 * Pairs each blend mode's name with its enum value.
 */
#include "engine/render/material.h"

namespace engine {

std::vector<std::pair<std::string, int64_t>> enum_members(BlendMode) {
    return {{"Opaque", 0}, {"Alpha", 1}, {"Additive", 2}};
}

}  // namespace engine
