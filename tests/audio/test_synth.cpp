// The sound synthesiser: every recipe of the game renders the same way each
// time into a well-formed clip at its level, loops run on seamlessly, the
// sequencer puts hits on the beat, and bad recipes name the sound and field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/audio/audio_clip.h"
#include "engine/content/asset.h"
#include "tools/synth/recipe.h"
#include "tools/synth/render.h"
#include "tools/synth/wav_file.h"

using synth::RecipeError;

namespace {

// Reads the game's recipes on the first call and keeps them for the tests that follow. If reading
// throws, the static stays uninitialised and the next call tries again.
const synth::RecipeBook& book() {
    static const synth::RecipeBook b = synth::read_recipes(SOUND_RECIPES);
    return b;
}

int peak_of(const std::vector<int16_t>& samples) {
    int peak = 0;
    // Widening to int before abs keeps -32768 correct, as its magnitude does not fit in 16 bits.
    // An empty list gives 0.
    for (int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

// The 99th percentile of the step between neighbouring samples of one channel.
int typical_step(const std::vector<int16_t>& samples, int channels) {
    std::vector<int> steps;
    // Samples are interleaved, so the neighbour in the same channel lies one whole frame back: in
    // stereo, sample 2 is compared with sample 0.
    for (size_t i = static_cast<size_t>(channels); i < samples.size(); ++i) {
        steps.push_back(std::abs(samples[i] - samples[i - static_cast<size_t>(channels)]));
    }
    // Puts only the wanted rank in place without a full sort: of 1000 steps it is the one at index
    // 990. The list must not be empty, so the sound needs more than one frame.
    std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 99 / 100), steps.end());
    return steps[steps.size() * 99 / 100];
}

TEST(SoundSet, HoldsTheSoundsTheGameNeeds) {
    const char* needed[] = {"pistol_shot",      "rifle_shot",   "shotgun_shot", "sniper_shot",
                            "launcher_fire",    "reload_rifle", "empty_click",  "footstep_1",
                            "footstep_2",       "walk_loop",    "jump",         "land",
                            "hurt_1",           "hurt_2",       "explosion_1",  "explosion_2",
                            "helicopter_rotor", "tank_fire",    "tank_reload",  "ui_click",
                            "menu_music",       "game_music"};
    // Looks up by name only, so the book may hold more sounds than these, and each missing one is
    // reported by its name.
    for (const char* name : needed) {
        EXPECT_TRUE(std::any_of(book().sounds.begin(), book().sounds.end(), [&](const synth::Sound& s) {
            return s.name == name;
        })) << name;
    }
}

// Renders each recipe twice and compares the samples, so noise in a sound must come from a
// repeatable source. Length, peak and ending are then checked against the recipe.
TEST(SoundSet, EverySoundIsDeterministicWellFormedAndAtItsLevel) {
    const int rate = book().sample_rate;
    for (const synth::Sound& sound : book().sounds) {
        SCOPED_TRACE(sound.name);
        const synth::Rendered a = synth::render(sound, rate);
        const synth::Rendered b = synth::render(sound, rate);
        EXPECT_EQ(a.samples, b.samples) << "the same recipe renders the same samples";

        EXPECT_EQ(a.channels, sound.channels);
        // The length is rounded to whole frames before it is multiplied by the channels: 0.25 s of
        // stereo at 48000 Hz is 12000 frames and 24000 samples.
        EXPECT_EQ(a.samples.size(), static_cast<size_t>(std::llround(sound.length * rate)) *
                                        static_cast<size_t>(sound.channels));
        const int peak = peak_of(a.samples);
        // A recipe's peak is a fraction of full scale: 0.5 means 16383.5, and the loudest sample
        // may be off by 2.
        EXPECT_NEAR(peak, sound.peak * 32767, 2) << "normalised to its peak";
        EXPECT_LT(peak, 32767) << "never at full scale, so never clipped";

        const int step = typical_step(a.samples, a.channels);
        if (sound.loop) {
            // The last frame runs on into the first no harder than the sound moves anyway.
            for (int c = 0; c < a.channels; ++c) {
                // Compares the first frame with the last, channel by channel. In stereo, channel 0
                // of the last frame lies two samples before the end and channel 1 one sample
                // before it.
                const int seam = std::abs(a.samples[static_cast<size_t>(c)] -
                                          a.samples[a.samples.size() - static_cast<size_t>(a.channels - c)]);
                EXPECT_LE(seam, step) << "channel " << c;
            }
        } else {
            // 32 is about a thousandth of full scale. Only the very last sample is looked at,
            // which in stereo is the right channel.
            EXPECT_LE(std::abs(a.samples.back()), 32) << "a one-shot ends in silence, with no click";
        }
    }
}

// Loads the files the build wrote through the game's own loader and compares them sample for
// sample with a fresh render, so a file older than its recipe fails here.
TEST(SoundSet, BuildWroteEverySoundAsTheGameLoadsIt) {
    engine::AssetRegistry assets(SOUND_BUILD_DIR);
    engine::add_sound_loader(assets);
    for (const synth::Sound& sound : book().sounds) {
        SCOPED_TRACE(sound.name);
        const auto clip = assets.get<engine::AudioClip>("sounds/" + sound.name + ".wav");
        const synth::Rendered fresh = synth::render(sound, book().sample_rate);
        EXPECT_EQ(clip->channels(), fresh.channels);
        EXPECT_EQ(clip->sample_rate(), book().sample_rate);
        EXPECT_EQ(clip->samples(), fresh.samples) << "the build's file is the recipe as it stands";
        EXPECT_NEAR(clip->length(), sound.length, 1e-4);
    }
}

TEST(WavFile, HeaderAndSamplesReadBackThroughTheGameLoader) {
    const auto dir = std::filesystem::temp_directory_path() / ("synth_wav_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Four stereo frames with silence, the smallest steps and both ends of the range used, so a
    // swapped byte, a lost sign or rescaling on the way would show.
    const std::vector<int16_t> stereo = {0, 1, -1, 32767, -32767, 1234, 5, -5};
    synth::write_wav(dir / "s.wav", 2, 22050, stereo);

    const auto bytes = synth::wav_bytes(2, 22050, stereo);
    // The header is 44 bytes: 12 for RIFF and WAVE, 24 for the format chunk and 8 for the data
    // chunk's id and size. With 16 bytes of samples the file has 60.
    ASSERT_EQ(bytes.size(), 44 + stereo.size() * 2);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    // Puts together the low two bytes of the little-endian size, which is enough for so small a
    // file: here 60 - 8 = 52.
    EXPECT_EQ(bytes[4] | bytes[5] << 8, static_cast<int>(bytes.size() - 8));

    // Loads straight from the path without a registry, so only the writer and the WAV reader are
    // under test.
    const auto clip = engine::AudioClip::load_wav(dir / "s.wav", "s.wav");
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->sample_rate(), 22050);
    EXPECT_EQ(clip->samples(), stereo);
    std::filesystem::remove_all(dir);
}

// --- The sequencer and loops, on small recipes of their own.

synth::Sound one_sound(const std::string& sound_json) {
    // Wraps the given JSON in a whole recipe book at 8000 Hz holding one sound named "t", so a
    // test spells out only the sound. A mistake in it throws from here.
    auto b =
        synth::parse_recipes(R"({"sample_rate": 8000, "sounds": {"t": )" + sound_json + "}}", "test.json");
    return b.sounds.at(0);
}

// Frames where a hit starts: the signal rises from silence.
std::vector<size_t> onsets(const std::vector<int16_t>& s) {
    // Uses two thresholds: a hit begins above 200 while armed, and the search is armed again only
    // after a stretch below 20. A decaying tone that keeps crossing zero is thus counted once.
    std::vector<size_t> found;
    bool quiet = true;
    for (size_t i = 0; i < s.size(); ++i) {
        if (quiet && std::abs(s[i]) > 200) found.push_back(i);
        if (std::abs(s[i]) > 200) quiet = false;
        // The stretch is this sample and the 40 before it, about 5 ms at 8 kHz. A 1000 Hz tone
        // swings through five periods in that time, so its zero crossings cannot pass for silence.
        if (i >= 40 &&
            std::all_of(s.begin() + static_cast<long>(i) - 40, s.begin() + static_cast<long>(i) + 1,
                        [](int16_t x) { return std::abs(x) < 20; })) {
            quiet = true;
        }
    }
    return found;
}

TEST(Sequencer, HitsLandOnTheirSteps) {
    // 120 bpm: a beat is 0.5 s, 4000 frames at 8 kHz; "x.o." on half beats hits at 0 and 1 beat.
    const auto sound = one_sound(R"({"length": 2, "fade_out": 0, "layers": [{"wave": "sine", "freq": 1000,
        "env": {"attack": 0.0001, "decay": 0.05}, "bpm": 120, "hits": {"steps": "x.o.", "step": 0.5}}]})");
    // Four steps of half a beat last 1 s, so the pattern plays twice in the 2 s sound and gives
    // hits at frames 0, 4000, 8000 and 12000.
    const auto r = synth::render(sound, 8000);
    const auto at = onsets(r.samples);
    // Stops the test on a wrong count, since the level check below indexes the first two hits.
    ASSERT_EQ(at.size(), 4u);
    for (size_t k = 0; k < at.size(); ++k) EXPECT_NEAR(static_cast<double>(at[k]), 4000.0 * k, 2) << k;
    // The soft hit is quieter than the full one.
    auto level = [&](size_t from) {
        // A window of 400 frames, 50 ms at this rate, is far shorter than the 4000 frames between
        // hits, so it holds one hit only.
        return peak_of(std::vector<int16_t>(r.samples.begin() + static_cast<long>(from),
                                            r.samples.begin() + static_cast<long>(from) + 400));
    };
    // At the same point of the pattern's two kinds of hit, "o" should reach 0.6 of the peak of
    // "x".
    EXPECT_NEAR(static_cast<double>(level(at[1])) / level(at[0]), 0.6, 0.02);
}

