#pragma once
// Keeps dropping copies of one template from 20 m above random points of a
// square around itself, each scaled 5 to 19 times, one every `TimeSpawn`
// seconds of game time while fewer than `ObjectCount` objects are tagged
// "Enemy". The spawner's own object is an invisible marker.
#include "engine/content/asset.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/core/template.h"

class Spawner : public engine::Component {
  public:
    engine::Asset<engine::Template> ObjectSpawn;
    float timeSpawnTemp = 0;
    float TimeSpawn = 20;
    float ObjectCount = 0;
    int32_t Radiun = 0;

    static constexpr float kDropHeight = 20;

    void start() override;
    void update() override;

    static void reflect(engine::TypeBuilder<Spawner>& t);
};
