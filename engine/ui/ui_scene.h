#pragma once
// The user interface of a world: its enabled canvases, the controls whose
// tint follows their state, and the fades in progress. It lays the canvases
// out each time it is asked (cheap at HUD sizes, and always current, even
// between two touches of one frame) and draws them as the renderer's overlay.
#include <vector>

#include "engine/core/handle.h"
#include "engine/render/render_scene.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class World;
class Canvas;
class Graphic;
class Selectable;

class UiScene : public OverlayPass {
  public:
    explicit UiScene(World& world);
    ~UiScene() override;
    static UiScene& of(World& world);

    struct Element {
        Graphic* graphic;
        UiPlacement placement;
    };
    // Every graphic that is drawn, bottom first: canvases by sort order, then scene order within each.
    std::vector<Element> elements() const;
    // Canvases in drawing order.
    std::vector<Canvas*> canvases() const;
    // The scene's first enabled canvas in scene order, as a walk of the scene would find it, or
    // nullptr. A canvas that outlives scenes (the ad service's cover, drawn over every screen) is
    // nobody's HUD: it is taken only when the scene has none of its own.
    Canvas* first_canvas() const;

    void add(Canvas* c) { canvases_.push_back(c); }
    void remove(Canvas* c) { std::erase(canvases_, c); }
    void add(Selectable* s) { selectables_.push_back(s); }
    void remove(Selectable* s) { std::erase(selectables_, s); }
    void track_fade(Graphic* g);
    size_t active_fades() const { return fades_.size(); }

    int overlay_order() const override { return 100; }
    void draw_overlay(SpriteBatch& batch, int width, int height) override;

  private:
    void step_fades();
    World* world_;
    std::vector<Canvas*> canvases_;
    std::vector<Selectable*> selectables_;
    std::vector<Ref<Graphic>> fades_;
    std::vector<Ref<Graphic>> broken_;
    int hook_ = 0;
};

}  // namespace engine
