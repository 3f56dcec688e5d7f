/*
 * Plays clips by name on one object, alone or cross-faded. Each clip has a channel with its
 * binding, time, speed and weight; sync_channels rebuilds the channels when the clip list changes,
 * and play, cross_fade and stop just set channel state. advance does the work of a frame: it moves
 * times and weights, poses the parts as a weighted mean of the playing clips, and delivers the
 * events last, since handlers may call back into the player.
 */
#include "engine/anim/clip_player.h"

#include <algorithm>

#include "engine/anim/anim_world.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

// The registered names need not match the members: "play" calls play_named and "stop" calls
// stop_all.
void ClipPlayer::reflect(TypeBuilder<ClipPlayer>& t) {
    t.field("clips", &ClipPlayer::clips)
        .field("clip", &ClipPlayer::clip)
        .field("play_automatically", &ClipPlayer::play_automatically)
        .field("unscaled_time", &ClipPlayer::unscaled_time)
        .method("play", &ClipPlayer::play_named)
        .method("stop", &ClipPlayer::stop_all);
}

void ClipPlayer::on_enable() {
    world().extension<AnimWorld>().add(*this);
    // The default clip starts when nothing else plays; a clip cut short by switching off goes on.
    if (play_automatically && clip && !is_playing()) play();
}

// The channels are left as they are, so their times and playing flags are still there for the
// is_playing check in on_enable.
void ClipPlayer::on_disable() {
    if (auto* anim = world().find_extension<AnimWorld>()) anim->remove(*this);
}

// May replace channels_, after which Channel pointers taken earlier are no longer valid.
void ClipPlayer::sync_channels() {
    // The clips (and the default one) as content or code set them; channels follow, keeping their state.
    std::vector<std::shared_ptr<const AnimationClip>> wanted;
    wanted.reserve(clips.size() + 1);
    for (const auto& c : clips) {
        if (c.ptr) wanted.push_back(c.ptr);
    }
    // The default clip gets a channel of its own just when the list does not already hold it.
    if (clip.ptr &&
        std::none_of(wanted.begin(), wanted.end(), [&](const auto& c) { return c == clip.ptr; })) {
        wanted.push_back(clip.ptr);
    }
    // Compares clips by address and in order. This runs on each advance and each lookup through
    // the logging channel(), so the usual case ends here without rebuilding anything.
    bool same = wanted.size() == channels_.size();
    for (size_t i = 0; same && i < wanted.size(); ++i) same = channels_[i].clip == wanted[i].get();
    if (same) return;
    std::vector<Channel> next;
    next.reserve(wanted.size());
    for (const auto& w : wanted) {
        auto old = std::find_if(channels_.begin(), channels_.end(),
                                [&](const Channel& c) { return c.clip == w.get(); });
        if (old != channels_.end()) {
            // Moving the old channel keeps its time, weight and binding, so editing the list does
            // not disturb a clip that stays in it. Channels of removed clips are dropped, which
            // stops them.
            next.push_back(std::move(*old));
        } else {
            Channel c;
            c.clip = w.get();
            // `clip` and the binding are plain pointers into the asset; this shared pointer keeps
            // it alive for them.
            c.keep = w;
            c.binding = bind_clip(*w, game_object());
            next.push_back(std::move(c));
        }
    }
    channels_ = std::move(next);
}

ClipPlayer::Channel* ClipPlayer::channel(std::string_view name, bool log_missing) {
    sync_channels();
    if (name.empty()) {
        if (clip.ptr) {
            for (Channel& c : channels_) {
                if (c.clip == clip.get()) return &c;
            }
        }
        if (log_missing) log::warn(game_object().path() + ": ClipPlayer has no default clip");
        return nullptr;
    }
    for (Channel& c : channels_) {
        if (c.clip->name == name) return &c;
    }
    if (log_missing)
        log::warn(game_object().path() + ": ClipPlayer has no clip \"" + std::string(name) + "\"");
    return nullptr;
}

// Being const, this lookup cannot sync, so it sees the channels as last built. A clip just added
// to the list reads as not playing, at speed 1 and time 0, until a sync has run.
const ClipPlayer::Channel* ClipPlayer::channel(std::string_view name) const {
    for (const Channel& c : channels_) {
        if (name.empty() ? c.clip == clip.get() : c.clip->name == name) return &c;
    }
    return nullptr;
}

// Searches the assets and not the channels, so length() works before any channel has been made.
const AnimationClip* ClipPlayer::find_clip(std::string_view name) const {
    for (const auto& c : clips) {
        if (c && c->name == name) return c.get();
    }
    return clip && clip->name == name ? clip.get() : nullptr;
}

float ClipPlayer::length(std::string_view name) const {
    const AnimationClip* c = find_clip(name);
    return c ? c->length : 0.0f;
}

void ClipPlayer::start_channel(Channel& c) {
    c.time = 0;
    c.fresh = true;
    c.playing = true;
}

