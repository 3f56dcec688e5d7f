// A blast reaching the player: 12 before armour, the armour's share taken off
// by the player's own damage, and the integer message never mistaken for it.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "game/effects/explosion_force.h"
#include "game/effects/register.h"
#include "game/mission/keys.h"
#include "tests/game_player/player_scene.h"

namespace test {
namespace {

TEST(BlastOnPlayer, TwelveLessTheArmoursShare) {
    const std::pair<int32_t, float> armour[] = {{0, 12}, {13, 12 / 1.3f}, {14, 12 / 1.4f}, {15, 12 / 1.5f}};
    for (const auto& [level, loss] : armour) {
        SCOPED_TRACE(level);
        PlayerScene s;
        register_effect_types();
        s.ground();
        s.build();
        s.prefs.set_int(keys::AR, level);
        s.steps(5);
        const float before = s.pc->hitpoints;
        engine::GameObject& blast = s.object("Explosion", Vec3(1, 1, 2));
        blast.add_component<engine::AudioSource>();
        blast.add_component<explosionForce>();
        engine::log::Capture log;
        s.steps(1);
        EXPECT_NEAR(before - s.pc->hitpoints, loss, 1e-4);
        EXPECT_TRUE(log.contains("Hit"));
    }
}

}  // namespace
}  // namespace test
