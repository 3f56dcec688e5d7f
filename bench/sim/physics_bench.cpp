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

// Level normalises each direction, so the reach of a cast is set by the caller and not by the
// ray's own length.
struct Ray {
    Vec3 origin;
    Vec3 direction;
};

// Each benchmark builds its own Level from the same fixed seed, so the engine and Bullet variants
// query the same boxes with the same rays and points in the same order, and their counters can be
// compared.
struct Level {
    engine::World world;
    // Initialised from world, so it must stay declared after it.
    engine::PhysicsWorld& physics = world.extension<engine::PhysicsWorld>();
    std::mt19937 rng{20240611};
    std::vector<Ray> rays;
    std::vector<Vec3> points;

    Level() {
        auto& ground = world.create_object("ground");
        // Centred half a metre down with a height of 1, which puts the top face at y = 0, the
        // level the boxes stand on.
        ground.transform().set_position(Vec3(0, -0.5f, 0));
        ground.add_component<engine::BoxCollider>().set_size(Vec3(200, 1, 200));
        std::uniform_real_distribution<float> across(-95, 95), size(0.5f, 4), yaw(0, 360);
        for (int i = 0; i < 500; ++i) {
            auto& box = world.create_object("box");
            const Vec3 s(size(rng), size(rng), size(rng));
            // Raising the centre by half the height rests the box on the ground: one 3 m high is
            // centred at 1.5 and spans 0 to 3.
            box.transform().set_position(Vec3(across(rng), s.y / 2, across(rng)));
            box.transform().set_euler_angles(Vec3(0, yaw(rng), 0));
            box.add_component<engine::BoxCollider>().set_size(s);
        }
        // Shots from head height in any direction, a little downward: most hit a box or the ground.
        std::uniform_real_distribution<float> height(0.5f, 3), turn(0, 6.2831853f), dip(-0.2f, 0.02f);
        // The count is a power of two because the benchmarks wrap their index with & 1023;
        // changing it means changing that mask too.
        for (int i = 0; i < 1024; ++i) {
            const float a = turn(rng);
            // The horizontal part has length 1 before normalising, so dip is the slope: from 2 m
            // up, a dip of -0.1 meets the ground after about 20 m if no box is in the way.
            rays.push_back({Vec3(across(rng), height(rng), across(rng)),
                            glm::normalize(Vec3(std::cos(a), dip(rng), std::sin(a)))});
            points.push_back(Vec3(across(rng), height(rng), across(rng)));
        }
        // The first frame runs here, before any benchmark starts its timed loop.
        world.step(0.02f);
    }
};

void BM_RaycastEngine(benchmark::State& state) {
    Level level;
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        // The index wraps while i keeps counting: iteration 1024 takes ray 0 again, and i ends as
        // the number of rays cast.
        const Ray& r = level.rays[i++ & 1023];
        auto hit = level.physics.raycast(r.origin, r.direction, 100);
        hits += hit.has_value();
        benchmark::DoNotOptimize(hit);
    }
    // The share of rays that hit, to be held against the Bullet variant's figure; max keeps the
    // division valid when no iteration ran.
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
        // Bullet takes two end points instead of a direction and a distance; with a unit direction
        // this end lies 100 m away, the same reach as in the engine variant.
        const Vec3 end = r.origin + r.direction * 100.0f;
        const btVector3 to(end.x, end.y, end.z);
        // Made anew for each ray, because the callback remembers the closest hit so far and would
        // reject farther hits of the next ray.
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
    // Declared outside the loop so its storage can be reused from one query to the next.
    std::vector<engine::Collider*> found;
    size_t i = 0, total = 0;
    for (auto _ : state) {
        total += level.physics.overlap_sphere(level.points[i++ & 1023], 5, found);
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["found"] = static_cast<double>(total) / static_cast<double>(std::max<size_t>(i, 1));
}
BENCHMARK(BM_OverlapEngine);

