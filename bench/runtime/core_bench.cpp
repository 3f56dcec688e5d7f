// The runtime's per-frame overheads: dispatch, routines, delayed calls, messages.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/world.h"

namespace {

class Ticker : public engine::Component {
public:
    int ticks = 0;
    void update() override { ++ticks; }
    void Tick() { ++ticks; }
    void Damage(float amount) { ticks += static_cast<int>(amount); }
    engine::Routine loop() {
        for (;;) {
            ++ticks;
            co_await engine::next_frame();
        }
    }
    static void reflect(engine::TypeBuilder<Ticker>& t) { t.method("Tick", &Ticker::Tick).method("Damage", &Ticker::Damage); }
};

// One frame of N components' update through World::step (everything else in the frame is empty).
void BM_UpdateDispatch(benchmark::State& state) {
    engine::World world;
    world.set_fixed_delta_time(0);  // no fixed steps: measure the update pass
    for (int i = 0; i < state.range(0); ++i) world.create_object("t").add_component<Ticker>();
    world.step(1.0f / 60);
    for (auto _ : state) world.step(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UpdateDispatch)->Arg(10000);

// The same components, built the same way, called through a plain loop of virtual calls.
void BM_VirtualLoop(benchmark::State& state) {
    engine::World world;
    std::vector<engine::Component*> components;
    for (int i = 0; i < state.range(0); ++i) components.push_back(&world.create_object("t").add_component<Ticker>());
    for (auto _ : state) {
        for (engine::Component* c : components) c->update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_VirtualLoop)->Arg(10000);

// N routines, each resumed once per frame.
void BM_RoutineResume(benchmark::State& state) {
    engine::World world;
    world.set_fixed_delta_time(0);
    for (int i = 0; i < state.range(0); ++i) {
        Ticker& t = world.create_object("t").add_component<Ticker>();
        t.set_enabled(false);  // only the routine runs, no update
        t.start_routine(t.loop());
    }
    world.step(1.0f / 60);
    for (auto _ : state) world.step(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RoutineResume)->Arg(10000);

// Scheduling N delayed calls by name and firing them all in the next frame.
void BM_DelayedCalls(benchmark::State& state) {
    engine::World world;
    world.set_fixed_delta_time(0);
    Ticker& t = world.create_object("t").add_component<Ticker>();
    t.set_enabled(false);
    for (auto _ : state) {
        for (int i = 0; i < state.range(0); ++i) t.invoke("Tick", 0.01f * static_cast<float>(i % 7));
        world.step(0.1f);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DelayedCalls)->Arg(10000);

// One message sent upward from the leaf of a chain N deep, three components per level.
void BM_MessageUpward(benchmark::State& state) {
    engine::World world;
    engine::GameObject* parent = nullptr;
    for (int depth = 0; depth < state.range(0); ++depth) {
        engine::GameObject& o = world.create_object("level", parent);
        for (int c = 0; c < 3; ++c) o.add_component<Ticker>();
        parent = &o;
    }
    for (auto _ : state) {
        parent->send_message_upwards("Damage", 1.0f, engine::SendOptions::DontRequireReceiver);
    }
}
BENCHMARK(BM_MessageUpward)->Arg(5);

}  // namespace