TEST(Sequencer, ANoteRingingPastTheLoopEndSoundsAtItsStart) {
    // One note at the last beat of a 1 s loop, ringing 0.4 s: its ring-on wraps to the start.
    const auto sound = one_sound(R"({"length": 1, "loop": true, "layers": [{"wave": "sine", "freq": 500,
        "env": {"attack": 0.001, "decay": 0.4, "curve": 1}, "bpm": 120, "notes": [[1.5, "B4", 0.8]]}]})");
    const auto r = synth::render(sound, 8000);
    // Beat 1.5 at 120 bpm is 0.75 s, frame 6000. The note lasts 0.4 s, or 3200 frames, so it runs
    // to 9200, which in an 8000-frame loop is frame 1200; the first 800 frames lie inside that.
    EXPECT_GT(peak_of({r.samples.begin(), r.samples.begin() + 800}), 3000)
        << "the ring-on is heard at the start";
    // The window opens well after the wrapped part and closes at 5900, just before the note
    // starts, so sound here would mean a misplaced note.
    EXPECT_LT(peak_of({r.samples.begin() + 3300, r.samples.begin() + 5900}), 30) << "silent between";
}

TEST(Sequencer, NotesSetThePitch) {
    // A single A5 note (880 Hz) played by a 440 Hz voice: 880 zero crossings upward per second.
    const auto sound = one_sound(R"({"length": 1, "fade_out": 0, "layers": [{"wave": "sine", "freq": 440,
        "env": {"attack": 0.001, "decay": 1, "sustain": 1}, "bpm": 60, "notes": [[0, "A5", 1]]}]})");
    const auto r = synth::render(sound, 8000);
    int crossings = 0;
    // Each period goes from negative to non-negative once, so the count over this 1 s sound is its
    // frequency in Hz. The tolerance of 2 covers the partial periods at its ends.
    for (size_t i = 1; i < r.samples.size(); ++i) crossings += r.samples[i - 1] < 0 && r.samples[i] >= 0;
    EXPECT_NEAR(crossings, 880, 2);
}

