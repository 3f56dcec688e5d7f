#pragma once
// A view into the world. The camera looks along its object's +Z with +Y up;
// cameras draw in order of depth, each clearing what its clear flags say, so
// a weapon camera of greater depth that clears only depth draws over the
// main one with its own field of view.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "engine/core/registry.h"

namespace engine {

enum class ClearFlags { Sky, SolidColor, Depth, Nothing };
std::vector<std::pair<std::string, int64_t>> enum_members(ClearFlags);

struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};
};

class Camera : public Component {
  public:
    float field_of_view = 60;  // vertical, degrees
    float near_clip = 0.3f;
    float far_clip = 1000;
    LayerMask culling_mask{0xFFFFFFFFu};
    float depth = 0;
    ClearFlags clear_flags = ClearFlags::Sky;
    Color background{0.19f, 0.3f, 0.47f, 1};
    Vec4 viewport{0, 0, 1, 1};  // x, y, width, height as fractions of the screen
    // Metres of the view the sun's shadow map covers; 0: the graphics quality's. A
    // still camera that looks at the scene from afar (the menu's) needs more.
    float shadow_distance = 0;

    // The first enabled camera on an active object tagged "MainCamera", or nullptr.
    static Camera* main(const World& world);

    // Width over height of this camera's part of the screen.
    float aspect() const;
    glm::mat4 view_matrix() const;
    glm::mat4 projection_matrix(float aspect) const;
    glm::mat4 projection_matrix() const { return projection_matrix(aspect()); }

    // x and y from 0 to 1 across the camera's view (y up), z the distance in
    // front of the camera along its forward axis (negative behind it).
    Vec3 world_to_viewport_point(const Vec3& world_point) const;
    // The same in screen pixels from the bottom-left corner; z unchanged.
    Vec3 world_to_screen_point(const Vec3& world_point) const;
    // The world point at viewport (x, y) and distance z in front of the camera.
    Vec3 viewport_to_world_point(const Vec3& viewport_point) const;
    // The ray from the camera through a screen pixel.
    Ray screen_point_to_ray(const Vec2& screen_point) const;

    void on_enable() override;
    void on_disable() override;

    static void reflect(TypeBuilder<Camera>& t);
};

}  // namespace engine
