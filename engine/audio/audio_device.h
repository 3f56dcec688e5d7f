#pragma once
// The OpenAL Soft device and its one context. The game opens it once and every
// world shares it; without a sound card the game runs silent and says so once.
// Clips become OpenAL buffers here, on first play, one buffer per clip.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <AL/alc.h>
#include <AL/alext.h>

namespace engine {

class AudioClip;

class AudioDevice {
  public:
    enum class Mode {
        Default,   // the system's output (or the device named in Options)
        Loopback,  // mixed only when advanced by the frame clock: repeatable headless runs and tests
        Silent,    // no device at all
    };
    struct Options {
        Mode mode = Mode::Default;
        std::string device_name;  // Default mode: an OpenAL device specifier; empty for the system's choice
        int loopback_rate = 48000;

        static Options named(std::string device) { return {Mode::Default, std::move(device), 48000}; }
        static Options loopback(int rate = 48000) { return {Mode::Loopback, {}, rate}; }
        static Options silent() { return {Mode::Silent, {}, 48000}; }
    };

    AudioDevice();
    explicit AudioDevice(Options options);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // The device worlds use unless told otherwise: opened on first use and kept for the run.
    static std::shared_ptr<AudioDevice> shared();
    // Replaces it (the app's silent or headless modes, tests); worlds made later use the new one.
    static void set_shared(std::shared_ptr<AudioDevice> device);

    // False when running silent: every source then plays nothing and reports not playing.
    bool available() const { return context_ != nullptr; }
    Mode mode() const { return mode_; }
    const std::string& device_name() const { return name_; }

    // Makes this device's context current; cheap when it already is. Several
    // devices may exist at once (tests), so every use of OpenAL starts here.
    void make_current();

    // The app in the background: the device stops mixing and lets the system's
    // output go; every source keeps its place and goes on when resumed. Safe
    // from any thread (a phone tells the app on its own thread, before the main
    // loop is held). A suspended loopback device mixes silence and no source moves on.
    void set_suspended(bool suspended);
    bool suspended() const { return suspended_; }

    // Loopback: mixes `seconds` of output into last_output() (interleaved
    // stereo floats); a fraction of a sample carries over. Other modes: nothing.
    void advance(double seconds);
    const std::vector<float>& last_output() const { return output_; }
    int output_rate() const { return output_rate_; }

    // The OpenAL buffer holding `clip`, made the first time (0 when silent).
    uint32_t buffer_for(const std::shared_ptr<const AudioClip>& clip);
    // Deletes the buffers of clips nobody holds any more. Sources keep their
    // clip alive while they play it, so no playing buffer is ever deleted.
    // Returns how many were deleted.
    size_t collect_buffers();
    size_t buffer_count() const { return buffers_.size(); }

  private:
    void open_default(const std::string& name);
    void open_loopback(int rate);
    void make_context(const int* attributes);

    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        uint32_t id = 0;
    };

    Mode mode_ = Mode::Default;
    std::string name_;
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    LPALCRENDERSAMPLESSOFT render_ = nullptr;  // loopback only
    LPALCDEVICEPAUSESOFT pause_ = nullptr;     // ALC_SOFT_pause_device, when the device has it
    LPALCDEVICERESUMESOFT resume_ = nullptr;
    std::atomic<bool> suspended_ = false;
    int output_rate_ = 0;
    double pending_frames_ = 0;
    std::vector<float> output_;
    std::unordered_map<const AudioClip*, Buffer> buffers_;
};

}  // namespace engine
