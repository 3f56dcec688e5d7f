#pragma once
// An animation clip: keyframed local position, rotation and scale of named
// parts (children of the animated object, by path), and events that call a
// method by name on the animated object at a time in the clip. Clips are
// shared, immutable assets ("clip" files under content/).
#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/reflect.h"

namespace engine {

template <class V>
struct Keyframe {
    float time = 0;
    V value{};
};

// A number of one of the part's components, by content names: a float field
// ("Light", "intensity") or one channel of a colour or vector field ("Image", "color.a").
struct PropertyCurve {
    std::string component;
    std::string field;
    std::vector<Keyframe<float>> keys;
};

struct ClipTrack {
    std::string path;  // of the animated part below the object; empty is the object itself
    std::vector<Keyframe<Vec3>> position;
    std::vector<Keyframe<Quat>> rotation;
    std::vector<Keyframe<Vec3>> scale;
    std::vector<PropertyCurve> properties;
};

struct ClipEvent {
    float time = 0;
    std::string method;
    Arg argument;             // int, float, string or none
    std::string object_path;  // an object argument: a part of the animated object by path
    bool object_argument = false;
};

struct AnimationClip {
    static constexpr const char* kAssetKind = "clip";

    std::string name;
    float length = 0;
    bool loop = false;
    std::vector<ClipTrack> tracks;
    std::vector<ClipEvent> events;  // by time

    // Values of a track at `time` (seconds, within the clip), interpolated between keys.
    static Vec3 sample(const std::vector<Keyframe<Vec3>>& keys, float time);
    static Quat sample(const std::vector<Keyframe<Quat>>& keys, float time);
    static float sample(const std::vector<Keyframe<float>>& keys, float time);
};

// A clip from its JSON; `source` names the file (and place in it) in error messages.
// Throws AssetError naming the source and the field.
AnimationClip parse_clip(const nlohmann::json& json, const std::string& source,
                         const std::string& default_name);

// The name a clip file gets when it gives none: its file name up to the first dot.
std::string clip_name_from_path(const std::string& content_path);

}  // namespace engine
