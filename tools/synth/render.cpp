/*
 * Renders a sound recipe to 16-bit samples. Each layer is first built as a mono buffer of exactly
 * the sound's length, from one voice or from a series of notes added on top of each other. The
 * layers are then panned into one interleaved mix; one-shots get reverb, offset removal and an end
 * fade, and finally the whole mix is scaled to the requested peak. Loops skip those three steps
 * and instead have whatever rings past the end brought back to the start. Random numbers come from
 * the sound's seed and the layer, note and chord positions, so a repeated render matches.
 */
#include "tools/synth/render.h"

#include <algorithm>
#include <cmath>

namespace synth {

namespace {

constexpr double kPi = 3.14159265358979323846;

// splitmix64: the same numbers on every platform, unlike the standard distributions.
class Rng {
  public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // Keeps the top 53 bits, as many as a double holds exactly, so the result lies in [0, 1) and
    // never reaches 1.
    double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    double bipolar() { return 2 * uniform() - 1; }

  private:
    uint64_t state_;
};

// Derives a child seed from a parent seed and an index. The two arguments are treated differently,
// so swapping them gives another seed.
uint64_t mix_seed(uint64_t a, uint64_t b) {
    return Rng(a * 0x100000001b3ull ^ (b + 0x51ed270b27ull)).next();
}

class Noise {
  public:
    Noise(NoiseColor color, uint64_t seed) : color_(color), rng_(seed) {}
    double next() {
        const double w = rng_.bipolar();
        switch (color_) {
            case NoiseColor::White:
                return w;
            case NoiseColor::Pink: {
                // Kellet's filter: -3 dB per octave within 0.05 dB over the audible band.
                b_[0] = 0.99886 * b_[0] + w * 0.0555179;
                b_[1] = 0.99332 * b_[1] + w * 0.0750759;
                b_[2] = 0.96900 * b_[2] + w * 0.1538520;
                b_[3] = 0.86650 * b_[3] + w * 0.3104856;
                b_[4] = 0.55000 * b_[4] + w * 0.5329522;
                b_[5] = -0.7616 * b_[5] - w * 0.0168980;
                const double pink = b_[0] + b_[1] + b_[2] + b_[3] + b_[4] + b_[5] + b_[6] + w * 0.5362;
                // Stored after the sum, so this term enters one sample late.
                b_[6] = w * 0.115926;
                return pink * 0.11;
            }
            case NoiseColor::Brown: {
                // With input within ±1 the state also stays within ±1, because (1 + 0.02) / 1.02
                // is 1 again.
                brown_ = (brown_ + 0.02 * w) / 1.02;  // leaky, so it cannot wander off
                return brown_ * 3.5;
            }
        }
        return w;
    }

  private:
    NoiseColor color_;
    Rng rng_;
    double b_[7] = {};
    double brown_ = 0;
};

// RBJ cookbook biquad, transposed direct form II.
class Biquad {
  public:
    // Changes only the coefficients and leaves z1_ and z2_ alone, so a sweep can call it mid-note
    // without restarting the filter. The cutoff is held below half the sample rate: at 44100 Hz it
    // stops at 19845 Hz. q must be above zero.
    void set(FilterType type, double cutoff, double q, int rate) {
        const double w = 2 * kPi * std::min(cutoff, 0.45 * rate) / rate;
        const double alpha = std::sin(w) / (2 * q);
        const double c = std::cos(w);
        double b0 = 1, b1 = 0, b2 = 0;
        switch (type) {
            case FilterType::Lowpass:
                b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2;
                break;
            case FilterType::Highpass:
                b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2;
                break;
            case FilterType::Bandpass:
                b0 = alpha, b1 = 0, b2 = -alpha;
                break;
            case FilterType::None:
                break;
        }
        const double a0 = 1 + alpha;
        b0_ = b0 / a0, b1_ = b1 / a0, b2_ = b2 / a0;
        a1_ = -2 * c / a0, a2_ = (1 - alpha) / a0;
    }
    double process(double x) {
        const double y = b0_ * x + z1_;
        z1_ = b1_ * x - a1_ * y + z2_;
        z2_ = b2_ * x - a2_ * y;
        return y;
    }

