// The frame in which one blast goes off among 20 soldiers and 30 loose bodies:
// the shipped blast template (sound, particles, flash, scorch) is created
// with the frame that follows, which runs its sphere overlap, the soldiers' damage, the
// pushes and the effects' first update. Each iteration is that one frame; the
// scene is put back between iterations outside the timing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "app/registration.h"
#include "engine/content/content.h"
#include "engine/core/template.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/prefs/prefs.h"
#include "game/enemies/enemy_controller.h"
#include "game/mission/game_controller.h"

namespace {

struct Yard {
    engine::Prefs prefs{engine::Prefs::kInMemory};
    engine::World world;
    engine::Asset<engine::Template> blast;
    std::vector<Enemy_Controller*> soldiers;
    struct Loose {
        engine::RigidBody* body;
        engine::Vec3 at;
    };
    std::vector<Loose> bodies;

    Yard() {
        engine::Content& content = engine::Content::of(world);
        content.set_root(SHIPPED_CONTENT);
        app::register_everything(content.assets());
        world.set_prefs(&prefs);
        Game_Controller::Instance.reset();
        engine::GameObject& floor = world.create_object("Floor");
        floor.transform().set_position({0, -0.5f, 0});
        floor.add_component<engine::BoxCollider>().set_size({80, 1, 80});
        engine::GameObject& holder = world.create_object("Game_Controller");
        holder.set_active(false);
        auto& mission = holder.add_component<Game_Controller>();
        mission.Levels_Info.resize(10);
        mission.Total_No_ofEnemies = 1000;
        Game_Controller::Instance = &mission;
        // The player, outside the blast: the soldiers look for it by name.
        world.create_object("PlayerController").transform().set_position({0, 0, 30});
        for (int i = 0; i < 20; ++i) {
            const float a = 6.2832f * static_cast<float>(i) / 20;
            const float r = 1.5f + static_cast<float>(i % 3);
            engine::GameObject& s = world.create_object("Enemy");
            s.set_active(false);
            s.set_tag("Enemy");
            s.set_layer(9);
            s.transform().set_position({std::cos(a) * r, 0, std::sin(a) * r});
            s.add_component<engine::BoxCollider>().set_center({0, 1, 0});
            for (int c = 0; c < 5; ++c) world.create_object("Part", &s);
            auto& c = s.add_component<Enemy_Controller>();
            c.Enemy_Type.resize(4);
            c.StopMovement_Chk = true;
            s.set_active(true);
            soldiers.push_back(&c);
        }
        for (int i = 0; i < 30; ++i) {
            const float a = 6.2832f * static_cast<float>(i) / 30 + 0.1f;
            const float r = 1 + static_cast<float>(i % 4);
            engine::GameObject& o = world.create_object("Crate");
            const engine::Vec3 at{std::cos(a) * r, 0.3f, std::sin(a) * r};
            o.transform().set_position(at);
            o.add_component<engine::BoxCollider>().set_size({0.5f, 0.5f, 0.5f});
            bodies.push_back({&o.add_component<engine::RigidBody>(), at});
        }
        blast = content.load_template("templates/blast.json");
        for (int i = 0; i < 30; ++i) world.step(1.0f / 60);
        reset();
    }
    ~Yard() { Game_Controller::Instance.reset(); }

    void reset() {
        // Enough to outlive every iteration, small enough that a loss of 80 is exact in a float.
        for (Enemy_Controller* s : soldiers) s->E_Health = 1e6f;
        for (Loose& l : bodies) {
            l.body->transform().set_position(l.at);
            l.body->set_velocity({0, 0, 0});
            l.body->set_angular_velocity({0, 0, 0});
        }
        world.step(1.0f / 60);
    }
};

void BM_BlastFrame(benchmark::State& state) {
    Yard yard;
    float health_lost = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const float before = yard.soldiers[0]->E_Health;
        state.ResumeTiming();
        engine::GameObject& blast =
            yard.world.instantiate(yard.blast->root(), {0, 0.2f, 0}, engine::Quat(1, 0, 0, 0));
        yard.world.step(1.0f / 60);
        state.PauseTiming();
        health_lost = before - yard.soldiers[0]->E_Health;
        yard.world.destroy(blast);
        yard.reset();
        state.ResumeTiming();
    }
    state.counters["soldier_loss"] = health_lost;
}
BENCHMARK(BM_BlastFrame)->Iterations(300)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
