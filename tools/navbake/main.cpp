// Bakes the navigation mesh of every level of the game scene into a folder, with
// an index.txt naming the files, so the game ships them as it ships its sounds
// and a player never waits for a build. Run by the build (target content_nav)
// and by android/tools/host-stage for the package's assets.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "app/registration.h"
#include "engine/audio/audio_device.h"
#include "engine/content/content.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/nav/nav_world.h"
#include "engine/prefs/prefs.h"
#include "game/mission/game_controller.h"
#include "game/mission/keys.h"

namespace {

constexpr int kGameScene = 1;

struct Baked {
    std::filesystem::path file;
    size_t levels = 0;  // in the game scene
};

// Loads the game scene on `level` with the cache in `out`; the mesh is built (and saved) as the scene
// finishes loading.
Baked bake(const std::filesystem::path& content_root, const std::filesystem::path& out, int level) {
    engine::Prefs prefs{engine::Prefs::kInMemory};
    prefs.set_int(keys::L_No, level);
    engine::World world;
    world.set_prefs(&prefs);
    world.extension<engine::Screen>().set_size(1280, 720);
    engine::NavWorld& nav = world.extension<engine::NavWorld>();
    nav.set_cache_directory(out);
    nav.set_cache_threshold_ms(-1);
    engine::Content& content = engine::Content::of(world);
    app::register_everything(content.assets());
    content.set_root(content_root);
    content.scenes().load_scene_now(kGameScene);
    Baked baked;
    if (Game_Controller::Instance) baked.levels = Game_Controller::Instance->Levels_Info.size();
    const engine::NavBuildReport& report = nav.last_build();
    if (!report.has_mesh) throw std::runtime_error("level " + std::to_string(level) + " has no navigation mesh");
    baked.file = report.cache_file;
    return baked;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Bakes the navigation mesh of every level of the game scene"};
    std::string out_dir, content_dir;
    cli.add_option("--out", out_dir, "folder for the meshes and their index.txt")->required();
    cli.add_option("--content", content_dir, "the content folder (default: the game's)");
    CLI11_PARSE(cli, argc, argv);

    try {
        engine::AudioDevice::set_shared(std::make_shared<engine::AudioDevice>(engine::AudioDevice::Options::silent()));
        const std::filesystem::path root = content_dir.empty() ? app::find_content_root() : std::filesystem::path(content_dir);
        const std::filesystem::path out = out_dir;
        std::filesystem::create_directories(out);
        std::set<std::string> names;
        for (size_t level = 0, levels = 1; level < levels; ++level) {
            const Baked baked = bake(root, out, static_cast<int>(level));
            levels = baked.levels;
            names.insert(baked.file.filename().string());
        }
        // Meshes of inputs that are gone would only grow the package.
        for (const auto& entry : std::filesystem::directory_iterator(out)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("nav-") && !names.count(name)) std::filesystem::remove(entry.path());
        }
        const std::filesystem::path index = out / "index.txt";
        std::ofstream(index.string() + ".part") << [&] {
            std::string text;
            for (const std::string& n : names) text += n + "\n";
            return text;
        }();
        std::filesystem::rename(index.string() + ".part", index);
        std::printf("navbake: %zu meshes in %s\n", names.size(), out.string().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "navbake: %s\n", e.what());
        return 1;
    }
    return 0;
}
