#pragma once
// Plays an animation controller on its object: holds the parameter values and
// the current state, takes transitions, poses the object's parts and fires the
// clips' events. Runs in the animation phase of the frame, on the game clock.
// Switching it off and on again starts it over: entry state, default parameters.
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/anim/clip_playback.h"
#include "engine/anim/controller.h"
#include "engine/content/asset.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace engine {

class Animator : public Component {
  public:
    Asset<AnimatorController> controller;
    float speed = 1;             // playback speed of the whole controller
    bool unscaled_time = false;  // run on the real clock (menus that play while the game is paused)

    // Parameters. A name the controller lacks, or of another type, is logged once and ignored.
    void set_bool(std::string_view name, bool value);
    void set_integer(std::string_view name, int32_t value);
    void set_float(std::string_view name, float value);
    // Moves the float toward `value`, critically damped over about `damp_time` seconds, by one step of
    // `delta_time`.
    void set_float(std::string_view name, float value, float damp_time, float delta_time);
    void set_trigger(std::string_view name);
    void reset_trigger(std::string_view name);
    bool get_bool(std::string_view name) const;
    int32_t get_integer(std::string_view name) const;
    float get_float(std::string_view name) const;
    bool has_parameter(std::string_view name) const;

    // The current state; during a cross-fade that is still the one being left.
    const std::string& current_state_name() const;
    bool is_in_state(std::string_view name) const { return current_state_name() == name; }
    bool is_in_transition() const { return next_ >= 0; }
    const std::string& next_state_name() const;
    // Time in the current state in passes of its clip (1.5: halfway through the second pass).
    float normalized_time() const;
    // Jumps to a state now, without a transition; false (and logged) for an unknown state.
    bool play(std::string_view state, float normalized_time = 0);
    // Entry state, default parameters.
    void reset();

    // One step of the animation phase.
    void advance(float dt);

    void awake() override;
    void on_enable() override;
    void on_disable() override;

    static void reflect(TypeBuilder<Animator>& t);

  private:
    struct Playing {
        int state = -1;
        double time = 0;    // seconds since the state was entered, scaled by its speed
        bool fresh = true;  // its first step includes events at time 0
    };
    struct Value {
        float number = 0;  // float parameters
        int32_t integer = 0;
        bool flag = false;   // bool and trigger parameters
        float velocity = 0;  // of the damped setter
    };

    int parameter(std::string_view name, ParameterType type) const;
    bool holds(const AnimatorCondition& c) const;
    int pick_transition(double from, double to) const;
    void start_transition(int index);
    const ClipBinding* binding(int state);
    void step_state(Playing& p, double seconds, std::vector<const ClipEvent*>& events);
    const AnimatorState& state(int index) const { return controller->states[static_cast<size_t>(index)]; }

    const AnimatorController* bound_ = nullptr;
    std::vector<Value> values_;
    std::vector<ClipBinding> bindings_;  // per state, made on first use
    Playing current_;
    Playing next_state_;
    int next_ = -1;  // transition under way
    float fade_elapsed_ = 0;
    bool restart_on_enable_ = false;
    mutable std::unordered_set<std::string> warned_;
    std::vector<const ClipEvent*> events_;
};

}  // namespace engine
