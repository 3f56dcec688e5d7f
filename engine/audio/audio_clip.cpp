/*
 * Reads a WAV file into an immutable clip of 16-bit samples and registers that reader with the
 * asset registry. Loading runs in stages: read the bytes, let SDL decode them, check the format,
 * convert to 16-bit if needed, trim to whole frames, then build the clip. Problems met on the way
 * go through one helper that throws AssetError with the content path, the file and the reason. The
 * strict truncation hint has to be set before the first decode.
 */
#include "engine/audio/audio_clip.h"

#include <SDL.h>

#include <cstring>
#include <mutex>
#include <stdexcept>

#include "engine/content/asset.h"
#include "engine/content/content_error.h"
#include "engine/content/content_file.h"

namespace engine {

namespace {

[[noreturn]] void fail(const std::string& content_path, const std::filesystem::path& file,
                       const std::string& why) {
    throw AssetError("sound \"" + content_path + "\" (" + file.string() + "): " + why);
}

// SDL hands out its own buffer; this frees it on every path out.
struct WavBuffer {
    Uint8* data = nullptr;
    Uint32 size = 0;
    ~WavBuffer() { SDL_FreeWAV(data); }
};

}  // namespace

// The checks read the members because the samples parameter has already been moved from. The
// channel check comes first, so the remainder below never divides by zero; 5 samples in stereo
// leave 1 over and throw.
AudioClip::AudioClip(std::string name, int channels, int sample_rate, std::vector<int16_t> samples)
    : name_(std::move(name)), channels_(channels), sample_rate_(sample_rate), samples_(std::move(samples)) {
    if (channels_ != 1 && channels_ != 2) throw std::invalid_argument("a sound clip is mono or stereo");
    if (sample_rate_ <= 0) throw std::invalid_argument("a sound clip needs a positive sample rate");
    if (samples_.size() % static_cast<size_t>(channels_) != 0) {
        throw std::invalid_argument("a sound clip holds whole frames");
    }
}

namespace {

// A file cut short is a broken build step, not something to play half of. Set once, and by
// add_sound_loader on the main thread before any loading thread reads a clip: SDL's hints are
// not safe to change while another thread (the window opening) reads them.
void read_wav_strictly() {
    static std::once_flag strict;
    std::call_once(strict, [] { SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "strict"); });
}

}  // namespace

std::shared_ptr<const AudioClip> AudioClip::load_wav(const std::filesystem::path& file,
                                                     const std::string& content_path) {
    read_wav_strictly();
    std::string bytes;
    try {
        bytes = read_content_file(file, content_path, kMaxContentBinaryBytes);
    } catch (const ContentError& e) {
        fail(content_path, file, e.message());
    }
    // The stream reads straight from `bytes` without copying, so `bytes` must outlive the decode.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) fail(content_path, file, std::string("cannot open: ") + SDL_GetError());
    SDL_AudioSpec spec;
    WavBuffer wav;
    // The 1 makes SDL close the stream whether or not decoding succeeds, so no path here frees it.
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &wav.data, &wav.size)) {
        fail(content_path, file, std::string("not a readable WAV file: ") + SDL_GetError());
    }
    if (spec.channels != 1 && spec.channels != 2) {
        fail(content_path, file,
             "has " + std::to_string(spec.channels) + " channels; sounds are mono or stereo");
    }
    if (spec.freq <= 0) fail(content_path, file, "has no sample rate");

    if (wav.size == 0) fail(content_path, file, "holds no samples");

    // Every clip is kept as 16-bit: SDL converts 8-bit, 32-bit and float data.
    std::vector<int16_t> samples;
    if (spec.format == AUDIO_S16SYS) {
        samples.resize(wav.size / sizeof(int16_t));
        std::memcpy(samples.data(), wav.data, samples.size() * sizeof(int16_t));
    } else {
        SDL_AudioCVT cvt;
        // Channels and rate are the same on both sides, so only the sample format changes and the
        // frame count stays.
        if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, spec.channels,
                              spec.freq) < 0) {
            fail(content_path, file, std::string("unsupported sample format: ") + SDL_GetError());
        }
        // SDL converts in place, so the buffer needs room for the largest intermediate size: 1000
        // bytes of 8-bit sound grow to 2000.
        std::vector<Uint8> work(static_cast<size_t>(wav.size) * static_cast<size_t>(cvt.len_mult));
        std::memcpy(work.data(), wav.data, wav.size);
        cvt.buf = work.data();
        cvt.len = static_cast<int>(wav.size);
        if (SDL_ConvertAudio(&cvt) < 0)
            fail(content_path, file, std::string("cannot convert: ") + SDL_GetError());
        samples.resize(static_cast<size_t>(cvt.len_cvt) / sizeof(int16_t));
        std::memcpy(samples.data(), work.data(), samples.size() * sizeof(int16_t));
    }
    // Drops an incomplete last frame, 7 stereo samples becoming 6; otherwise the constructor would
    // throw invalid_argument, which names no file.
    samples.resize(samples.size() - samples.size() % static_cast<size_t>(spec.channels));
    if (samples.empty()) fail(content_path, file, "holds no samples");
    return std::make_shared<const AudioClip>(content_path, spec.channels, spec.freq, std::move(samples));
}

void add_sound_loader(AssetRegistry& assets) {
    read_wav_strictly();
    assets.add_loader<AudioClip>(&AudioClip::load_wav);
}

}  // namespace engine
