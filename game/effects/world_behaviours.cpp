#include "game/effects/world_behaviours.h"

#include <algorithm>
#include <functional>

#include "engine/core/game_object.h"
#include "engine/core/noise.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/render/light.h"

void Lightflicker::reflect(engine::TypeBuilder<Lightflicker>& t) {
    t.field("minFlickerIntensity", &Lightflicker::minFlickerIntensity)
        .field("maxFlickerIntensity", &Lightflicker::maxFlickerIntensity)
        .field("mylight", &Lightflicker::mylight)
        .field("randomintensity", &Lightflicker::randomintensity);
}

// Drawn from a generator of the light's own, seeded by where it stands: lamps flicker apart, and a
// lamp added to the map does not shift the run's shared random numbers (a seeded run stays as it was).
void Lightflicker::start() {
    const engine::Vec3 p = transform().position();
    const auto seed = std::hash<float>{}(p.x) ^ (std::hash<float>{}(p.y) << 1) ^ (std::hash<float>{}(p.z) << 2);
    engine::Random own(seed);
    randomintensity = own.range(0.0f, 6.0f);
}

float Lightflicker::intensity_at(float t) const {
    const float n = std::clamp(engine::perlin_noise(randomintensity, t), 0.0f, 1.0f);
    return minFlickerIntensity + n * (maxFlickerIntensity - minFlickerIntensity);
}

void Lightflicker::update() {
    mylight = get_component<engine::Light>();
    if (engine::Light* light = mylight.get()) light->intensity = intensity_at(static_cast<float>(time().time));
}

void Rotar_Rotator::reflect(engine::TypeBuilder<Rotar_Rotator>& t) {
    t.field("X", &Rotar_Rotator::X).field("Y", &Rotar_Rotator::Y).field("Z", &Rotar_Rotator::Z);
}

void Rotar_Rotator::update() {
    transform().rotate(engine::Vec3(X, Y, Z), engine::Space::Self);
}

void SelfDestroy::reflect(engine::TypeBuilder<SelfDestroy>& t) {
    t.field("m_time", &SelfDestroy::m_time);
}

void SelfDestroy::start() {
    world().destroy(game_object(), m_time);
}
