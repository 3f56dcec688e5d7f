#pragma once
// Sound recipes: how each sound of the game is synthesised, read from JSON.
// A sound is a sum of layers; a layer is one voice (oscillators or noise
// through an envelope and a filter) played once, or a sequence of notes and
// hits played by a voice (music, footstep loops, rotor beats).
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace synth {

// Names the file, the sound and the field: "recipes.json: sound "x": layers[2].filter.type: ...".
class RecipeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

enum class Wave { Sine, Triangle, Square, Saw, Noise };
enum class NoiseColor { White, Pink, Brown };
enum class FilterType { None, Lowpass, Highpass, Bandpass };

struct Envelope {
    double attack = 0.002;  // seconds, linear rise
    double hold = 0;        // seconds at full level
    double decay = 0.2;     // seconds to fall to the sustain level
    double sustain = 0;     // level held until the gate ends
    double release = 0.02;  // seconds to silence after the gate
    double curve = 3;       // 1 linear; higher falls faster at first
};

struct Filter {
    FilterType type = FilterType::None;
    double cutoff = 1000;   // Hz
    double cutoff_end = 0;  // Hz reached after `sweep` (0: no sweep)
    double sweep = 0;       // seconds (0: the gate)
    double q = 0.707;
};

struct Partial {
    double ratio = 1;
    double gain = 1;
};

struct Voice {
    Wave wave = Wave::Sine;
    NoiseColor color = NoiseColor::White;
    double freq = 440;    // Hz at the start
    double freq_end = 0;  // Hz reached after `sweep` (0: no sweep)
    double sweep = 0;     // seconds (0: the gate)
    std::vector<Partial> partials{Partial{}};
    Envelope env;
    Filter filter;
    double gain = 1;
    double drive = 0;          // tanh saturation; 0 clean
    double pan = 0;            // -1 left .. 1 right (stereo sounds)
    double tremolo_rate = 0;   // Hz
    double tremolo_depth = 0;  // 0..1
};

struct Note {
    double beat = 0;
    std::vector<double> freqs;  // several for a chord; empty: the voice's own pitch
    double beats = 1;           // gate length
    double velocity = 1;
};

struct Layer {
    Voice voice;
    double start = 0;       // seconds
    double length = 0;      // gate seconds; 0: to the end of the sound
    bool sequence = false;  // notes instead of one voice at `start`
    double bpm = 120;
    std::vector<Note> notes;
    double vary_pitch = 0;  // sequences: each note's pitch and gain drawn
    double vary_gain = 0;   // within ± these fractions
};

struct Reverb {
    double mix = 0;     // 0 dry
    double room = 0.5;  // 0..1, tail length
    double damp = 0.5;  // 0..1, high frequencies lost per echo
};

struct Sound {
    std::string name;
    double length = 1;  // seconds
    int channels = 1;
    bool loop = false;  // the last sample runs on into the first
    double peak = 0.9;  // the loudest sample, as a fraction of full scale
    uint64_t seed = 1;
    double crossfade = 0.05;  // loops: seconds over which sustained layers wrap
    double fade_out = 0.01;   // one-shots: seconds of fade at the very end
    double drive = 0;         // soft clipping of the whole mix; 0 clean
    Reverb reverb;
    std::vector<Layer> layers;
};

struct RecipeBook {
    int sample_rate = 44100;
    std::vector<Sound> sounds;
};

// Reads a recipe file; throws RecipeError naming the file, the sound and the field.
RecipeBook read_recipes(const std::filesystem::path& file);
// The same from text already read; `file` names it in errors.
RecipeBook parse_recipes(const std::string& text, const std::string& file);

// "A4" = 440 Hz, "C#3", "Bb2"; throws std::invalid_argument for anything else.
double note_frequency(const std::string& name);

}  // namespace synth
