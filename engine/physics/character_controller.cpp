#include "engine/physics/character_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics_internal.h"

namespace engine {

using namespace physics_detail;

namespace {

// What one move works with.
struct Move {
    PhysicsWorld& physics;
    btCollisionWorld& world;
    const CharacterController& self;
    btCollisionObject& object;
    btConvexShape& shape;
    LayerMask layers;  // the layers this one's layer touches
    float skin;
    float walkable;  // cosine of the slope limit
    float step_offset;
    float foot = 0;  // height of the bottom of the capsule when the move began
};

struct Hit {
    bool hit = false;
    float fraction = 1;
    Vec3 normal{0};
    Vec3 point{0};
    Vec3 center{0};  // where the capsule was when it touched
    const Collider* collider = nullptr;
};

// Solid colliders the character's layer touches, other than its own object's.
bool blocks(const Move& m, const Collider& c) {
    return &c != &m.self && !c.is_trigger() && &c.game_object() != &m.self.game_object() &&
           m.physics.may_collide(m.self, c);
}

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const Move& m, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), move(m), direction((to - from).normalized()) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ObjectTag* tag = tag_of(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return tag && any_collider(*tag, [this](const Collider& c) { return blocks(move, c); });
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normal_in_world) override {
        const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        const Collider* c = collider_at(result.m_hitCollisionObject, child);
        if (!c || !blocks(move, *c)) return m_closestHitFraction;
        const btVector3 normal =
            normal_in_world
                ? result.m_hitNormalLocal
                : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        // A surface touched while moving along it or away from it does not stop the move.
        if (normal.dot(direction) > -1e-4f) return m_closestHitFraction;
        collider = c;
        return ClosestConvexResultCallback::addSingleResult(result, normal_in_world);
    }
    const Move& move;
    btVector3 direction;
    const Collider* collider = nullptr;
};

// The deepest overlap with something that does not move by itself being pushed.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    explicit OverlapCallback(const Move& m) : move(m) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ObjectTag* tag = tag_of(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        // Dynamic bodies get out of the capsule's way, not the other way round.
        return tag && !tag->dynamic &&
               any_collider(*tag, [this](const Collider& c) { return blocks(move, c); });
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        const float separation = point.getDistance();
        if (separation >= -1e-4f || separation >= deepest) return 0;
        const bool self_first = w0->getCollisionObject() == &move.object;
        const Collider* other = self_first ? collider_at(w1, index1) : collider_at(w0, index0);
        if (!other || !blocks(move, *other)) return 0;
        deepest = separation;
        // Bullet's normal points from the second object toward the first.
        normal = to_vec(self_first ? point.m_normalWorldOnB : -point.m_normalWorldOnB);
        return 0;
    }
    const Move& move;
    float deepest = 0;
    Vec3 normal{0};
};

Hit sweep(const Move& m, const Vec3& from, const Vec3& to) {
    Hit h;
    const Vec3 delta = to - from;
    if (glm::length(delta) < 1e-6f) return h;
    const btTransform a(btQuaternion::getIdentity(), to_bt(from));
    const btTransform b(btQuaternion::getIdentity(), to_bt(to));
    SweepCallback cb(m, a.getOrigin(), b.getOrigin());
    m.world.convexSweepTest(&m.shape, a, b, cb);
    if (!cb.hasHit()) return h;
    h.hit = true;
    h.fraction = cb.m_closestHitFraction;
    const Vec3 normal = to_vec(cb.m_hitNormalWorld);
    h.normal = glm::length(normal) > 0 ? glm::normalize(normal) : -glm::normalize(delta);
    h.point = to_vec(cb.m_hitPointWorld);
    h.center = from + delta * h.fraction;
    h.collider = cb.collider;
    return h;
}

// Pushes the capsule out of whatever it was put into (a teleport, a taller capsule, a moving wall).
Vec3 recover(const Move& m, Vec3 position) {
    for (int i = 0; i < 4; ++i) {
        m.object.setWorldTransform(btTransform(btQuaternion::getIdentity(), to_bt(position)));
        OverlapCallback cb(m);
        m.world.contactTest(&m.object, cb);
        if (cb.deepest >= 0) break;
        position += cb.normal * (-cb.deepest + m.skin * 0.5f);
    }
    return position;
}

