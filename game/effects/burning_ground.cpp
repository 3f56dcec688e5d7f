/*
 * Runs a patch of fire from a single routine: start schedules the object's removal and launches
 * Burn, which calls Scorch over and over. Burn has no exit of its own and relies on the object's
 * destruction to end it. Scorch queries physics afresh each time, so soldiers who walk in or out
 * count from the next tick.
 */
#include "game/effects/burning_ground.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/enemies/enemy_controller.h"

void Burning_Ground::reflect(engine::TypeBuilder<Burning_Ground>& t) {
    t.field("radius", &Burning_Ground::radius)
        .field("damagePerSecond", &Burning_Ground::damagePerSecond)
        .field("tick", &Burning_Ground::tick)
        .field("lifetime", &Burning_Ground::lifetime)
        .method("Burn", &Burning_Ground::Burn)
        .method("Scorch", &Burning_Ground::Scorch);
}

void Burning_Ground::start() {
    world().destroy(game_object(), lifetime);
    start_routine(Burn());
}

engine::Routine Burning_Ground::Burn() {
    while (true) {
        Scorch();
        // The floor keeps a tick of zero or less from resuming the loop without any time passing.
        co_await engine::wait(std::max(tick, 0.05f));
    }
}

void Burning_Ground::Scorch() {
    std::vector<engine::Ref<Enemy_Controller>> burning;
    for (engine::Collider* c :
         world().extension<engine::PhysicsWorld>().overlap_sphere(transform().position(), radius)) {
        engine::GameObject& object = c->game_object();
        if (object.name() != "Enemy") continue;
        auto* soldier = object.get_component<Enemy_Controller>();
        if (!soldier) continue;
        // Soldiers are gathered first and hurt afterwards, so no damage is dealt while the raw
        // collider pointers are in use. The handle skips one destroyed by an earlier hit.
        engine::Ref<Enemy_Controller> ref(soldier);
        if (std::find(burning.begin(), burning.end(), ref) == burning.end()) burning.push_back(ref);
    }
    for (const engine::Ref<Enemy_Controller>& soldier : burning) {
        // With the defaults, 40 per second at a tick of 0.5 takes 20 each time, the first at once.
        if (Enemy_Controller* s = soldier.get()) s->Damage(damagePerSecond * tick);
    }
}
