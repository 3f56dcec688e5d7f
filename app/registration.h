#pragma once
// Every component type and asset loader of the engine and the game, registered once.
#include <filesystem>

namespace engine {
class AssetRegistry;
}

namespace app {

void register_everything(engine::AssetRegistry& assets);

// The content folder: $SHOOTER_CONTENT, else content/ next to the build's
// source tree, else ./content.
std::filesystem::path find_content_root();

// Where the synthesised sounds are: $SHOOTER_SOUNDS, else the build's content/sounds.
std::filesystem::path find_sound_dir();

}  // namespace app
