/*
 * Plays an AnimatorController on a game object. Setters store parameter values, and each advance
 * moves the current state on, and the one being faded in, then looks for a transition, applies the
 * poses and delivers the clip events that came due. The values and clip bindings are sized for one
 * controller, remembered in bound_; when controller has been swapped, the next setter, play or
 * advance resets everything first. Code that indexes them has to make that check beforehand.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/anim_world.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

namespace {

// A lasting empty string, since the name getters return references.
const std::string kNoState;

// Critically damped approach to `target` (the spring of Game Programming Gems 4, 1.10).
float smooth_damp(float current, float target, float& velocity, float smooth_time, float dt) {
    // The lower limit keeps the division below finite. With a smooth time of 0.2 and dt 0.02,
    // omega is 10 and decay about 0.819; going from rest at 0 towards 1, the first step reaches
    // about 0.017 and leaves a velocity of about 1.64.
    smooth_time = std::max(1e-4f, smooth_time);
    const float omega = 2.0f / smooth_time;
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // Never past the target.
    if ((target - current > 0) == (out > target)) {
        // Reached when a rising value has passed the target, or a falling one has met or passed
        // it. Clearing the velocity stops it from swinging on.
        out = target;
        velocity = 0;
    }
    return out;
}

// Whether normalised time going from n0 to n1 reaches the exit time; below 1 it comes round each pass.
bool exit_time_reached(float exit, double n0, double n1) {
    // Both ends get the same slack, so an exit caught slightly early in one step is not found
    // again in the next.
    n0 += kClipTimeSlack;
    n1 += kClipTimeSlack;
    // From 1 upwards the exit is a single moment, crossed once while the time grows.
    if (exit >= 1) return n0 < exit && n1 >= exit;
    // Counts passes of the exit point. Leaving the slack aside, with exit 0.75 a step from 1.7 to
    // 1.8 goes from floor(0.95) = 0 to floor(1.05) = 1, so it was crossed.
    return std::floor(n1 - exit) > std::floor(n0 - exit);
}

}  // namespace

void Animator::reflect(TypeBuilder<Animator>& t) {
    t.field("controller", &Animator::controller)
        .field("speed", &Animator::speed)
        .field("unscaled_time", &Animator::unscaled_time)
        .method("set_trigger", &Animator::set_trigger)
        .method("reset_trigger", &Animator::reset_trigger);
}

void Animator::awake() {
    reset();
}

void Animator::on_enable() {
    if (restart_on_enable_) reset();
    restart_on_enable_ = false;
    world().extension<AnimWorld>().add(*this);
}

void Animator::on_disable() {
    // Being disabled marks the animator for a fresh start: the next enable puts parameters back to
    // their defaults and returns to the entry state.
    restart_on_enable_ = true;
    // Only looks for an existing AnimWorld; without one there is no list to leave.
    if (auto* anim = world().find_extension<AnimWorld>()) anim->remove(*this);
}

void Animator::reset() {
    // Kept as a plain pointer, for comparing with controller to notice a swap. With no controller,
    // everything below stays empty.
    bound_ = controller.get();
    values_.clear();
    bindings_.clear();
    current_ = Playing{};
    next_state_ = Playing{};
    next_ = -1;
    fade_elapsed_ = 0;
    if (!bound_) return;
    values_.resize(bound_->parameters.size());
    for (size_t i = 0; i < values_.size(); ++i) {
        const AnimatorParameter& p = bound_->parameters[i];
        values_[i].flag = p.default_bool;
        values_[i].integer = p.default_int;
        values_[i].number = p.default_float;
    }
    bindings_.resize(bound_->states.size());
    current_.state = bound_->entry;
}

// Finds a parameter's index in the present controller, or gives -1 if there is no controller, no
// such name or another type. The warning is logged once per name, whatever the reason, so a call
// made every frame does not flood the log.
int Animator::parameter(std::string_view name, ParameterType type) const {
    auto warn_once = [&](const std::string& why) {
        if (warned_.insert(std::string(name)).second) log::warn(game_object().path() + ": Animator: " + why);
        return -1;
    };
    if (!controller) return warn_once("no controller to set \"" + std::string(name) + "\" on");
    const int index = controller->find_parameter(name);
    if (index < 0) return warn_once("the controller has no parameter \"" + std::string(name) + "\"");
    const ParameterType actual = controller->parameters[static_cast<size_t>(index)].type;
    if (actual != type) {
        return warn_once("parameter \"" + std::string(name) + "\" is " + parameter_type_name(actual) +
                         ", not " + parameter_type_name(type));
    }
    return index;
}

void Animator::set_bool(std::string_view name, bool value) {
    const int i = parameter(name, ParameterType::Bool);
    if (i < 0) return;
    // The index belongs to the new controller, so values_ must be rebuilt for it before being
    // indexed.
    if (bound_ != controller.get()) reset();
    values_[static_cast<size_t>(i)].flag = value;
}

void Animator::set_integer(std::string_view name, int32_t value) {
    const int i = parameter(name, ParameterType::Int);
    if (i < 0) return;
    if (bound_ != controller.get()) reset();
    values_[static_cast<size_t>(i)].integer = value;
}

void Animator::set_float(std::string_view name, float value) {
    const int i = parameter(name, ParameterType::Float);
    if (i < 0) return;
    if (bound_ != controller.get()) reset();
    values_[static_cast<size_t>(i)].number = value;
    // Setting a value outright ends any damping, so a later damped call starts from rest.
    values_[static_cast<size_t>(i)].velocity = 0;
}

void Animator::set_float(std::string_view name, float value, float damp_time, float delta_time) {
    const int i = parameter(name, ParameterType::Float);
    if (i < 0) return;
    if (bound_ != controller.get()) reset();
    Value& v = values_[static_cast<size_t>(i)];
    if (damp_time <= 0) {
        v.number = value;
        v.velocity = 0;
    } else if (delta_time > 0) {
        // Moves only part of the way, so the caller repeats this every frame. When no time has
        // passed the value stays as it is.
        v.number = smooth_damp(v.number, value, v.velocity, damp_time, delta_time);
    }
}

void Animator::set_trigger(std::string_view name) {
    const int i = parameter(name, ParameterType::Trigger);
    if (i < 0) return;
    if (bound_ != controller.get()) reset();
    // Stays set until a transition uses it up or reset_trigger clears it.
    values_[static_cast<size_t>(i)].flag = true;
}

void Animator::reset_trigger(std::string_view name) {
    const int i = parameter(name, ParameterType::Trigger);
    if (i < 0) return;
    if (bound_ != controller.get()) reset();
    values_[static_cast<size_t>(i)].flag = false;
}

bool Animator::get_bool(std::string_view name) const {
    const int i = parameter(name, ParameterType::Bool);
    if (i < 0) return false;
    // A const getter cannot reset, so after a swap it answers with the default that the reset
    // would store.
    return bound_ == controller.get() ? values_[static_cast<size_t>(i)].flag
                                      : controller->parameters[static_cast<size_t>(i)].default_bool;
}

int32_t Animator::get_integer(std::string_view name) const {
    const int i = parameter(name, ParameterType::Int);
    if (i < 0) return 0;
    return bound_ == controller.get() ? values_[static_cast<size_t>(i)].integer
                                      : controller->parameters[static_cast<size_t>(i)].default_int;
}

float Animator::get_float(std::string_view name) const {
    const int i = parameter(name, ParameterType::Float);
    if (i < 0) return 0;
    return bound_ == controller.get() ? values_[static_cast<size_t>(i)].number
                                      : controller->parameters[static_cast<size_t>(i)].default_float;
}

bool Animator::has_parameter(std::string_view name) const {
    return controller && controller->find_parameter(name) >= 0;
}

const std::string& Animator::current_state_name() const {
    if (!controller || bound_ != controller.get() || current_.state < 0) {
        // Before the controller is bound, this names the state that the first advance will begin
        // in.
        return controller ? controller->states[static_cast<size_t>(controller->entry)].name : kNoState;
    }
    return state(current_.state).name;
}

const std::string& Animator::next_state_name() const {
    if (next_ < 0 || bound_ != controller.get()) return kNoState;
    return state(next_state_.state).name;
}

float Animator::normalized_time() const {
    if (!controller || bound_ != controller.get() || current_.state < 0) return 0;
    // The time is not wrapped, so a looping state goes beyond 1: 2.5 is halfway through the third
    // pass.
    return static_cast<float>(current_.time / state(current_.state).length());
}

bool Animator::play(std::string_view name, float normalized_time) {
    if (bound_ != controller.get()) reset();
    const int index = controller ? controller->find_state(name) : -1;
    if (index < 0) {
        log::warn(game_object().path() + ": Animator.play: no state \"" + std::string(name) + "\"");
        return false;
    }
    // Enters the state at once and abandons any fade, leaving parameters alone. A start of 0.5 in
    // a state 2 seconds long begins at 1 second, and negative starts become 0.
    current_ = Playing{index, std::max(0.0f, normalized_time) * state(index).length(), true};
    next_ = -1;
    return true;
}

bool Animator::holds(const AnimatorCondition& c) const {
    const Value& v = values_[static_cast<size_t>(c.parameter)];
    const bool is_float =
        controller->parameters[static_cast<size_t>(c.parameter)].type == ParameterType::Float;
    // Greater and Less work on both number types; the equality modes compare integers only.
    const float number = is_float ? v.number : static_cast<float>(v.integer);
    switch (c.mode) {
        case ConditionMode::True:
        case ConditionMode::Trigger:
            return v.flag;
        case ConditionMode::False:
            return !v.flag;
        case ConditionMode::Greater:
            return number > c.threshold;
        case ConditionMode::Less:
            return number < c.threshold;
        case ConditionMode::Equals:
            return v.integer == c.value;
        case ConditionMode::NotEquals:
            return v.integer != c.value;
    }
    return false;
}

// Returns the first transition that may fire for a step from one time to another, in seconds, or
// -1. Those from any state are tried before the state's own, each in listed order, so the order
// sets their priority.
int Animator::pick_transition(double from, double to) const {
    const AnimatorState& here = state(current_.state);
    const double length = here.length();
    auto passes = [&](int index) {
        const AnimatorTransition& t = controller->transitions[static_cast<size_t>(index)];
        if (t.has_exit_time && !exit_time_reached(t.exit_time, from / length, to / length)) return false;
        // An empty list of conditions passes, so such a transition fires on its exit time alone,
        // or at once if it has none.
        return std::all_of(t.conditions.begin(), t.conditions.end(), [&](const auto& c) { return holds(c); });
    };
    for (int index : controller->any_state_transitions) {
        const AnimatorTransition& t = controller->transitions[static_cast<size_t>(index)];
        if (t.to == current_.state && !t.can_transition_to_self) continue;
        if (passes(index)) return index;
    }
    for (int index : here.transitions) {
        if (passes(index)) return index;
    }
    return -1;
}

void Animator::start_transition(int index) {
    const AnimatorTransition& t = controller->transitions[static_cast<size_t>(index)];
    // A trigger is used up by the transition it fires.
    for (const AnimatorCondition& c : t.conditions) {
        if (c.mode == ConditionMode::Trigger) values_[static_cast<size_t>(c.parameter)].flag = false;
    }
    // The offset is a fraction of the new state's length: 0.25 of 2 seconds starts at 0.5.
    Playing entered{t.to, static_cast<double>(t.offset * state(t.to).length()), true};
    if (t.duration <= 0) {
        // Without a duration this is a cut, and advance then takes its pose from the new state in
        // the same step.
        current_ = entered;
        next_ = -1;
        return;
    }
    next_state_ = entered;
    next_ = index;
    fade_elapsed_ = 0;
}

const ClipBinding* Animator::binding(int index) {
    const AnimatorState& s = state(index);
    if (!s.clip) return nullptr;
    ClipBinding& b = bindings_[static_cast<size_t>(index)];
    // Binds on first use and again only if the state's clip differs. The returned pointer is good
    // until reset clears the list.
    if (b.clip != s.clip.get()) b = bind_clip(*s.clip, game_object());
    return &b;
}

void Animator::step_state(Playing& p, double seconds, std::vector<const ClipEvent*>& events) {
    const AnimatorState& s = state(p.state);
    const double from = p.time;
    // Time keeps growing across loops; the exit test relies on that, and the wrapping is left to
    // clip_local_time.
    p.time += seconds * s.speed;
    if (s.clip) collect_events(*s.clip, s.loop, from, p.time, p.fresh, events);
    p.fresh = false;
}

void Animator::advance(float dt) {
    if (!controller) return;
    if (bound_ != controller.get()) reset();
    // Events point into the clips; keep them alive whatever the handlers do.
    const std::shared_ptr<const AnimatorController> keep = controller.ptr;
    // Negative dt or speed counts as zero, so playback never runs backwards. A stopped animator
    // leaves before touching poses, transitions or events.
    const double seconds = static_cast<double>(std::max(0.0f, dt)) * std::max(0.0f, speed);
    if (seconds <= 0) return;
    events_.clear();

    double from = current_.time;
    step_state(current_, seconds, events_);
    double to = current_.time;
    if (next_ >= 0) {
        const double next_from = next_state_.time;
        step_state(next_state_, seconds, events_);
        fade_elapsed_ += static_cast<float>(seconds);
        // With a fade of 0.25 and steps of 0.1, the third step completes it. The new state takes
        // over, and from and to switch to its own times so that its exit times are tested against
        // the right range.
        if (fade_elapsed_ + kClipTimeSlack >= controller->transitions[static_cast<size_t>(next_)].duration) {
            current_ = next_state_;
            next_ = -1;
            from = next_from;
            to = current_.time;
        }
    }
    // Transitions are looked for only when no fade is running, so a trigger set during one waits
    // for its end.
    if (next_ < 0) {
        const int t = pick_transition(from, to);
        if (t >= 0) start_transition(t);
    }

    const AnimatorState& here = state(current_.state);
    if (const ClipBinding* b = binding(current_.state)) {
        // The current state goes on at full weight first, and the incoming one is then blended
        // over it. A fade started in this step still has weight 0; 0.1 into one of 0.25 gives 0.4.
        apply_pose(*b, clip_local_time(current_.time, here.clip->length, here.loop), 1);
    }
    if (next_ >= 0) {
        const AnimatorState& there = state(next_state_.state);
        const float weight = fade_elapsed_ / controller->transitions[static_cast<size_t>(next_)].duration;
        if (const ClipBinding* b = binding(next_state_.state)) {
            apply_pose(*b, clip_local_time(next_state_.time, there.clip->length, there.loop), weight);
        }
    }
    if (!events_.empty()) {
        // Handlers run last, once state and pose are settled, and from a local list, because they
        // may call back into this animator and change events_.
        const std::vector<const ClipEvent*> due = std::move(events_);
        events_.clear();
        deliver_events(game_object(), due);
    }
}

}  // namespace engine
