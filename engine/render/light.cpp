/*
 * Keeps lights and render settings registered with their world's RenderScene while they are
 * enabled, and lists their fields by name for reflection. Both components follow the same pattern:
 * enabling adds the raw pointer and disabling takes it out again.
 */
#include "engine/render/light.h"

#include "engine/core/world.h"
#include "engine/render/render_scene.h"

namespace engine {

// The argument has no name because its type alone picks the overload. The numbers must match the
// order of the enumerators.
std::vector<std::pair<std::string, int64_t>> enum_members(LightType) {
    return {{"Directional", 0}, {"Point", 1}};
}

void Light::on_enable() {
    RenderScene::of(world()).add(this);
}

void Light::on_disable() {
    // Looks the scene up with a null check, so disabling does nothing when the world has no
    // RenderScene.
    if (auto* scene = world().find_extension<RenderScene>()) scene->remove(this);
}

void Light::reflect(TypeBuilder<Light>& t) {
    t.field("type", &Light::type)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range);
}

void RenderSettings::on_enable() {
    RenderScene::of(world()).add(this);
}

void RenderSettings::on_disable() {
    if (auto* scene = world().find_extension<RenderScene>()) scene->remove(this);
}

// Each string is paired with a member pointer, so a new setting needs its own entry to be seen
// through reflection.
void RenderSettings::reflect(TypeBuilder<RenderSettings>& t) {
    t.field("ambient", &RenderSettings::ambient)
        .field("ambient_ground", &RenderSettings::ambient_ground)
        .field("exposure", &RenderSettings::exposure)
        .field("fog", &RenderSettings::fog)
        .field("fog_color", &RenderSettings::fog_color)
        .field("fog_start", &RenderSettings::fog_start)
        .field("fog_end", &RenderSettings::fog_end)
        .field("sky_top", &RenderSettings::sky_top)
        .field("sky_horizon", &RenderSettings::sky_horizon)
        .field("sky_bottom", &RenderSettings::sky_bottom)
        .field("clouds", &RenderSettings::clouds)
        .field("sun_size", &RenderSettings::sun_size)
        .field("haze", &RenderSettings::haze);
}

}  // namespace engine
