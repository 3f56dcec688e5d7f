#pragma once
// The menu's scenery (the view over the compound) comes after the menu's first
// frame: the panels show and answer at once over a plain curtain while the
// scenery's file is read on the loading thread (from the second frame on) and
// its objects are made; then
// the view's camera is switched on and the curtain fades away. On a software
// rasteriser the compound costs more than the whole first frame, and nothing a
// player taps needs it.
#include <string>

#include "engine/content/scene_manager.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace engine {
class Camera;
class Image;
}  // namespace engine

class Menu_Scenery : public engine::Component {
  public:
    std::string Scene;                 // the scenery's scene file, added to the menu's scene
    engine::Ref<engine::Camera> View;  // off in the menu's file; on once the scenery is in
    engine::Ref<engine::Image> Curtain;
    float Fade = 0.6f;  // seconds the curtain takes to go, on the real clock

    enum class Stage { Loading, Shown, Fading, Done };
    Stage stage() const { return stage_; }
    const engine::SceneLoad& load() const { return load_; }

    void start() override;
    void update() override;
    static void reflect(engine::TypeBuilder<Menu_Scenery>& t);

  private:
    engine::SceneLoad load_;
    Stage stage_ = Stage::Loading;
};
