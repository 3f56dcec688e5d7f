#pragma once
// A world whose sound is mixed by the frame clock (the loopback device), so a
// test steps game frames and reads both the OpenAL state and the mixed output.
#include <gtest/gtest.h>

#include <AL/al.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/headless.h"
#include "engine/core/world.h"

namespace test {

constexpr float kFrame = 1.0f / 60.0f;

// A sine tone, mono, 48 kHz, quiet enough that nothing in the mix clips.
inline engine::Asset<engine::AudioClip> tone(float seconds, float hz = 440, const char* name = "tone") {
    const int rate = 48000;
    std::vector<int16_t> samples(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] =
            static_cast<int16_t>(8000 * std::sin(2 * 3.14159265 * hz * static_cast<double>(i) / rate));
    }
    return {name, std::make_shared<const engine::AudioClip>(name, 1, rate, std::move(samples))};
}

// Root-mean-square level of one channel (0 left, 1 right) of interleaved stereo.
inline float channel_rms(const std::vector<float>& stereo, int channel) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = static_cast<size_t>(channel); i < stereo.size(); i += 2, ++n)
        sum += stereo[i] * stereo[i];
    return n ? static_cast<float>(std::sqrt(sum / static_cast<double>(n))) : 0.0f;
}

inline int al_int(ALuint source, ALenum what) {
    ALint value = 0;
    alGetSourcei(source, what, &value);
    return value;
}

inline float al_float(ALuint source, ALenum what) {
    ALfloat value = 0;
    alGetSourcef(source, what, &value);
    return value;
}

class LoopbackWorld : public ::testing::Test {
  protected:
    LoopbackWorld()
        : device(std::make_shared<engine::AudioDevice>(engine::AudioDevice::Options::loopback())) {
        audio().use_device(device);
    }

    engine::AudioSystem& audio() { return world.extension<engine::AudioSystem>(); }

    engine::AudioSource& make_source(const engine::Asset<engine::AudioClip>& clip,
                                     const char* name = "emitter") {
        auto& source = world.create_object(name).add_component<engine::AudioSource>();
        source.clip = clip;
        return source;
    }

    // Steps frames until `done` or `max_seconds`; returns the seconds stepped.
    float step_until(const std::function<bool()>& done, float max_seconds) {
        float t = 0;
        while (t < max_seconds && !done()) {
            world.step(kFrame);
            t += kFrame;
        }
        return t;
    }
    void step_for(float seconds) {
        for (float t = 0; t < seconds; t += kFrame) world.step(kFrame);
    }

    engine::World world;
    std::shared_ptr<engine::AudioDevice> device;
};

}  // namespace test
