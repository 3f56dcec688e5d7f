#pragma once
// Where the hits on the player came from, for the HUD's damage-direction marks.
// Whatever hurts the player with a direction (a soldier's bullet, a rocket, a
// grenade) reports the point the hit came from as it sends "Damage"; the HUD
// takes the reports every frame. A world extension in the mission module, which
// both sides include, so neither needs the other's header. Damage without a
// direction (a fall) reports nothing.
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"

struct Hit_Reports {
    // More hits than this in one frame add nothing a player could read.
    static constexpr size_t kMaxPending = 16;

    explicit Hit_Reports(engine::World&) {}
    static Hit_Reports& of(engine::World& world) { return world.extension<Hit_Reports>(); }

    void report(const engine::Vec3& from) {
        if (pending.size() < kMaxPending) pending.push_back(from);
    }
    std::vector<engine::Vec3> take() { return std::exchange(pending, {}); }

    std::vector<engine::Vec3> pending;
};
