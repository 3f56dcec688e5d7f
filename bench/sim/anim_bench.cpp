// Animation: 100 soldiers, each with a controller of three states whose clips
// move five parts and fire events, stepped one frame at a time.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/core/world.h"

namespace {

// Counts the events that reach it.
class Listener : public engine::Component {
  public:
    // Shared by all listeners, so it totals the whole crowd; the benchmark must reset it before
    // timing.
    static inline int64_t received = 0;
    void Footstep() { ++received; }
    void Shoot(int32_t) { ++received; }
    static void reflect(engine::TypeBuilder<Listener>& t) {
        t.method("Footstep", &Listener::Footstep).method("Shoot", &Listener::Shoot);
    }
};

// Paths are relative to the soldier and must match the hierarchy built in BM_AnimatorUpdate for
// the tracks to find their parts.
const char* kParts[] = {"Body", "Body/Head", "Body/ArmL", "Body/ArmR", "Body/ArmR/Gun"};

// Each part gets the same two tracks: position climbs from 0 to swing, while rotation peaks
// halfway and returns. For Walk, clip(0.6, 0.3), the peak is 9 at 0.3 s, and the events fall at
// 0.15 s and 0.45 s.
nlohmann::json clip(float length, float swing) {
    nlohmann::json tracks = nlohmann::json::array();
    for (const char* part : kParts) {
        tracks.push_back(
            {{"path", part},
             {"position",
              {{{"time", 0}, {"value", {0, 0, 0}}}, {{"time", length}, {"value", {0, swing, 0}}}}},
             {"rotation",
              {{{"time", 0}, {"value", {0, 0, 0}}},
               {{"time", length / 2}, {"value", {swing * 30, 0, 0}}},
               {{"time", length}, {"value", {0, 0, 0}}}}}});
    }
    // The method names must match those Listener registers, and the argument goes with Shoot's
    // int32_t parameter. One full pass holds two events.
    return {{"length", length},
            {"loop", true},
            {"tracks", tracks},
            {"events",
             {{{"time", length * 0.25f}, {"method", "Footstep"}},
              {{"time", length * 0.75f}, {"method", "Shoot"}, {"argument", 1}}}}};
}

// The benchmark sets neither Run nor Speed, so the parameters' starting values decide which
// transitions are taken. While Run is false, Walk never leads to Run, but a soldier started in Run
// can leave for Idle.
std::shared_ptr<const engine::AnimatorController> soldier_controller() {
    nlohmann::json j = {
        {"parameters", {{{"name", "Run"}, {"type", "bool"}}, {{"name", "Speed"}, {"type", "float"}}}},
        {"states",
         {{{"name", "Idle"}, {"clip", clip(1.0f, 0.1f)}},
          {{"name", "Walk"}, {"clip", clip(0.6f, 0.3f)}},
          {{"name", "Run"}, {"clip", clip(0.4f, 0.5f)}}}},
        {"transitions",
         {{{"from", "Idle"},
           {"to", "Walk"},
           {"duration", 0.2},
           {"conditions", {{{"parameter", "Speed"}, {"greater", 0.1}}}}},
          {{"from", "Walk"},
           {"to", "Run"},
           {"duration", 0.2},
           {"conditions", {{{"parameter", "Run"}, {"is", true}}}}},
          {{"from", "Run"},
           {"to", "Idle"},
           {"exit_time", 0.9},
           {"duration", 0.1},
           {"conditions", {{{"parameter", "Run"}, {"is", false}}}}}}}};
    return std::make_shared<const engine::AnimatorController>(engine::parse_controller(j, "bench", nullptr));
}

void BM_AnimatorUpdate(benchmark::State& state) {
    engine::World world;
    const auto controller = soldier_controller();
    std::vector<engine::Animator*> animators;
    for (int64_t i = 0; i < state.range(0); ++i) {
        engine::GameObject& soldier = world.create_object("Soldier");
        engine::GameObject& body = world.create_object("Body", &soldier);
        world.create_object("Head", &body);
        world.create_object("ArmL", &body);
        engine::GameObject& arm = world.create_object("ArmR", &body);
        world.create_object("Gun", &arm);
        // Sits on the same object as the animator, whose clip events name its methods.
        soldier.add_component<Listener>();
        auto& a = soldier.add_component<engine::Animator>();
        // All soldiers share the one const controller, so it is parsed once and not per soldier.
        a.controller = {"bench", controller};
        // Spread over the states and the clips' passes, as a crowd would be.
        a.play(i % 3 == 0 ? "Idle" : i % 3 == 1 ? "Walk" : "Run", static_cast<float>(i % 7) / 7);
        animators.push_back(&a);
    }
    // An untimed first step keeps start-up work out of the measurement; the reset after it drops
    // any events that step fired.
    world.step(1.0f / 60);
    Listener::received = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        world.step(1.0f / 60);
        ++frames;
    }
    state.counters["events_per_frame"] =
        static_cast<double>(Listener::received) / static_cast<double>(frames);
    // The inverted rate is time divided by iterations times soldiers: a 50 µs frame with 100
    // soldiers gives 500 ns each. It covers the whole world step, event delivery included.
    state.counters["per_controller_ns"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AnimatorUpdate)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
