#pragma once
// The writes the durability test's child process makes, in order. Both sides
// derive them from the write's number, so the parent can tell exactly which
// states the file may be in after the child is killed.
#include "engine/prefs/prefs.h"

#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace prefs_test {

// A mix of new keys and overwrites of hot keys, some changing type, as the
// game does when it saves progress and tweaks settings.
inline std::pair<std::string, engine::Prefs::Value> scripted_write(int n) {
    switch (n % 4) {
        case 0: return {"counter", int32_t{n}};
        case 1: return {"slot " + std::to_string(n) + ": it's \"done\"", static_cast<float>(n) * 0.25f};
        case 2: return {"hot", "value #" + std::to_string(n) + std::string(n % 200, 'x')};
        default: return {"hot", int32_t{-n}};
    }
}

// The store's contents after the first `count` scripted writes.
inline std::map<std::string, engine::Prefs::Value> state_after(int count) {
    std::map<std::string, engine::Prefs::Value> state;
    for (int n = 0; n < count; ++n) {
        auto [key, value] = scripted_write(n);
        state[key] = value;
    }
    return state;
}

inline void set_value(engine::Prefs& prefs, std::string_view key, const engine::Prefs::Value& value) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int32_t>) prefs.set_int(key, v);
            else if constexpr (std::is_same_v<T, float>) prefs.set_float(key, v);
            else prefs.set_string(key, v);
        },
        value);
}

}  // namespace prefs_test