  private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0, z1_ = 0, z2_ = 0;
};

// Band-limited step correction for saw and square edges.
double poly_blep(double t, double dt) {
    // Just after the edge: the correction runs from -1 at t = 0 to 0 at t = dt. The branch below
    // mirrors it, rising from 0 to 1 just before the wrap.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// Expects phase in [0, 1) and dt as the phase step per sample. The correction pulls an edge
// through its middle: a saw at phase 0 gives -1 + 1 = 0 instead of jumping straight to -1.
double oscillator(Wave wave, double phase, double dt) {
    switch (wave) {
        case Wave::Sine:
            return std::sin(2 * kPi * phase);
        case Wave::Triangle:
            return 4 * std::abs(phase - std::floor(phase + 0.5)) - 1;
        case Wave::Saw:
            return 2 * phase - 1 - poly_blep(phase, dt);
        case Wave::Square: {
            double v = phase < 0.5 ? 1 : -1;
            v += poly_blep(phase, dt);
            // The falling edge sits at phase 0.5, so the phase is shifted by half a cycle to bring
            // that edge to 0, and the sign is reversed.
            v -= poly_blep(std::fmod(phase + 0.5, 1.0), dt);
            return v;
        }
        case Wave::Noise:
            return 0;
    }
    return 0;
}

// Level while the gate is open. The strict comparisons skip stages of zero length, so neither
// division sees a zero. With sustain 0 and curve 3, halfway through the decay gives 0.5^3 = 0.125.
double envelope_level(const Envelope& e, double t) {
    if (t < e.attack) return t / e.attack;
    t -= e.attack;
    if (t < e.hold) return 1;
    t -= e.hold;
    if (t < e.decay) return e.sustain + (1 - e.sustain) * std::pow(1 - t / e.decay, e.curve);
    return e.sustain;
}

// The release starts from the level reached at the gate's end, so a gate that closes during the
// attack or decay fades from there without a jump.
double envelope(const Envelope& e, double t, double gate) {
    if (t < gate) return envelope_level(e, t);
    if (e.release <= 0) return 0;
    const double x = (t - gate) / e.release;
    return x >= 1 ? 0 : envelope_level(e, gate) * std::pow(1 - x, e.curve);
}

// Where a value swept from `from` to `to` over `seconds` is at `t`, exponentially.
double swept(double from, double to, double seconds, double t) {
    // An end value of 0 means no sweep. Otherwise equal times give equal ratios: 1000 to 250 over
    // 1 s passes 500 at 0.5 s, and the end value then holds. `from` must be above zero.
    if (to <= 0 || seconds <= 0) return from;
    return from * std::pow(to / from, std::min(t / seconds, 1.0));
}

// One note of a voice added into `out` from frame `offset`, growing `out` as it rings on.
void render_note(const Voice& v, double gate, double ratio, double level, uint64_t seed, int rate,
                 std::vector<double>& out, size_t offset, size_t max_frames) {
    const Envelope& e = v.env;
    // A percussive envelope is silent once it has decayed, however long the gate.
    const double shape = e.attack + e.hold + e.decay;
    // With attack 0.002, decay 0.2, no hold and no sustain, a 1 s gate renders only 0.202 s, or
    // 8909 frames at 44100 Hz. A gate shorter than the shape, or any sustain, needs the release as
    // well.
    const double audible = e.sustain > 0 || gate < shape ? gate + e.release : shape;
    auto frames = static_cast<size_t>(std::ceil(audible * rate));
    // A max_frames of 0 means no limit; otherwise it is an absolute end in `out`, not a note
    // length.
    if (max_frames) frames = std::min(frames, max_frames > offset ? max_frames - offset : 0);
    if (out.size() < offset + frames) out.resize(offset + frames, 0.0);

    Noise noise(v.color, seed);
    Biquad filter;
    std::vector<double> phases(v.partials.size(), 0.0);
    // Noise has no pitch to transpose, so the note's ratio moves its filter cutoff instead: ratio
    // 2 turns 1000 Hz into 2000 Hz.
    const double filter_ratio = v.wave == Wave::Noise ? ratio : 1;
    const double sweep = v.sweep > 0 ? v.sweep : gate;
    const double filter_sweep = v.filter.sweep > 0 ? v.filter.sweep : gate;
    const double drive_norm = v.drive > 0 ? std::tanh(v.drive) : 1;
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        double x = 0;
        if (v.wave == Wave::Noise) {
            x = noise.next();
        } else {
            const double f = swept(v.freq, v.freq_end, sweep, t) * ratio;
            for (size_t k = 0; k < v.partials.size(); ++k) {
                const double fk = f * v.partials[k].ratio;
                // Partials too near half the sample rate would alias, so they are left out while
                // they are that high; at 44100 Hz the limit is 21168 Hz.
                if (fk >= 0.48 * rate) continue;
                const double dt = fk / rate;
                x += v.partials[k].gain * oscillator(v.wave, phases[k], dt);
                // Phase is accumulated rather than computed from t, so a changing frequency bends
                // the wave without breaks.
                phases[k] += dt;
                phases[k] -= std::floor(phases[k]);
            }
        }
        if (v.filter.type != FilterType::None) {
            // Coefficients cost a sine and a cosine, so a sweep refreshes them every eighth
            // sample. Frame 0 is included, so the filter is set before its first use.
            if (i % 8 == 0) {
                const double cutoff =
                    swept(v.filter.cutoff, v.filter.cutoff_end, filter_sweep, t) * filter_ratio;
                filter.set(v.filter.type, cutoff, v.filter.q, rate);
            }
            x = filter.process(x);
        }
        // Dividing by tanh(drive) keeps an input of 1 at 1. Saturating before the envelope keeps
        // the amount of distortion from falling as the note fades.
        if (v.drive > 0) x = std::tanh(v.drive * x) / drive_norm;
        double g = level * envelope(e, t, gate);
        if (v.tremolo_depth > 0)
            g *= 1 - v.tremolo_depth * (0.5 - 0.5 * std::cos(2 * kPi * v.tremolo_rate * t));
        out[offset + i] += x * g;
    }
}

// Freeverb's combs and all-passes, one set per channel.
class Room {
  public:
    Room(const synth::Reverb& settings, int rate, int spread) {
        static const int kCombs[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
        static const int kPasses[] = {556, 441, 341, 225};
        // The delay lengths are meant for 44100 Hz and scale with the rate to keep the same times.
        // A different spread per channel makes the stereo tails differ.
        const double scale = rate / 44100.0;
        for (int c : kCombs)
            combs_.push_back({std::vector<double>(static_cast<size_t>((c + spread) * scale)), 0, 0});
        for (int a : kPasses)
            passes_.push_back({std::vector<double>(static_cast<size_t>((a + spread) * scale)), 0});
        // Ranges from 0.7 to 0.98 for room 0 to 1; staying below 1 is what makes the echoes die
        // away.
        feedback_ = 0.7 + 0.28 * settings.room;
        damp_ = 0.4 * settings.damp;
    }
    // Returns the reverberated signal alone; the caller adds it to the dry one. The combs run side
    // by side and are summed, then the passes run in series.
    double process(double x) {
        double out = 0;
        for (Comb& c : combs_) {
            const double y = c.line[c.at];
            // Low-passes the echo before it is fed back, so high frequencies fade faster with each
            // trip round the line.
            c.low = y * (1 - damp_) + c.low * damp_;
            c.line[c.at] = x * 0.015 + c.low * feedback_;
            c.at = (c.at + 1) % c.line.size();
            out += y;
        }
        for (Pass& p : passes_) {
            const double b = p.line[p.at];
            p.line[p.at] = out + b * 0.5;
            p.at = (p.at + 1) % p.line.size();
            out = b - out;
        }
        return out;
    }

  private:
    struct Comb {
        std::vector<double> line;
        size_t at;
        double low;
    };
    struct Pass {
        std::vector<double> line;
        size_t at;
    };
    std::vector<Comb> combs_;
    std::vector<Pass> passes_;
    double feedback_, damp_;
};

// A layer as mono samples, exactly `frames` long; loops already wrapped.
std::vector<double> render_layer(const Sound& s, const Layer& layer, size_t layer_index, int rate,
                                 size_t frames) {
    const uint64_t layer_seed = mix_seed(s.seed, layer_index);
    const double length = static_cast<double>(frames) / rate;
    std::vector<double> out(frames, 0.0);
    // Only a voice that spans the whole sound is crossfaded; other looped layers fold their tail
    // back further down.
    const bool sustained = !layer.sequence && layer.start == 0 && layer.length == 0;
    if (s.loop && sustained) {
        // Render past the end and fade that overrun in over the start, so the
        // last sample runs on into the first.
        const auto fade = static_cast<size_t>(s.crossfade * rate);
        render_note(layer.voice, length + s.crossfade, 1, layer.voice.gain, layer_seed, rate, out, 0,
                    frames + fade);
        // A voice that decays early leaves the buffer short, and the crossfade reads up to frames
        // + fade.
        out.resize(frames + fade, 0.0);
        for (size_t i = 0; i < fade; ++i) {
            const double angle = 0.5 * kPi * static_cast<double>(i) / static_cast<double>(fade);
            // At i = 0 this is exactly out[frames], the sample that follows the last one kept. The
            // squared weights sum to 1, which holds the power level for unrelated signals such as
            // noise.
            out[i] = out[i] * std::sin(angle) + out[frames + i] * std::cos(angle);
        }
        out.resize(frames);
        return out;
    }
    const size_t cut = s.loop ? 0 : frames;  // loops keep the ring-on to fold it back
    if (!layer.sequence) {
        const double gate = layer.length > 0 ? layer.length : length - layer.start;
        render_note(layer.voice, gate, 1, layer.voice.gain, layer_seed, rate, out,
                    static_cast<size_t>(layer.start * rate), cut);
    } else {
        const double beat = 60.0 / layer.bpm;
        for (size_t n = 0; n < layer.notes.size(); ++n) {
            const Note& note = layer.notes[n];
            // Each note has its own generator, so its variation does not depend on how many
            // numbers other notes drew. Pitch is drawn before gain; swapping them changes the
            // sound.
            Rng vary(mix_seed(layer_seed, n));
            const double pitch = 1 + layer.vary_pitch * vary.bipolar();
            const double gain = layer.voice.gain * note.velocity * (1 + layer.vary_gain * vary.bipolar());
            const auto offset = static_cast<size_t>(std::llround((layer.start + note.beat * beat) * rate));
            // In a loop, a note placed past the end is kept and wraps round to the start.
            if (!s.loop && offset >= frames) continue;
            std::vector<double> freqs = note.freqs;
            if (freqs.empty()) freqs.push_back(layer.voice.freq);
            for (size_t k = 0; k < freqs.size(); ++k) {
                // The ratio is relative to the voice's pitch, so its sweep is transposed too: 880
                // Hz on a 440 Hz voice gives 2. Tones of a chord share the pitch and gain draw but
                // get their own noise seed; note 2, tone 1 uses index 514.
                render_note(layer.voice, note.beats * beat, freqs[k] / layer.voice.freq * pitch, gain,
                            mix_seed(layer_seed, (n << 8) + k + 1), rate, out, offset, cut);
            }
        }
    }
    if (s.loop) {
        // Wraps as often as needed: with 1000 frames, sample 2300 is added to sample 300.
        for (size_t i = frames; i < out.size(); ++i) out[i % frames] += out[i];
    }
    out.resize(frames);
    return out;
}

}  // namespace

Rendered render(const Sound& s, int rate) {
    const auto frames = static_cast<size_t>(std::llround(s.length * rate));
    const auto channels = static_cast<size_t>(s.channels);
    std::vector<double> mix(frames * channels, 0.0);
    for (size_t li = 0; li < s.layers.size(); ++li) {
        const Layer& layer = s.layers[li];
        const std::vector<double> mono = render_layer(s, layer, li, rate, frames);
        if (channels == 1) {
            for (size_t i = 0; i < frames; ++i) mix[i] += mono[i];
        } else {
            // Equal-power pan, unity in the centre.
            const double angle = (layer.voice.pan + 1) * kPi / 4;
            const double left = std::cos(angle) * std::sqrt(2.0), right = std::sin(angle) * std::sqrt(2.0);
            for (size_t i = 0; i < frames; ++i) {
                mix[2 * i] += mono[i] * left;
                mix[2 * i + 1] += mono[i] * right;
            }
        }
    }

    // The reverb and the offset filter start from silence and the fade ends in it, so any of them
    // would break a loop's seam.
    if (!s.loop) {
        if (s.reverb.mix > 0) {
            for (size_t c = 0; c < channels; ++c) {
                Room room(s.reverb, rate, static_cast<int>(c) * 23);
                for (size_t i = 0; i < frames; ++i) {
                    double& x = mix[i * channels + c];
                    x += s.reverb.mix * room.process(x);
                }
            }
        }
        // No offset left by asymmetric layers, and no click at the cut.
        for (size_t c = 0; c < channels; ++c) {
            double x1 = 0, y1 = 0;
            for (size_t i = 0; i < frames; ++i) {
                double& x = mix[i * channels + c];
                // A high-pass at about 3.5 Hz for 44100 Hz: a constant input dies away by a factor
                // of 0.9995 per sample. x1 must take the input before x is overwritten.
                const double y = x - x1 + 0.9995 * y1;
                x1 = x, y1 = y, x = y;
            }
        }
        const auto fade = std::min(frames, static_cast<size_t>(s.fade_out * rate));
        for (size_t i = 0; i < fade; ++i) {
            // Counts back from the end, so the last frame becomes 0; a fade of 4 frames gives
            // gains 0.75, 0.5, 0.25, 0.
            const double g = static_cast<double>(i) / static_cast<double>(fade);
            for (size_t c = 0; c < channels; ++c) mix[(frames - 1 - i) * channels + c] *= g;
        }
    }

    double peak = 0;
    for (double x : mix) peak = std::max(peak, std::abs(x));
    // Must come before the divisions by peak below.
    if (peak < 1e-9) throw RecipeError("sound \"" + s.name + "\": renders silence");
    if (s.drive > 0) {
        // Soft-clips the loudest moments so the body of a shot sits nearer the peak.
        const double norm = std::tanh(s.drive);
        // Dividing by the peak first makes the drive independent of the mix's level. With drive 2,
        // a half-level sample rises to about 0.79 while the loudest stays at 1.
        for (double& x : mix) x = std::tanh(s.drive * x / peak) / norm;
        peak = 1;
    }
    // One scale serves all channels, which preserves the stereo balance.
    const double scale = s.peak / peak;
    Rendered r;
    r.channels = s.channels;
    r.sample_rate = rate;
    r.samples.resize(mix.size());
    for (size_t i = 0; i < mix.size(); ++i) {
        // A peak of 0.9 gives 29490. The limits are long because std::clamp needs the same type
        // that lround returns.
        r.samples[i] = static_cast<int16_t>(std::clamp(std::lround(mix[i] * scale * 32767), -32767l, 32767l));
    }
    return r;
}

}  // namespace synth
