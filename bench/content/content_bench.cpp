// Reading and building generated content: a scene of N objects with three
// components each (50 groups of same-named units, so references use the [k]
// form), and a 20-object template.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/content/content.h"
#include "engine/content/scene_builder.h"
#include "engine/content/scene_reader.h"
#include "engine/core/world.h"
#include "heap_counter.h"
#include "sample_components.h"

namespace {

constexpr int kGroups = 50;

std::filesystem::path bench_folder() {
    static const std::filesystem::path folder = [] {
        auto dir = std::filesystem::temp_directory_path() / ("bench_content_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "scenes");
        std::filesystem::create_directories(dir / "templates");
        return dir;
    }();
    return folder;
}

struct Cleanup {
    ~Cleanup() { std::filesystem::remove_all(bench_folder()); }
} cleanup;

// One unit: a gun, a soldier holding references to its gun and to its group's
// first unit, and a spy watching the previous group.
nlohmann::json unit(int group, int index, const std::string& name) {
    nlohmann::json gun = {{"type", "Gun"},
                          {"fields", {{"Damage", 40 + index % 30}, {"Range", 80.5}, {"mask", {"Enemy", 0}}}}};
    nlohmann::json soldier = {{"type", "Soldier"},
                              {"fields",
                               {{"E_Health", 100.0 - index % 7},
                                {"Type", index % 2 ? "Rocket" : "Sniper"},
                                {"Weapon", "Group_" + std::to_string(group) + "/" + name},
                                {"Target", "Group_" + std::to_string(group)}}}};
    nlohmann::json spy = {
        {"type", "Spy"}, {"fields", {{"Watch", "Group_" + std::to_string((group + kGroups - 1) % kGroups)}}}};
    return {
        {"name", "Unit"},
        {"layer", index % 3 ? "Default" : "Enemy"},
        {"transform", {{"position", {index * 1.5, 0, group * 2.0}}, {"rotation", {0, index * 10 % 360, 0}}}},
        {"components", {gun, soldier, spy}}};
}

// `objects` objects in kGroups groups: each group a root unit with same-named children.
std::string scene_file(int objects) {
    nlohmann::json roots = nlohmann::json::array();
    const int per_group = objects / kGroups;
    for (int g = 0; g < kGroups; ++g) {
        nlohmann::json root = unit(g, 0, "");
        root["name"] = "Group_" + std::to_string(g);
        // The group's own weapon reference points at itself.
        root["components"][1]["fields"]["Weapon"] = "Group_" + std::to_string(g);
        nlohmann::json children = nlohmann::json::array();
        for (int i = 1; i < per_group; ++i) {
            children.push_back(unit(g, i, i == 1 ? "Unit" : "Unit[" + std::to_string(i - 1) + "]"));
        }
        root["children"] = std::move(children);
        roots.push_back(std::move(root));
    }
    const std::string path = "scenes/generated_" + std::to_string(objects) + ".json";
    std::ofstream(bench_folder() / path) << nlohmann::json{{"objects", roots}}.dump(1);
    return path;
}

// A 20-object template: a root with 19 parts whose soldiers reference parts of the template.
std::string template_file() {
    nlohmann::json parts = nlohmann::json::array();
    for (int i = 0; i < 19; ++i) {
        nlohmann::json part = unit(0, i, "");
        part["name"] = "Part_" + std::to_string(i);
        part["components"][1]["fields"]["Weapon"] = "Squad/Part_" + std::to_string(i);
        part["components"][1]["fields"]["Target"] = "Squad";
        part["components"][2]["fields"]["Watch"] = "Squad/Part_" + std::to_string((i + 1) % 19);
        parts.push_back(std::move(part));
    }
    nlohmann::json root = {{"name", "Squad"}, {"tag", "Enemy"}, {"children", parts}};
    std::ofstream(bench_folder() / "templates/squad.json") << nlohmann::json{{"root", root}}.dump(1);
    return "templates/squad.json";
}

struct Setup {
    Setup() {
        sample::register_types();
        content = &engine::Content::of(world);
        std::ofstream(bench_folder() / "layers.json") << R"({"layers": {"Default": 0, "Enemy": 9}})";
        content->set_root(bench_folder());
    }
    engine::World world;
    engine::Content* content = nullptr;
};

// Reading, checking, making every object and running its awake: the whole of a load but the frame
// spread. The peak of the heap comes from one more load off the clock, the only one counted.
void BM_LoadScene(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    const std::string path = scene_file(objects);
    Setup setup;
    for (auto _ : state) {
        auto roots = setup.content->add_scene(path);
        benchmark::DoNotOptimize(roots.data());
        state.PauseTiming();
        setup.world.unload_scene();
        state.ResumeTiming();
    }
    bench::start_counting_heap();
    const size_t before = bench::reset_heap_peak();
    setup.content->add_scene(path);
    const size_t peak = bench::heap_peak() - before;
    bench::stop_counting_heap();
    setup.world.unload_scene();
    state.counters["objects"] = objects;
    state.counters["peak_heap_MB"] = double(peak) / (1024.0 * 1024.0);
    state.counters["file_KB"] = double(std::filesystem::file_size(bench_folder() / path)) / 1024.0;
}
BENCHMARK(BM_LoadScene)->Arg(5000)->Unit(benchmark::kMillisecond);

// A scene of nothing but roots: switching it in must not cost more per root as roots add up.
std::string flat_scene_file(int objects) {
    nlohmann::json roots = nlohmann::json::array();
    for (int i = 0; i < objects; ++i) roots.push_back(unit(i % kGroups, i, "Unit"));
    for (auto& root : roots) {
        root["name"] = "Group_0";  // the references of unit() then point at real objects
        root["components"][1]["fields"]["Weapon"] = "Group_0";
        root["components"][1]["fields"]["Target"] = "Group_0";
        root["components"][2]["fields"]["Watch"] = "Group_0";
    }
    const std::string path = "scenes/flat_" + std::to_string(objects) + ".json";
    std::ofstream(bench_folder() / path) << nlohmann::json{{"objects", roots}}.dump(1);
    return path;
}

void per_root(benchmark::State& state, int roots) {
    state.counters["objects"] = roots;
    state.counters["per_root"] = benchmark::Counter(static_cast<double>(state.iterations()) * roots,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The whole load: the file read, parsed by the JSON library, checked into a plan, and the objects made.
void BM_LoadFlatScene(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    const std::string path = flat_scene_file(objects);
    Setup setup;
    for (auto _ : state) {
        auto made = setup.content->add_scene(path);
        benchmark::DoNotOptimize(made.data());
        state.PauseTiming();
        setup.world.unload_scene();
        state.ResumeTiming();
    }
    per_root(state, objects);
}
BENCHMARK(BM_LoadFlatScene)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The JSON library's own part of it: parsing the file's text, nothing of ours.
void BM_ParseFlatScene(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    std::ifstream in(bench_folder() / flat_scene_file(objects));
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    for (auto _ : state) {
        nlohmann::json parsed = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(parsed);
    }
    per_root(state, objects);
}
BENCHMARK(BM_ParseFlatScene)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

// Writes over more memory than the processor's caches hold, so the next load starts from memory
// as a real one does rather than from what the last iteration left in the caches.
void evict_caches() {
    static std::vector<char> junk(256u << 20);
    for (size_t i = 0; i < junk.size(); i += 64) junk[i] = static_cast<char>(junk[i] + 1);
    benchmark::ClobberMemory();
}

// The loader's own part: from a plan read once, making every root, its components and fields,
// resolving references, and switching it in. With the second argument 1 the caches are emptied
// before each load: a thousand roots fit in them and twenty thousand do not, so warm the small
// scene looks cheaper per root than the large one for the caches' sake, not the loader's.
void BM_BuildFlatScene(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    const bool cold = state.range(1) != 0;
    const std::string path = flat_scene_file(objects);
    Setup setup;
    engine::Content::Snapshot keep;
    const std::shared_ptr<const engine::ScenePlan> plan = engine::read_scene(setup.content->context(keep), path);
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            evict_caches();
            state.ResumeTiming();
        }
        auto made = engine::build_scene(setup.world, &setup.content->assets(), plan);
        benchmark::DoNotOptimize(made.data());
        state.PauseTiming();
        setup.world.unload_scene();
        state.ResumeTiming();
    }
    per_root(state, objects);
}
BENCHMARK(BM_BuildFlatScene)
    ->ArgsProduct({{1000, 20000}, {0, 1}})
    ->ArgNames({"roots", "cold"})
    ->Unit(benchmark::kMillisecond);

// What the loading thread does: read and check the file into a plan.
void BM_ReadScene(benchmark::State& state) {
    const std::string path = scene_file(static_cast<int>(state.range(0)));
    Setup setup;
    for (auto _ : state) {
        engine::Content::Snapshot keep;
        auto plan = engine::read_scene(setup.content->context(keep), path);
        benchmark::DoNotOptimize(plan.get());
    }
}
BENCHMARK(BM_ReadScene)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_InstantiateTemplate(benchmark::State& state) {
    const std::string path = template_file();
    Setup setup;
    engine::Asset<engine::Template> squad = setup.content->load_template(path);
    std::vector<engine::GameObject*> made;
    for (auto _ : state) {
        made.push_back(&setup.world.instantiate(squad->root()));
        if (made.size() == 256) {
            state.PauseTiming();
            setup.world.unload_scene();
            made.clear();
            state.ResumeTiming();
        }
    }
    state.counters["objects"] = 20;
}
BENCHMARK(BM_InstantiateTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace
