/*
 * Derives a frame cap and a sound volume from the saved preferences, using defaults for absent
 * keys and pulling stray values back into range.
 */
#include "app/player_settings.h"

#include <SDL_power.h>

#include <algorithm>

#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "game/mission/keys.h"

namespace app {

int frame_cap(const engine::Prefs& prefs, bool battery) {
    int cap = prefs.get_int(keys::Frame_Cap, 60);
    if (cap < 0) cap = 0;
    // 0 means no cap, so it needs its own test: 0 and 60 both become 30, while 24 stays 24.
    if (battery && prefs.get_int(keys::Battery_Saver, 0) == 1 && (cap == 0 || cap > 30)) cap = 30;
    return cap;
}

bool on_battery() { return SDL_GetPowerInfo(nullptr, nullptr) == SDL_POWERSTATE_ON_BATTERY; }

void apply_master_volume(const engine::Prefs& prefs, engine::World& world) {
    const float volume = std::clamp(prefs.get_float(keys::Master_Volume, 1.0f), 0.0f, 1.0f);
    engine::AudioSystem& audio = world.extension<engine::AudioSystem>();
    if (audio.volume() != volume) audio.set_volume(volume);
}

}  // namespace app