// Walkable ground, or the rim of a step: no higher than a step, and the same collider just
// past the rim at the rim's height is walkable. (On a steep slope the probe starts inside the
// slope and finds something else or nothing.)
bool is_ground(const Move& m, const Hit& h) {
    if (h.normal.y >= m.walkable - 1e-4f) return true;
    if (h.normal.y <= 0.05f || !h.collider) return false;
    // A rim higher than a step from where the move began is a wall's top edge, not a step.
    if (h.point.y - m.foot > m.step_offset + m.skin) return false;
    Vec3 outward = h.point - h.center;
    outward.y = 0;
    const float length = glm::length(outward);
    if (length < 1e-4f) return false;
    const Vec3 origin = h.point + outward / length * (m.skin + 0.02f) + kUp * 0.05f;
    const auto below = m.physics.raycast(origin, -kUp, 0.1f, m.layers);
    return below && below->collider == h.collider && below->normal.y >= m.walkable - 1e-4f;
}

// Moves by `motion`, sliding along what it hits. Sideways, slopes too steep to walk are treated
// as walls; going down, walkable ground stops the slide and steep slopes are slid down.
Vec3 slide(const Move& m, Vec3 position, const Vec3& motion, bool down, uint32_t& flags, bool& grounded) {
    Vec3 rest = motion;
    for (int i = 0; i < 4; ++i) {
        const float length = glm::length(rest);
        if (length < 1e-5f) break;
        const Hit h = sweep(m, position, position + rest);
        if (!h.hit) {
            position += rest;
            break;
        }
        const Vec3 direction = rest / length;
        const float travel = std::max(0.0f, h.fraction * length - m.skin);
        position += direction * travel;
        const Vec3 left = direction * (length - travel);
        Vec3 plane = h.normal;
        if (down) {
            if (is_ground(m, h)) {
                flags |= kCollidedBelow;
                grounded = true;
                break;
            }
            flags |= kCollidedSides;
        } else if (plane.y < m.walkable - 1e-4f) {
            flags |= plane.y < -0.5f ? kCollidedAbove : kCollidedSides;
            plane.y = 0;
            const float flat = glm::length(plane);
            if (flat < 1e-4f) break;
            plane /= flat;
        }
        rest = left - plane * glm::dot(left, plane);
        if (down && rest.y > 0) rest.y = 0;
    }
    return position;
}

}  // namespace

