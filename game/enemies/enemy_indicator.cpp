/*
 * Keeps one HUD icon in step with the object it belongs to. start() finds the main camera and the
 * first canvas and builds the icon; from then on update() projects the target each frame, hands
 * the result to place(), and copies the returned position, angle and picture choice onto the icon.
 * place() is a pure calculation that touches no member state. The icon lives under the canvas
 * rather than under the target, so the enable, disable and destroy callbacks have to carry the
 * target's state over to it.
 */
#include "game/enemies/enemy_indicator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_scene.h"

void Enemy_Indicator::reflect(engine::TypeBuilder<Enemy_Indicator>& t) {
    t.field("mainCamera", &Enemy_Indicator::mainCamera)
        .field("m_icon", &Enemy_Indicator::m_icon)
        .field("m_iconImage", &Enemy_Indicator::m_iconImage)
        .field("mainCanvas", &Enemy_Indicator::mainCanvas)
        .field("m_cameraOffsetUp", &Enemy_Indicator::m_cameraOffsetUp)
        .field("m_cameraOffsetRight", &Enemy_Indicator::m_cameraOffsetRight)
        .field("m_cameraOffsetForward", &Enemy_Indicator::m_cameraOffsetForward)
        .field("m_targetIconOnScreen", &Enemy_Indicator::m_targetIconOnScreen)
        .field("m_targetIconOffScreen", &Enemy_Indicator::m_targetIconOffScreen)
        .field("m_edgeBuffer", &Enemy_Indicator::m_edgeBuffer)
        .field("m_targetIconScale", &Enemy_Indicator::m_targetIconScale)
        .field("PointTarget", &Enemy_Indicator::PointTarget)
        .field("ShowDebugLines", &Enemy_Indicator::ShowDebugLines)
        .field("m_outOfScreen", &Enemy_Indicator::m_outOfScreen)
        .field("m_iconColor", &Enemy_Indicator::m_iconColor)
        .field("m_iconSize", &Enemy_Indicator::m_iconSize)
        .method("InstainateTargetIcon", &Enemy_Indicator::InstainateTargetIcon)
        .method("UpdateTargetIconPosition", &Enemy_Indicator::UpdateTargetIconPosition);
}

// Compares signed values, not magnitudes: (-3, 0.2, 0.6) gives 0.6, and a vector with no positive
// part gives 0, which place() must not divide by.
float Enemy_Indicator::Vector3Maxamize(const engine::Vec3& v) {
    float m = 0;
    if (v.x > m) m = v.x;
    if (v.y > m) m = v.y;
    if (v.z > m) m = v.z;
    return m;
}

Enemy_Indicator::Placement Enemy_Indicator::place(engine::Vec3 p, const engine::Vec3& local,
                                                  const engine::Vec2& screen, float edge_buffer,
                                                  bool point_target) {
    Placement out;
    // Behind the camera is out of view too, wherever its mirrored point lands: the on-screen picture
    // there would claim the target is in sight.
    out.out_of_screen = p.x > 1 || p.y > 1 || p.x < 0 || p.y < 0 || p.z < 0;
    // A point behind the camera projects mirrored through the screen centre, so each coordinate is
    // flipped back. For example (0.7, 0.4, -5) becomes (0.3, 0.6, 0); dividing by 0.6 gives (0.5,
    // 1), the middle of the top edge.
    if (p.z < 0) {
        // Behind the camera: mirrored, then scaled so the larger coordinate reaches the edge.
        p = {1 - p.x, 1 - p.y, 0};
        const float m = Vector3Maxamize(p);
        // When neither flipped coordinate is positive there is nothing to scale by: (1.5, 1.2)
        // flips to (-0.5, -0.2), and the limits below then put the icon in the bottom-left corner.
        if (m > 0) p /= m;
    }
    // From viewport fractions to pixels. On a 1920 by 1080 screen (0.5, 1) is (960, 1080), and an
    // edge buffer of 50 brings y down to 1030.
    float x = p.x * screen.x, y = p.y * screen.y;
    // The limits hold for targets in view as well, so the icon of a visible target near the border
    // is also kept edge_buffer away from it.
    if (x < edge_buffer) {
        x = edge_buffer;
    } else if (x > screen.x - edge_buffer) {
        x = screen.x - edge_buffer;
    }
    if (y < edge_buffer) {
        y = edge_buffer;
    } else if (y > screen.y - edge_buffer) {
        y = screen.y - edge_buffer;
    }
    out.position = {x, y};
    if (out.out_of_screen && point_target) out.angle = std::atan2(local.x, local.y) * 57.29578f + 90;
    return out;
}

