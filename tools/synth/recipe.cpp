/*
 * Turns the JSON text of a recipe file into a RecipeBook, throwing a RecipeError at the first
 * problem it finds. parse_recipes walks down from the book to its sounds, their layers and voices,
 * reading the objects on the way through a Reader that checks types and ranges and remembers which
 * fields were asked for. Once an object's fields are read, done() rejects whatever was never asked
 * for, so it has to come last. A layer's instrument is merged into it before reading, so the code
 * below that point sees one plain object.
 */
#include "tools/synth/recipe.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

namespace synth {

namespace {

using nlohmann::json;

// Reads one JSON object, knowing where it sits so every error says so, and
// refusing fields it does not know (a misspelt field would be silently ignored otherwise).
class Reader {
  public:
    // Keeps references to the value and the prefix, so both must outlive the Reader; only the path
    // is its own copy.
    Reader(const json& value, std::string where, const std::string& prefix)
        : value_(value), where_(std::move(where)), prefix_(prefix) {
        if (!value_.is_object()) fail("", "must be an object");
    }

    // Joins prefix, path and field into one message: a wrong attack in the first layer of "hit"
    // reads as the file, then: sound "hit": layers[0].env.attack: and the reason. Never returns,
    // so callers need no return after it.
    [[noreturn]] void fail(const std::string& field, const std::string& why) const {
        std::string at = where_;
        if (!field.empty()) at += (at.empty() ? "" : ".") + field;
        throw RecipeError(prefix_ + (at.empty() ? "" : at + ": ") + why);
    }

    // Asking counts as knowing: the field is marked even when absent, which is what done() later
    // relies on. An optional field must therefore be asked for on every path where it is allowed.
    bool has(const std::string& field) {
        seen_.insert(field);
        return value_.contains(field);
    }

    // The range applies only to a value that is present; the fallback is returned unchecked.
    // Callers use this to keep 0 for an absent field while refusing an explicit 0, as read_filter
    // does with cutoff_end.
    double number(const std::string& field, double fallback, double low, double high) {
        if (!has(field)) return fallback;
        const json& v = value_.at(field);
        if (!v.is_number()) fail(field, "must be a number");
        const double x = v.get<double>();
        // Written as a negated "inside" test so that a NaN, which fails both comparisons, would be
        // refused too.
        if (!(x >= low && x <= high)) {
            std::ostringstream range;
            range << "must be within " << low << " and " << high << ", not " << x;
            fail(field, range.str());
        }
        return x;
    }

    bool boolean(const std::string& field, bool fallback) {
        if (!has(field)) return fallback;
        if (!value_.at(field).is_boolean()) fail(field, "must be true or false");
        return value_.at(field).get<bool>();
    }

    std::string text(const std::string& field, const std::string& fallback) {
        if (!has(field)) return fallback;
        if (!value_.at(field).is_string()) fail(field, "must be a string");
        return value_.at(field).get<std::string>();
    }

    // Maps a name to its enum value by exact, case-sensitive match. A miss lists the accepted
    // names in the error, which is why they are collected while searching.
    template <class E>
    E choice(const std::string& field, E fallback, const std::vector<std::pair<const char*, E>>& names) {
        if (!has(field)) return fallback;
        const std::string name = text(field, "");
        std::string known;
        for (const auto& [n, e] : names) {
            if (name == n) return e;
            known += (known.empty() ? "" : ", ") + std::string(n);
        }
        fail(field, "unknown value \"" + name + "\" (" + known + ")");
    }

    // The field must exist, since the library's at() throws its own exception, without the recipe
    // path, for a missing key. Callers check has() first.
    const json& at(const std::string& field) {
        seen_.insert(field);
        return value_.at(field);
    }
    // The child shares this Reader's prefix but has its own set of seen fields, so it needs its
    // own done().
    Reader child(const std::string& field) { return Reader(at(field), path(field), prefix_); }
    std::string path(const std::string& field) const { return where_.empty() ? field : where_ + "." + field; }
    const std::string& prefix() const { return prefix_; }

    // Every field was known.
    void done() const {
        for (const auto& [key, v] : value_.items()) {
            if (!seen_.count(key)) fail(key, "unknown field");
        }
    }

