/*
 * Owns the OpenAL sources of one world and lends them out as voices. acquire() takes a source from
 * the free list or generates one, start() plays or holds it, and release() strips it and puts it
 * back on the list for reuse. AudioSource objects keep their own voices and are only listed here,
 * while point sounds live in points_. sync(), run by the Render hook, places the listener, updates
 * the listed sources, frees ended voices and finally advances the device. The held flag ties
 * start(), set_paused() and sync() together: it marks voices waiting for the world-wide pause to
 * end.
 */
#include "engine/audio/audio_system.h"

#include <AL/al.h>

#include <algorithm>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

namespace detail {

int voice_state(const Voice& voice) {
    if (!voice.source) return AL_STOPPED;
    ALint state = AL_STOPPED;
    alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
    return state;
}

bool voice_sounding(const Voice& voice) {
    if (!voice.source) return false;
    return voice.held || voice_state(voice) == AL_PLAYING;
}

}  // namespace detail

AudioSystem::AudioSystem(World& world) : world_(world), device_(AudioDevice::shared()) {
    hook_ = world_.add_hook(Phase::Render, [this] { sync(); });
}

AudioSystem::~AudioSystem() {
    // Objects are gone by now (extensions outlive them), so only point sounds remain.
    if (device_->available()) {
        device_->make_current();
        // Releasing puts these sources on the free list, so the loop after it deletes them too.
        for (detail::Voice& v : points_) release(v);
        for (uint32_t id : free_) alDeleteSources(1, &id);
    }
    world_.remove_hook(hook_);
}

void AudioSystem::use_device(std::shared_ptr<AudioDevice> device) {
    // Source ids belong to the context that made them, and even idle ones on the free list would
    // mean nothing to another device.
    if (live_voices_ > 0 || !free_.empty()) {
        log::error("audio: the device of a world cannot change once it has played");
        return;
    }
    device_ = std::move(device);
}

uint32_t AudioSystem::acquire() {
    if (!device_->available()) return 0;
    device_->make_current();
    ALuint id = 0;
    if (!free_.empty()) {
        id = free_.back();
        free_.pop_back();
    } else {
        // Clears any earlier error, so the check below sees only what alGenSources did.
        alGetError();
        alGenSources(1, &id);
        if (alGetError() != AL_NO_ERROR) {
            if (!warned_no_sources_) log::warn("audio: out of sound sources; some sounds are dropped");
            warned_no_sources_ = true;
            return 0;
        }
    }
    ++live_voices_;
    return id;
}

// Does nothing for an empty voice, so callers need not check. Resetting the voice at the end also
// drops its clip and its record of applied settings.
void AudioSystem::release(detail::Voice& voice) {
    if (!voice.source) return;
    device_->make_current();
    alSourceStop(voice.source);
    alSourcei(voice.source, AL_BUFFER, 0);  // before the clip may go
    alSourceRewind(voice.source);
    free_.push_back(voice.source);
    --live_voices_;
    voice = detail::Voice{};
}

// A resumed voice gets a new number too, so it counts as just started when the oldest is chosen.
void AudioSystem::start(detail::Voice& voice, bool ignore_pause) {
    voice.sequence = next_sequence();
    if (paused_ && !ignore_pause) {
        voice.held = true;
        return;
    }
    voice.held = false;
    alSourcePlay(voice.source);
}

