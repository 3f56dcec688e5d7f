// The game scene's renderer cost, view by view: level 2 (index 1) with its wave
// released and every soldier alerted, the player placed at every level's start
// point and at the compound's centre, turned to eight headings, at each
// graphics quality (the argument: 0 low, 1 medium, 2 high). Each iteration
// renders all those views through Mesa's software rasteriser; the counters give
// the busiest view's draw calls (the shadow pass's among them) and triangles,
// where it was, and the textures' memory (for comparison over time, not a
// device's speed).
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/game_scene/level_fixture.h"
#include "engine/core/game_object.h"
#include "engine/render/gl_context.h"
#include "engine/render/renderer.h"
#include "game/mission/game_controller.h"
#include "game/player/playercontroller.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kHeadings = 8;

struct View {
    engine::Vec3 at;
    float yaw;
};

std::vector<View> views() {
    std::vector<engine::Vec3> places = {{0, 0, 0}};
    for (const Level_Info& level : Game_Controller::Instance->Levels_Info) {
        places.push_back(level.Player_StartPosition->transform().position());
    }
    std::vector<View> out;
    for (const engine::Vec3& p : places) {
        for (int h = 0; h < kHeadings; ++h) out.push_back({p, 360.0f * h / kHeadings});
    }
    return out;
}

void BM_GameSceneViews(benchmark::State& state) {
    engine::GlContext context(engine::GlContext::Options{kWidth, kHeight});
    engine::Renderer renderer(static_cast<engine::RenderQuality>(state.range(0)));
    bench::LevelFixture level(1);
    engine::GameObject& player = playercontroller::Instance->game_object();
    const std::vector<View> all = views();

    // The frame as a player would see it from each view, without running the game
    // between them: only the camera moves.
    auto place = [&](const View& v) {
        player.transform().set_position(v.at);
        player.transform().set_rotation(engine::Quat(glm::radians(engine::Vec3(0, v.yaw, 0))));
    };
    place(all.front());
    renderer.render(level.world, kWidth, kHeight);  // uploads and static batches outside the timing
    glFinish();

    engine::FrameStats busiest;
    size_t busiest_view = 0;
    std::vector<double> draws;
    double seconds = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        draws.clear();
        for (size_t i = 0; i < all.size(); ++i) {
            place(all[i]);
            renderer.render(level.world, kWidth, kHeight);
            glFinish();  // the rasteriser works in threads of its own: wait for the frame
            const engine::FrameStats& s = renderer.stats();
            draws.push_back(s.draw_calls);
            if (s.draw_calls > busiest.draw_calls) {
                busiest = s;
                busiest_view = i;
            }
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
    std::sort(draws.begin(), draws.end());
    state.counters["views"] = static_cast<double>(all.size());
    // Over every iteration, not only the last one.
    state.counters["ms_per_view"] = seconds * 1000 / (static_cast<double>(all.size()) * state.iterations());
    state.counters["max_draw_calls"] = busiest.draw_calls;
    state.counters["median_draw_calls"] = draws[draws.size() / 2];
    state.counters["busiest_shadow_draw_calls"] = busiest.shadow_draw_calls;
    state.counters["busiest_triangles"] = busiest.triangles;
    state.counters["texture_mb"] = static_cast<double>(renderer.texture_bytes()) / (1024.0 * 1024.0);
    state.counters["busiest_renderers"] = busiest.renderers_drawn;
    state.counters["busiest_static_chunks"] = busiest.static_chunks_drawn;
    const View& v = all[busiest_view];
    state.SetLabel("busiest at (" + std::to_string(static_cast<int>(v.at.x)) + ", " +
                   std::to_string(static_cast<int>(v.at.z)) + ") heading " + std::to_string(static_cast<int>(v.yaw)));
}
BENCHMARK(BM_GameSceneViews)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
