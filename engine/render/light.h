#pragma once
// Lights and the scene's look. A directional light shines along its
// object's forward axis; point lights (muzzle flashes, explosions) fall off
// to nothing at their range. RenderSettings holds the ambient light, fog, sky
// colours and clouds of a scene; without one the defaults below apply.
// Colours are as seen on screen; lighting squares them into linear light.
#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "engine/core/registry.h"

namespace engine {

enum class LightType { Directional, Point };
std::vector<std::pair<std::string, int64_t>> enum_members(LightType);

class Light : public Component {
  public:
    LightType type = LightType::Directional;
    Color color{1, 1, 1, 1};
    float intensity = 1;
    float range = 10;  // point lights only

    void on_enable() override;
    void on_disable() override;
    static void reflect(TypeBuilder<Light>& t);
};

class RenderSettings : public Component {
  public:
    Color ambient{0.35f, 0.37f, 0.42f, 1};         // from the sky, on surfaces facing up
    Color ambient_ground{0.35f, 0.37f, 0.42f, 1};  // bounced off the ground, on surfaces facing down
    float exposure = 1;                            // lit surfaces, before tone mapping
    bool fog = false;
    Color fog_color{0.6f, 0.65f, 0.7f, 1};
    float fog_start = 40;
    float fog_end = 250;
    Color sky_top{0.25f, 0.45f, 0.8f, 1};
    Color sky_horizon{0.7f, 0.8f, 0.9f, 1};
    Color sky_bottom{0.35f, 0.33f, 0.3f, 1};
    float clouds = 0;        // how much of the sky they cover, 0 to 1
    float sun_size = 0.6f;   // the sun disk's radius in degrees; 0: none drawn
    float haze = 6;          // how fast the horizon's haze (the fog colour) gives way to the sky going up

    void on_enable() override;
    void on_disable() override;
    static void reflect(TypeBuilder<RenderSettings>& t);
};

}  // namespace engine
