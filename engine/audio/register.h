#pragma once
// Makes the audio module known to content: its component names and the loader of "sound" assets.
namespace engine {

class AssetRegistry;

void register_audio(AssetRegistry& assets);

}  // namespace engine
