#pragma once
// An upright capsule moved by its owner rather than by forces: each move
// sweeps it through the world, sliding along what it touches, climbing steps
// up to the step offset and standing on slopes up to the slope limit. It
// blocks rigid bodies, occupies trigger volumes, and is a Collider, so ray
// casts and overlaps find it.
#include <cstdint>

#include "engine/physics/collider.h"
#include "engine/physics/collision.h"

namespace engine {

class CharacterController : public Collider {
  public:
    // Moves by `motion` (world units, this frame's displacement) and returns what it touched.
    uint32_t move(const Vec3& motion);
    // Whether the last move ended standing on something walkable.
    bool is_grounded() const { return grounded_; }
    uint32_t collision_flags() const { return flags_; }
    // The displacement of the last move divided by the frame time it was made in.
    const Vec3& velocity() const { return velocity_; }

    // End to end, caps included.
    float height() const { return height_; }
    void set_height(float height);
    float radius() const { return radius_; }
    void set_radius(float radius);
    float step_offset() const { return step_offset_; }
    void set_step_offset(float offset) { step_offset_ = offset; }
    // Steepest walkable slope, in degrees.
    float slope_limit() const { return slope_limit_; }
    void set_slope_limit(float degrees) { slope_limit_ = degrees; }
    // Gap kept between the capsule and what it touches.
    float skin_width() const { return skin_width_; }
    void set_skin_width(float width) { skin_width_ = width; }

    void on_disable() override;

    static void reflect(TypeBuilder<CharacterController>& t);

  protected:
    ShapeParams shape_params() const override { return {radius_, height_}; }
    std::unique_ptr<btCollisionShape> make_shape(const Vec3& scale, bool convex) const override;
    bool joins_bodies() const override { return false; }
    bool upright() const override { return true; }

  private:
    float height_ = 2;
    float radius_ = 0.5f;
    float step_offset_ = 0.3f;
    float slope_limit_ = 45;
    float skin_width_ = 0.01f;

    bool grounded_ = false;
    uint32_t flags_ = kCollidedNone;
    Vec3 velocity_{0};
};

}  // namespace engine
