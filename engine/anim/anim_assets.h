#pragma once
// Loaders for the animation assets: "clip" files (one clip each) and "animator"
// files (a controller whose states name clip files, or hold clips inline).
namespace engine {

class AssetRegistry;

void add_animation_loaders(AssetRegistry& assets);

}  // namespace engine
