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
    // With `weapon` (an armory item's name) equipped, the player starts with it in the hands.
    explicit LevelFixture(int index, const char* weapon = nullptr);
    // One frame with the player's health topped up so the fight never ends.
    void step();
    // Keeps a firefight from ending: the player holds fire with rounds to spare and every soldier
    // stays alive. Bookkeeping of the benchmark, kept out of the frame it times.
    void keep_fighting();
    // One frame of that firefight.
    void step_firefight() {
        keep_fighting();
        step();
    }
    int alerted() const;
    // Every object of the scene, active or not.
    size_t objects() const;
};

}  // namespace bench
