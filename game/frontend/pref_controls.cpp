/*
 * Ties two settings controls to the preferences, which are the only store: Pref_Choice reads its
 * value afresh whenever it shows or steps, so it keeps no copy that could go stale.
 */
#include "game/frontend/pref_controls.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/frontend/main_menu.h"

void Pref_Choice::reflect(engine::TypeBuilder<Pref_Choice>& t) {
    t.field("Key", &Pref_Choice::Key)
        .field("Values", &Pref_Choice::Values)
        .field("Labels", &Pref_Choice::Labels)
        .field("Default", &Pref_Choice::Default)
        .field("Caption", &Pref_Choice::Caption)
        .field("Label", &Pref_Choice::Label)
        .method("Next", &Pref_Choice::Next);
}

int32_t Pref_Choice::value() const { return prefs().get_int(Key, Default); }

void Pref_Choice::start() {
    // A mismatch is only reported; show() copes with a missing label.
    if (Labels.size() != Values.size()) {
        engine::log::error(game_object().path() + ": Pref_Choice \"" + Key + "\": " + std::to_string(Values.size()) +
                           " values but " + std::to_string(Labels.size()) + " labels");
    }
    show();
}

// A value absent from the list gets the index Values.size(), so with equally long lists the number
// itself is shown: 45 against {30, 60} gives the caption and "45".
void Pref_Choice::show() {
    if (!Label) return;
    const auto it = std::find(Values.begin(), Values.end(), value());
    const size_t at = static_cast<size_t>(it - Values.begin());
    Label->text = Caption + (at < Labels.size() ? Labels[at] : std::to_string(value()));
}

void Pref_Choice::Next() {
    // Otherwise Values[0] would be read from an empty list below.
    if (Values.empty()) return;
    const auto it = std::find(Values.begin(), Values.end(), value());
    // With three choices, index 2 steps to (2 + 1) % 3 = 0.
    const size_t next = it == Values.end() ? 0 : (static_cast<size_t>(it - Values.begin()) + 1) % Values.size();
    prefs().set_int(Key, Values[next]);
    show();
    // The click is skipped when no menu controller exists.
    if (Main::Instance) Main::Instance->Play_Sound();
}

void Pref_Slider::reflect(engine::TypeBuilder<Pref_Slider>& t) {
    t.field("Key", &Pref_Slider::Key)
        .field("Default", &Pref_Slider::Default)
        .field("Slider", &Pref_Slider::Slider)
        .method("Changed", &Pref_Slider::Changed);
}

void Pref_Slider::start() {
    if (!Slider) Slider = get_component<engine::Slider>();
    // Without notifying: showing the saved value is no change of it.
    if (Slider) Slider->set_value_without_notify(prefs().get_float(Key, Default));
}

void Pref_Slider::Changed(float value) { prefs().set_float(Key, value); }