uint32_t CharacterController::move(const Vec3& motion) {
    if (!physics_) {
        grounded_ = false;
        flags_ = kCollidedNone;
        velocity_ = Vec3(0);
        return flags_;
    }
    if (!std::isfinite(motion.x) || !std::isfinite(motion.y) || !std::isfinite(motion.z)) {
        log::error(describe() + ": move by a motion that is not a number; not moved");
        return flags_;
    }
    physics_->flush();
    Transform& t = transform();
    const Vec3 offset = t.rotation() * (center() * t.lossy_scale());
    const Vec3 start = t.position() + offset;
    const float dt = time().delta_time;
    Vec3 position = start;
    uint32_t flags = kCollidedNone;
    bool grounded = false;

    if (object_ && shape_) {
        Move m{*physics_,
               physics_->bt_->world,
               *this,
               *object_,
               *static_cast<btConvexShape*>(shape_.get()),
               LayerMask{physics_->layer_collides_[game_object().layer()]},
               std::max(skin_width_, 1e-3f),
               std::cos(glm::radians(std::clamp(slope_limit_, 0.0f, 90.0f))),
               std::max(step_offset_, 0.0f)};
        position = recover(m, position);
        const auto& capsule = static_cast<const btCapsuleShape&>(*shape_);
        m.foot = position.y - capsule.getHalfHeight() - capsule.getRadius();

        const Vec3 sideways(motion.x, 0, motion.z);
        const bool moving_sideways = glm::length(sideways) > 1e-6f;
        auto attempt = [&](Vec3 at, bool use_step) {
            // Up: a jump, or the step offset so that low steps pass under the capsule.
            float stepped = 0;
            if (motion.y > 0) {
                const Hit h = sweep(m, at, at + kUp * motion.y);
                at.y += h.hit ? std::max(0.0f, h.fraction * motion.y - m.skin) : motion.y;
                if (h.hit) flags |= kCollidedAbove;
            } else if (use_step) {
                const Hit h = sweep(m, at, at + kUp * m.step_offset);
                stepped = h.hit ? std::max(0.0f, h.fraction * m.step_offset - m.skin) : m.step_offset;
                at.y += stepped;
            }
            // Sideways, sliding along walls.
            if (moving_sideways) at = slide(m, at, sideways, false, flags, grounded);
            // Down: the step taken back and the fall, probing a little further for the ground.
            const float drop = stepped + std::max(-motion.y, 0.0f);
            const float probe = 2 * m.skin;
            const Hit h = sweep(m, at, at - kUp * (drop + probe));
            if (h.hit) {
                const float reach = h.fraction * (drop + probe);
                const float travel = std::clamp(reach - m.skin, 0.0f, drop);
                at.y -= travel;
                if (is_ground(m, h)) {
                    grounded = true;
                    flags |= kCollidedBelow;
                } else if (reach < drop) {
                    at = slide(m, at, -kUp * (drop - travel), true, flags, grounded);
                }
            } else {
                at.y -= drop;
            }
            return at;
        };
        const bool use_step = motion.y <= 0 && grounded_ && moving_sideways && m.step_offset > 0;
        const Vec3 from = position;
        position = attempt(from, use_step);
        if (use_step && !grounded) {
            // The step found no footing (a wall's top edge, a ledge): the move as if there were no step.
            flags = kCollidedNone;
            position = attempt(from, false);
        }
    } else {
        position += motion;
    }

    t.set_position(position - offset);
    if (object_) {
        object_->setWorldTransform(btTransform(btQuaternion::getIdentity(), to_bt(position)));
        if (object_->getBroadphaseHandle()) physics_->bt_->world.updateSingleAabb(object_.get());
        pushed_position_ = position;
        pushed_rotation_ = Quat(1, 0, 0, 0);
    }
    velocity_ = dt > 0 ? (position - start) / dt : Vec3(0);
    grounded_ = grounded;
    flags_ = flags;
    return flags;
}

void CharacterController::set_height(float height) {
    if (height_ == height) return;
    height_ = height;
    shape_changed();
}

void CharacterController::set_radius(float radius) {
    if (radius_ == radius) return;
    radius_ = radius;
    shape_changed();
}

void CharacterController::on_disable() {
    grounded_ = false;
    flags_ = kCollidedNone;
    velocity_ = Vec3(0);
    Collider::on_disable();
}

std::unique_ptr<btCollisionShape> CharacterController::make_shape(const Vec3& scale, bool) const {
    if (!(std::isfinite(radius_) && radius_ > 0) || !(std::isfinite(height_) && height_ >= 0)) {
        log::error(describe() + ": fields 'radius' and 'height' must be numbers above 0 (radius " +
                   std::to_string(radius_) + ", height " + std::to_string(height_) +
                   "); the capsule has no shape");
        return nullptr;
    }
    const float radius = radius_ * std::max(std::abs(scale.x), std::abs(scale.z));
    const float cylinder = std::max(0.0f, height_ * std::abs(scale.y) - 2 * radius);
    return std::make_unique<btCapsuleShape>(radius, cylinder);
}

void CharacterController::reflect(TypeBuilder<CharacterController>& t) {
    t.base<Collider>()
        .field("height", &CharacterController::height_)
        .field("radius", &CharacterController::radius_)
        .field("step_offset", &CharacterController::step_offset_)
        .field("slope_limit", &CharacterController::slope_limit_)
        .field("skin_width", &CharacterController::skin_width_);
}

}  // namespace engine
