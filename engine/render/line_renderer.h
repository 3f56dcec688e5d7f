#pragma once
// A strip of camera-facing segments through a list of points: bullet
// tracers, laser sights. Width and colour run from the first point to the last.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "engine/core/registry.h"
#include "engine/render/material.h"

namespace engine {

class LineRenderer : public Component {
  public:
    std::vector<Vec3> positions;
    bool use_world_space = true;  // false: the points are in the object's own space
    float start_width = 0.05f;
    float end_width = 0.05f;
    Color start_color{1, 1, 1, 1};
    Color end_color{1, 1, 1, 1};
    BlendMode blend = BlendMode::Alpha;

    int32_t position_count() const { return static_cast<int32_t>(positions.size()); }
    // Grows the list when `index` is past its end.
    void set_position(int32_t index, const Vec3& position);
    // The points in world space.
    std::vector<Vec3> world_positions() const;

    void on_enable() override;
    void on_disable() override;
    static void reflect(TypeBuilder<LineRenderer>& t);
};

}  // namespace engine
