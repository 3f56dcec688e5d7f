#include "app/registration.h"

#include <cstdlib>

#include "engine/anim/anim_types.h"
#include "engine/anim/anim_assets.h"
#include "engine/audio/register.h"
#include "engine/content/asset.h"
#include "engine/nav/nav_types.h"
#include "engine/physics/physics.h"
#include "engine/render/render_assets.h"
#include "engine/render/render_types.h"
#include "engine/ui/ui_assets.h"
#include "engine/ui/ui_types.h"
#include "engine/services/off_screen_indicator.h"
#include "game/enemies/register.h"
#include "game/mission/game_controller.h"
#include "game/player/register.h"

namespace app {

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
    engine::register_service_components();
    register_mission_types();
    register_enemy_types();
    register_player_types();
}

std::filesystem::path find_content_root() {
    if (const char* env = std::getenv("SHOOTER_CONTENT")) return env;
    std::filesystem::path source = SHOOTER_SOURCE_DIR "/content";
    if (std::filesystem::exists(source / "input.json")) return source;
    return "content";
}

}  // namespace app