  private:
    const json& value_;
    std::string where_;
    const std::string& prefix_;
    std::set<std::string> seen_;
};

constexpr double kMaxSeconds = 60;
constexpr double kMaxHz = 20000;

// Accepts 440 or "A4" alike. A bad note name arrives as std::invalid_argument and is rethrown
// through the Reader, so that the message gains the sound and field it came from.
double frequency_of(const json& v, const Reader& r, const std::string& field) {
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) {
        try {
            return note_frequency(v.get<std::string>());
        } catch (const std::invalid_argument&) {
            r.fail(field, "\"" + v.get<std::string>() + "\" is not a note name (like A4, C#3, Bb2)");
        }
    }
    r.fail(field, "must be a frequency in Hz or a note name");
}

// Fallbacks are the struct's own defaults, so a partial envelope changes just the fields it names.
// The Reader comes by value because this function owns the whole object and finishes it with
// done().
Envelope read_envelope(Reader r) {
    Envelope e;
    e.attack = r.number("attack", e.attack, 0, kMaxSeconds);
    e.hold = r.number("hold", e.hold, 0, kMaxSeconds);
    e.decay = r.number("decay", e.decay, 0, kMaxSeconds);
    e.sustain = r.number("sustain", e.sustain, 0, 1);
    e.release = r.number("release", e.release, 0, kMaxSeconds);
    e.curve = r.number("curve", e.curve, 0.1, 20);
    r.done();
    return e;
}

Filter read_filter(Reader r) {
    Filter f;
    f.type = r.choice<FilterType>("type", FilterType::Lowpass,
                                  {{"lowpass", FilterType::Lowpass},
                                   {"highpass", FilterType::Highpass},
                                   {"bandpass", FilterType::Bandpass}});
    f.cutoff = r.number("cutoff", f.cutoff, 10, kMaxHz);
    // An absent cutoff_end stays 0, a value the range from 10 up keeps a recipe from writing
    // itself.
    f.cutoff_end = r.number("cutoff_end", 0, 10, kMaxHz);
    f.sweep = r.number("sweep", 0, 0, kMaxSeconds);
    f.q = r.number("q", f.q, 0.1, 30);
    r.done();
    return f;
}

// The voice fields of `r` (a layer or an instrument); the caller checks for unknown fields.
Voice read_voice(Reader& r) {
    Voice v;
    v.wave = r.choice<Wave>("wave", v.wave,
                            {{"sine", Wave::Sine},
                             {"triangle", Wave::Triangle},
                             {"square", Wave::Square},
                             {"saw", Wave::Saw},
                             {"noise", Wave::Noise}});
    v.color = r.choice<NoiseColor>(
        "color", v.color,
        {{"white", NoiseColor::White}, {"pink", NoiseColor::Pink}, {"brown", NoiseColor::Brown}});
    if (r.has("freq")) v.freq = frequency_of(r.at("freq"), r, "freq");
    if (r.has("freq_end")) v.freq_end = frequency_of(r.at("freq_end"), r, "freq_end");
    // Checked after both reads, so the bounds hold for a number, a note name and the default
    // alike. Here freq must be above 0, while freq_end may be 0, which read_voice also accepts
    // when it is written out.
    if (v.freq <= 0 || v.freq > kMaxHz) r.fail("freq", "must be within 0 and 20000 Hz");
    if (v.freq_end < 0 || v.freq_end > kMaxHz) r.fail("freq_end", "must be within 0 and 20000 Hz");
    v.sweep = r.number("sweep", 0, 0, kMaxSeconds);
    if (r.has("partials")) {
        const json& list = r.at("partials");
        if (!list.is_array() || list.empty()) r.fail("partials", "must be a list of [ratio, gain] pairs");
        // A given list replaces the default partials instead of adding to them.
        v.partials.clear();
        for (size_t i = 0; i < list.size(); ++i) {
            const json& p = list[i];
            const std::string field = "partials[" + std::to_string(i) + "]";
            if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number() ||
                p[0].get<double>() <= 0) {
                r.fail(field, "must be [ratio, gain] with a positive ratio");
            }
            v.partials.push_back({p[0].get<double>(), p[1].get<double>()});
        }
    }
    if (r.has("env")) v.env = read_envelope(r.child("env"));
    if (r.has("filter")) v.filter = read_filter(r.child("filter"));
    v.gain = r.number("gain", v.gain, 0, 10);
    v.drive = r.number("drive", v.drive, 0, 50);
    v.pan = r.number("pan", v.pan, -1, 1);
    v.tremolo_rate = r.number("tremolo_rate", 0, 0, 200);
    v.tremolo_depth = r.number("tremolo_depth", 0, 0, 1);
    return v;
}

