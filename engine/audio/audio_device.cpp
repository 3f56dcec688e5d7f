/*
 * Opens an OpenAL device and context in one of three modes, uploads clips to it on demand and
 * tears everything down in reverse order. When opening fails the object still exists, with a null
 * context, and its methods then return early or do nothing, so callers need no separate silent
 * path. OpenAL's current context is process-wide, so the code switches to its own context before
 * any al call, and a file-level pointer remembers the last switch. A loopback device renders only
 * as time is advanced by hand.
 */
#include "engine/audio/audio_device.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#endif

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"

namespace engine {

namespace {

ALCcontext* g_current = nullptr;  // the context this process made current last

std::shared_ptr<AudioDevice>& shared_slot() {
    static std::shared_ptr<AudioDevice> device;
    return device;
}

#if defined(__linux__) && !defined(__ANDROID__)
// ALSA's error handler type, declared here so the game needs neither ALSA's headers nor its library.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
void ignore_alsa_error(const char*, int, const char*, int, const char*, ...) {}
#endif

// Opening the system's output makes OpenAL try its drivers one by one, and on a machine without a
// sound card each failing driver prints its own lines to stderr (ALSA's parse errors, OpenAL's
// "(EE)"). The game says once that it runs silent instead. OpenAL's own log stays available through
// ALSOFT_LOGLEVEL when set; ALSA's messages are dropped through the handler ALSA offers for it, in
// the copy of the library OpenAL loads itself (kept loaded, so the handler stays set).
void quiet_driver_probing() {
    static bool done = false;
    if (done) return;
    done = true;
    setenv("ALSOFT_LOGLEVEL", "0", 0);
#if defined(__linux__) && !defined(__ANDROID__)
    if (void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_GLOBAL)) {
        using SetHandler = int (*)(AlsaErrorHandler);
        if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(ignore_alsa_error);
    }
#endif
}

}  // namespace

AudioDevice::AudioDevice() : AudioDevice(Options{}) {}

AudioDevice::AudioDevice(Options options) : mode_(options.mode) {
    switch (mode_) {
        case Mode::Default:
            open_default(options.device_name);
            break;
        case Mode::Loopback:
            open_loopback(options.loopback_rate);
            break;
        case Mode::Silent:
            log::info("audio: sound is off; the game runs silent");
            break;
    }
}

// Order matters: buffers go while their context is current, the context is released before it is
// destroyed, and the device closes last. Clearing g_current makes the next make_current() on
// another device really switch.
AudioDevice::~AudioDevice() {
    if (context_) {
        make_current();
        for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer.id);
        alcMakeContextCurrent(nullptr);
        g_current = nullptr;
        alcDestroyContext(context_);
    }
    if (device_) alcCloseDevice(device_);
}

// Opens the default device only when the slot is empty, so calling set_shared() first avoids
// touching the system's output. After set_shared(nullptr) the next call opens a new one.
std::shared_ptr<AudioDevice> AudioDevice::shared() {
    auto& slot = shared_slot();
    if (!slot) slot = std::make_shared<AudioDevice>();
    return slot;
}

void AudioDevice::set_shared(std::shared_ptr<AudioDevice> device) {
    shared_slot() = std::move(device);
}

void AudioDevice::open_default(const std::string& name) {
    quiet_driver_probing();
    device_ = alcOpenDevice(name.empty() ? nullptr : name.c_str());
    if (!device_) {
        log::warn(name.empty() ? std::string("audio: no sound device; the game runs silent")
                               : "audio: no sound device \"" + name + "\"; the game runs silent");
        return;
    }
    make_context(nullptr);
    if (!context_) return;
    const ALCchar* specifier = alcGetString(device_, ALC_ALL_DEVICES_SPECIFIER);
    if (!specifier) specifier = alcGetString(device_, ALC_DEVICE_SPECIFIER);
    name_ = specifier ? specifier : "";
    ALCint rate = 0;
    alcGetIntegerv(device_, ALC_FREQUENCY, 1, &rate);
    output_rate_ = rate;
    log::info("audio: playing through \"" + name_ + "\" at " + std::to_string(rate) + " Hz");
}

