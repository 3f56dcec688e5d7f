/*
 * Registers two loaders that turn JSON files into shared, read-only animation assets. A clip is
 * parsed on its own, with a name taken from its path. A controller's parser is also given a
 * function that fetches clips from the same registry.
 */
#include "engine/anim/anim_assets.h"

#include <nlohmann/json.hpp>

#include <fstream>

#include "engine/anim/controller.h"
#include "engine/content/asset.h"
#include "engine/content/json_file.h"

namespace engine {

namespace {

nlohmann::json read_json(const std::filesystem::path& file, const std::string& content_path) {
    return read_asset_json(file, content_path);
}

}  // namespace

void add_animation_loaders(AssetRegistry& assets) {
    assets.add_loader<AnimationClip>([](const std::filesystem::path& file, const std::string& path) {
        return std::make_shared<const AnimationClip>(
            parse_clip(read_json(file, path), path, clip_name_from_path(path)));
    });
    // The registry outlives its loaders' calls; clips named by a controller are shared assets too.
    assets.add_loader<AnimatorController>(
        [&assets](const std::filesystem::path& file, const std::string& path) {
            // The registry is captured by reference, and this function may call its get while the
            // controller is itself still being loaded.
            const ClipLoader load_clip = [&assets](const std::string& clip_path) {
                return assets.get<AnimationClip>(clip_path).ptr;
            };
            return std::make_shared<const AnimatorController>(
                parse_controller(read_json(file, path), path, load_clip));
        });
}

}  // namespace engine
