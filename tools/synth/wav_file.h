#pragma once
// 16-bit PCM WAV files: the one format the game's sound loader reads.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace synth {

std::vector<uint8_t> wav_bytes(int channels, int sample_rate, const std::vector<int16_t>& samples);
// Throws std::runtime_error naming the file when it cannot be written.
void write_wav(const std::filesystem::path& file, int channels, int sample_rate,
               const std::vector<int16_t>& samples);

}  // namespace synth
