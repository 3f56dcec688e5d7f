#pragma once
// An animation controller: a state machine of clips with parameters (bool,
// int, float, trigger) and transitions between states, from one state or from
// any state, on conditions and/or at an exit time, cross-fading over a
// duration. One layer. A shared, immutable asset ("animator" files under content/).
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/anim/clip.h"
#include "engine/core/registry.h"

namespace engine {

enum class ParameterType { Bool, Int, Float, Trigger };
const char* parameter_type_name(ParameterType type);

struct AnimatorParameter {
    std::string name;
    ParameterType type = ParameterType::Bool;
    bool default_bool = false;
    int32_t default_int = 0;
    float default_float = 0;
};

enum class ConditionMode { True, False, Greater, Less, Equals, NotEquals, Trigger };

struct AnimatorCondition {
    int parameter = 0;
    ConditionMode mode = ConditionMode::True;
    float threshold = 0;  // Greater and Less, on int or float parameters
    int32_t value = 0;    // Equals and NotEquals, on int parameters
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  // none: an empty state one second long
    float speed = 1;
    bool loop = false;
    std::vector<int> transitions;  // out of this state, in the order given

    // Seconds of one pass, for normalised time and exit times.
    float length() const { return clip && clip->length > 0 ? clip->length : 1.0f; }
};

struct AnimatorTransition {
    int from = -1;  // -1: from any state
    int to = 0;
    std::vector<AnimatorCondition> conditions;  // all must hold
    bool has_exit_time = false;
    float exit_time = 0;  // normalised time of the source state; below 1 it is met again each pass
    float duration = 0;   // seconds of cross-fade
    float offset = 0;     // normalised time the destination starts at
    bool can_transition_to_self = false;  // any-state transitions only
};

struct AnimatorController {
    static constexpr const char* kAssetKind = "animator";

    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::vector<int> any_state_transitions;
    int entry = 0;

    int find_parameter(std::string_view name) const;
    int find_state(std::string_view name) const;

    std::unordered_map<std::string, int, StringHash, std::equal_to<>> parameter_index;
    std::unordered_map<std::string, int, StringHash, std::equal_to<>> state_index;
};

// Loads a clip named by content path (through the asset registry, which shares it).
using ClipLoader = std::function<std::shared_ptr<const AnimationClip>(const std::string& content_path)>;

// A controller from its JSON; throws AssetError naming `source` and the field.
AnimatorController parse_controller(const nlohmann::json& json, const std::string& source,
                                    const ClipLoader& load_clip);

}  // namespace engine