// The camera and canvas are looked up just this once. If the camera is missing or later goes away,
// the icon simply stops being updated.
void Enemy_Indicator::start() {
    mainCamera = engine::Camera::main(world());
    mainCanvas = engine::UiScene::of(world()).first_canvas();
    InstainateTargetIcon();
}

// Meant to run once per target: m_icon and m_iconImage hold a single icon, and that is the one
// later moved, hidden and destroyed. Without a canvas both stay empty, and the methods that use
// them do nothing.
void Enemy_Indicator::InstainateTargetIcon() {
    engine::Canvas* canvas = mainCanvas.get();
    if (!canvas) {
        engine::log::error(game_object().path() + ": Enemy_Indicator: no canvas in the scene for the icon");
        return;
    }
    engine::GameObject& icon = world().create_object(game_object().name() + ": OTI icon");
    icon.set_parent(&canvas->game_object(), true);
    icon.transform().set_local_scale(m_targetIconScale);
    engine::RectTransform& rect = icon.add_component<engine::RectTransform>();
    rect.size_delta = m_iconSize;
    engine::Image& image = icon.add_component<engine::Image>();
    image.sprite = m_targetIconOnScreen;
    image.color = m_iconColor;
    image.raycast_target = false;  // the icon never takes the player's touches
    m_icon = &rect;
    m_iconImage = &image;
}

void Enemy_Indicator::update() {
    // Writes a log line every frame while the flag is on.
    if (ShowDebugLines) DrawDebugLines();
    UpdateTargetIconPosition();
}

// The runtime has no development view to draw diagnostic lines in; the placement is logged instead.
void Enemy_Indicator::DrawDebugLines() {
    engine::Camera* camera = mainCamera.get();
    if (!camera) return;
    const engine::Vec3 local = camera->transform().inverse_transform_point(transform().position());
    engine::log::info(game_object().path() + ": Enemy_Indicator: target in camera space (" +
                      std::to_string(local.x) + ", " + std::to_string(local.y) + ", " +
                      std::to_string(local.z) + ")");
}

void Enemy_Indicator::UpdateTargetIconPosition() {
    engine::Camera* camera = mainCamera.get();
    engine::RectTransform* rect = m_icon.get();
    engine::Image* image = m_iconImage.get();
    if (!camera || !rect || !image) return;
    const engine::Vec3 where = transform().position();
    // The same world point is passed in two forms: the viewport point decides position and
    // visibility, the camera-space point the angle.
    const Placement placed =
        place(camera->world_to_viewport_point(where), camera->transform().inverse_transform_point(where),
              world().extension<engine::Screen>().size(), m_edgeBuffer, PointTarget);
    m_outOfScreen = placed.out_of_screen;
    rect->set_position(placed.position);
    rect->transform().set_local_euler_angles({0, 0, placed.angle});
    // Chosen again every frame, so the picture changes in the same frame the target enters or
    // leaves the view.
    image->sprite = m_outOfScreen ? m_targetIconOffScreen : m_targetIconOnScreen;
}

// Does nothing while no icon exists, so the enable and disable callbacks may come before start()
// has built one.
void Enemy_Indicator::show_icon(bool shown) {
    if (engine::RectTransform* rect = m_icon.get()) rect->game_object().set_active(shown);
}

// A target out of play (deactivated, destroyed) takes its icon away: an icon left behind would point
// the player at nothing.
void Enemy_Indicator::on_enable() { show_icon(true); }
void Enemy_Indicator::on_disable() { show_icon(false); }
// The icon is a child of the canvas, so it would outlive the target unless it is destroyed here.
void Enemy_Indicator::on_destroy() {
    if (engine::RectTransform* rect = m_icon.get()) world().destroy(rect->game_object());
}
