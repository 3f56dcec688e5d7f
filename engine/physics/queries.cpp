// Ray casts and sphere overlaps: Bullet's own queries with our layer masks and
// trigger rule, reporting colliders rather than Bullet objects.
#include <cmath>

#include "engine/physics/physics_internal.h"

namespace engine {

using namespace physics_detail;

namespace {

// Rays longer than this are cut short: Bullet needs an end point.
constexpr float kLongestRay = 1e5f;

// The rule runs twice per query. The proxy overload lets an object through when at least one of
// its colliders passes, so an object that mixes layers or triggers may get in, and the callbacks
// then test the collider actually hit.
struct Filter {
    LayerMask mask;
    QueryTriggers triggers;
    bool accepts(const Collider& c) const {
        return mask.contains(c.game_object().layer()) &&
               (triggers == QueryTriggers::Collide || !c.is_trigger());
    }
    bool accepts(const btBroadphaseProxy* proxy) const {
        const ObjectTag* tag = tag_of(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return tag && any_collider(*tag, [this](const Collider& c) { return accepts(c); });
    }
};

struct RayCallback : btCollisionWorld::RayResultCallback {
    explicit RayCallback(Filter f) : filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.accepts(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normal_in_world) override {
        // For a compound shape Bullet passes the child's index in m_triangleIndex; -1 stands for a
        // hit without shape info.
        const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = collider_at(result.m_collisionObject, child);
        // Returning the fraction unchanged keeps a rejected collider from shortening the ray. With
        // the closest hit at 0.5, a rejected one at 0.3 leaves 0.5, so a hit at 0.4 can still win.
        if (!c || !filter.accepts(*c)) return m_closestHitFraction;
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        collider = c;
        normal = normal_in_world
                     ? result.m_hitNormalLocal
                     : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        return result.m_hitFraction;
    }
    Filter filter;
    Collider* collider = nullptr;
    btVector3 normal{0, 0, 0};
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    OverlapCallback(Filter f, const btCollisionObject& query, uint64_t stamp, std::vector<Collider*>& out)
        : filter(f), query(query), stamp(stamp), out(out) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.accepts(proxy); }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // A positive distance is a gap between the shapes, not an overlap; exactly 0 still counts
        // as touching.
        if (point.getDistance() > 0) return 0;
        const bool first_is_query = w0->getCollisionObject() == &query;
        Collider* c = first_is_query ? collider_at(w1, index1) : collider_at(w0, index0);
        // One collider can yield several contact points; the stamp left on it by the first keeps
        // it from being listed again.
        if (!c || !filter.accepts(*c) || Access::stamp(*c) == stamp) return 0;
        Access::stamp(*c) = stamp;
        out.push_back(c);
        return 0;
    }
    Filter filter;
    const btCollisionObject& query;
    uint64_t stamp;
    std::vector<Collider*>& out;
};

}  // namespace

std::optional<RaycastHit> PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float max_distance,
                                                LayerMask mask, QueryTriggers triggers) {
    flush();
    const float length = glm::length(direction);
    // The negated comparisons turn away NaN as well as a zero direction or a distance of 0 or
    // less.
    if (!(length > 1e-12f) || !(max_distance > 0) || !std::isfinite(length)) return std::nullopt;
    const Vec3 unit = direction / length;
    const float reach = std::min(max_distance, kLongestRay);
    const btVector3 from = to_bt(origin);
    const btVector3 to = to_bt(origin + unit * reach);
    RayCallback cb(Filter{mask, triggers});
    bt_->world.rayTest(from, to, cb);
    if (!cb.collider) return std::nullopt;
    RaycastHit hit;
    // The fraction runs along the shortened ray, so it scales by reach, not max_distance: with the
    // default infinite distance, reach is 100000 and a fraction of 0.001 means 100 units.
    hit.distance = cb.m_closestHitFraction * reach;
    hit.point = origin + unit * hit.distance;
    const Vec3 normal = to_vec(cb.normal);
    hit.normal = glm::length(normal) > 0 ? glm::normalize(normal) : -unit;
    hit.collider = cb.collider;
    hit.game_object = &cb.collider->game_object();
    hit.rigidbody = cb.collider->attached_rigidbody();
    return hit;
}

size_t PhysicsWorld::overlap_sphere(const Vec3& center, float radius, std::vector<Collider*>& out,
                                    LayerMask mask, QueryTriggers triggers) {
    // Cleared before the radius check, so a refused radius leaves an empty list and not the
    // previous results.
    out.clear();
    flush();
    if (!(radius >= 0) || !std::isfinite(radius)) return 0;
    // The sphere and its object live in bt_ and are reused, so size and position must both be set
    // before each test.
    bt_->query_sphere.setUnscaledRadius(radius);
    bt_->query_object.setWorldTransform(btTransform(btQuaternion::getIdentity(), to_bt(center)));
    // A fresh stamp outdates the marks of earlier queries without a pass to reset them: a mark of
    // 7 means nothing to query 8.
    OverlapCallback cb(Filter{mask, triggers}, bt_->query_object, ++query_stamp_, out);
    bt_->world.contactTest(&bt_->query_object, cb);
    return out.size();
}

std::vector<Collider*> PhysicsWorld::overlap_sphere(const Vec3& center, float radius, LayerMask mask,
                                                    QueryTriggers triggers) {
    std::vector<Collider*> found;
    overlap_sphere(center, radius, found, mask, triggers);
    return found;
}

}  // namespace engine