// The same question asked of Bullet directly: every object touching a sphere of radius 5, once each.
struct Touching : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* query = nullptr;
    // Borrowed from the caller, and must be set before contactTest runs, since each accepted
    // contact writes through it.
    std::vector<const btCollisionObject*>* out = nullptr;
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        // Bullet can report a point while the shapes are still slightly apart; a positive distance
        // is a gap, not a touch.
        if (point.getDistance() > 0) return 0;
        // The query may come as either side of the pair, so the other side is picked by comparing
        // pointers.
        const btCollisionObject* other =
            a->getCollisionObject() == query ? b->getCollisionObject() : a->getCollisionObject();
        // One pair can yield several contact points; the search keeps a box with four of them to a
        // single entry.
        if (std::find(out->begin(), out->end(), other) == out->end()) out->push_back(other);
        return 0;
    }
};

void BM_OverlapBullet(benchmark::State& state) {
    Level level;
    btCollisionWorld& bullet = level.physics.bullet_world();
    btSphereShape sphere(5);
    // Never added to the world: contactTest takes it as an argument, so it does not appear among
    // the objects found.
    btCollisionObject query;
    query.setCollisionShape(&sphere);
    std::vector<const btCollisionObject*> found;
    size_t i = 0, total = 0;
    for (auto _ : state) {
        const Vec3& p = level.points[i++ & 1023];
        query.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
        // Emptied for each query because Touching only appends; otherwise total would count
        // earlier results again.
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
        o.transform().set_position(Vec3(across(level.rng), 0.05f, across(level.rng)));
        auto& cc = o.add_component<engine::CharacterController>();
        cc.set_center(Vec3(0, 1, 0));
        characters.push_back(&cc);
        const float a = turn(level.rng);
        // A walking speed of 4 m/s in a random heading, with a slight downward part from the
        // start.
        velocity.push_back(Vec3(4 * std::cos(a), -1, 4 * std::sin(a)));
    }
    // The walkers were added after Level's own step, so this runs before the timed loop.
    level.physics.flush();
    const float dt = 0.02f;
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            engine::CharacterController& cc = *characters[i];
            Vec3& v = velocity[i];
            // On the ground a steady -1 keeps pressing the walker down; in the air each step adds
            // 20 * 0.02 = 0.4 m/s, giving -1, -1.4, -1.8.
            v.y = cc.is_grounded() ? -1.0f : v.y - 20 * dt;
            // move is given a displacement, not a velocity: 4 m/s over 0.02 s is 0.08 m.
            cc.move(v * dt);
            const Vec3 p = cc.transform().position();
            // Stuck means less than 1 m/s of horizontal speed out of the 4 asked for. Both
            // horizontal parts are flipped, so the walker goes back the way it came.
            if (std::abs(p.x) > 95 || std::abs(p.z) > 95 ||
                glm::length(Vec3(cc.velocity().x, 0, cc.velocity().z)) < 1) {
                v.x = -v.x;
                v.z = -v.z;
            }
        }
    }
    // The inverted rate is time per single move: 100 iterations of 20 walkers in 1 ms show as 0.5
    // microseconds.
    state.counters["per_character"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * count,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CharacterMove)->Arg(20);

// Keeping the static colliders in step with their objects while nothing moves: one physics step
// of a map laid out as the game scene's is, walls and props several levels down (the map, its
// blocks, their buildings, their parts; parents turned and scaled), reported per collider. Beside
// it, Bullet alone on a copy of the same static world set up as ours is: stepping only (Arg 0), and
// stepping after a hand-written sync that compares each object's stored pose with the one last
// given to Bullet (Arg 1), the least any wrapper must do.
constexpr float kStaticStep = 1.0f / 60.0f;

// Holds 501 box colliders: the ground, and 10 blocks of 5 buildings with 10 parts each. The fixed
// seed gives both static benchmarks the same layout.
struct NestedMap {
    engine::World world;
    engine::PhysicsWorld& physics = world.extension<engine::PhysicsWorld>();

