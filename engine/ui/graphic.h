#pragma once
// The base of everything drawn on a canvas: a colour, whether it takes
// touches (a raycast target blocks what is behind it even when fully
// transparent), and fades. A fade moves a multiplier of the colour, separate
// from `color`, over a duration on the scaled game clock or, when told to
// ignore the time scale, on the real one (so it also runs while paused).
#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "engine/core/registry.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class SpriteBatch;

class Graphic : public Component {
  public:
    Color color{1, 1, 1, 1};
    bool raycast_target = true;

    // Fades the alpha multiplier to `alpha` over `duration` seconds (at once when 0).
    void crossfade_alpha(float alpha, float duration, bool ignore_time_scale);
    // Fades the colour multiplier to `target` (its alpha too when `use_alpha`).
    void crossfade_color(const Color& target, float duration, bool ignore_time_scale, bool use_alpha = true);
    const Color& fade() const { return fade_; }
    bool fading() const { return fade_left_ > 0; }
    // Set by a button or slider for its pressed and disabled looks.
    void set_tint(const Color& tint) { tint_ = tint; }
    const Color& tint() const { return tint_; }
    // What is drawn: color x tint x fade.
    Color drawn_color() const;

    // Adds this element's triangles for its placement.
    virtual void populate(SpriteBatch& batch, const UiPlacement& placement) const = 0;

    // Advances the fade by one frame; called by the canvas system, also while hidden.
    void step_fade(float scaled_dt, float unscaled_dt);
    static void reflect(TypeBuilder<Graphic>& t);

  private:
    Color tint_{1, 1, 1, 1};
    Color fade_{1, 1, 1, 1};
    Color fade_from_{1, 1, 1, 1};
    Color fade_to_{1, 1, 1, 1};
    float fade_duration_ = 0;
    float fade_left_ = 0;
    bool fade_unscaled_ = false;
};

// The rectangle's corners on screen, counter-clockwise from the bottom-left.
void quad_corners(const UiPlacement& placement, const Vec2& min, const Vec2& max, Vec2 (&out)[4]);

}  // namespace engine