// A layer's fields laid over those of the instrument it uses: the instrument is a default.
json with_instrument(const json& layer, const json& instruments, const Reader& r) {
    if (!layer.contains("use")) return layer;
    if (!layer["use"].is_string()) r.fail("use", "must name an instrument");
    const std::string name = layer["use"].get<std::string>();
    if (!instruments.contains(name)) r.fail("use", "no instrument \"" + name + "\"");
    json merged = instruments[name];
    for (const auto& [key, value] : layer.items()) {
        if (key != "use") merged[key] = value;
    }
    return merged;
}

// The second entry may be one pitch, a list of pitches sounding as one Note, or null, which leaves
// freqs empty. Without a fourth entry the velocity keeps the default of Note.
std::vector<Note> read_notes(Reader& r, const json& list, const std::string& field) {
    if (!list.is_array()) r.fail(field, "must be a list of [beat, note, beats, velocity]");
    std::vector<Note> notes;
    for (size_t i = 0; i < list.size(); ++i) {
        const json& n = list[i];
        const std::string at = field + "[" + std::to_string(i) + "]";
        if (!n.is_array() || n.size() < 3 || n.size() > 4 || !n[0].is_number() || !n[2].is_number()) {
            r.fail(at, "must be [beat, note or [notes], beats] or [beat, note, beats, velocity]");
        }
        Note note;
        note.beat = n[0].get<double>();
        note.beats = n[2].get<double>();
        if (note.beat < 0 || note.beats <= 0) r.fail(at, "beat must be 0 or more and beats positive");
        if (n[1].is_array()) {
            for (const json& f : n[1]) note.freqs.push_back(frequency_of(f, r, at));
        } else if (!n[1].is_null()) {
            note.freqs.push_back(frequency_of(n[1], r, at));
        }
        if (n.size() == 4) {
            if (!n[3].is_number() || n[3].get<double>() < 0 || n[3].get<double>() > 1) {
                r.fail(at, "velocity must be within 0 and 1");
            }
            note.velocity = n[3].get<double>();
        }
        notes.push_back(std::move(note));
    }
    return notes;
}

// "x..o" hits, one character per `step` beats, repeated over `beats`: x full, o soft, . rest.
std::vector<Note> read_hits(Reader r, double loop_beats) {
    const std::string steps = r.text("steps", "");
    if (steps.empty()) r.fail("steps", "must hold hits like \"x..o\"");
    const double step = r.number("step", 0.25, 1.0 / 64, 16);
    const double soft = r.number("soft", 0.6, 0, 1);
    // The pitch of the hits: one note, or a list taken in turn, one per `every`
    // beats (a bar by default) or, with every = 0, one per hit.
    std::vector<double> pitches;
    // "note" and "notes" fill the same list, so if both are given the single note takes the first
    // turn.
    if (r.has("note")) pitches.push_back(frequency_of(r.at("note"), r, "note"));
    if (r.has("notes")) {
        const json& list = r.at("notes");
        if (!list.is_array() || list.empty()) r.fail("notes", "must be a list of notes");
        for (size_t i = 0; i < list.size(); ++i) {
            pitches.push_back(frequency_of(list[i], r, "notes[" + std::to_string(i) + "]"));
        }
    }
    const double every = r.number("every", 4, 0, 1024);
    // By default a hit lasts one step, so neighbouring hits meet end to end.
    const double length = r.number("length", step, 1.0 / 64, 64);
    r.done();
    std::vector<Note> notes;
    // Rounded to the nearest whole step, so a step of 0.3333 over 4 beats gives 12 and not a stray
    // thirteenth. Eight beats at a step of 0.25 make 32 steps, and "x..o" runs through them 8
    // times.
    const auto count = static_cast<size_t>(std::llround(loop_beats / step));
    size_t hit = 0;
    for (size_t i = 0; i < count; ++i) {
        const char c = steps[i % steps.size()];
        if (c == '.') continue;
        if (c != 'x' && c != 'o') r.fail("steps", std::string("'") + c + "' is not a hit (x, o or .)");
        Note n;
        n.beat = static_cast<double>(i) * step;
        n.beats = length;
        n.velocity = c == 'x' ? 1 : soft;
        if (!pitches.empty()) {
            // With every = 4, beats 0 to just under 4 take the first pitch and beat 4 the second;
            // the tiny addition keeps a beat that rounding left just below a boundary on its
            // proper side. With every = 0 the hit count picks the pitch, avoiding a division by
            // zero, and rests do not advance it.
            const size_t k = every > 0 ? static_cast<size_t>(std::floor(n.beat / every + 1e-9)) : hit;
            n.freqs.push_back(pitches[k % pitches.size()]);
        }
        notes.push_back(n);
        ++hit;
    }
    return notes;
}

