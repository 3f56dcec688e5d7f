#pragma once
// The settings panel's controls of saved values: a button that steps through a
// list of choices for one integer key, and a slider that holds one float key.
// Both show the saved value (or the default they are given) when the panel
// starts and write the key at once when the player changes it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

class Pref_Choice : public engine::Component {
  public:
    std::string Key;
    std::vector<int32_t> Values;      // the choices in the order a tap steps through them
    std::vector<std::string> Labels;  // shown for each value
    int32_t Default = 0;
    std::string Caption;               // put before the label: "FRAME RATE: "
    engine::Ref<engine::Text> Label;

    void start() override;
    // The next choice (after the last the first); a value not in the list steps to the first.
    void Next();
    int32_t value() const;
    static void reflect(engine::TypeBuilder<Pref_Choice>& t);

  private:
    void show();
};

class Pref_Slider : public engine::Component {
  public:
    std::string Key;
    float Default = 0;
    engine::Ref<engine::Slider> Slider;  // empty: the slider on this object

    void start() override;
    // Bound to the slider's value-changed event.
    void Changed(float value);
    static void reflect(engine::TypeBuilder<Pref_Slider>& t);
};
