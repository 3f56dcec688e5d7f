/*
 * Turns a clip's JSON into a checked AnimationClip and reads interpolated values back out of its
 * keys. parse_clip walks the tracks and events, hands each channel to keys() with a parser for its
 * value type, and carries along the latest time met, which settles the clip's length. Bad input
 * yields no partial clip: refuse() throws with the path of the field at fault. The sample()
 * functions do not check the keys; they rely on the strictly rising key times that parsing
 * enforces, and on callers passing a list that is not empty.
 */
#include "engine/anim/clip.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>

#include "engine/content/asset.h"

namespace engine {

namespace {

using nlohmann::json;

// Marked noreturn, so a function that returns a value can end in a call to it with no return after
// it.
[[noreturn]] void refuse(const std::string& source, const std::string& field, const std::string& why) {
    throw AssetError(source + ": " + field + ": " + why);
}

float number(const json& j, const std::string& source, const std::string& field) {
    if (!j.is_number()) refuse(source, field, "expected a number");
    return j.get<float>();
}

// The elements are checked under the field name of the whole vector, so a bad one is reported
// without its index.
Vec3 vec3(const json& j, const std::string& source, const std::string& field) {
    if (!j.is_array() || j.size() != 3) refuse(source, field, "expected 3 numbers");
    return {number(j[0], source, field), number(j[1], source, field), number(j[2], source, field)};
}

// Three numbers are euler degrees, four a quaternion as x, y, z, w.
Quat rotation(const json& j, const std::string& source, const std::string& field) {
    // The file puts w last but the Quat constructor takes it first, hence j[3] in front: [0, 0, 0,
    // 1] becomes the identity.
    if (j.is_array() && j.size() == 4) {
        Quat q(number(j[3], source, field), number(j[0], source, field), number(j[1], source, field),
               number(j[2], source, field));
        // Normalizing divides by the length, so a length near zero has no usable direction. Other
        // lengths are accepted and scaled to 1, as slerp expects unit quaternions.
        if (glm::length(q) < 1e-6f) refuse(source, field, "a rotation of zero length");
        return glm::normalize(q);
    }
    if (j.is_array() && j.size() == 3) return quat_from_euler(vec3(j, source, field));
    refuse(source, field, "expected euler degrees (3 numbers) or a quaternion (4 numbers)");
}

// Reads one channel's key list, with `parse` for the values. An absent channel gives an empty
// list, which apply_pose takes as "leave this alone", while a channel that is present but has no
// keys is refused. Error paths grow on the way down, as in tracks[0].position[2].time.
template <class V, class Parse>
std::vector<Keyframe<V>> keys(const json& track, const char* channel, const std::string& source,
                              const std::string& field, Parse parse) {
    std::vector<Keyframe<V>> out;
    auto it = track.find(channel);
    if (it == track.end()) return out;
    const std::string base = field + "." + channel;
    if (!it->is_array() || it->empty()) refuse(source, base, "expected a list of keys");
    for (size_t i = 0; i < it->size(); ++i) {
        const json& key = (*it)[i];
        const std::string at = base + "[" + std::to_string(i) + "]";
        if (!key.is_object() || !key.contains("time") || !key.contains("value")) {
            refuse(source, at, "expected {\"time\": seconds, \"value\": ...}");
        }
        Keyframe<V> k{number(key["time"], source, at + ".time"), parse(key["value"], source, at + ".value")};
        if (k.time < 0) refuse(source, at + ".time", "negative");
        // Equal times are refused as well as backward ones: sample() divides by the gap between
        // neighbouring keys, and segment() needs them sorted.
        if (!out.empty() && k.time <= out.back().time)
            refuse(source, at + ".time", "keys must go forward in time");
        out.push_back(k);
    }
    return out;
}

// The way a number is written picks its type: 2 becomes an int argument, 2.0 a float. A null gives
// the empty argument, the same as leaving the field out.
Arg argument(const json& j, const std::string& source, const std::string& field, ClipEvent& event) {
    if (j.is_null()) return {};
    if (j.is_number_integer()) {
        const auto v = j.get<int64_t>();
        // The value is read as 64 bits first, so the range can be tested before it is narrowed.
        if (v < INT32_MIN || v > INT32_MAX) refuse(source, field, "an int out of range");
        return static_cast<int32_t>(v);
    }
    if (j.is_number_float()) return j.get<float>();
    if (j.is_string()) return j.get<std::string>();
    // The part cannot be looked up here, because a clip is shared and belongs to no one object.
    // The path goes into the event and the returned argument stays empty; deliver_events finds the
    // part on the object that plays the clip.
    if (j.is_object() && j.contains("object") && j["object"].is_string()) {
        event.object_argument = true;
        event.object_path = j["object"].get<std::string>();
        return {};
    }
    refuse(source, field, "expected an int, a float, a string or {\"object\": path}");
}

// upper_bound gives the first key later than `time`, and the key before it starts the segment.
// With keys at 0, 1 and 2, both time 1 and time 1.5 give index 1. The callers handle times at or
// past the last key beforehand, so index + 1 is still a key for them.
template <class V>
size_t segment(const std::vector<Keyframe<V>>& keys, float time) {
    // The last key at or before `time`.
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Keyframe<V>& k) { return t < k.time; });
    return static_cast<size_t>(std::max<ptrdiff_t>(0, (it - keys.begin()) - 1));
}

}  // namespace

