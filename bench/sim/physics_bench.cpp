// Physics queries through PhysicsWorld against the same queries straight on
// its Bullet world, and character moves, in a level-sized world: a 200 m
// ground with 500 static boxes.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <random>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace {

using engine::Vec3;

// The direction has unit length, so multiplying it by a distance gives an end point that far away.
struct Ray {
    Vec3 origin;
    Vec3 direction;
};

// The level each physics benchmark builds for itself. world has to be declared before physics,
// because members are initialised in that order and physics refers to an extension of world.
struct Level {
    engine::World world;
    engine::PhysicsWorld& physics = world.extension<engine::PhysicsWorld>();
    // With a fixed seed, every Level in one build has the same boxes, rays and points, so the
    // engine and Bullet versions answer the same questions.
    std::mt19937 rng{20240611};
    std::vector<Ray> rays;
    std::vector<Vec3> points;

    Level() {
        auto& ground = world.create_object("ground");
        // The ground is 1 thick and centred at -0.5, which puts its top at y = 0. The boxes below
        // are raised by half their height to stand on it.
        ground.transform().set_position(Vec3(0, -0.5f, 0));
        ground.add_component<engine::BoxCollider>().set_size(Vec3(200, 1, 200));
        std::uniform_real_distribution<float> across(-95, 95), size(0.5f, 4), yaw(0, 360);
        for (int i = 0; i < 500; ++i) {
            auto& box = world.create_object("box");
            const Vec3 s(size(rng), size(rng), size(rng));
            box.transform().set_position(Vec3(across(rng), s.y / 2, across(rng)));
            box.transform().set_euler_angles(Vec3(0, yaw(rng), 0));
            box.add_component<engine::BoxCollider>().set_size(s);
        }
        // Shots from head height in any direction, a little downward: most hit a box or the ground.
        std::uniform_real_distribution<float> height(0.5f, 3), turn(0, 6.2831853f), dip(-0.2f, 0.02f);
        // 1024 is a power of two, so the loops can wrap their index with & 1023: pass 1025 uses
        // entry 1. Change one number and the other must follow.
        for (int i = 0; i < 1024; ++i) {
            const float a = turn(rng);
            rays.push_back({Vec3(across(rng), height(rng), across(rng)),
                            glm::normalize(Vec3(std::cos(a), dip(rng), std::sin(a)))});
            points.push_back(Vec3(across(rng), height(rng), across(rng)));
        }
        // Runs one step once everything is in place, keeping its cost out of the timed loops.
        world.step(0.02f);
    }
};

void BM_RaycastEngine(benchmark::State& state) {
    Level level;
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        const Ray& r = level.rays[i++ & 1023];
        auto hit = level.physics.raycast(r.origin, r.direction, 100);
        hits += hit.has_value();
        benchmark::DoNotOptimize(hit);
    }
    // i is the number of rays cast. The lower bound of 1 avoids dividing by zero if the loop never
    // ran.
    state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(std::max<size_t>(i, 1));
}
BENCHMARK(BM_RaycastEngine);

void BM_RaycastBullet(benchmark::State& state) {
    Level level;
    btCollisionWorld& bullet = level.physics.bullet_world();
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        const Ray& r = level.rays[i++ & 1023];
        const btVector3 from(r.origin.x, r.origin.y, r.origin.z);
        // Bullet takes two end points instead of a direction and a length, so the end is worked
        // out here, 100 units along as in the engine's call.
        const Vec3 end = r.origin + r.direction * 100.0f;
        const btVector3 to(end.x, end.y, end.z);
        // A new callback for every ray, since it keeps the closest hit so far and would carry that
        // over to the next one.
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        bullet.rayTest(from, to, cb);
        hits += cb.hasHit();
        benchmark::DoNotOptimize(cb.m_collisionObject);
    }
    state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(std::max<size_t>(i, 1));
}
BENCHMARK(BM_RaycastBullet);

