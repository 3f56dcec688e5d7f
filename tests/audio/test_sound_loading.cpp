// Sound assets from WAV files: what loads, and errors that name the file and say what is wrong.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/register.h"
#include "engine/content/asset.h"

using engine::AssetError;
using engine::AssetRegistry;
using engine::AudioClip;

namespace {

// A RIFF/WAVE file built field by field, so each case can break one field.
struct Wav {
    uint16_t format = 1;  // 1 PCM, 3 float
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 16;
    // Payload of the data chunk as raw bytes; its size goes into the chunk header as it stands,
    // whether or not it fits the format fields.
    std::vector<uint8_t> data;
    bool with_fmt = true;
    int32_t cut = 0;  // bytes dropped from the end

    // Writes the chunks in file order with a zero RIFF size, patches that size once the total is
    // known, and only then drops the cut bytes.
    std::vector<uint8_t> bytes() const {
        std::vector<uint8_t> out;
        auto put = [&](const void* p, size_t n) {
            auto* b = static_cast<const uint8_t*>(p);
            out.insert(out.end(), b, b + n);
        };
        // Integers are copied as they lie in memory, which gives WAV's little-endian fields on a
        // little-endian host.
        auto u32 = [&](uint32_t v) { put(&v, 4); };
        auto u16 = [&](uint16_t v) { put(&v, 2); };
        put("RIFF", 4);
        u32(0);
        put("WAVE", 4);
        if (with_fmt) {
            put("fmt ", 4);
            u32(16);
            u16(format);
            u16(channels);
            u32(rate);
            // Byte rate and then block size follow from the other fields: mono 16-bit at 22050 Hz
            // gives 44100 bytes a second and 2 bytes a frame.
            u32(rate * channels * bits / 8);
            u16(static_cast<uint16_t>(channels * bits / 8));
            u16(bits);
        }
        put("data", 4);
        u32(static_cast<uint32_t>(data.size()));
        put(data.data(), data.size());
        // The RIFF size leaves out its own 8-byte id and size, so 8 bytes of samples make a
        // 52-byte file that states 44.
        const uint32_t riff = static_cast<uint32_t>(out.size() - 8);
        std::memcpy(out.data() + 4, &riff, 4);
        // Cutting after the sizes are written leaves a header that promises more than the file
        // holds, which is the point of the truncated case.
        out.resize(out.size() - static_cast<size_t>(cut));
        return out;
    }
};

// Copies the values byte for byte, so T must be a plain type such as int16_t or float.
template <class T>
std::vector<uint8_t> raw(const std::vector<T>& values) {
    std::vector<uint8_t> out(values.size() * sizeof(T));
    std::memcpy(out.data(), values.data(), out.size());
    return out;
}

// Gives each test an empty content root of its own with the audio loaders registered, and removes
// the folder again at the end.
class SoundLoading : public ::testing::Test {
  protected:
    SoundLoading()
        : root(std::filesystem::temp_directory_path() / ("sound_loading_" + std::to_string(::getpid()))) {
        // The process id in the folder name keeps test processes running side by side apart. The
        // sounds folder has to exist first, since an ofstream creates no directories.
        std::filesystem::create_directories(root / "sounds");
        assets.set_root(root);
        engine::register_audio(assets);
    }
    ~SoundLoading() override { std::filesystem::remove_all(root); }

