/*
 * Throws one grenade per "throwstuff" message: the handler looks up the player and inventory if
 * they are unset, spends a saved grenade, starts the delayed routine and plays sound and clip. The
 * routine makes the projectile at the hand's transform after the delay and hands it to launch one
 * frame later. The running routine is itself the guard against a second throw.
 */
#include "game/player/throwables/throwgrenade.h"

#include "engine/anim/clip_player.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/rigid_body.h"
#include "game/mission/keys.h"
#include "game/player/throwables/counted.h"
#include "game/player/weaponselector.h"

void throwgrenade::reflect(engine::TypeBuilder<throwgrenade>& t) {
    t.field("throwforce", &throwgrenade::throwforce)
        .field("ejectdelay", &throwgrenade::ejectdelay)
        .field("projectile", &throwgrenade::projectile)
        .field("throwSound", &throwgrenade::throwSound)
        .field("myAudioSource", &throwgrenade::myAudioSource)
        .field("player", &throwgrenade::player)
        .field("inventory", &throwgrenade::inventory)
        .field("myanimation", &throwgrenade::myanimation)
        .field("throwAnim", &throwgrenade::throwAnim)
        .method("throwstuff", &throwgrenade::throwstuff);
}

void throwgrenade::awake() {
    myanimation = get_component<engine::ClipPlayer>();
}

void throwgrenade::throwstuff() {
    // The rig names its player "PlayerController": content sets `player`, and the hand's own rig
    // is the fallback.
    if (!player) {
        if (engine::GameObject* found = world().find("PlayerController")) player = found;
    }
    if (!inventory) {
        if (engine::GameObject* p = player.get()) inventory = p->get_component<weaponselector>();
    }
    // One throw at a time. The hand's clip cannot tell: it starts by itself as the hand is shown,
    // just before this message arrives.
    if (routine_count() > 0) return;
    engine::ClipPlayer* clips = myanimation.get();
    // Checked before use_one, so with no grenade saved the count is not written and neither sound
    // nor clip plays.
    if (throwables::count(*this, keys::Grenades_Count) < 1) return;
    throwables::use_one(*this, keys::Grenades_Count);
    start_routine(throw_routine(ejectdelay));
    if (engine::AudioSource* voice = myAudioSource.get(); voice && throwSound) {
        // A random value of 0.5 gives a pitch of 0.95, so repeated throws do not sound identical.
        voice->pitch = 0.9f + 0.1f * random().value();
        voice->play_one_shot(throwSound);
    }
    if (clips) {
        if (throwAnim) {
            clips->play(throwAnim->name);
        } else {
            clips->play();  // the hand's own clip
        }
    }
}

engine::Routine throwgrenade::throw_routine(float delay) {
    co_await engine::wait(delay);
    if (!projectile) {
        engine::log::error(game_object().path() + ": throwgrenade.projectile is not set: no grenade leaves the hand");
        co_return;
    }
    engine::GameObject& made = world().instantiate(projectile->root(), transform().position(), transform().rotation());
    throwables::ignore_player(made, player.get());
    // Kept as a Ref across the wait and resolved only afterwards; launch accepts a null should the
    // grenade be gone by then.
    engine::Ref<engine::GameObject> thrown = &made;
    co_await engine::next_frame();
    throwables::launch(thrown.get(), throwforce);
}

namespace throwables {

void launch(engine::GameObject* p, float force) {
    if (!p) return;
    if (auto* body = p->get_component<engine::RigidBody>()) {
        // With the default throwforce of 200 the push is (0, 50, 200): the lift is a quarter of
        // the forward force.
        body->add_relative_force({0, 0.25f * force, force}, engine::ForceMode::Force);
    } else {
        engine::log::error(p->path() + ": a thrown object without a RigidBody cannot be thrown");
    }
}

}  // namespace throwables