void BM_OverlapEngine(benchmark::State& state) {
    Level level;
    std::vector<engine::Collider*> found;
    size_t i = 0, total = 0;
    for (auto _ : state) {
        // found is declared outside the loop so that its storage can be used again from one query
        // to the next.
        total += level.physics.overlap_sphere(level.points[i++ & 1023], 5, found);
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["found"] = static_cast<double>(total) / static_cast<double>(std::max<size_t>(i, 1));
}
BENCHMARK(BM_OverlapEngine);

// The same question asked of Bullet directly: every object touching a sphere of radius 5, once each.
struct Touching : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* query = nullptr;
    std::vector<const btCollisionObject*>* out = nullptr;
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        // Bullet can also report points where the shapes are near but still apart; those have a
        // positive distance and do not count as touching.
        if (point.getDistance() > 0) return 0;
        // The query object may come as either side of the pair, so the other one has to be picked
        // out.
        const btCollisionObject* other =
            a->getCollisionObject() == query ? b->getCollisionObject() : a->getCollisionObject();
        // One object can yield several contact points. The search keeps it to a single entry, and
        // found is short enough for a linear one.
        if (std::find(out->begin(), out->end(), other) == out->end()) out->push_back(other);
        return 0;
    }
};

void BM_OverlapBullet(benchmark::State& state) {
    Level level;
    btCollisionWorld& bullet = level.physics.bullet_world();
    btSphereShape sphere(5);
    btCollisionObject query;
    // The object keeps only a pointer to the shape, so sphere is declared first and outlives it.
    // The object itself is never added to the world; contactTest takes it as it stands.
    query.setCollisionShape(&sphere);
    std::vector<const btCollisionObject*> found;
    size_t i = 0, total = 0;
    for (auto _ : state) {
        const Vec3& p = level.points[i++ & 1023];
        query.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
        // Empties the list but keeps its memory, so later passes seldom allocate.
        found.clear();
        Touching cb;
        cb.query = &query;
        cb.out = &found;
        bullet.contactTest(&query, cb);
        total += found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["found"] = static_cast<double>(total) / static_cast<double>(std::max<size_t>(i, 1));
}
BENCHMARK(BM_OverlapBullet);

// Characters walking about the level for one fixed step each, falling under gravity,
// turning round when they wander off or get stuck.
void BM_CharacterMove(benchmark::State& state) {
    Level level;
    const int count = static_cast<int>(state.range(0));
    std::uniform_real_distribution<float> across(-90, 90), turn(0, 6.2831853f);
    std::vector<engine::CharacterController*> characters;
    std::vector<Vec3> velocity;
    for (int i = 0; i < count; ++i) {
        auto& o = level.world.create_object("walker");
        // Walkers start within 90 of the centre, which leaves them 5 units before the turning line
        // at 95, and slightly above the ground.
        o.transform().set_position(Vec3(across(level.rng), 0.05f, across(level.rng)));
        auto& cc = o.add_component<engine::CharacterController>();
        cc.set_center(Vec3(0, 1, 0));
        characters.push_back(&cc);
        const float a = turn(level.rng);
        velocity.push_back(Vec3(4 * std::cos(a), -1, 4 * std::sin(a)));
    }
    // Applies the pending changes from the setup now, so that the first timed move does not pay
    // for them.
    level.physics.flush();
    const float dt = 0.02f;
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            engine::CharacterController& cc = *characters[i];
            Vec3& v = velocity[i];
            // On the ground a steady -1 keeps the character pressed against it. In the air the
            // speed grows by 20 * 0.02 = 0.4 a step: -1, -1.4, -1.8.
            v.y = cc.is_grounded() ? -1.0f : v.y - 20 * dt;
            cc.move(v * dt);
            const Vec3 p = cc.transform().position();
            // Characters try to walk at 4, so a horizontal speed below 1 means something is in the
            // way. Reversing takes them back along the same line, and one step back from just past
            // 95 is enough to bring them inside again.
            if (std::abs(p.x) > 95 || std::abs(p.z) > 95 ||
                glm::length(Vec3(cc.velocity().x, 0, cc.velocity().z)) < 1) {
                v.x = -v.x;
                v.z = -v.z;
            }
        }
    }
    // Moves per second, inverted, gives the time one character takes for one move, whatever the
    // count.
    state.counters["per_character"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * count,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CharacterMove)->Arg(20);

}  // namespace