// Outside the keys the nearest end value holds, which also covers a list with a single key. In
// between, the value is mixed by the share of the segment already passed.
Vec3 AnimationClip::sample(const std::vector<Keyframe<Vec3>>& keys, float time) {
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    const size_t i = segment(keys, time);
    const auto& a = keys[i];
    const auto& b = keys[i + 1];
    return glm::mix(a.value, b.value, (time - a.time) / (b.time - a.time));
}

// With keys 0 at 1 s and 10 at 3 s, time 1.5 gives 0 + 10 * 0.5 / 2 = 2.5.
float AnimationClip::sample(const std::vector<Keyframe<float>>& keys, float time) {
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    const size_t i = segment(keys, time);
    const auto& a = keys[i];
    const auto& b = keys[i + 1];
    return a.value + (b.value - a.value) * (time - a.time) / (b.time - a.time);
}

// Slerp turns at an even rate along the shorter arc between the two keys, where a plain mix would
// change speed and lose unit length.
Quat AnimationClip::sample(const std::vector<Keyframe<Quat>>& keys, float time) {
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    const size_t i = segment(keys, time);
    const auto& a = keys[i];
    const auto& b = keys[i + 1];
    return glm::slerp(a.value, b.value, (time - a.time) / (b.time - a.time));
}

// "anim/door.clip.json" gives "door". With no dot, find returns npos and the whole file name is
// kept.
std::string clip_name_from_path(const std::string& content_path) {
    std::string file = std::filesystem::path(content_path).filename().string();
    return file.substr(0, file.find('.'));
}

