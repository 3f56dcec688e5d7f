// The per-frame cost of the audio module: placing the listener and every
// playing 3D source at its object (AudioSystem::sync), and OpenAL Soft's own
// mixing of those sources for one frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace {

// Both benchmarks build their own scene from this. The pointers in sources refer to components
// that belong to world, so they hold only as long as the scene does.
struct AudioScene {
    explicit AudioScene(int count) {
        engine::log::set_console(false);
        device = std::make_shared<engine::AudioDevice>(engine::AudioDevice::Options::loopback());
        world.extension<engine::AudioSystem>().use_device(device);
        world.create_object("camera").add_component<engine::AudioListener>();
        // 48000 samples at a rate of 48000 make one second of mono sound. It loops, so the sources
        // keep playing however many frames a run measures.
        std::vector<int16_t> samples(48000);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<int16_t>(6000 * std::sin(0.05 * i));
        engine::Asset<engine::AudioClip> clip{
            "hum", std::make_shared<const engine::AudioClip>("hum", 1, 48000, samples)};
        for (int i = 0; i < count; ++i) {
            auto& source = world.create_object("emitter").add_component<engine::AudioSource>();
            source.clip = clip;
            source.loop = true;
            source.space = engine::SoundSpace::Positional;
            // Lays the emitters out ten to a row, 3 units apart: number 47 stands at x = 21, z =
            // 12.
            source.game_object().transform().set_position(
                {static_cast<float>(i % 10) * 3, 0, static_cast<float>(i / 10) * 3});
            source.play();
            sources.push_back(&source);
        }
    }
    engine::World world;
    std::shared_ptr<engine::AudioDevice> device;
    std::vector<engine::AudioSource*> sources;
};

// Only the sync is timed; moving the sources (the game's work, every one of them each frame with
// the second argument 1, none with 0) happens off the clock.
void BM_AudioSync(benchmark::State& state) {
    AudioScene scene(static_cast<int>(state.range(0)));
    auto& audio = scene.world.extension<engine::AudioSystem>();
    const bool moving = state.range(1) != 0;
    float t = 0;
    for (auto _ : state) {
        t += 0.016f;
        if (moving) {
            for (engine::AudioSource* s : scene.sources) s->transform().translate({std::sin(t) * 0.01f, 0, 0});
        }
        const auto begin = std::chrono::steady_clock::now();
        audio.sync();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AudioSync)->Args({100, 1})->Args({100, 0})->UseManualTime();

void BM_AudioMix(benchmark::State& state) {
    AudioScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) scene.device->advance(1.0 / 60.0);
}
BENCHMARK(BM_AudioMix)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
