#pragma once
// What the controller and the clip player share: a clip's tracks bound to the
// parts of one object, time running through passes of a clip, the events a
// step of time passes over, and blending a sampled pose into the parts.
#include <string>
#include <vector>

#include "engine/anim/clip.h"
#include "engine/core/handle.h"

namespace engine {

class GameObject;
class Component;

// The parts a clip's tracks move, by track; empty where the object has no such part.
struct PropertyTarget {
    const PropertyCurve* curve = nullptr;
    Ref<Component> owner;    // the value lives as long as its component
    float* value = nullptr;
};

struct ClipBinding {
    const AnimationClip* clip = nullptr;
    std::vector<Ref<GameObject>> parts;
    std::vector<PropertyTarget> properties;
};
// Logs each track path that names no part of `object` (once per binding).
ClipBinding bind_clip(const AnimationClip& clip, GameObject& object);

// Clip times are sums of frame steps; they compare with a microsecond of slack so that
// float rounding cannot push an end, an event or an exit time into the next frame.
inline constexpr double kClipTimeSlack = 1e-6;

// Time within one pass of a clip `length` long, for time since the start.
float clip_local_time(double time, float length, bool loop);

// Appends the events whose time lies in (from, to], or [from, to] when `from_start`
// (the first step of a play); on a loop, once per pass crossed.
void collect_events(const AnimationClip& clip, bool loop, double from, double to, bool from_start,
                    std::vector<const ClipEvent*>& out);

// Sends each event's method to the object's components; stops when the object goes away.
void deliver_events(GameObject& object, const std::vector<const ClipEvent*>& events);

// Sets the bound parts to the clip's pose at `local_time`, mixed with their current
// pose by `weight` (1: the clip's pose exactly).
void apply_pose(const ClipBinding& binding, float local_time, float weight);

}  // namespace engine
