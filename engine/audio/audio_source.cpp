/*
 * Turns the plain fields of a sound emitter into OpenAL calls on voices borrowed from the world's
 * AudioSystem. play() and play_one_shot() check that the object may sound, get the clip's buffer
 * from the device, acquire a source, apply the fields and start it. From then on the system calls
 * sync() on registered sources, which sends changed fields and gives back ended voices. OpenAL
 * calls need the device's context current, so methods make it current first or rely on a caller
 * that did. system_ stays null until a play request passes its checks, and no voice exists before
 * that.
 */
#include "engine/audio/audio_source.h"

#include <AL/al.h>

#include <algorithm>

#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

// The names differ from the members in one place: space is exposed as "spatial".
void AudioSource::reflect(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip)
        .field("loop", &AudioSource::loop)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("spatial", &AudioSource::space)
        .field("min_distance", &AudioSource::min_distance)
        .field("max_distance", &AudioSource::max_distance)
        .field("play_on_enable", &AudioSource::play_on_enable)
        .field("ignore_pause", &AudioSource::ignore_pause)
        .method("play", &AudioSource::play)
        .method("pause", &AudioSource::pause)
        .method("stop", &AudioSource::stop);
}

AudioSource::~AudioSource() {
    release_all();
}

void AudioSource::on_enable() {
    if (play_on_enable) play();
}

void AudioSource::on_disable() {
    stop();
}

// The flags are not cleared once set. play() and play_one_shot() share both, so whichever fails
// first for a reason uses up its warning.
void AudioSource::warn_once(bool& warned, std::string_view what) const {
    // Game code retries every frame; one line says it.
    if (warned) return;
    warned = true;
    log::warn("audio: \"" + game_object().path() + "\" " + std::string(what));
}

bool AudioSource::can_play() const {
    return !is_destroyed() && enabled() && !game_object().is_template() &&
           game_object().active_in_hierarchy();
}

AudioSystem* AudioSource::system() {
    if (!system_) system_ = &world().extension<AudioSystem>();
    return system_;
}

// Expects the context to be current. The cached values start out of range (-1, or 1e30 for the
// position), so a new voice sends its settings in full. That matters because a reused OpenAL
// source still carries the settings of its last sound.
void AudioSource::apply(detail::Voice& voice, bool main) const {
    const ALuint id = voice.source;
    detail::Voice::Applied& a = voice.applied;
    auto set_f = [id](float& last, ALenum what, float value) {
        if (last == value) return;
        alSourcef(id, what, value);
        last = value;
    };
    auto set_i = [id](int& last, ALenum what, int value) {
        if (last == value) return;
        alSourcei(id, what, value);
        last = value;
    };
    // Only volume is clamped, not the product: volume 1.5 with scale 0.5 gives 0.5.
    set_f(a.gain, AL_GAIN, std::clamp(volume, 0.0f, 1.0f) * voice.volume_scale);
    set_f(a.pitch, AL_PITCH, std::clamp(pitch, kMinPitch, kMaxPitch));
    set_i(a.looping, AL_LOOPING, main && loop ? AL_TRUE : AL_FALSE);
    // Flat sources sit on the listener, relative to it: heard the same wherever it is.
    const bool flat = space == SoundSpace::Flat;
    set_i(a.relative, AL_SOURCE_RELATIVE, flat ? AL_TRUE : AL_FALSE);
    const Vec3 p = flat ? Vec3(0, 0, 0) : detail::to_al(transform().position());
    if (p != a.position) {
        alSource3f(id, AL_POSITION, p.x, p.y, p.z);
        a.position = p;
    }
    // A rolloff of 0 turns distance attenuation off, so the distances below matter only in 3D.
    set_f(a.rolloff, AL_ROLLOFF_FACTOR, flat ? 0.0f : 1.0f);
    if (!flat) {
        set_f(a.reference, AL_REFERENCE_DISTANCE, std::max(min_distance, 0.01f));
        // Never below the reference distance: min_distance 5 with max_distance 2 sends 5 for both.
        set_f(a.max_distance, AL_MAX_DISTANCE, std::max(max_distance, std::max(min_distance, 0.01f)));
    }
}

