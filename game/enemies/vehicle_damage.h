#pragma once
// What damage takes from a helicopter's or a vehicle's integer health, in one
// place for both.
//
// An integer "Damage" (blasts, grenades, exploding projectiles) takes two fifths
// of the amount, truncated toward zero: 100 takes 40, 7 takes 2, 2 takes nothing.
//
// The player's firearms and melee strikes send "Damage" with a float. Armour is
// what a player expects here: a shot barely scratches a tank or a deployer (one
// hit point, whatever the weapon) and takes a tenth of its amount from a
// helicopter (at least one); rockets are the answer to both.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vehicle_damage {

inline int32_t integer_rule(int32_t amount) {
    // In 64 bits: a huge amount must not wrap around into healing.
    const int64_t taken = 2 * static_cast<int64_t>(amount) / 5;
    return static_cast<int32_t>(std::clamp<int64_t>(taken, INT32_MIN, INT32_MAX));
}

// Health after losing `amount`, in 64 bits: no loss or gain wraps around.
inline int32_t lowered(int32_t health, int32_t amount) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{health} - amount, INT32_MIN, INT32_MAX));
}

// Nothing for a shot of no strength (0, negative, not a number).
inline int32_t firearm_on_vehicle(float amount) {
    return amount > 0 ? 1 : 0;
}

inline int32_t firearm_on_helicopter(float amount) {
    if (!(amount > 0)) return 0;
    const float tenth = std::min(amount / 10, 1e9f);  // a shot of any size is still one hit
    return std::max<int32_t>(1, static_cast<int32_t>(tenth));
}

}  // namespace vehicle_damage
