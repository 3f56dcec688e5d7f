// The sound synthesiser: renders every sound of a recipe file into WAV files.
// Run by the build; the game ships only what it writes.
#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "tools/synth/recipe.h"
#include "tools/synth/render.h"
#include "tools/synth/wav_file.h"

int main(int argc, char** argv) {
    CLI::App app{"Synthesises the game's sounds from their recipes into WAV files"};
    std::string recipes, out_dir, only;
    bool verbose = false;
    app.add_option("--recipes", recipes, "recipe file (JSON)")->required()->check(CLI::ExistingFile);
    app.add_option("--out", out_dir, "folder for the WAV files")->required();
    app.add_option("--only", only, "render just this sound");
    app.add_flag("--verbose", verbose, "print each sound's length and levels");
    // On a bad command line, or for --help, the macro itself returns from main, so nothing below
    // runs.
    CLI11_PARSE(app, argc, argv);

    try {
        // The whole recipe file is read and checked before the first WAV is written, so one bad
        // sound stops the run even when --only names another.
        const synth::RecipeBook book = synth::read_recipes(recipes);
        std::filesystem::create_directories(out_dir);
        int written = 0;
        for (const synth::Sound& sound : book.sounds) {
            if (!only.empty() && sound.name != only) continue;
            const synth::Rendered r = synth::render(sound, book.sample_rate);
            synth::write_wav(std::filesystem::path(out_dir) / (sound.name + ".wav"), r.channels,
                             r.sample_rate, r.samples);
            ++written;
            if (verbose) {
                double sum = 0;
                int peak = 0;
                for (int16_t s : r.samples) {
                    sum += static_cast<double>(s) * s;
                    // Taken as an int because the lowest 16-bit sample, -32768, has no positive
                    // counterpart in 16 bits.
                    peak = std::max(peak, std::abs(static_cast<int>(s)));
                }
                // Levels are relative to 32767, the largest positive sample, so a peak of 16384
                // prints as about -6.0 dBFS.
                const double rms = std::sqrt(sum / static_cast<double>(r.samples.size())) / 32767;
                std::printf("%-16s %6.2f s %s peak %5.1f dBFS rms %5.1f dBFS\n", sound.name.c_str(),
                            sound.length, sound.loop ? "loop" : "    ", 20 * std::log10(peak / 32767.0),
                            20 * std::log10(rms));
            }
        }
        // A name that matches no sound would otherwise end as a success that wrote nothing; exit
        // code 1 lets the build notice.
        if (!only.empty() && written == 0) {
            std::fprintf(stderr, "synth: %s: no sound \"%s\"\n", recipes.c_str(), only.c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "synth: %s\n", e.what());
        return 1;
    }
    return 0;
}