    void write(const std::string& path, const std::vector<uint8_t>& bytes) {
        // The stream is a temporary, so the file is flushed and closed by the end of the statement
        // and can be loaded right after.
        std::ofstream(root / path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::filesystem::path root;
    AssetRegistry assets;
};

TEST_F(SoundLoading, ReadsEveryPcmLayoutAsSixteenBit) {
    struct Case {
        const char* name;
        Wav wav;
        int channels;
        size_t frames;
        int16_t first;
    };
    Wav mono16;
    mono16.data = raw(std::vector<int16_t>{1000, -1000, 32767, -32768});
    // The same four samples are now read as two frames of left and right, so the first sample
    // stays 1000 while the frame count halves.
    Wav stereo16 = mono16;
    stereo16.channels = 2;
    Wav eight;
    eight.bits = 8;
    // Eight-bit WAV samples are unsigned with 128 as silence, so 255 becomes (255 - 128) * 256 =
    // 32512.
    eight.data = {255, 128, 0};
    Wav floats;
    floats.format = 3;
    floats.bits = 32;
    floats.data = raw(std::vector<float>{0.5f, -0.5f});
    const Case cases[] = {
        {"mono16", mono16, 1, 4, 1000},
        {"stereo16", stereo16, 2, 2, 1000},
        {"unsigned8", eight, 1, 3, 32512},
        {"float32", floats, 1, 2, 16383},
    };
    for (const Case& c : cases) {
        const std::string path = std::string("sounds/") + c.name + ".wav";
        write(path, c.wav.bytes());
        auto clip = assets.get<AudioClip>(path);
        ASSERT_TRUE(clip) << c.name;
        EXPECT_EQ(clip->channels(), c.channels) << c.name;
        EXPECT_EQ(clip->sample_rate(), 22050) << c.name;
        EXPECT_EQ(clip->frames(), c.frames) << c.name;
        // A tolerance of 2 leaves room for how a float is scaled and rounded: 0.5 * 32767 is
        // 16383.5, which may end up as 16383 or 16384.
        EXPECT_NEAR(clip->samples()[0], c.first, 2) << c.name;
        EXPECT_FLOAT_EQ(clip->length(), static_cast<float>(c.frames) / 22050.0f) << c.name;
        EXPECT_EQ(clip->name(), path);
    }
}

TEST_F(SoundLoading, LoadedOnceAndShared) {
    Wav w;
    w.data = raw(std::vector<int16_t>{1, 2, 3});
    write("sounds/a.wav", w.bytes());
    // The pointers are compared, not the samples, so a second load with equal content would fail
    // here.
    EXPECT_EQ(assets.get<AudioClip>("sounds/a.wav").ptr, assets.get<AudioClip>("sounds/a.wav").ptr);
}

TEST_F(SoundLoading, BadFilesAreRefusedNamingTheFileAndTheFault) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;  // empty: no file at all
        const char* says;
    };
    Wav three;
    three.channels = 3;
    three.data = raw(std::vector<int16_t>{1, 2, 3});
    Wav no_fmt;
    no_fmt.with_fmt = false;
    no_fmt.data = raw(std::vector<int16_t>{1, 2});
    // Left without data this is still a 44-byte file with a sound header, so it gets written and
    // must be refused for having no samples, not for being missing.
    Wav empty;
    Wav truncated;
    truncated.data = raw(std::vector<int16_t>(100, 7));
    // The header states 200 bytes of samples, but only 150 are left in the file.
    truncated.cut = 50;
    Wav compressed;
    compressed.format = 0x55;  // MPEG layer 3
    compressed.data = {1, 2, 3, 4};
    const std::string text = "this is not a sound";
    const Case cases[] = {
        {"missing", {}, "no such file"},
        {"text", std::vector<uint8_t>(text.begin(), text.end()), "not a readable WAV file"},
        {"three_channels", three.bytes(), "3 channels"},
        {"no_format_chunk", no_fmt.bytes(), "not a readable WAV file"},
        {"no_samples", empty.bytes(), "no samples"},
        {"truncated", truncated.bytes(), "not a readable WAV file"},
        {"compressed", compressed.bytes(), "not a readable WAV file"},
    };
    for (const Case& c : cases) {
        const std::string path = std::string("sounds/") + c.name + ".wav";
        // An empty list writes nothing, which makes the missing case a path with no file behind
        // it.
        if (!c.bytes.empty()) write(path, c.bytes);
        try {
            assets.get<AudioClip>(path);
            // Reached only when the load did not throw. An exception of another type is not caught
            // below and fails the test by itself.
            ADD_FAILURE() << c.name << " loaded";
        } catch (const AssetError& e) {
            const std::string what = e.what();
            // The message has to carry the asset path in quotes as it was asked for, the full path
            // on disk, and the reason.
            EXPECT_NE(what.find("sound \"" + path + "\""), std::string::npos) << what;
            EXPECT_NE(what.find((root / path).string()), std::string::npos) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << c.name << ": " << what;
        }
    }
}

}  // namespace
