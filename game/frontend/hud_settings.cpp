/*
 * Applies two saved display settings once, in awake, so a later change of either preference shows
 * only when the component is created again.
 */
#include "game/frontend/hud_settings.h"

#include <algorithm>

#include "engine/core/transform.h"
#include "engine/prefs/prefs.h"
#include "engine/services/off_screen_indicator.h"
#include "game/mission/keys.h"

void Hud_Settings::reflect(engine::TypeBuilder<Hud_Settings>& t) {
    t.field("Groups", &Hud_Settings::Groups)
        .field("Markers", &Hud_Settings::Markers)
        .field("Safe_Colour", &Hud_Settings::Safe_Colour);
}

void Hud_Settings::awake() {
    // A stored 1.5 acts as 1.1 here, while the preference itself stays as it was.
    const float scale = std::clamp(prefs().get_float(keys::HUD_Scale, 1.0f), 0.8f, 1.1f);
    for (const engine::Ref<engine::GameObject>& group : Groups) {
        engine::GameObject* g = group.get();
        if (!g) continue;
        // Set, not multiplied: any scale the scene gave these children is replaced.
        for (size_t i = 0; i < g->child_count(); ++i) g->child(i).transform().set_local_scale(engine::Vec3(scale, scale, 1));
    }
    if (prefs().get_int(keys::Colour_Safe, 0) == 1 && Markers) {
        for (engine::IndicatorStyle& style : Markers->styles) style.color = Safe_Colour;
    }
}