    NestedMap() {
        std::mt19937 rng{20240611};
        std::uniform_real_distribution<float> offset(-4, 4), size(0.5f, 3), yaw(0, 360);
        auto& map = world.create_object("map");
        // Scales everything below it, so the 200 m ground spans 300 m in the world.
        map.transform().set_local_scale(Vec3(1.5f));
        auto& ground = world.create_object("ground", &map);
        ground.add_component<engine::BoxCollider>().set_size(Vec3(200, 1, 200));
        for (int b = 0; b < 10; ++b) {
            auto& block = world.create_object("block", &map);
            // The ground is 1 high about the map's origin, so a local y of 0.5 sets the block on
            // its top face. Blocks run from x = -50 to 40 before scaling.
            block.transform().set_local_position(Vec3(-50 + 10.0f * static_cast<float>(b), 0.5f, 0));
            block.transform().set_local_euler_angles(Vec3(0, yaw(rng), 0));
            for (int h = 0; h < 5; ++h) {
                auto& building = world.create_object("building", &block);
                building.transform().set_local_position(Vec3(0, 0, -40 + 16.0f * static_cast<float>(h)));
                building.transform().set_local_euler_angles(Vec3(0, yaw(rng), 0));
                for (int k = 0; k < 10; ++k) {
                    auto& part = world.create_object("part", &building);
                    const Vec3 s(size(rng), size(rng), size(rng));
                    part.transform().set_local_position(Vec3(offset(rng), s.y / 2, offset(rng)));
                    part.transform().set_local_euler_angles(Vec3(0, yaw(rng), 0));
                    part.add_component<engine::BoxCollider>().set_size(s);
                }
            }
        }
        world.step(0.02f);
    }
};

// Reports time per collider per step, so results stay comparable if the number of colliders
// changes.
void per_collider(benchmark::State& state, size_t colliders) {
    state.counters["per_collider"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(colliders),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_StaticSyncEngine(benchmark::State& state) {
    NestedMap map;
    // Counted from the Bullet world itself, so the figure follows the map's contents.
    const size_t colliders = static_cast<size_t>(map.physics.bullet_world().getNumCollisionObjects());
    for (auto _ : state) map.physics.step(kStaticStep);
    per_collider(state, colliders);
}
BENCHMARK(BM_StaticSyncEngine);

void BM_StaticSyncBullet(benchmark::State& state) {
    // Must outlive the copied world below, whose objects borrow this map's collision shapes.
    NestedMap map;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld bullet(&dispatcher, &broadphase, &solver, &configuration);
    // By default Bullet recomputes the bounds of every object in each step; switched off, it does
    // so only for active ones.
    bullet.setForceUpdateAllAabbs(false);
    struct Pose {
        btTransform source;  // where the game would keep the object
        btTransform given;   // what Bullet was last told
    };
    // Sized once and never grown, because the Bullet world keeps pointers to these elements.
    std::vector<btCollisionObject> objects(static_cast<size_t>(map.physics.bullet_world().getNumCollisionObjects()));
    std::vector<Pose> poses(objects.size());
    const auto& originals = map.physics.bullet_world().getCollisionObjectArray();
    for (size_t i = 0; i < objects.size(); ++i) {
        const btCollisionObject& from = *originals[static_cast<int>(i)];
        objects[i].setCollisionShape(const_cast<btCollisionShape*>(from.getCollisionShape()));
        objects[i].setWorldTransform(from.getWorldTransform());
        // Asleep, the objects are passed over by the per-step bounds update.
        objects[i].forceActivationState(ISLAND_SLEEPING);
        // Both poses start equal and nothing changes source later, so the sync loop measures the
        // comparison alone.
        poses[i] = {from.getWorldTransform(), from.getWorldTransform()};
        bullet.addCollisionObject(&objects[i]);
    }
    const bool sync = state.range(0) != 0;
    for (auto _ : state) {
        if (sync) {
            for (size_t i = 0; i < objects.size(); ++i) {
                Pose& p = poses[i];
                if (p.source == p.given) continue;
                p.given = p.source;
                objects[i].setWorldTransform(p.source);
                bullet.updateSingleAabb(&objects[i]);
            }
            // Lets the poses escape, so the compiler cannot assume they are unchanged and drop the
            // comparisons.
            benchmark::DoNotOptimize(poses.data());
        }
        // With zero substeps Bullet advances once by exactly the time given, instead of gathering
        // it into fixed steps.
        bullet.stepSimulation(kStaticStep, 0);
    }
    // objects is destroyed before bullet, as locals go in reverse order; removing them first keeps
    // the world's destructor from reaching dead objects.
    for (auto& o : objects) bullet.removeCollisionObject(&o);
    per_collider(state, objects.size());
}
BENCHMARK(BM_StaticSyncBullet)->Arg(0)->Arg(1);

}  // namespace
