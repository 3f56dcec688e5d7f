/*
 * Builds a complete WAV image in memory, a 44-byte header followed by the samples, and writes it
 * to disk in one go.
 */
#include "tools/synth/wav_file.h"

#include <fstream>
#include <stdexcept>

namespace synth {

std::vector<uint8_t> wav_bytes(int channels, int sample_rate, const std::vector<int16_t>& samples) {
    const auto data_size = static_cast<uint32_t>(samples.size() * 2);
    const auto block = static_cast<uint16_t>(channels * 2);
    // Sized up front; the helpers below share `at` and fill it in order, so their call order is
    // the file layout.
    std::vector<uint8_t> out(44 + data_size);
    size_t at = 0;
    // Little-endian whatever the host is.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out[at++] = static_cast<uint8_t>(v >> (8 * i));
    };
    auto u16 = [&](uint16_t v) {
        out[at++] = static_cast<uint8_t>(v);
        out[at++] = static_cast<uint8_t>(v >> 8);
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out[at++] = static_cast<uint8_t>(t[i]);
    };
    tag("RIFF");
    // Leaves out the 8 bytes up to and including this field: 1000 samples give 2036 here and a
    // 2044-byte file.
    u32(36 + data_size);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(static_cast<uint16_t>(channels));
    u32(static_cast<uint32_t>(sample_rate));
    u32(static_cast<uint32_t>(sample_rate) * block);
    u16(block);
    u16(16);
    tag("data");
    u32(data_size);
    // The cast keeps the bit pattern, so -2 is stored as FE FF.
    for (int16_t s : samples) u16(static_cast<uint16_t>(s));
    return out;
}

void write_wav(const std::filesystem::path& file, int channels, int sample_rate,
               const std::vector<int16_t>& samples) {
    const auto bytes = wav_bytes(channels, sample_rate, samples);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream in a failed state, so this one test covers it.
    if (!out) throw std::runtime_error(file.string() + ": cannot be written");
}

}  // namespace synth
