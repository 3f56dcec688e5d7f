// The real game scene loaded from the content folder with one level started,
// its waves released and every soldier alerted: the fight at its busiest.
#pragma once

#include <memory>

#include "engine/core/world.h"
#include "engine/prefs/prefs.h"

namespace bench {

struct LevelFixture {
    static constexpr float kFrame = 1.0f / 60.0f;

    engine::Prefs prefs{engine::Prefs::kInMemory};
    engine::World world;
    int soldiers = 0;

    // Loads the game scene on level `index`, releases every wave, alerts everyone and
    // lets two seconds of fighting pass (the player kept alive).
    explicit LevelFixture(int index);
    // One frame with the player's health topped up so the fight never ends.
    void step();
    int alerted() const;
};

}  // namespace bench
