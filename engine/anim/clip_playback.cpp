/*
 * Ties a clip to one object's parts and plays it there. bind_clip resolves paths and field names
 * once; after that a caller turns its running time into a time within the clip, gathers the events
 * a step crosses, poses the parts and delivers the events. Bindings and event lists hold plain
 * pointers into the clip, so the clip must outlive them. Parts and components are held through
 * Ref, and are skipped once they are gone.
 */
#include "engine/anim/clip_playback.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"

namespace engine {

namespace {
// However long a frame, a looping clip fires at most this many passes of events in it.
constexpr int kMaxPassesPerStep = 4;
}  // namespace

namespace {

// The float a curve drives: a float field, or one channel of a colour or vector field.
PropertyTarget bind_property(const PropertyCurve& curve, GameObject& part) {
    // Each early return leaves `value` null, which is how bind_clip learns that the curve has no
    // target and logs it.
    PropertyTarget target{&curve, {}, nullptr};
    const TypeInfo* type = Registry::instance().find(curve.component);
    Component* component = type ? part.get_component(*type) : nullptr;
    if (!component) return target;
    // "color.a" splits into the field "color" and the channel "a". Without a dot the whole text is
    // the field and the channel is empty.
    const size_t dot = curve.field.find('.');
    const std::string name = curve.field.substr(0, dot);
    const std::string channel = dot == std::string::npos ? "" : curve.field.substr(dot + 1);
    const FieldInfo* field = component->type().find_field(name);
    if (!field) return target;
    void* address = field->address(component->type().self(component));
    static const std::string kColour = "rgba", kVector = "xyzw";
    int width = 0;
    const std::string* names = nullptr;
    switch (field->type->kind) {
        case ValueKind::Float:
            if (channel.empty()) target.value = static_cast<float*>(address);
            break;
        case ValueKind::Color: width = 4, names = &kColour; break;
        case ValueKind::Vec2: width = 2, names = &kVector; break;
        case ValueKind::Vec3: width = 3, names = &kVector; break;
        case ValueKind::Vec4: width = 4, names = &kVector; break;
        default: break;
    }
    // The letter's position is its offset in a run of consecutive floats. On a Vec2, "y" gives 1
    // and is accepted; "z" gives 2, which is not below the width, and an unknown letter gives
    // npos, so both leave the target empty.
    if (names && channel.size() == 1) {
        const size_t index = names->find(channel[0]);
        if (index < static_cast<size_t>(width)) target.value = static_cast<float*>(address) + index;
    }
    if (target.value) target.owner = component;
    return target;
}

}  // namespace

ClipBinding bind_clip(const AnimationClip& clip, GameObject& object) {
    ClipBinding binding;
    binding.clip = &clip;
    binding.parts.reserve(clip.tracks.size());
    for (const ClipTrack& track : clip.tracks) {
        GameObject* part = track.path.empty() ? &object : object.find_child(track.path);
        if (!part) {
            log::warn(object.path() + ": clip \"" + clip.name + "\" moves \"" + track.path +
                      "\", which is not a part of this object");
        }
        // A missing part is stored too, because apply_pose pairs parts[i] with tracks[i]; leaving
        // it out would shift the later tracks onto the wrong parts.
        binding.parts.emplace_back(part);
        if (!part) continue;
        for (const PropertyCurve& curve : track.properties) {
            PropertyTarget target = bind_property(curve, *part);
            if (target.value) {
                binding.properties.push_back(target);
            } else {
                log::warn(part->path() + ": clip \"" + clip.name + "\" animates " + curve.component + "." +
                          curve.field + ", which this object has not (a component with a number there)");
            }
        }
    }
    return binding;
}

// A clip of zero length stays at 0, which also keeps fmod from dividing by zero. On a loop, the
// slack makes a time a hair short of the end count as the next pass: 1.9999999 with length 2 gives
// about 0, not the last pose.
float clip_local_time(double time, float length, bool loop) {
    if (length <= 0) return 0;
    if (!loop) return static_cast<float>(std::min(time, static_cast<double>(length)));
    return static_cast<float>(std::fmod(time + kClipTimeSlack, static_cast<double>(length)));
}

void collect_events(const AnimationClip& clip, bool loop, double from, double to, bool from_start,
                    std::vector<const ClipEvent*>& out) {
    if (clip.events.empty() || to < from) return;
    // Steps follow one another, so shifting every window by the slack keeps each event in exactly one.
    const double lo = from_start ? from - kClipTimeSlack : from + kClipTimeSlack;
    // A step from 0.5 to 1.0 covers (0.500001, 1.000001] and the next one begins just after
    // 1.000001, so an event that rounding put at 1.0000001 fires once, in the first step.
    const double hi = to + kClipTimeSlack;
    auto inside = [&](double t) { return from_start ? t >= lo && t <= hi : t > lo && t <= hi; };
    const double length = clip.length;
    // A looping clip of zero length is scanned once like one that does not loop, since its passes
    // could not be counted by dividing by the length.
    if (!loop || length <= 0) {
        for (const ClipEvent& e : clip.events) {
            if (inside(e.time)) out.push_back(&e);
        }
        return;
    }
    // Pass by pass over the passes this step touches.
    const auto first_pass = static_cast<int64_t>(std::floor(std::max(0.0, lo) / length));
    // The cap bounds the work after a very long frame. Passes beyond it are dropped, not caught up
    // later, because the next step starts at `to`.
    const auto last_pass =
        std::min(static_cast<int64_t>(std::floor(hi / length)), first_pass + kMaxPassesPerStep);
    for (int64_t pass = first_pass; pass <= last_pass; ++pass) {
        const double base = static_cast<double>(pass) * length;
        for (const ClipEvent& e : clip.events) {
            // Event times are moved onto the running clock. With length 2, an event at 1 and a
            // step from 1.5 to 4.5, passes 0 to 2 give 1, 3 and 5, and just the 3 fires.
            if (inside(base + std::min(static_cast<double>(e.time), length))) out.push_back(&e);
        }
    }
}

void deliver_events(GameObject& object, const std::vector<const ClipEvent*>& events) {
    // A handler may destroy the object, so it is looked up again through the Ref before each
    // event.
    Ref<GameObject> self(&object);
    for (const ClipEvent* e : events) {
        GameObject* o = self.get();
        if (!o || o->is_destroyed()) return;
        if (e->object_argument) {
            GameObject* part = e->object_path.empty() ? o : o->find_child(e->object_path);
            if (!part) {
                log::error(o->path() + ": event \"" + e->method + "\" names \"" + e->object_path +
                           "\", which is not a part of this object");
                // A missing part loses this one event; the ones after it are still sent.
                continue;
            }
            o->send_message(e->method, Arg(Ref<GameObject>(part)), SendOptions::RequireReceiver);
        } else {
            o->send_message(e->method, e->argument, SendOptions::RequireReceiver);
        }
    }
}

// With a weight below 1 the sample is mixed into whatever the parts hold now, so the order of
// calls matters: a current 2 and a sampled 6 at weight 0.25 give 3. Channels without keys are not
// touched.
void apply_pose(const ClipBinding& binding, float local_time, float weight) {
    if (!binding.clip || weight <= 0) return;
    const auto& tracks = binding.clip->tracks;
    for (size_t i = 0; i < tracks.size(); ++i) {
        GameObject* part = binding.parts[i].get();
        if (!part) continue;
        const ClipTrack& track = tracks[i];
        Transform& t = part->transform();
        if (!track.position.empty()) {
            const Vec3 p = AnimationClip::sample(track.position, local_time);
            t.set_local_position(weight >= 1 ? p : glm::mix(t.local_position(), p, weight));
        }
        if (!track.rotation.empty()) {
            const Quat q = AnimationClip::sample(track.rotation, local_time);
            t.set_local_rotation(weight >= 1 ? q : glm::slerp(t.local_rotation(), q, weight));
        }
        if (!track.scale.empty()) {
            const Vec3 s = AnimationClip::sample(track.scale, local_time);
            t.set_local_scale(weight >= 1 ? s : glm::mix(t.local_scale(), s, weight));
        }
    }
    for (const PropertyTarget& p : binding.properties) {
        // `value` points into the component's own memory, so the owner must be checked before it
        // is read or written.
        if (!p.owner) continue;
        const float v = AnimationClip::sample(p.curve->keys, local_time);
        *p.value = weight >= 1 ? v : *p.value + (v - *p.value) * weight;
    }
}

}  // namespace engine
