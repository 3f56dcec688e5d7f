#pragma once
// The HUD as the player set it in the menu's settings, applied when the level
// starts: the size of the controls and read-outs ("HUD_Scale", 0.8 to 1.1,
// default 1; every child of each of `Groups`, each scaled about its own pivot,
// so it keeps its corner) and the
// colour of the enemy markers ("Colour_Safe" 1: `Safe_Colour` for every style,
// told apart from the ground and from the red of blood by every common kind of
// colour vision; default 0).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"

namespace engine {
class OffScreenIndicator;
}

class Hud_Settings : public engine::Component {
  public:
    std::vector<engine::Ref<engine::GameObject>> Groups;
    engine::Ref<engine::OffScreenIndicator> Markers;
    engine::Color Safe_Colour{0.2f, 0.6f, 1.0f, 0.95f};

    // Before the first frame, so soldiers marked from their start get the chosen colour.
    void awake() override;
    static void reflect(engine::TypeBuilder<Hud_Settings>& t);
};
