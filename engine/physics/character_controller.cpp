#include "engine/physics/character_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics_internal.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkConvexCast.h>
#include <LinearMath/btAabbUtil2.h>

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
    // What this move can reach, found once: later sweeps only look through these.
    struct Near {
        btCollisionObject* object;
        btVector3 lo, hi;  // exact bounds
        bool dynamic;
    };
    std::vector<Near>* near = nullptr;
};

struct Hit {
    bool hit = false;
    float fraction = 1;
    Vec3 normal{0};
    Vec3 point{0};
    Vec3 center{0};  // where the capsule was when it touched
    const Collider* collider = nullptr;
};

// Solid colliders the character's layer touches, other than those of its own object and the
// objects it carries (a weapon, a hit box).
bool blocks(const Move& m, const Collider& c) {
    if (&c == &m.self || c.is_trigger() || !m.physics.may_collide(m.self, c)) return false;
    const GameObject& own = m.self.game_object();
    return &c.game_object() != &own && !c.game_object().is_child_of(own);
}

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const Move& m, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), move(m), direction((to - from).normalized()) {}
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

// Everything solid within `reach` of the capsule at `center`, with its exact bounds: a move
// asks the broad phase once and its sweeps test only these.
struct Gather : btBroadphaseAabbCallback {
    explicit Gather(Move& m) : move(m) {}
    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (object == &move.object) return true;
        const ObjectTag* tag = tag_of(object);
        if (!tag || !any_collider(*tag, [this](const Collider& c) { return blocks(move, c); })) return true;
        Move::Near n{object, {}, {}, tag->dynamic};
        object->getCollisionShape()->getAabb(object->getWorldTransform(), n.lo, n.hi);
        move.near->push_back(n);
        return true;
    }
    Move& move;
};

void gather(Move& m, const Vec3& center, float reach) {
    m.near->clear();
    btVector3 lo, hi;
    m.shape.getAabb(btTransform(btQuaternion::getIdentity(), to_bt(center)), lo, hi);
    const btVector3 margin(reach, reach, reach);
    Gather cb(m);
    m.world.getBroadphase()->aabbTest(lo - margin, hi + margin, cb);
}

// A straight sweep of the capsule. The ground lies a skin below the capsule in a sideways move,
// so testing exact bounds first saves sweeping against it; and a capsule that never turns can
// take Bullet's straight-line cast rather than the general one, which also follows rotation.
Hit sweep(const Move& m, const Vec3& from, const Vec3& to) {
    Hit h;
    const Vec3 delta = to - from;
    if (glm::length(delta) < 1e-6f) return h;
    const btTransform a(btQuaternion::getIdentity(), to_bt(from));
    const btTransform b(btQuaternion::getIdentity(), to_bt(to));
    SweepCallback cb(m, a.getOrigin(), b.getOrigin());
    btVector3 lo, hi, lo_to, hi_to;
    m.shape.getAabb(a, lo, hi);
    m.shape.getAabb(b, lo_to, hi_to);
    lo.setMin(lo_to);
    hi.setMax(hi_to);
    for (const Move::Near& n : *m.near) {
        if (cb.m_closestHitFraction == 0) break;
        if (!TestAabbAgainstAabb2(lo, hi, n.lo, n.hi)) continue;
        const btCollisionShape* shape = n.object->getCollisionShape();
        const btTransform& at = n.object->getWorldTransform();
        if (!shape->isConvex()) {
            btCollisionWorld::objectQuerySingle(&m.shape, a, b, n.object, shape, at, cb, 0);
            continue;
        }
        btConvexCast::CastResult cast;
        cast.m_fraction = cb.m_closestHitFraction;
        btVoronoiSimplexSolver simplex;
        btGjkConvexCast caster(&m.shape, static_cast<const btConvexShape*>(shape), &simplex);
        if (caster.calcTimeOfImpact(a, b, at, at, cast) && cast.m_normal.length2() > btScalar(1e-4) &&
            cast.m_fraction < cb.m_closestHitFraction) {
            cast.m_normal.normalize();
            btCollisionWorld::LocalConvexResult hit(n.object, nullptr, cast.m_normal, cast.m_hitPoint,
                                                    cast.m_fraction);
            cb.addSingleResult(hit, true);
        }
    }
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

// Pushes the capsule out of whatever it was put into (a teleport, a taller capsule, a moving
// wall). Dynamic bodies get out of the capsule's way, not the other way round.
Vec3 recover(const Move& m, Vec3 position) {
    for (int i = 0; i < 4; ++i) {
        const btTransform at(btQuaternion::getIdentity(), to_bt(position));
        m.object.setWorldTransform(at);
        btVector3 lo, hi;
        m.shape.getAabb(at, lo, hi);
        OverlapCallback cb(m);
        for (const Move::Near& n : *m.near) {
            if (!n.dynamic && TestAabbAgainstAabb2(lo, hi, n.lo, n.hi))
                m.world.contactPairTest(&m.object, n.object, cb);
        }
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
        static thread_local std::vector<Move::Near> near;
        m.near = &near;
        // Every sweep of this move stays within this reach of where it starts.
        const float reach = glm::length(motion) + m.step_offset + 4 * m.skin + 0.05f;
        gather(m, position, reach);
        const Vec3 placed = position;
        position = recover(m, position);
        if (glm::length(position - placed) > 0.05f) gather(m, position, reach);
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
        // Most moves meet no step: try without one, and climb only when something stops us sideways.
        const Vec3 from = position;
        position = attempt(from, false);
        if ((flags & kCollidedSides) && motion.y <= 0 && grounded_ && moving_sideways && m.step_offset > 0) {
            const uint32_t flat_flags = flags;
            const bool flat_grounded = grounded;
            flags = kCollidedNone;
            grounded = false;
            const Vec3 stepped = attempt(from, true);
            auto along = [&](const Vec3& p) { return glm::length(Vec3(p.x - from.x, 0, p.z - from.z)); };
            // Kept only if it found footing and got further: a wall's top edge gives none.
            if (grounded && along(stepped) > along(position) + 1e-4f) {
                position = stepped;
            } else {
                flags = flat_flags;
                grounded = flat_grounded;
            }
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
