#pragma once
// The soldier's kinds, cover poses and per-kind equipment, as the level sets them.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/content/asset.h"
#include "engine/core/game_object.h"
#include "engine/core/reflect.h"
#include "engine/render/particle_system.h"

// Soldier type. `Enemy_Num` is the value + 1 (the 1-based entry of `Enemy_Type`).
enum class ET : int32_t { Shotgun = 0, Rifle = 1, Rocket = 2, Sniper = 3 };
inline std::vector<std::pair<std::string, int64_t>> enum_members(ET) {
    return {{"Shotgun", 0}, {"Rifle", 1}, {"Rocket", 2}, {"Sniper", 3}};
}

// Cover pose. `Cover_Num` (value + 1) is what the animation controller receives.
enum class CT : int32_t { Hide = 0, Sit = 1, Reload = 2 };
inline std::vector<std::pair<std::string, int64_t>> enum_members(CT) {
    return {{"Hide", 0}, {"Sit", 1}, {"Reload", 2}};
}

// One soldier type's equipment. Pose weapons: 0 idle and cover, 1 walking, 2 alert, 3 attack, 4 grenade
// throw.
struct Enemy_Behavior {
    std::string ET_Element = "ET_Element";
    std::vector<engine::Ref<engine::GameObject>> Weapons;
    engine::Ref<engine::ParticleSystem> Shooting_MuzzleParticles;
    // 0: each shot; 1 (optional): going into a Hide or Reload cover.
    std::vector<engine::Asset<engine::AudioClip>> Guns_audioClips;

    static void reflect(engine::RecordBuilder<Enemy_Behavior>& r) {
        r.field("ET_Element", &Enemy_Behavior::ET_Element)
            .field("Weapons", &Enemy_Behavior::Weapons)
            .field("Shooting_MuzzleParticles", &Enemy_Behavior::Shooting_MuzzleParticles)
            .field("Guns_audioClips", &Enemy_Behavior::Guns_audioClips);
    }
};