// A clip that is already playing goes on from its present time; one that has stopped or run out
// starts from 0. The other clips are cut off at once, with no fade.
bool ClipPlayer::play(std::string_view name) {
    Channel* c = channel(name, true);
    if (!c) return false;
    for (Channel& other : channels_) {
        if (&other == c) continue;
        other.playing = false;
        other.weight = 0;
        other.fade = 0;
    }
    if (!c->playing) start_channel(*c);
    c->weight = 1;
    c->fade = 0;
    c->order = ++plays_;
    return true;
}

// Turns the fade into a change of weight per second. A clip at weight 0.25 with a fade of 0.5 s
// rises by 0.75 / 0.5 = 1.5 per second, while one at weight 1 falls by 2, so both arrive together.
bool ClipPlayer::cross_fade(std::string_view name, float fade_length) {
    if (fade_length <= 0) return play(name);
    Channel* c = channel(name, true);
    if (!c) return false;
    if (!c->playing) {
        start_channel(*c);
        c->weight = 0;
    }
    c->fade = (1 - c->weight) / fade_length;
    c->order = ++plays_;
    for (Channel& other : channels_) {
        if (&other == c || !other.playing) continue;
        // A clip whose weight is still 0 would get a rate of 0 and never be stopped; the tiny
        // minimum makes the rate negative, so the next step ends it.
        other.fade = -std::max(other.weight, 1e-6f) / fade_length;
    }
    return true;
}

void ClipPlayer::stop() {
    for (Channel& c : channels_) {
        c.playing = false;
        c.weight = 0;
        c.fade = 0;
    }
}

void ClipPlayer::stop(std::string_view name) {
    if (Channel* c = channel(name, false)) {
        c->playing = false;
        c->weight = 0;
        c->fade = 0;
    }
}

bool ClipPlayer::is_playing() const {
    return std::any_of(channels_.begin(), channels_.end(), [](const Channel& c) { return c.playing; });
}

bool ClipPlayer::is_playing(std::string_view name) const {
    const Channel* c = channel(name);
    return c && c->playing;
}

// Negative speeds become 0, so time does not run backward; collect_events returns nothing for a
// step that ends before it starts.
void ClipPlayer::set_speed(std::string_view name, float speed) {
    if (Channel* c = channel(name, true)) c->speed = std::max(0.0f, speed);
}

float ClipPlayer::speed(std::string_view name) const {
    const Channel* c = channel(name);
    return c ? c->speed : 1.0f;
}

// Not wrapped on a loop: a 2 s clip that has run for 5 s gives 5.
float ClipPlayer::time(std::string_view name) const {
    const Channel* c = channel(name);
    return c ? static_cast<float>(c->time) : 0.0f;
}

void ClipPlayer::advance(float dt) {
    sync_channels();
    if (dt <= 0 || channels_.empty()) return;
    events_.clear();
    // Channels posed this frame, the earliest play at the bottom.
    struct Posed {
        Channel* channel;
        float local;
        float weight;
    };
    std::vector<Posed> posed;
    for (Channel& c : channels_) {
        if (!c.playing) continue;
        const double from = c.time;
        c.time += static_cast<double>(dt) * c.speed;
        // Events are gathered before the fade is checked, so a clip that fades out in this step
        // still fires the ones it crossed.
        collect_events(*c.clip, c.clip->loop, from, c.time, c.fresh, events_);
        c.fresh = false;
        c.weight = std::clamp(c.weight + c.fade * dt, 0.0f, 1.0f);
        if (c.fade > 0 && c.weight >= 1) c.fade = 0;
        if (c.fade < 0 && c.weight <= 0) {
            c.playing = false;
            c.fade = 0;
            continue;
        }
        posed.push_back({&c, clip_local_time(c.time, c.clip->length, c.clip->loop), c.weight});
        // A clip that does not loop ends here, holding its last pose.
        if (!c.clip->loop && c.time + kClipTimeSlack >= c.clip->length) c.playing = false;
    }
    std::sort(posed.begin(), posed.end(),
              [](const Posed& a, const Posed& b) { return a.channel->order < b.channel->order; });
    // Each blends over the ones below it by its share of the weight so far: the weighted mean of them all.
    float total = 0;
    for (const Posed& p : posed) {
        total += p.weight;
        // The lowest clip gets weight / weight = 1 and overwrites last frame's blend. With weights
        // 0.25 and 0.75, the second is then mixed in at 0.75 / 1, giving one quarter and three
        // quarters.
        if (total > 0) apply_pose(p.channel->binding, p.local, p.weight / total);
    }
    if (!events_.empty()) {
        // Events point into the clips; a handler may change the clip list under them.
        std::vector<std::shared_ptr<const AnimationClip>> keep;
        // A handler that calls play() can make sync_channels drop a channel and its hold on the
        // clip; these copies keep the events valid until delivery ends.
        for (const Channel& c : channels_) keep.push_back(c.keep);
        // The list is moved to a local, so a handler that leads back into advance cannot clear or
        // refill it during delivery.
        const std::vector<const ClipEvent*> due = std::move(events_);
        events_.clear();
        deliver_events(game_object(), due);
    }
}

}  // namespace engine
