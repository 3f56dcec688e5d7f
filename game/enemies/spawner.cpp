/*
 * Keeps dropping scaled copies of a template around itself while fewer than ObjectCount tagged
 * enemies exist, at most one per TimeSpawn seconds.
 */
#include "game/enemies/spawner.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"

void Spawner::reflect(engine::TypeBuilder<Spawner>& t) {
    t.field("ObjectSpawn", &Spawner::ObjectSpawn)
        .field("timeSpawnTemp", &Spawner::timeSpawnTemp)
        .field("TimeSpawn", &Spawner::TimeSpawn)
        .field("ObjectCount", &Spawner::ObjectCount)
        .field("Radiun", &Spawner::Radiun);
}

void Spawner::start() {
    if (auto* renderer = get_component<engine::MeshRenderer>()) renderer->set_enabled(false);
}

void Spawner::update() {
    if (!ObjectSpawn) return;
    // Counts each object tagged "Enemy" in the world, whatever made it, so several spawners share
    // the same total.
    const auto enemies = static_cast<float>(world().find_objects_with_tag("Enemy").size());
    if (ObjectCount <= enemies) return;
    const auto now = static_cast<float>(time().time);
    // timeSpawnTemp moves only on a spawn, so after a long full spell the next copy comes as soon
    // as the count drops.
    if (now < timeSpawnTemp + TimeSpawn) return;
    // Whole-number offsets on each axis, so copies fall within a square, not a circle.
    const int32_t rx = random().range(-Radiun, Radiun);
    const int32_t rz = random().range(-Radiun, Radiun);
    const engine::Vec3 at = transform().position() +
                            engine::Vec3(static_cast<float>(rx), kDropHeight, static_cast<float>(rz));
    engine::GameObject& copy = world().instantiate(ObjectSpawn->root(), at, engine::Quat(1, 0, 0, 0));
    const auto s = static_cast<float>(random().range(5, 20));
    copy.transform().set_local_scale({s, s, s});
    timeSpawnTemp = now;
}
