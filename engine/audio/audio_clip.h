#pragma once
// A sound clip: 16-bit PCM samples, mono or stereo, decoded once when the
// asset loads. The audio device turns it into an OpenAL buffer on first play.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AssetRegistry;

class AudioClip {
  public:
    static constexpr const char* kAssetKind = "sound";

    // Interleaved samples; `samples.size()` is a whole number of frames.
    AudioClip(std::string name, int channels, int sample_rate, std::vector<int16_t> samples);

    // Decodes a WAV file (any PCM or float layout SDL reads, mono or stereo);
    // throws AssetError naming `content_path` and what is wrong.
    static std::shared_ptr<const AudioClip> load_wav(const std::filesystem::path& file,
                                                     const std::string& content_path);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int sample_rate() const { return sample_rate_; }
    const std::vector<int16_t>& samples() const { return samples_; }
    size_t frames() const { return samples_.size() / static_cast<size_t>(channels_); }
    // Seconds at pitch 1.
    float length() const { return static_cast<float>(frames()) / static_cast<float>(sample_rate_); }

  private:
    std::string name_;
    int channels_;
    int sample_rate_;
    std::vector<int16_t> samples_;
};

// Registers the loader of "sound" assets (WAV files).
void add_sound_loader(AssetRegistry& assets);

}  // namespace engine
