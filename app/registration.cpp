#include "app/registration.h"

#include "engine/content/content_file.h"

#include <cstdlib>

#include "engine/anim/anim_assets.h"
#include "engine/anim/anim_types.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/register.h"
#include "engine/content/asset.h"
#include "engine/content/scene_switch.h"
#include "engine/nav/nav_types.h"
#include "engine/physics/physics.h"
#include "engine/render/render_assets.h"
#include "engine/render/render_types.h"
#include "engine/services/off_screen_indicator.h"
#include "engine/ui/ui_assets.h"
#include "engine/ui/ui_types.h"
#include "game/armory/weapon_purchase.h"
#include "game/effects/register.h"
#include "game/enemies/register.h"
#include "game/frontend/main_menu.h"
#include "game/mission/game_controller.h"
#include "game/player/register.h"
#include "game/purchases/integration_manager.h"

namespace app {

namespace {

// The game's sounds are synthesised by the build into its own tree (they are never committed), so
// a sound missing from the content folder is looked for there; an installed game ships them in
// its content folder and never gets this far.
void add_built_sounds(engine::AssetRegistry& assets) {
    assets.add_loader<engine::AudioClip>(
        [](const std::filesystem::path& file, const std::string& content_path) {
            constexpr std::string_view kPrefix = "sounds/";
            if (!engine::content_file_exists(file) && content_path.starts_with(kPrefix)) {
                const std::filesystem::path built = find_sound_dir() / content_path.substr(kPrefix.size());
                if (std::filesystem::exists(built)) return engine::AudioClip::load_wav(built, content_path);
            }
            return engine::AudioClip::load_wav(file, content_path);
        });
}

}  // namespace

void register_everything(engine::AssetRegistry& assets) {
    engine::register_render_types();
    engine::register_ui_types();
    engine::register_navigation_types();
    engine::register_physics_components();
    engine::register_animation_types();
    engine::register_render_assets(assets);
    engine::register_ui_assets(assets);
    engine::add_animation_loaders(assets);
    engine::register_audio(assets);
    add_built_sounds(assets);
    engine::register_service_components();
    engine::register_content_components();
    register_mission_types();
    register_enemy_types();
    register_effect_types();
    register_player_types();
    register_frontend_types();
    register_armory_types();
    register_purchase_types();
}

std::filesystem::path find_sound_dir() {
    if (const char* env = std::getenv("SHOOTER_SOUNDS")) return env;
    return SHOOTER_BUILT_SOUNDS;
}

std::filesystem::path find_content_root() {
    if (const char* env = std::getenv("SHOOTER_CONTENT")) return env;
#ifdef __ANDROID__
    return "content";  // relative: SDL's file layer reads it from the APK's assets
#endif
    std::filesystem::path source = SHOOTER_SOURCE_DIR "/content";
    if (std::filesystem::exists(source / "input.json")) return source;
    return "content";
}

}  // namespace app