void AudioSource::play() {
    if (!can_play()) {
        warn_once(warned_inactive_, "cannot play: its audio source is disabled or inactive");
        return;
    }
    if (!clip) {
        warn_once(warned_no_clip_, "has no clip to play");
        return;
    }
    AudioSystem& sys = *system();
    if (sys.silent()) return;
    sys.device().make_current();

    // One-shots held by pause() go on with the clip.
    for (detail::Voice& v : shots_) {
        // If the world is paused, start() only marks the shot held, and the world-wide resume then
        // plays it.
        if (!v.held && detail::voice_state(v) == AL_PAUSED) sys.start(v, ignore_pause);
    }
    // Paused on its own (not by the world-wide pause): resume where it was.
    if (main_.source && main_.clip == clip.ptr && !main_.held && detail::voice_state(main_) == AL_PAUSED) {
        apply(main_, true);
        sys.start(main_, ignore_pause);
        return;
    }
    if (main_.source && main_.clip != clip.ptr) sys.release(main_);
    if (!main_.source) {
        const uint32_t buffer = sys.device().buffer_for(clip.ptr);
        if (!buffer) return;
        main_.source = sys.acquire();
        if (!main_.source) return;
        main_.clip = clip.ptr;
        alSourcei(main_.source, AL_BUFFER, static_cast<ALint>(buffer));
    }
    // Needed even though playing would restart the clip: under a world-wide pause start() only
    // marks the voice held. Rewound here, it begins from the start on resume instead of where the
    // old play was.
    alSourceStop(main_.source);
    alSourceRewind(main_.source);
    apply(main_, true);
    sys.start(main_, ignore_pause);
    if (!registered_) sys.add_source(*this);
    registered_ = true;
}

void AudioSource::pause() {
    if (!system_ || system_->silent()) return;
    system_->device().make_current();
    auto hold = [](detail::Voice& v) {
        if (!v.source) return;
        alSourcePause(v.source);
        v.held = false;  // paused on its own: the world-wide resume leaves it
    };
    hold(main_);
    for (detail::Voice& v : shots_) hold(v);
}

// Needs no check for silence: without a device no voice has a source, and release() ignores those.
void AudioSource::stop() {
    if (!system_) return;
    if (main_.source) system_->release(main_);
    for (detail::Voice& v : shots_) system_->release(v);
    shots_.clear();
}

bool AudioSource::is_playing() const {
    if (!system_ || system_->silent()) return false;
    system_->device().make_current();
    if (detail::voice_sounding(main_)) return true;
    return std::any_of(shots_.begin(), shots_.end(),
                       [](const detail::Voice& v) { return detail::voice_sounding(v); });
}

bool AudioSource::is_paused() const {
    // A main source is only acquired through system(), so a nonzero one means system_ is set.
    if (!main_.source || main_.held) return false;
    system_->device().make_current();
    return detail::voice_state(main_) == AL_PAUSED;
}

float AudioSource::time() const {
    if (!main_.source) return 0;
    system_->device().make_current();
    ALfloat seconds = 0;
    alGetSourcef(main_.source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void AudioSource::play_one_shot(const Asset<AudioClip>& sound, float volume_scale) {
    if (!can_play()) {
        warn_once(warned_inactive_, "cannot play: its audio source is disabled or inactive");
        return;
    }
    if (!sound) {
        warn_once(warned_no_clip_, "was asked for a one-shot with no clip");
        return;
    }
    AudioSystem& sys = *system();
    if (sys.silent()) return;
    sys.device().make_current();
    const uint32_t buffer = sys.device().buffer_for(sound.ptr);
    if (!buffer) return;
    // A ninth shot ends the one with the lowest sequence. Its source returns to the free list,
    // where acquire() below can take it again.
    if (shots_.size() >= kMaxOneShots) {
        auto oldest = std::min_element(shots_.begin(), shots_.end(),
                                       [](const auto& a, const auto& b) { return a.sequence < b.sequence; });
        sys.release(*oldest);
        shots_.erase(oldest);
    }
    detail::Voice voice;
    voice.source = sys.acquire();
    if (!voice.source) return;
    voice.clip = sound.ptr;
    voice.volume_scale = std::max(volume_scale, 0.0f);
    alSourcei(voice.source, AL_BUFFER, static_cast<ALint>(buffer));
    apply(voice, false);
    sys.start(voice, ignore_pause);
    shots_.push_back(std::move(voice));
    if (!registered_) sys.add_source(*this);
    registered_ = true;
}

void AudioSource::play_clip_at_point(World& world, const Asset<AudioClip>& sound, const Vec3& position,
                                     float volume) {
    world.extension<AudioSystem>().play_clip_at_point(sound, position, volume);
}

bool AudioSource::sync() {
    auto ended = [](const detail::Voice& v) {
        // A voice started during the world-wide pause has not played yet and is still AL_INITIAL,
        // so without this test it would be released before the resume.
        if (v.held) return false;
        const int state = detail::voice_state(v);
        return state == AL_STOPPED || state == AL_INITIAL;
    };
    if (main_.source) {
        // A clip swapped while playing ends the old one, as play() would.
        if (main_.clip != clip.ptr || ended(main_)) {
            system_->release(main_);
        } else {
            apply(main_, true);
        }
    }
    std::erase_if(shots_, [&](detail::Voice& v) {
        if (!ended(v)) {
            apply(v, false);
            return false;
        }
        system_->release(v);
        return true;
    });
    return main_.source || !shots_.empty();
}

// The system lists sources by raw pointer, so a source must leave the list before it is destroyed.
// stop() alone leaves it registered until the next sync() finds no voice.
void AudioSource::release_all() {
    stop();
    if (system_ && registered_) system_->remove_source(*this);
    registered_ = false;
}

}  // namespace engine
