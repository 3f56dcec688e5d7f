#pragma once
// The frame-rate and draw-call overlay of a windowed run (F3), kept across scene loads.
#include "engine/core/handle.h"

namespace engine {
class World;
class GameObject;
class Text;
struct FrameStats;
}  // namespace engine

namespace app {

class Diagnostics {
public:
    explicit Diagnostics(engine::World& world);
    void toggle();
    // Once a frame: `frame_seconds` of real time and what the renderer drew last frame.
    void update(float frame_seconds, const engine::FrameStats& stats);

private:
    engine::World& world_;
    engine::Ref<engine::GameObject> root_;
    engine::Ref<engine::Text> text_;
    float smoothed_ = 1.0f / 60.0f;
};

}  // namespace app