// A4 is the 440 Hz reference and the others follow in equal semitones, so A sharp and B flat must
// be the very same value. The refused names cover a missing octave, one of two digits, a small
// letter and trailing text.
TEST(Notes, NamesToFrequencies) {
    EXPECT_DOUBLE_EQ(synth::note_frequency("A4"), 440);
    EXPECT_NEAR(synth::note_frequency("C4"), 261.626, 0.001);
    EXPECT_DOUBLE_EQ(synth::note_frequency("A#3"), synth::note_frequency("Bb3"));
    EXPECT_NEAR(synth::note_frequency("E1"), 41.203, 0.001);
    for (const char* bad : {"", "H4", "A", "A#", "Ab", "A10", "a4", "A4x"}) {
        EXPECT_THROW(synth::note_frequency(bad), std::invalid_argument) << bad;
    }
}

TEST(Recipes, MistakesNameTheFileTheSoundAndTheField) {
    struct Case {
        const char* name;
        const char* json;
        // Pieces of the message that must all be present, in no fixed order: where the mistake is,
        // and what is wrong with it.
        std::vector<const char*> says;
    };
    // Layers are counted from zero in the messages, so a misspelt wave in the second layer is
    // reported as layers[1].wave, along with the valid name "square".
    const Case cases[] = {
        {"not_json", R"({"sounds": )", {"bad.json", "not valid JSON"}},
        {"no_sounds", R"({"sounds": {}})", {"bad.json", "sounds", "one sound or more"}},
        {"bad_name", R"({"sounds": {"Big Bang": {"layers": [{}]}}})", {"\"Big Bang\"", "not a sound name"}},
        {"no_layers", R"({"sounds": {"boom": {"length": 1}}})", {"sound \"boom\"", "layers"}},
        {"unknown_wave",
         R"({"sounds": {"boom": {"layers": [{}, {"wave": "sqare"}]}}})",
         {"sound \"boom\"", "layers[1].wave", "\"sqare\"", "square"}},
        {"misspelt_field",
         R"({"sounds": {"boom": {"layers": [{"env": {"decey": 1}}]}}})",
         {"sound \"boom\"", "layers[0].env.decey", "unknown field"}},
        {"out_of_range",
         R"({"sounds": {"boom": {"layers": [{"filter": {"cutoff": 90000}}]}}})",
         {"layers[0].filter.cutoff", "within 10 and 20000"}},
        {"wrong_type",
         R"({"sounds": {"boom": {"length": "long", "layers": [{}]}}})",
         {"sound \"boom\"", "length", "number"}},
        {"unknown_instrument",
         R"({"sounds": {"boom": {"layers": [{"use": "drum"}]}}})",
         {"layers[0].use", "no instrument \"drum\""}},
        {"bad_note",
         R"({"sounds": {"tune": {"layers": [{"bpm": 90, "notes": [[0, "Q4", 1]]}]}}})",
         {"sound \"tune\"", "notes[0]", "\"Q4\"", "not a note name"}},
        {"bad_hit",
         R"({"sounds": {"beat": {"layers": [{"bpm": 90, "hits": {"steps": "x-x"}}]}}})",
         {"layers[0].hits.steps", "'-'"}},
        {"empty_sequence",
         R"({"sounds": {"beat": {"layers": [{"bpm": 90}]}}})",
         {"layers[0].notes", "needs notes"}},
        {"reverb_on_loop",
         R"({"sounds": {"hum": {"loop": true, "reverb": {"mix": 0.3}, "layers": [{}]}}})",
         {"sound \"hum\"", "reverb", "loop"}},
        {"silent", R"({"sounds": {"hush": {"layers": [{"gain": 0}]}}})", {"sound \"hush\"", "silence"}},
    };
    for (const Case& c : cases) {
        try {
            const auto parsed = synth::parse_recipes(c.json, "bad.json");
            // Rendering is inside the try as well, so a recipe counts as refused whether the
            // parser or the renderer throws.
            for (const auto& s : parsed.sounds) synth::render(s, parsed.sample_rate);
            // Reached only if neither step threw; the loop then goes on to the next case.
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const RecipeError& e) {
            for (const char* fragment : c.says) {
                EXPECT_NE(std::string(e.what()).find(fragment), std::string::npos)
                    << c.name << ": " << e.what();
            }
        }
    }
}

// The layer starts from the instrument's fields and replaces those it sets itself: the frequency
// becomes 600, while the wave and the gain of 0.5 stay as the instrument has them.
TEST(Recipes, ALayerOverridesTheInstrumentItUses) {
    const auto b =
        synth::parse_recipes(R"({"instruments": {"ping": {"wave": "triangle", "freq": 300, "gain": 0.5}},
        "sounds": {"p": {"layers": [{"use": "ping", "freq": 600}]}}})",
                             "t.json");
    const synth::Voice& v = b.sounds[0].layers[0].voice;
    EXPECT_EQ(v.wave, synth::Wave::Triangle);
    EXPECT_EQ(v.freq, 600);
    EXPECT_EQ(v.gain, 0.5);
}

}  // namespace
