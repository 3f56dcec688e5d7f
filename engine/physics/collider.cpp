/*
 * Turns collider fields into Bullet shapes and keeps the collider's entry in the physics world in
 * step with its component's life. Setters build nothing themselves: they store the value, flag the
 * shape as stale and mark the collider with PhysicsWorld, if it is registered there. Each
 * make_shape checks its sizes, applies the object's world scale and returns null when a value
 * can't be used. Getters that depend on simulation state flush the world first, so they see
 * pending changes.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics_internal.h"

namespace engine {

using physics_detail::to_vec;

namespace {

// Unlike ==, a NaN matches itself here, while 0.0 and -0.0 count as different.
bool same_bits(float a, float b) {
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}
bool same_bits(const Vec3& a, const Vec3& b) {
    return same_bits(a.x, b.x) && same_bits(a.y, b.y) && same_bits(a.z, b.z);
}

// A size that content got wrong is reported and the collider goes without a shape.
bool check_size(const std::string& where, const char* field, float value) {
    // Zero passes; NaN, infinities and negative values do not.
    if (std::isfinite(value) && value >= 0) return true;
    log::error(where + ": field '" + field + "' must be a number of at least 0, not " +
               std::to_string(value) + "; the collider has no shape");
    return false;
}

float max_abs(float a, float b) {
    return std::max(std::abs(a), std::abs(b));
}

}  // namespace

bool Collider::Built::same_as(const Built& other) const {
    return same_bits(scale, other.scale) && same_fields_as(other);
}

bool Collider::Built::same_fields_as(const Built& other) const {
    // Shapes fill only the first few of the eight slots; the rest are zero on both sides and
    // compare equal.
    for (size_t i = 0; i < shape.size(); ++i) {
        if (!same_bits(shape[i], other.shape[i])) return false;
    }
    return same_bits(center, other.center) && trigger == other.trigger && same_bits(friction, other.friction) &&
           same_bits(bounciness, other.bounciness);
}

// wanted() needs some scale, so the built one is passed; same_fields_as ignores it.
bool Collider::fields_unchanged() const { return built_.same_fields_as(wanted(built_.scale)); }

bool Collider::scale_unchanged(const Vec3& scale) const { return same_bits(built_.scale, scale); }

// Defined here, where the Bullet types are complete, because the unique_ptr members can't be
// destroyed through forward declarations.
Collider::Collider() = default;

Collider::~Collider() {
    if (physics_) physics_->remove(*this);
}

void Collider::on_enable() {
    world().extension<PhysicsWorld>().add(*this);
}

void Collider::on_disable() {
    if (physics_) physics_->remove(*this);
}

void Collider::on_destroy() {
    if (physics_) physics_->remove(*this);
    // Disabling doesn't clear this list here; destruction does.
    ignored_.clear();
}

void Collider::set_trigger(bool trigger) {
    if (is_trigger_ == trigger) return;
    is_trigger_ = trigger;
    shape_changed();
}

void Collider::set_center(const Vec3& center) {
    if (center_ == center) return;
    center_ = center;
    shape_changed();
}

void Collider::set_friction(float friction) {
    if (friction_ == friction) return;
    friction_ = friction;
    shape_changed();
}

void Collider::set_bounciness(float bounciness) {
    if (bounciness_ == bounciness) return;
    bounciness_ = bounciness;
    shape_changed();
}

void Collider::shape_changed() {
    // Set even while unregistered, so a change made before enabling isn't lost.
    rebuild_shape_ = true;
    if (physics_) physics_->mark(*this);
}

RigidBody* Collider::attached_rigidbody() const {
    if (physics_) physics_->flush();
    return owner_body_;
}

std::string Collider::describe() const {
    return game_object().path() + " (" + type().name + ")";
}

// Tries three places for the shape: its own collision object, a body using it directly, then a
// body's compound. With none of these, the result is a point at the object's position, center
// offset not included.
Bounds Collider::bounds() const {
    if (physics_) physics_->flush();
    btVector3 lo(0, 0, 0), hi(0, 0, 0);
    if (object_ && shape_) {
        shape_->getAabb(object_->getWorldTransform(), lo, hi);
    } else if (body_ && body_->body_ && shape_ && body_->body_->getCollisionShape() == shape_.get()) {
        shape_->getAabb(body_->body_->getWorldTransform(), lo, hi);
    } else if (body_ && body_->body_ && shape_) {
        const btCompoundShape& compound = *body_->compound_;
        // A child's transform is relative to the body, so the matching child is found by pointer
        // and its transform is multiplied onto the body's.
        for (int i = 0; i < compound.getNumChildShapes(); ++i) {
            if (compound.getChildShape(i) != shape_.get()) continue;
            shape_->getAabb(body_->body_->getWorldTransform() * compound.getChildTransform(i), lo, hi);
            break;
        }
    } else {
        Vec3 p = transform().position();
        return {p, p};
    }
    return {to_vec(lo), to_vec(hi)};
}

void Collider::reflect(TypeBuilder<Collider>& t) {
    // Fields are bound as member pointers, so writes through them bypass the setters and
    // shape_changed().
    t.field("center", &Collider::center_)
        .field("is_trigger", &Collider::is_trigger_)
        .field("friction", &Collider::friction_)
        .field("bounciness", &Collider::bounciness_);
}

// ---------------------------------------------------------------- box

void BoxCollider::set_size(const Vec3& size) {
    if (size_ == size) return;
    size_ = size;
    shape_changed();
}

// A box is already convex, so the flag is ignored, as it is for spheres and capsules.
std::unique_ptr<btCollisionShape> BoxCollider::make_shape(const Vec3& scale, bool) const {
    for (int i = 0; i < 3; ++i) {
        if (!check_size(describe(), "size", size_[i])) return nullptr;
    }
    // A mirrored scale must not give negative extents: size (1, 2, 1) at scale (2, -1, 1) gives
    // halves (1, 1, 0.5).
    Vec3 half = glm::abs(size_ * scale) * 0.5f;
    return std::make_unique<btBoxShape>(physics_detail::to_bt(half));
}

void BoxCollider::reflect(TypeBuilder<BoxCollider>& t) {
    t.base<Collider>().field("size", &BoxCollider::size_);
}

// ---------------------------------------------------------------- sphere

void SphereCollider::set_radius(float radius) {
    if (radius_ == radius) return;
    radius_ = radius;
    shape_changed();
}

std::unique_ptr<btCollisionShape> SphereCollider::make_shape(const Vec3& scale, bool) const {
    if (!check_size(describe(), "radius", radius_)) return nullptr;
    // A sphere can't stretch, so the largest axis wins: radius 0.5 at scale (1, -3, 2) becomes
    // 1.5.
    float s = std::max(max_abs(scale.x, scale.y), std::abs(scale.z));
    return std::make_unique<btSphereShape>(radius_ * s);
}

void SphereCollider::reflect(TypeBuilder<SphereCollider>& t) {
    t.base<Collider>().field("radius", &SphereCollider::radius_);
}

// ---------------------------------------------------------------- capsule

std::vector<std::pair<std::string, int64_t>> enum_members(CapsuleAxis) {
    // The numbers must match CapsuleAxis, as make_shape uses them to index the scale.
    return {{"X", 0}, {"Y", 1}, {"Z", 2}};
}

void CapsuleCollider::set_radius(float radius) {
    if (radius_ == radius) return;
    radius_ = radius;
    shape_changed();
}

void CapsuleCollider::set_height(float height) {
    if (height_ == height) return;
    height_ = height;
    shape_changed();
}

void CapsuleCollider::set_direction(CapsuleAxis axis) {
    if (direction_ == axis) return;
    direction_ = axis;
    shape_changed();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::make_shape(const Vec3& scale, bool) const {
    if (!check_size(describe(), "radius", radius_) || !check_size(describe(), "height", height_)) {
        return nullptr;
    }
    const int axis = static_cast<int>(direction_);
    // Must come before the scale is indexed, since a directly written field can hold any number.
    if (axis < 0 || axis > 2) {
        log::error(describe() + ": field 'direction' must be X, Y or Z; the collider has no shape");
        return nullptr;
    }
    const float along = std::abs(scale[axis]);
    // The modulo picks the two other axes: for Y (1) they are Z (2) and X (0).
    const float across = max_abs(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    const float radius = radius_ * across;
    // Bullet wants the length between the cap centres, not end to end. Height 2 and radius 0.5
    // along Y at scale (1, 2, 3) give radius 1.5 and 4 - 3 = 1; a negative result is clamped to 0,
    // leaving a sphere.
    const float cylinder = std::max(0.0f, height_ * along - 2 * radius);
    switch (direction_) {
        case CapsuleAxis::X:
            return std::make_unique<btCapsuleShapeX>(radius, cylinder);
        case CapsuleAxis::Z:
            return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
        case CapsuleAxis::Y:
            break;
    }
    // Bullet's plain capsule lies along Y.
    return std::make_unique<btCapsuleShape>(radius, cylinder);
}

void CapsuleCollider::reflect(TypeBuilder<CapsuleCollider>& t) {
    t.base<Collider>()
        .field("radius", &CapsuleCollider::radius_)
        .field("height", &CapsuleCollider::height_)
        .field("direction", &CapsuleCollider::direction_);
}

}  // namespace engine
