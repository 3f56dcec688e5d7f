#include "game/frontend/menu_scenery.h"

#include "engine/content/content.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"

void Menu_Scenery::reflect(engine::TypeBuilder<Menu_Scenery>& t) {
    t.field("Scene", &Menu_Scenery::Scene)
        .field("View", &Menu_Scenery::View)
        .field("Curtain", &Menu_Scenery::Curtain)
        .field("Fade", &Menu_Scenery::Fade);
}

void Menu_Scenery::start() {
    if (!Scene.empty()) load_ = engine::Content::of(world()).scenes().add_scene(Scene);
}

void Menu_Scenery::update() {
    switch (stage_) {
        case Stage::Loading:
            // A scenery that failed (logged by the loader) leaves the menu on its curtain.
            if (!load_ || !load_.done() || load_.failed()) return;
            if (View) View->set_enabled(true);
            stage_ = Stage::Shown;
            return;
        case Stage::Shown:
            // The fade starts a frame late: the view's first frame (its shaders and uploads) is the
            // slow one, and the fade's first step should not be that long frame.
            if (Curtain) Curtain->crossfade_alpha(0, Fade, true);
            stage_ = Stage::Fading;
            return;
        case Stage::Fading:
            if (Curtain && Curtain->fading()) return;
            if (Curtain) Curtain->game_object().set_active(false);
            stage_ = Stage::Done;
            return;
        case Stage::Done: return;
    }
}