Layer read_layer(const json& raw, const json& instruments, const std::string& where,
                 const std::string& prefix, const Sound& sound) {
    // Built before the merge because its constructor refuses a layer that is not an object. It
    // serves only to report errors in "use"; the fields are read from the merged object.
    Reader outer(raw, where, prefix);
    // Kept in a named local because the Reader below only refers to it.
    const json merged = with_instrument(raw, instruments, outer);
    Reader r(merged, where, prefix);
    r.has("use");
    Layer layer;
    layer.start = r.number("start", 0, 0, sound.length);
    layer.length = r.number("length", 0, 0, kMaxSeconds);
    // Any of the three makes the layer a sequence. The || may stop early and leave "notes" or
    // "hits" unmarked, but the branch below asks for both again. In a plain layer, sequence fields
    // such as "beats" are never asked for, so done() rejects them.
    layer.sequence = r.has("bpm") || r.has("notes") || r.has("hits");
    if (layer.sequence) {
        layer.bpm = r.number("bpm", layer.bpm, 20, 400);
        // Defaults to the beats that fit the sound: 2 seconds at 120 bpm give 4. Only hits are
        // repeated over this span; listed notes are taken as they stand.
        const double loop_beats = r.number("beats", sound.length * layer.bpm / 60, 0.25, 1024);
        if (r.has("notes")) layer.notes = read_notes(r, r.at("notes"), "notes");
        if (r.has("hits")) {
            auto hits = read_hits(r.child("hits"), loop_beats);
            // Hits go after the listed notes, so with both present the list is not ordered by
            // beat.
            layer.notes.insert(layer.notes.end(), hits.begin(), hits.end());
        }
        if (layer.notes.empty()) r.fail("notes", "a sequence needs notes or hits");
        layer.vary_pitch = r.number("vary_pitch", 0, 0, 0.5);
        layer.vary_gain = r.number("vary_gain", 0, 0, 1);
    }
    layer.voice = read_voice(r);
    r.done();
    return layer;
}