void AudioDevice::open_loopback(int rate) {
    // No device exists yet, so the extension and its entry point are looked up on the null device.
    // If either is missing, device_ stays null and the warning below covers both cases.
    auto open = alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")
                    ? reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
                          alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"))
                    : nullptr;
    if (open) device_ = open(nullptr);
    if (!device_) {
        log::warn("audio: no loopback device; the game runs silent");
        return;
    }
    // A non-null render_ also marks the device as loopback for set_suspended() and advance(). It
    // stays set if the context is refused, which is why advance() checks context_ too.
    render_ = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(device_, "alcRenderSamplesSOFT"));
    // Key and value pairs ended by 0. Stereo floats must match advance(), which reserves two
    // floats per frame.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 rate,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 0};
    make_context(attributes);
    if (!context_) return;
    name_ = "loopback";
    output_rate_ = rate;
}

// On failure the device is closed and nulled, so the destructor won't close it again; callers test
// context_ to learn the outcome.
void AudioDevice::make_context(const int* attributes) {
    context_ = alcCreateContext(device_, attributes);
    if (!context_) {
        log::warn("audio: the sound device refused a context; the game runs silent");
        alcCloseDevice(device_);
        device_ = nullptr;
        return;
    }
    make_current();
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    if (alcIsExtensionPresent(device_, "ALC_SOFT_pause_device")) {
        pause_ = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(device_, "alcDevicePauseSOFT"));
        resume_ = reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(device_, "alcDeviceResumeSOFT"));
    }
}

void AudioDevice::set_suspended(bool suspended) {
    // exchange() returns the old value, so of several calls asking for the same state only the one
    // that changes it reaches the device.
    if (suspended_.exchange(suspended) == suspended) return;
    // A loopback device mixes only when advanced: advance() holds it instead.
    if (!device_ || render_) return;
    if (suspended ? pause_ : resume_) {
        (suspended ? pause_ : resume_)(device_);
    } else {
        log::warn("audio: the sound device cannot pause; sound goes on in the background");
    }
}

void AudioDevice::make_current() {
    // The shortcut holds only while every context switch in the process goes through here or the
    // destructor; a direct alcMakeContextCurrent elsewhere would leave g_current stale.
    if (!context_ || g_current == context_) return;
    alcMakeContextCurrent(context_);
    g_current = context_;
}

void AudioDevice::advance(double seconds) {
    if (!render_ || !context_ || seconds <= 0) {
        output_.clear();
        return;
    }
    // Only whole frames can be rendered, so the remainder waits for the next call. At 44100 Hz,
    // steps of 1/64 s are 689.0625 frames: 689 are rendered and 0.0625 is kept, and the sixteenth
    // call renders 690.
    pending_frames_ += seconds * output_rate_;
    const auto frames = static_cast<ALCsizei>(std::floor(pending_frames_));
    pending_frames_ -= frames;
    output_.resize(static_cast<size_t>(frames) * 2);
    // Time is still used up while suspended, but skipping render_ keeps the sources where they
    // are.
    if (suspended_) {
        std::fill(output_.begin(), output_.end(), 0.0f);
    } else if (frames > 0) {
        render_(device_, output_.data(), frames);
    }
}

uint32_t AudioDevice::buffer_for(const std::shared_ptr<const AudioClip>& clip) {
    if (!context_ || !clip) return 0;
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end()) {
        // The same address may now hold another clip: the old one is gone.
        if (!it->second.clip.expired()) return it->second.id;
        // The stale entry must be erased as well as its buffer, because emplace() below would not
        // overwrite an existing key.
        make_current();
        alDeleteBuffers(1, &it->second.id);
        buffers_.erase(it);
    }
    make_current();
    ALuint id = 0;
    alGenBuffers(1, &id);
    const ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    // The size is in bytes: 1000 stereo frames are 2000 samples, so 4000 bytes. OpenAL copies the
    // data, so the buffer doesn't depend on the clip's memory afterwards.
    alBufferData(id, format, clip->samples().data(),
                 static_cast<ALsizei>(clip->samples().size() * sizeof(int16_t)), clip->sample_rate());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &id);
        log::error("audio: sound \"" + clip->name() + "\" could not be handed to the device");
        return 0;
    }
    // Only a weak pointer is stored, so the map never keeps a clip alive. A failed upload stores
    // nothing and is tried again on the next call.
    buffers_.emplace(clip.get(), Buffer{clip, id});
    return id;
}

size_t AudioDevice::collect_buffers() {
    if (!context_) return 0;
    make_current();
    return std::erase_if(buffers_, [](auto& entry) {
        if (!entry.second.clip.expired()) return false;
        alDeleteBuffers(1, &entry.second.id);
        return true;
    });
}

}  // namespace engine
