#pragma once
// A target's own mark on the HUD (for the vehicles, the helicopters and the
// supply drops; the soldiers use the off-screen indicator service): one
// picture while the target is in view, another held `m_edgeBuffer` pixels
// inside the screen edge and turned toward it while it is not. The icon is
// made at start under the first canvas, hidden while the target is inactive
// and removed with the target.
#include "engine/content/asset.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"
#include "engine/render/sprite.h"

namespace engine {
class Camera;
class Canvas;
class Image;
class RectTransform;
}  // namespace engine

class Enemy_Indicator : public engine::Component {
  public:
    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<engine::RectTransform> m_icon;
    engine::Ref<engine::Image> m_iconImage;
    engine::Ref<engine::Canvas> mainCanvas;
    engine::Vec3 m_cameraOffsetUp{0, 0, 0};
    engine::Vec3 m_cameraOffsetRight{0, 0, 0};
    engine::Vec3 m_cameraOffsetForward{0, 0, 0};
    engine::Asset<engine::Sprite> m_targetIconOnScreen;
    engine::Asset<engine::Sprite> m_targetIconOffScreen;
    float m_edgeBuffer = 0;
    engine::Vec3 m_targetIconScale{1, 1, 1};
    bool PointTarget = true;
    bool ShowDebugLines = false;
    bool m_outOfScreen = false;
    // The icon's tint and size in canvas units (the pictures are plain shapes).
    engine::Color m_iconColor{1, 1, 1, 1};
    engine::Vec2 m_iconSize{40, 40};

    struct Placement {
        engine::Vec2 position{0, 0};  // screen pixels from the bottom-left corner
        float angle = 0;              // degrees about the screen axis
        bool out_of_screen = false;
    };
    // Where the icon goes for a target at viewport point `viewport` and camera-space point `local`.
    static Placement place(engine::Vec3 viewport, const engine::Vec3& local, const engine::Vec2& screen,
                           float edge_buffer, bool point_target);
    // The largest of 0 and the vector's three coordinates.
    static float Vector3Maxamize(const engine::Vec3& v);

    void start() override;
    void update() override;
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

    void InstainateTargetIcon();
    void UpdateTargetIconPosition();
    void DrawDebugLines();

    static void reflect(engine::TypeBuilder<Enemy_Indicator>& t);

  private:
    void show_icon(bool shown);
};
