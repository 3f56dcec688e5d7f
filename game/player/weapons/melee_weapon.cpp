/*
 * Plays one melee strike on request: a random attack clip and sound at once, then the hit itself a
 * moment later through the resolver. awake finds the clip player and the resolver and lists the
 * attack clips on the player, so melee can start them by name. The clip still playing is what
 * spaces strikes out.
 */
#include "game/player/weapons/melee_weapon.h"

#include "engine/anim/clip_player.h"
#include "engine/audio/audio_source.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "game/player/weapons/raycastfire.h"
#include "game/player/weapons/weapon_clips.h"

void meleeWeapon::reflect(engine::TypeBuilder<meleeWeapon>& t) {
    t.field("attackSound", &meleeWeapon::attackSound)
        .field("myAudioSource", &meleeWeapon::myAudioSource)
        .field("attackAnims", &meleeWeapon::attackAnims)
        .field("rayfirer", &meleeWeapon::rayfirer)
        .field("weaponfirer", &meleeWeapon::weaponfirer)
        .field("myanimation", &meleeWeapon::myanimation)
        .field("firedelay", &meleeWeapon::firedelay)
        .method("melee", &meleeWeapon::melee);
}

void meleeWeapon::awake() {
    myanimation = get_component<engine::ClipPlayer>();
    if (engine::GameObject* r = rayfirer.get()) weaponfirer = r->get_component<raycastfire>();
    if (engine::ClipPlayer* clips = myanimation.get()) {
        for (const auto& a : attackAnims) weapons::list_clip(*clips, a);
    }
}

void meleeWeapon::melee() {
    // A request during a playing clip is dropped, not queued. Without a clip player nothing holds
    // strikes back.
    engine::ClipPlayer* clips = myanimation.get();
    if (clips && clips->is_playing()) return;
    if (!attackAnims.empty()) {
        const auto& picked = attackAnims[static_cast<size_t>(
            random().range(0, static_cast<int32_t>(attackAnims.size())))];
        if (clips && picked) clips->play(picked->name);
    }
    if (engine::AudioSource* voice = myAudioSource.get(); voice && attackSound) {
        voice->pitch = random().range(0.9f, 1.0f);
        voice->play_one_shot(attackSound, 1);
    }
    // The strike is invoked by name, so "fireMelee" must match the resolver's method; firedelay,
    // 0.2 by default, lets the swing arrive first.
    if (raycastfire* resolver = weaponfirer.get()) resolver->invoke("fireMelee", firedelay);
}
