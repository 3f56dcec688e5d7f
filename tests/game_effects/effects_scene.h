#pragma once
// The soldiers' small scene (ground, mission controller, a stand-in player,
// soldiers) with the world effects registered, and helpers that set off blasts
// and projectiles and place plain targets.
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/physics/physics.h"
#include "game/effects/damage.h"
#include "game/effects/damage_manager.h"
#include "game/effects/explosion_force.h"
#include "game/effects/register.h"
#include "tests/game_enemies/soldier_scene.h"

namespace test {

struct EffectsScene : SoldierScene {
    EffectsScene() { register_effect_types(); }

    // A blast object as the templates make it, created at `at` (it acts at the next frame's start).
    explosionForce& blast(const engine::Vec3& at, const std::string& name = "Explosion", int sounds = 3) {
        engine::GameObject& o = world.create_object(name);
        o.transform().set_position(at);
        o.add_component<engine::AudioSource>();
        auto& e = o.add_component<explosionForce>();
        for (int i = 0; i < sounds; ++i) e.explodeSounds.push_back(tone("sounds/blast_" + std::to_string(i) + ".wav"));
        return e;
    }

    // An object with a box and an integer "Damage" receiver.
    FakeVehicle& target(const std::string& name, const engine::Vec3& at, const std::string& tag = "Untagged") {
        engine::GameObject& o = world.create_object(name);
        o.set_tag(tag);
        o.transform().set_position(at);
        o.add_component<engine::BoxCollider>();
        return o.add_component<FakeVehicle>();
    }

    // A soldier standing at `at`, started, with its health as it stands now.
    Soldier standing_soldier(const engine::Vec3& at) {
        Soldier s = soldier({.position = at, .stationary = true});
        driver.step();
        return s;
    }
};

}  // namespace test
