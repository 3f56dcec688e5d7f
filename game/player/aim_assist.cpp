/*
 * Works out how much of one touch's drag the look may use. The function returns 1 early for a
 * mouse, a world without preferences or a setting outside 1..2. Otherwise it casts the view ray at
 * most once per frame and keeps the answer in a Sight on the world, so several fingers share one
 * cast.
 */
#include "game/player/aim_assist.h"

#include "engine/core/game_object.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/prefs.h"
#include "game/mission/keys.h"
#include "game/player/weapons/raycastfire.h"

namespace {

// What the crosshair is over, found once a frame.
struct Sight {
    explicit Sight(engine::World&) {}
    // All bits set, so the first call sees a different frame number and casts.
    uint64_t frame = ~0ull;
    bool on_soldier = false;
};

bool soldier_under_crosshair(engine::World& world) {
    engine::GameObject* camera = world.find_with_tag("MainCamera");
    if (!camera) return false;
    // What a shot from the view would hit: the resolver's reach and mask.
    const auto* resolver = camera->get_component<raycastfire>();
    if (!resolver) return false;
    const engine::Transform& view = camera->transform();
    auto hit = world.extension<engine::PhysicsWorld>().raycast(view.position(), view.forward(), resolver->range,
                                                               resolver->mask);
    // The collider hit may sit below the tagged object, so its parents are searched too.
    for (const engine::GameObject* o = hit ? hit->game_object : nullptr; o; o = o->parent()) {
        if (o->compare_tag("Enemy")) return true;
    }
    return false;
}

}  // namespace

float aim_assist::look_scale(engine::World& world, const engine::Touch& touch) {
    if (touch.mouse || !world.has_prefs()) return 1;
    const int32_t setting = world.prefs().get_int(keys::Aim_Assist, 1);
    // Also guards the index into kScale.
    if (setting < 1 || setting > 2) return 1;
    Sight& sight = world.extension<Sight>();
    if (sight.frame != world.time().frame_count) {
        sight.frame = world.time().frame_count;
        sight.on_soldier = soldier_under_crosshair(world);
    }
    return sight.on_soldier ? kScale[setting] : 1;
}
