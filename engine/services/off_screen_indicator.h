#pragma once
// Marks targets on the HUD so the player can find them: a mark on the target
// while it is in view, and an arrow held inside the screen edge and turned
// toward it while it is out of view. One instance per scene, reached from
// anywhere through `Instance`; targets are added with a style, an index into
// `styles` set in content (style 0 is what enemy soldiers use).
//
// The marks are child objects of this component's object (an Image with a
// RectTransform each), drawn by the canvas the object belongs to; an object
// outside any canvas gets a canvas of its own. Placement runs in late_update,
// after animation, so marks follow the transforms of the frame.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/asset.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"
#include "engine/render/sprite.h"
#include "engine/services/indicator_placement.h"

namespace engine {

class Camera;
class GameObject;
class Image;
class Transform;

struct IndicatorStyle {
    Asset<Sprite> on_screen;   // the mark while the target is in view; none: a plain dot
    Asset<Sprite> off_screen;  // the arrow at the edge, drawn pointing right; none: a plain dot
    Color color{1, 0.25f, 0.2f, 1};
    Vec2 size{36, 36};           // canvas units
    bool show_on_screen = true;  // false: only the edge arrow, nothing while in view
    float lift = 0;        // in view: the mark this far above its target, in screen heights
    float keep_clear = 0;  // in view: the mark kept this far from the screen's centre, in screen heights

    static void reflect(RecordBuilder<IndicatorStyle>& r) {
        r.field("on_screen", &IndicatorStyle::on_screen)
            .field("off_screen", &IndicatorStyle::off_screen)
            .field("color", &IndicatorStyle::color)
            .field("size", &IndicatorStyle::size)
            .field("show_on_screen", &IndicatorStyle::show_on_screen)
            .field("lift", &IndicatorStyle::lift)
            .field("keep_clear", &IndicatorStyle::keep_clear);
    }
};

class OffScreenIndicator : public Component {
  public:
    // The scene's indicator: set by the first one to awake, empty once it is destroyed.
    static inline Ref<OffScreenIndicator> Instance;

    std::vector<IndicatorStyle> styles;
    float edge_buffer = 40;  // screen pixels kept between a mark and the screen edge

    // Starts marking `target` in `style`. A target already marked only logs a
    // warning; a style outside `styles` is logged and uses the default look.
    bool add_indicator(Transform& target, int32_t style);
    // Stops marking `target`; false when it was not marked.
    bool remove_indicator(Transform& target);
    bool has_indicator(const Transform& target) const;
    size_t indicator_count() const { return marks_.size(); }

    // What a target's mark shows now (for tests and diagnostics); nullptr when it is not marked.
    struct MarkView {
        GameObject* icon = nullptr;
        bool visible = false;
        IndicatorPlacement placement;
    };
    MarkView view(const Transform& target) const;

    void awake() override;
    void late_update() override;
    void on_destroy() override;

    static void reflect(TypeBuilder<OffScreenIndicator>& t);

  private:
    struct Mark {
        Ref<GameObject> target;
        Ref<GameObject> icon;
        Ref<Image> image;
        int32_t style = 0;
        IndicatorPlacement placement;
    };
    const IndicatorStyle& style_of(int32_t style) const;
    const Mark* find(const Transform& target) const;
    void place(Mark& mark, Camera* camera);
    // The mark of a target that is gone or was never valid.
    void drop(Mark& mark);

    std::vector<Mark> marks_;
};

// Registers the service components under their content names ("OffScreenIndicator").
void register_service_components();

}  // namespace engine