AnimationClip parse_clip(const json& j, const std::string& source, const std::string& default_name) {
    if (!j.is_object()) refuse(source, "clip", "expected an object");
    // Unknown fields are errors, so a misspelled "lenght" is reported instead of quietly leaving
    // the default in force.
    for (const auto& [key, value] : j.items()) {
        if (key != "name" && key != "length" && key != "loop" && key != "tracks" && key != "events") {
            refuse(source, key, "not a clip field (name, length, loop, tracks, events)");
        }
    }
    AnimationClip clip;
    clip.name = default_name;
    if (j.contains("name")) {
        // ClipPlayer takes an empty name to mean its default clip, so a clip with an empty name
        // could not be asked for by name.
        if (!j["name"].is_string() || j["name"].get<std::string>().empty())
            refuse(source, "name", "expected a name");
        clip.name = j["name"].get<std::string>();
    }
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) refuse(source, "loop", "expected true or false");
        clip.loop = j["loop"].get<bool>();
    }
    // The latest key or event time over the whole clip: the default length, and the least that a
    // given length may be.
    float last = 0;
    if (j.contains("tracks")) {
        const json& tracks = j["tracks"];
        if (!tracks.is_array()) refuse(source, "tracks", "expected a list");
        for (size_t i = 0; i < tracks.size(); ++i) {
            const std::string field = "tracks[" + std::to_string(i) + "]";
            const json& t = tracks[i];
            if (!t.is_object()) refuse(source, field, "expected an object");
            for (const auto& [key, value] : t.items()) {
                if (key != "path" && key != "position" && key != "rotation" && key != "scale" && key != "properties") {
                    refuse(source, field + "." + key,
                           "not a track field (path, position, rotation, scale, properties)");
                }
            }
            ClipTrack track;
            if (t.contains("path")) {
                if (!t["path"].is_string()) refuse(source, field + ".path", "expected a path of names");
                track.path = t["path"].get<std::string>();
            }
            track.position = keys<Vec3>(t, "position", source, field, vec3);
            track.rotation = keys<Quat>(t, "rotation", source, field, rotation);
            track.scale = keys<Vec3>(t, "scale", source, field, vec3);
            if (t.contains("properties")) {
                const json& list = t["properties"];
                if (!list.is_array()) refuse(source, field + ".properties", "expected a list");
                for (size_t k = 0; k < list.size(); ++k) {
                    const std::string at = field + ".properties[" + std::to_string(k) + "]";
                    const json& c = list[k];
                    if (!c.is_object() || !c.contains("component") || !c["component"].is_string() ||
                        !c.contains("field") || !c["field"].is_string()) {
                        refuse(source, at, "expected {\"component\": name, \"field\": name, \"keys\": [...]}");
                    }
                    for (const auto& [key, value] : c.items()) {
                        if (key != "component" && key != "field" && key != "keys") {
                            refuse(source, at + "." + key, "not a property field (component, field, keys)");
                        }
                    }
                    PropertyCurve curve{c["component"], c["field"], keys<float>(c, "keys", source, at, number)};
                    // keys() returns an empty list when "keys" is absent, so this is where a
                    // missing list is caught; an empty one was already refused there.
                    if (curve.keys.empty()) refuse(source, at, "a property with no keys");
                    last = std::max(last, curve.keys.back().time);
                    track.properties.push_back(std::move(curve));
                }
            }
            if (track.position.empty() && track.rotation.empty() && track.scale.empty() && track.properties.empty()) {
                refuse(source, field, "a track with no keys");
            }
            // Keys are in time order, so back() holds each channel's latest time. Rotation is
            // handled apart because its key type differs and cannot share this list.
            for (const auto* channel : {&track.position, &track.scale}) {
                if (!channel->empty()) last = std::max(last, channel->back().time);
            }
            if (!track.rotation.empty()) last = std::max(last, track.rotation.back().time);
            clip.tracks.push_back(std::move(track));
        }
    }
    if (j.contains("events")) {
        const json& events = j["events"];
        if (!events.is_array()) refuse(source, "events", "expected a list");
        for (size_t i = 0; i < events.size(); ++i) {
            const std::string field = "events[" + std::to_string(i) + "]";
            const json& e = events[i];
            if (!e.is_object()) refuse(source, field, "expected an object");
            for (const auto& [key, value] : e.items()) {
                if (key != "time" && key != "method" && key != "argument") {
                    refuse(source, field + "." + key, "not an event field (time, method, argument)");
                }
            }
            ClipEvent event;
            if (!e.contains("time")) refuse(source, field + ".time", "missing");
            event.time = number(e["time"], source, field + ".time");
            if (event.time < 0) refuse(source, field + ".time", "negative");
            if (!e.contains("method") || !e["method"].is_string() || e["method"].get<std::string>().empty()) {
                refuse(source, field + ".method", "expected a method name");
            }
            event.method = e["method"].get<std::string>();
            if (e.contains("argument"))
                event.argument = argument(e["argument"], source, field + ".argument", event);
            last = std::max(last, event.time);
            clip.events.push_back(std::move(event));
        }
        // Events may stand in any order in the file, unlike keys. The stable sort keeps events
        // with equal times in file order, and so they fire in that order.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    }
    // A given length may run past the last key: with keys up to 1.2 s and length 2, the last pose
    // holds for 0.8 s before a loop starts over. A shorter one is refused, since the keys beyond
    // it would not be reached.
    clip.length = last;
    if (j.contains("length")) {
        clip.length = number(j["length"], source, "length");
        if (clip.length < 0) refuse(source, "length", "negative");
        if (clip.length < last) refuse(source, "length", "shorter than its last key or event");
    }
    return clip;
}

}  // namespace engine