Sound read_sound(const std::string& name, const json& value, const json& instruments,
                 const std::string& file) {
    const std::string prefix = file + ": sound \"" + name + "\": ";
    Reader r(value, "", prefix);
    Sound s;
    s.name = name;
    // Read before the rest because it bounds the crossfade, the fade-out and every layer's start,
    // and gives sequences their default number of beats.
    s.length = r.number("length", s.length, 0.01, kMaxSeconds);
    s.channels = static_cast<int>(r.number("channels", 1, 1, 2));
    s.loop = r.boolean("loop", false);
    s.peak = r.number("peak", s.peak, 0.05, 0.99);
    // Numbers pass through a double, which holds every whole number up to 1e15 exactly, so a whole
    // seed is not altered on the way.
    s.seed = static_cast<uint64_t>(r.number("seed", 1, 0, 1e15));
    s.crossfade = r.number("crossfade", s.crossfade, 0.001, s.length / 2);
    s.fade_out = r.number("fade_out", s.fade_out, 0, s.length);
    s.drive = r.number("drive", 0, 0, 20);
    if (r.has("reverb")) {
        Reader rv = r.child("reverb");
        s.reverb.mix = rv.number("mix", 0.2, 0, 1);
        s.reverb.room = rv.number("room", s.reverb.room, 0, 1);
        s.reverb.damp = rv.number("damp", s.reverb.damp, 0, 1);
        rv.done();
        // An empty reverb object already has a mix of 0.2, so a loop must leave the reverb out or
        // set its mix to 0.
        if (s.loop && s.reverb.mix > 0) r.fail("reverb", "a loop has no tail for a reverb to ring into");
    }
    if (!r.has("layers") || !r.at("layers").is_array() || r.at("layers").empty()) {
        r.fail("layers", "must be a list of one layer or more");
    }
    const json& layers = r.at("layers");
    for (size_t i = 0; i < layers.size(); ++i) {
        s.layers.push_back(
            read_layer(layers[i], instruments, "layers[" + std::to_string(i) + "]", prefix, s));
    }
    r.done();
    return s;
}

// A sound's name becomes its WAV file name, so path separators, dots and spaces are refused. The
// casts are needed because islower and isdigit are undefined for negative char values.
bool valid_name(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name) {
        if (!(std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) ||
              c == '_')) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Reads a letter, at most one # or b, and an octave from -1 to 9, in equal temperament with A4 at
// 440 Hz. Throws std::invalid_argument for anything else, the type frequency_of catches.
double note_frequency(const std::string& name) {
    static const int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') throw std::invalid_argument(name);
    int semitone = kSemitone[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == '#')
        semitone += 1, ++i;
    else if (name[i] == 'b')
        semitone -= 1, ++i;
    if (i >= name.size()) throw std::invalid_argument(name);
    size_t used = 0;
    int octave = 0;
    try {
        octave = std::stoi(name.substr(i), &used);
    } catch (const std::exception&) {
        throw std::invalid_argument(name);
    }
    // stoi stops at the first non-digit, so the count of characters used is compared to refuse a
    // name like "A4x".
    if (i + used != name.size() || octave < -1 || octave > 9) throw std::invalid_argument(name);
    // Octaves change at C: A4 gives 5 * 12 + 9 = 69, hence 440 Hz, and Bb2 gives 3 * 12 + 10 = 46,
    // about 116.5 Hz. Cb4 gives 59, the same pitch as B3.
    const int midi = (octave + 1) * 12 + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

RecipeBook parse_recipes(const std::string& text, const std::string& file) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::parse_error& e) {
        throw RecipeError(file + ": not valid JSON: " + e.what());
    }
    const std::string prefix = file + ": ";
    Reader r(root, "", prefix);
    RecipeBook book;
    book.sample_rate = static_cast<int>(r.number("sample_rate", book.sample_rate, 8000, 96000));
    // Starts as an empty object so that lookups by name work without an "instruments" field.
    // Entries are not checked here; a wrong field in one is reported by a layer that uses it,
    // under that layer's path.
    json instruments = json::object();
    if (r.has("instruments")) {
        instruments = r.at("instruments");
        if (!instruments.is_object()) r.fail("instruments", "must be an object of named voices");
    }
    if (!r.has("sounds") || !r.at("sounds").is_object() || r.at("sounds").empty()) {
        r.fail("sounds", "must name one sound or more");
    }
    // nlohmann::json keeps object keys sorted, so the sounds enter the book in order of name, not
    // in file order.
    for (const auto& [name, value] : r.at("sounds").items()) {
        if (!valid_name(name)) {
            r.fail("sounds", "\"" + name + "\" is not a sound name (lower-case letters, digits and _)");
        }
        book.sounds.push_back(read_sound(name, value, instruments, file));
    }
    r.done();
    return book;
}

// An empty file opens but yields empty text, which parse_recipes then reports as invalid JSON.
RecipeBook read_recipes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw RecipeError(file.string() + ": cannot open");
    std::stringstream text;
    text << in.rdbuf();
    return parse_recipes(text.str(), file.string());
}

}  // namespace synth