void AudioSystem::play_clip_at_point(const Asset<AudioClip>& clip, const Vec3& position, float volume) {
    if (!clip) {
        log::warn("audio: a sound at a point was asked for with no clip");
        return;
    }
    if (!device_->available()) return;
    if (points_.size() >= kMaxPointSounds) {
        auto oldest = std::min_element(points_.begin(), points_.end(),
                                       [](const auto& a, const auto& b) { return a.sequence < b.sequence; });
        release(*oldest);
        points_.erase(oldest);
    }
    const uint32_t buffer = device_->buffer_for(clip.ptr);
    if (!buffer) return;
    detail::Voice voice;
    voice.source = acquire();
    if (!voice.source) return;
    voice.clip = clip.ptr;
    voice.volume_scale = std::max(volume, 0.0f);
    const ALuint id = voice.source;
    alSourcei(id, AL_BUFFER, static_cast<ALint>(buffer));
    // Point sounds do not go through AudioSource::apply(), and release() leaves these properties
    // as they were. Each is set here, or a source last used for a flat looping sound would pass
    // that on.
    alSourcei(id, AL_LOOPING, AL_FALSE);
    alSourcei(id, AL_SOURCE_RELATIVE, AL_FALSE);
    const Vec3 p = detail::to_al(position);
    alSource3f(id, AL_POSITION, p.x, p.y, p.z);
    alSourcef(id, AL_REFERENCE_DISTANCE, kPointMinDistance);
    alSourcef(id, AL_MAX_DISTANCE, kPointMaxDistance);
    alSourcef(id, AL_ROLLOFF_FACTOR, 1);
    alSourcef(id, AL_PITCH, 1);
    alSourcef(id, AL_GAIN, voice.volume_scale);
    start(voice, false);
    points_.push_back(std::move(voice));
}

void AudioSystem::set_paused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    // When silent, only the flag is kept.
    if (!device_->available()) return;
    device_->make_current();
    auto each = [&](detail::Voice& v) {
        if (!v.source) return;
        // Only sounding voices are marked held. One paused by its own pause() is not playing here,
        // so the resume leaves it paused.
        if (paused && detail::voice_state(v) == AL_PLAYING) {
            alSourcePause(v.source);
            v.held = true;
        } else if (!paused && v.held) {
            alSourcePlay(v.source);
            v.held = false;
        }
    };
    for (AudioSource* s : sources_) {
        if (s->ignore_pause) continue;
        each(s->main_);
        for (detail::Voice& v : s->shots_) each(v);
    }
    for (detail::Voice& v : points_) each(v);
}

void AudioSystem::set_volume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (!device_->available()) return;
    device_->make_current();
    alListenerf(AL_GAIN, volume_);
}

void AudioSystem::add_source(AudioSource& source) {
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) sources_.push_back(&source);
}

void AudioSystem::remove_source(AudioSource& source) {
    std::erase(sources_, &source);
}

void AudioSystem::add_listener(AudioListener& listener) {
    // Taking it out first moves a listener enabled again to the back, the place listener() reads.
    remove_listener(listener);
    listeners_.push_back(&listener);
    // Placed now, so sounds started before the next sync() are already heard from here.
    place_listener();
}

void AudioSystem::remove_listener(AudioListener& listener) {
    std::erase(listeners_, &listener);
}

void AudioSystem::place_listener() {
    AudioListener* ears = listener();
    if (!ears || !device_->available()) return;
    device_->make_current();
    const Transform& t = ears->transform();
    const Vec3 p = detail::to_al(t.position());
    const Vec3 at = detail::to_al(t.forward());
    const Vec3 up = detail::to_al(t.up());
    // OpenAL wants the facing direction first, then up. An engine forward of (0, 0, 1) arrives as
    // (0, 0, -1).
    const ALfloat orientation[] = {at.x, at.y, at.z, up.x, up.y, up.z};
    alListener3f(AL_POSITION, p.x, p.y, p.z);
    alListenerfv(AL_ORIENTATION, orientation);
}

void AudioSystem::sync() {
    if (device_->available()) {
        device_->make_current();
        place_listener();
        // A source may leave the list while syncing (its voices ended): walk a copy.
        std::vector<AudioSource*> sources = sources_;
        for (AudioSource* s : sources) {
            // False means it holds no voice. Clearing registered_ lets its next play() add it
            // again.
            if (!s->sync()) {
                s->registered_ = false;
                remove_source(*s);
            }
        }
        std::erase_if(points_, [&](detail::Voice& v) {
            if (v.held || detail::voice_state(v) != AL_STOPPED) return false;
            release(v);
            return true;
        });
        // Runs on frames 0, 64, 128 and so on, after ended voices have let go of their clips.
        if (world_.time().frame_count % 64 == 0) device_->collect_buffers();
    }
    // Comes last so a loopback mix hears this frame's positions. Unscaled time keeps sound
    // independent of the game's time scale.
    device_->advance(world_.time().unscaled_delta_time);
}

}  // namespace engine
