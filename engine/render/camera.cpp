#include "engine/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <vector>

#include "engine/core/scene_order.h"
#include "engine/core/world.h"
#include "engine/render/render_scene.h"
#include "engine/core/screen.h"

namespace engine {

// The argument only picks the overload. The numbers must follow the declaration order of
// ClearFlags.
std::vector<std::pair<std::string, int64_t>> enum_members(ClearFlags) {
    return {{"Sky", 0}, {"SolidColor", 1}, {"Depth", 2}, {"Nothing", 3}};
}

// From the enabled cameras the render scene keeps rather than a walk of the whole scene (it ran
// every frame for the HUD's markers and the weapons). Tags may change at any time, so the tag is
// checked here; of several main cameras the first in scene order wins, as a walk would find it.
Camera* Camera::main(const World& world) {
    const RenderScene* scene = world.find_extension<RenderScene>();
    if (!scene) return nullptr;
    return first_in_scene_order<Camera>(scene->cameras(), [](const Camera& c) {
        return c.is_active_and_enabled() && c.game_object().compare_tag("MainCamera");
    });
}

float Camera::aspect() const {
    const Screen* screen = world().find_extension<Screen>();
    // A half-width viewport on 1280 by 720 gives 640 / 720, about 0.89.
    const float w = (screen ? screen->width() : 1280) * viewport.z;
    const float h = (screen ? screen->height() : 720) * viewport.w;
    return h > 0 ? w / h : 1.0f;
}

glm::mat4 Camera::view_matrix() const {
    // The inverse of the camera's placement, scale left out: view space keeps
    // the world's handedness (+Z ahead), which the left-handed projection expects.
    const Transform& t = transform();
    glm::mat4 rotation_inverse = glm::mat4_cast(glm::conjugate(t.rotation()));
    // glm::translate multiplies on the right, so a point is first moved by minus the position and
    // then rotated.
    return glm::translate(rotation_inverse, -t.position());
}

glm::mat4 Camera::projection_matrix(float aspect) const {
    const float near = std::max(near_clip, 1e-4f);
    // Equal planes would divide by zero in the matrix, so near 0.3 with far 0.1 uses 0.3003.
    const float far = std::max(far_clip, near * 1.001f);
    return glm::perspectiveLH_NO(glm::radians(std::clamp(field_of_view, 1e-3f, 179.0f)), aspect, near, far);
}

Vec3 Camera::world_to_viewport_point(const Vec3& p) const {
    const Vec4 view = view_matrix() * Vec4(p, 1.0f);
    Vec4 clip = projection_matrix() * view;
    // Points behind the camera divide by a negative w and come out mirrored, as callers expect.
    float w = std::abs(clip.w) < 1e-6f ? (clip.w < 0 ? -1e-6f : 1e-6f) : clip.w;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

Vec3 Camera::world_to_screen_point(const Vec3& p) const {
    const Screen* screen = world().find_extension<Screen>();
    const float sw = static_cast<float>(screen ? screen->width() : 1280);
    const float sh = static_cast<float>(screen ? screen->height() : 720);
    Vec3 v = world_to_viewport_point(p);
    return {(viewport.x + v.x * viewport.z) * sw, (viewport.y + v.y * viewport.w) * sh, v.z};
}

Vec3 Camera::viewport_to_world_point(const Vec3& v) const {
    const float tan_half = std::tan(glm::radians(field_of_view) * 0.5f);
    // At 60 degrees tan_half is about 0.577, so v = (0.5, 1, 10) lies 5.77 above the forward axis.
    const Vec3 local{(v.x * 2 - 1) * tan_half * aspect() * v.z, (v.y * 2 - 1) * tan_half * v.z, v.z};
    return transform().position() + transform().rotation() * local;
}

Ray Camera::screen_point_to_ray(const Vec2& s) const {
    const Screen* screen = world().find_extension<Screen>();
    const float sw = static_cast<float>(screen ? screen->width() : 1280);
    const float sh = static_cast<float>(screen ? screen->height() : 720);
    // Undoes the viewport rectangle: with x 0.5 and width 0.5 on a 1280 screen, pixel 960 gives
    // (0.75 - 0.5) / 0.5 = 0.5.
    const Vec2 v{(s.x / sw - viewport.x) / viewport.z, (s.y / sh - viewport.y) / viewport.w};
    const Vec3 far_point = viewport_to_world_point({v.x, v.y, 1.0f});
    const Vec3 origin = transform().position();
    return {origin, glm::normalize(far_point - origin)};
}

void Camera::on_enable() {
    RenderScene::of(world()).add(this);
}

void Camera::on_disable() {
    if (auto* scene = world().find_extension<RenderScene>()) scene->remove(this);
}

void Camera::reflect(TypeBuilder<Camera>& t) {
    // A clip plane at or behind the eye, or a view angle of 0 or 180, has no picture.
    t.field("field_of_view", &Camera::field_of_view)
        .range(1, 179)
        .field("near_clip", &Camera::near_clip)
        .range(0.001, 100000)
        .field("far_clip", &Camera::far_clip)
        .range(0.01, 1000000)
        .field("culling_mask", &Camera::culling_mask)
        .field("depth", &Camera::depth)
        .field("clear_flags", &Camera::clear_flags)
        .field("background", &Camera::background)
        .field("viewport", &Camera::viewport)
        .field("shadow_distance", &Camera::shadow_distance)
        .range(0, 100000);
}

}  // namespace engine
