#include "engine/audio/ClipSynth.h"

// Sections: [tools] canvas, wavetables, envelopes, noise  [interface sounds] click, settingsClick
//           [event sounds] checkpoint, star, ballHit, levelComplete, levelFailed, crash, impact
//           [loops] engineLoop, tyreSqueal, craneMotor, music

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace hh {

namespace {

constexpr int kRate = AudioClip::kFrequency;
constexpr double kTwoPi = 6.283185307179586;

// ============================================================================================ [tools]

// Interleaved float samples. A wrapping canvas folds anything written past its end back to the start, so
// release tails of a loop's last notes ring into its first bar and the loop joins without a seam.
class Canvas {
  public:
    static size_t FramesFor(double seconds) { return static_cast<size_t>(std::llround(seconds * kRate)); }
    Canvas(int channels, double seconds, bool wrap)
        : channels_(channels),
          frames_(FramesFor(seconds)),
          wrap_(wrap),
          s_(frames_ * static_cast<size_t>(channels), 0.0f) {}

    size_t frames() const { return frames_; }
    int channels() const { return channels_; }

    void Add(long frame, int channel, float v) {
        if (wrap_) {
            const auto n = static_cast<long>(frames_);
            if (frame >= n || frame < 0) {
                frame %= n;
                if (frame < 0) frame += n;
            }
        } else if (frame < 0 || frame >= static_cast<long>(frames_)) {
            return;
        }
        s_[static_cast<size_t>(frame) * static_cast<size_t>(channels_) + static_cast<size_t>(channel)] += v;
    }
    // Equal-power pan gains for -1 (left) .. 1 (right), scaled so a centred sound keeps its full level on
    // each side.
    struct Pan {
        float left = 1.0f, right = 1.0f;
    };
    static Pan PanGains(float pan) {
        const double a = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * 0.25 * 3.141592653589793;
        return {static_cast<float>(std::cos(a) * 1.41421356), static_cast<float>(std::sin(a) * 1.41421356)};
    }
    // Mono canvases ignore the pan.
    void AddPanned(long frame, float v, Pan pan) {
        if (channels_ == 1) {
            Add(frame, 0, v);
            return;
        }
        Add(frame, 0, v * pan.left);
        Add(frame, 1, v * pan.right);
    }
    void AddPanned(long frame, float v, float pan) { AddPanned(frame, v, PanGains(pan)); }

    // Scales so the loudest sample reaches `peak`; a gentle fade at both ends of one-shots avoids clicks.
    std::vector<float> Finish(float peak) {
        float maxAbs = 0.0f;
        for (float v : s_) maxAbs = std::max(maxAbs, std::fabs(v));
        const float k = maxAbs > 0.0f ? peak / maxAbs : 0.0f;
        for (auto& v : s_) v *= k;
        if (!wrap_) {
            const size_t fade = std::min<size_t>(frames_ / 4, kRate / 200);  // 5 ms
            for (size_t f = 0; f < fade; ++f) {
                const float g = static_cast<float>(f) / static_cast<float>(fade);
                for (int c = 0; c < channels_; ++c) {
                    s_[f * channels_ + c] *= std::min(1.0f, g * 4.0f);
                    s_[(frames_ - 1 - f) * channels_ + c] *= g;
                }
            }
        }
        return std::move(s_);
    }

  private:
    int channels_;
    size_t frames_;
    bool wrap_;
    std::vector<float> s_;
};

// One band-limited cycle built from harmonic amplitudes, read with linear interpolation.
class Wavetable {
  public:
    static constexpr size_t kSize = 2048;
    explicit Wavetable(std::initializer_list<float> harmonics) {
        float norm = 0.0f;
        for (size_t i = 0; i < kSize; ++i) {
            double v = 0.0;
            int n = 1;
            for (float a : harmonics) v += a * std::sin(kTwoPi * n++ * static_cast<double>(i) / kSize);
            table_[i] = static_cast<float>(v);
            norm = std::max(norm, std::fabs(table_[i]));
        }
        for (auto& v : table_) v /= norm;
        table_[kSize] = table_[0];
    }
    // phase in cycles, any real number.
    float At(double phase) const { return Wrapped(phase - std::floor(phase)); }
    // phase in cycles, already in [0, 1): the inner loops keep their accumulators there.
    float Wrapped(double phase) const {
        const double x = phase * kSize;
        const auto i = static_cast<size_t>(x);
        const float f = static_cast<float>(x - static_cast<double>(i));
        return table_[i] + (table_[i + 1] - table_[i]) * f;
    }

  private:
    std::array<float, kSize + 1> table_{};
};

const Wavetable& Sine() {
    static const Wavetable t({1.0f});
    return t;
}
// Soft reed: a few odd and even harmonics falling off quickly.
const Wavetable& Warm() {
    static const Wavetable t({1.0f, 0.45f, 0.25f, 0.12f, 0.07f, 0.04f});
    return t;
}
// Brass-like: richer upper harmonics for the fanfare.
const Wavetable& Bright() {
    static const Wavetable t({1.0f, 0.7f, 0.5f, 0.35f, 0.22f, 0.14f, 0.08f, 0.05f});
    return t;
}
// Smooth pad body, close to a filtered saw.
const Wavetable& Pad() {
    static const Wavetable t({1.0f, 0.5f, 0.3f, 0.18f, 0.1f, 0.05f});
    return t;
}

struct Envelope {
    double attack = 0.005, decay = 0.1, sustain = 0.7, release = 0.15;
    double Length(double held) const { return held + release * 6.0; }
};

// Walks an envelope sample by sample: a linear attack, an exponential fall to the sustain level while held,
// then an exponential release. Multiplying by a per-sample factor keeps exp() out of the inner loops.
class EnvelopeWalker {
  public:
    EnvelopeWalker(const Envelope& e, double held)
        : e_(e),
          attackSamples_(std::max(1.0, e.attack * kRate)),
          heldSamples_(held * kRate),
          decayFactor_(std::exp(-1.0 / (std::max(e.decay, 1e-4) * kRate))),
          releaseFactor_(std::exp(-1.0 / (std::max(e.release, 1e-4) * kRate))) {}
    double Next() {
        const double i = n_++;
        if (i < heldSamples_) {
            if (i < attackSamples_)
                level_ = i / attackSamples_;
            else {
                decayed_ *= decayFactor_;
                level_ = e_.sustain + (1.0 - e_.sustain) * decayed_;
            }
        } else {
            level_ *= releaseFactor_;
        }
        return level_;
    }

  private:
    Envelope e_;
    double attackSamples_, heldSamples_, decayFactor_, releaseFactor_;
    double n_ = 0.0, level_ = 0.0, decayed_ = 1.0;
};

double Midi(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

struct Tone {
    const Wavetable* wave = &Sine();
    Envelope env;
    float amp = 0.5f;
    float pan = 0.0f;
    double vibratoRate = 0.0, vibratoCents = 0.0, vibratoDelay = 0.0;
    double glideTo = 0.0;      // frequency reached linearly over the held time (0: none)
    double detuneCents = 0.0;  // stereo canvases: left flat, right sharp by this much
};

// Notes struck and held together under one envelope (one frequency for a single note).
void Chord(Canvas& c, double start, std::initializer_list<double> freqs, double held, const Tone& tone) {
    constexpr size_t kMaxVoices = 6;
    const size_t voices = std::min(freqs.size(), kMaxVoices);
    const long first = std::lround(start * kRate);
    const long count = static_cast<long>(tone.env.Length(held) * kRate);
    const bool spread = c.channels() == 2 && tone.detuneCents != 0.0;
    const double detune[2] = {std::pow(2.0, -tone.detuneCents / 1200.0),
                              std::pow(2.0, tone.detuneCents / 1200.0)};
    double base[kMaxVoices];
    double phase[kMaxVoices][2];
    for (size_t k = 0; k < voices; ++k) {
        base[k] = freqs.begin()[k];
        phase[k][0] = 0.0;
        phase[k][1] = 0.25;  // the detuned right side starts apart so the two sides never cancel
    }
    EnvelopeWalker env(tone.env, held);
    const Canvas::Pan pan = Canvas::PanGains(tone.pan);
    const Wavetable& wave = *tone.wave;
    for (long i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double bend = 1.0;  // glide and vibrato, as a ratio of each note's own frequency
        if (tone.glideTo > 0)
            bend = 1.0 + (tone.glideTo / base[0] - 1.0) * std::min(1.0, t / std::max(held, 1e-3));
        if (tone.vibratoCents > 0 && t > tone.vibratoDelay) {
            const double depth = std::min(1.0, (t - tone.vibratoDelay) / 0.2) * tone.vibratoCents;
            bend *= std::pow(2.0, depth * Sine().At(tone.vibratoRate * t) / 1200.0);
        }
        const double level = env.Next() * tone.amp;
        const int sides = spread ? 2 : 1;
        const double perSample = bend / kRate;
        double out[2] = {0.0, 0.0};
        for (size_t k = 0; k < voices; ++k) {
            const double f = base[k] * perSample;
            for (int ch = 0; ch < sides; ++ch) {
                out[ch] += wave.Wrapped(phase[k][ch]);
                phase[k][ch] += spread ? f * detune[ch] : f;
                if (phase[k][ch] >= 1.0) phase[k][ch] -= 1.0;
            }
        }
        if (spread) {
            c.Add(first + i, 0, static_cast<float>(level * out[0]));
            c.Add(first + i, 1, static_cast<float>(level * out[1]));
        } else {
            c.AddPanned(first + i, static_cast<float>(level * out[0]), pan);
        }
    }
}

void Note(Canvas& c, double start, double freq, double held, const Tone& tone) {
    Chord(c, start, {freq}, held, tone);
}

// A struck bell or chime: inharmonic partials, the high ones dying first.
void Bell(Canvas& c, double start, double freq, float amp, double tau, float pan = 0.0f) {
    static constexpr double kRatios[] = {1.0, 2.0, 2.76, 5.40, 8.93};
    static constexpr double kAmps[] = {1.0, 0.45, 0.32, 0.16, 0.07};
    const long first = std::lround(start * kRate);
    const long count = static_cast<long>(tau * 6.0 * kRate);
    const Canvas::Pan gains = Canvas::PanGains(pan);
    const Wavetable& sine = Sine();
    double level[5], fall[5], phase[5], step[5];
    for (int p = 0; p < 5; ++p) {
        level[p] = kAmps[p] * amp;
        fall[p] = std::exp(-(1.0 + kRatios[p] * 0.6) / (tau * kRate));
        phase[p] = 0.0;
        step[p] = freq * kRatios[p] / kRate;
        if (step[p] >= 0.45) level[p] = 0.0;  // above what the sample rate can carry: it would fold back
    }
    for (long i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double v = 0.0;
        for (int p = 0; p < 5; ++p) {
            v += level[p] * sine.Wrapped(phase[p]);
            level[p] *= fall[p];
            phase[p] += step[p];
            if (phase[p] >= 1.0) phase[p] -= 1.0;
        }
        c.AddPanned(first + i, static_cast<float>(v * std::min(1.0, t / 0.002)), gains);
    }
}

class Noise {
  public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
    float Next() {  // xorshift32, uniform in -1..1
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ / 2147483647.5 - 1.0);
    }

  private:
    uint32_t state_;
};

// One-pole low-pass; `cutoff` in Hz.
struct LowPass {
    double y = 0.0;
    double Step(double x, double cutoff) {
        const double a = 1.0 - std::exp(-kTwoPi * cutoff / kRate);
        y += a * (x - y);
        return y;
    }
};

// ============================================================================================ [interface
// sounds]

// A short, soft tap: a falling sine blip over a breath of filtered noise.
void Click(Canvas& c) {
    Noise noise(7);
    LowPass lp;
    double phase = 0.0;
    for (size_t i = 0; i < c.frames(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f = 1150.0 + 700.0 * std::exp(-t / 0.006);
        phase += f / kRate;
        const double body = std::exp(-t / 0.011) * Sine().At(phase);
        const double tick = std::exp(-t / 0.0018) * lp.Step(noise.Next(), 5000.0);
        c.Add(static_cast<long>(i), 0, static_cast<float>(std::min(1.0, t / 0.0008) * (body + 0.8 * tick)));
    }
}

// The arrows' lighter, higher tick: two quick glassy partials.
void SettingsClick(Canvas& c) {
    for (size_t i = 0; i < c.frames(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env = std::min(1.0, t / 0.0006) * std::exp(-t / 0.009);
        const double v = Sine().At(2350.0 * t) + 0.35 * Sine().At(4930.0 * t) * std::exp(-t / 0.004);
        c.Add(static_cast<long>(i), 0, static_cast<float>(env * v));
    }
}

// ============================================================================================ [event sounds]

// Two rising chime strokes.
void Checkpoint(Canvas& c) {
    Bell(c, 0.0, Midi(88), 0.8f, 0.16);   // E6
    Bell(c, 0.085, Midi(95), 0.9f, 0.2);  // B6
}

// A quick sparkling run up a major chord, strokes alternating left and right, with a high shimmer.
void Star(Canvas& c) {
    const int notes[] = {84, 88, 91, 96, 100};  // C6 E6 G6 C7 E7
    for (int i = 0; i < 5; ++i)
        Bell(c, i * 0.045, Midi(notes[i]), 0.6f + 0.08f * i, 0.09, i % 2 ? 0.45f : -0.45f);
    Noise noise(99);
    for (int g = 0; g < 14; ++g) {  // shimmer grains
        const double at = 0.05 + 0.035 * g + 0.01 * noise.Next();
        const double f = 5200.0 + 1400.0 * noise.Next();
        const long first = std::lround(at * kRate);
        for (long i = 0; i < kRate / 25; ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double v = std::sin(3.14159 * t * 25.0) * Sine().At(f * t) * 0.12 * std::exp(-at * 1.5);
            c.AddPanned(first + i, static_cast<float>(v), noise.Next() * 0.8f);
        }
    }
}

// A ball kicked by the truck: a rubbery thump, falling in pitch, over a short slap of filtered noise.
void BallHit(Canvas& c) {
    Noise noise(31);
    LowPass lp;
    double phase = 0.0;
    for (size_t i = 0; i < c.frames(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        phase += (70.0 + 150.0 * std::exp(-t / 0.035)) / kRate;
        const double thump = std::exp(-t / 0.07) * Sine().At(phase);
        const double slap = std::exp(-t / 0.008) * lp.Step(noise.Next(), 2600.0);
        c.Add(static_cast<long>(i), 0, static_cast<float>(std::min(1.0, t / 0.001) * (thump + 0.9 * slap)));
    }
}

// A short bright fanfare: C E G up to a held top C, with the chord sounding under the last note.
void LevelComplete(Canvas& c) {
    Tone lead;
    lead.wave = &Bright();
    lead.env = {0.008, 0.08, 0.65, 0.18};
    lead.amp = 0.5f;
    const int run[] = {72, 76, 79};  // C5 E5 G5
    for (int i = 0; i < 3; ++i) Note(c, i * 0.11, Midi(run[i]), 0.09, lead);
    Tone top = lead;
    top.env = {0.01, 0.25, 0.6, 0.35};
    top.vibratoRate = 5.5;
    top.vibratoCents = 12.0;
    top.vibratoDelay = 0.25;
    Note(c, 0.33, Midi(84), 0.85, top);  // C6
    Tone chord;
    chord.wave = &Warm();
    chord.env = {0.04, 0.3, 0.7, 0.4};
    chord.amp = 0.18f;
    chord.detuneCents = 4.0;
    Chord(c, 0.33, {Midi(60), Midi(64), Midi(67), Midi(72)}, 0.85, chord);
    Bell(c, 0.33, Midi(96), 0.12f, 0.3);  // a sparkle on the downbeat
}

// Three falling notes and a long sagging last one: the "aw, no" of a failed run.
void LevelFailed(Canvas& c) {
    Tone t;
    t.wave = &Warm();
    t.env = {0.02, 0.12, 0.75, 0.08};
    t.amp = 0.5f;
    const int falls[] = {67, 66, 65};  // G4 F#4 F4
    for (int i = 0; i < 3; ++i) Note(c, i * 0.32, Midi(falls[i]), 0.26, t);
    Tone last = t;
    last.env = {0.02, 0.3, 0.7, 0.3};
    last.vibratoRate = 4.5;
    last.vibratoCents = 25.0;
    last.vibratoDelay = 0.15;
    last.glideTo = Midi(62.5);
    Note(c, 0.96, Midi(64), 0.75, last);  // E4 sagging
}

// A hit: a low thump, a burst of noise whose brightness falls away, metal ringing and a few bits of debris.
void Crash(Canvas& c) {
    Noise noise(1234);
    LowPass body, crunch;
    double thump = 0.0;
    for (size_t i = 0; i < c.frames(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        thump += (38.0 + 70.0 * std::exp(-t / 0.05)) / kRate;
        double v = 0.9 * std::exp(-t / 0.14) * Sine().At(thump);
        const double cutoff = 700.0 + 6500.0 * std::exp(-t / 0.12);
        const double n = noise.Next();
        v += 1.5 * std::exp(-t / 0.3) * body.Step(n, cutoff);
        v += 0.6 * std::exp(-t / 0.05) * (n - crunch.Step(n, 2500.0));  // the sharp crunch at impact
        static constexpr double kMetal[] = {523.0, 1187.0, 1731.0, 2450.0, 3112.0};
        static constexpr double kMetalTau[] = {0.6, 0.45, 0.35, 0.25, 0.18};
        for (int p = 0; p < 5; ++p) v += 0.07 * std::exp(-t / kMetalTau[p]) * Sine().At(kMetal[p] * t);
        c.Add(static_cast<long>(i), 0, static_cast<float>(v * std::min(1.0, t / 0.001)));
    }
    for (int d = 0; d < 7; ++d) {  // debris settling
        const double at = 0.18 + 0.11 * d + 0.04 * noise.Next();
        const long first = std::lround(at * kRate);
        LowPass lp;
        const double level = 0.25 * std::exp(-at * 2.0);
        for (long i = 0; i < kRate / 30; ++i) {
            const double t = static_cast<double>(i) / kRate;
            c.Add(first + i, 0,
                  static_cast<float>(level * std::exp(-t / 0.008) * lp.Step(noise.Next(), 3000.0)));
        }
    }
}

// A body knock: a short low thump and a clatter of panel noise, much lighter than the crash.
void Impact(Canvas& c) {
    Noise noise(4321);
    LowPass body, bright;
    double thump = 0.0;
    for (size_t i = 0; i < c.frames(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        thump += (55.0 + 90.0 * std::exp(-t / 0.03)) / kRate;
        double v = std::exp(-t / 0.07) * Sine().At(thump);
        const double n = noise.Next();
        v += 0.9 * std::exp(-t / 0.09) * body.Step(n, 900.0 + 3000.0 * std::exp(-t / 0.05));
        v += 0.35 * std::exp(-t / 0.02) * (n - bright.Step(n, 3000.0));
        v += 0.08 * std::exp(-t / 0.2) * (Sine().At(690.0 * t) + Sine().At(1530.0 * t));  // the panel rings
        c.Add(static_cast<long>(i), 0, static_cast<float>(v * std::min(1.0, t / 0.001)));
    }
}

// ============================================================================================ [loops]

// Tyres scrubbing sideways: a wavering squeal over scuffing noise, exactly one second, so it loops without a
// seam (whole-hertz partials and a wobble that repeats four times a second).
void TyreSqueal(Canvas& c) {
    Noise noise(99);
    LowPass scuff, hiss;
    static constexpr int kPartials[] = {880, 1320, 1760, 2640};
    static constexpr double kAmps[] = {1.0, 0.55, 0.3, 0.12};
    double phase[4] = {0.0, 0.13, 0.41, 0.77};
    for (size_t i = 0; i < c.frames(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double wobble = 1.0 + 0.012 * Sine().At(4.0 * t) + 0.006 * Sine().At(9.0 * t + 0.2);
        double v = 0.0;
        for (int p = 0; p < 4; ++p) {
            phase[p] += kPartials[p] * wobble / kRate;
            if (phase[p] >= 1.0) phase[p] -= 1.0;
            v += kAmps[p] * Sine().Wrapped(phase[p]);
        }
        v *= 0.6 + 0.4 * Sine().At(2.0 * t + 0.1);  // the grip coming and going
        const double n = noise.Next();
        v += 0.7 * (scuff.Step(n, 2200.0) - 0.6 * hiss.Step(n, 400.0));
        c.Add(static_cast<long>(i), 0, static_cast<float>(v));
    }
}

// The crane's hoist and slewing motors: an electric whine over the rumble of the gears, one second long.
void CraneMotor(Canvas& c) {
    Noise noise(555);
    LowPass rumble;
    static constexpr int kPartials[] = {50, 100, 150, 300, 600, 1200, 1201};
    static constexpr double kAmps[] = {0.8, 0.6, 0.35, 0.3, 0.22, 0.12, 0.1};
    for (size_t i = 0; i < c.frames(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double v = 0.0;
        for (size_t p = 0; p < std::size(kPartials); ++p)
            v += kAmps[p] * Sine().At(kPartials[p] * t + 0.07 * p);
        v *= 1.0 + 0.15 * Sine().At(6.0 * t);  // the gear teeth
        v += 0.6 * rumble.Step(noise.Next(), 180.0);
        c.Add(static_cast<long>(i), 0, static_cast<float>(v));
    }
}

// A diesel idle exactly one second long. Every partial is a whole number of hertz, so the loop repeats
// without a seam; the 10 Hz swell gives the uneven pulse of the cylinders.
void EngineLoop(Canvas& c) {
    static constexpr int kPartials[] = {40, 80, 120, 160, 200, 240, 280, 320, 400, 480, 41, 79, 123};
    static constexpr double kAmps[] = {1.0,  0.8,  0.55, 0.45, 0.3, 0.25, 0.18,
                                       0.14, 0.08, 0.05, 0.35, 0.3, 0.2};
    static constexpr double kPhases[] = {0.0,  0.31, 0.77, 0.12, 0.55, 0.9, 0.4,
                                         0.67, 0.21, 0.84, 0.5,  0.05, 0.63};
    for (size_t i = 0; i < c.frames(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double v = 0.0;
        for (size_t p = 0; p < std::size(kPartials); ++p)
            v += kAmps[p] * Sine().At(kPartials[p] * t + kPhases[p]);
        const double pulse = 1.0 + 0.22 * Sine().At(10.0 * t) + 0.08 * Sine().At(20.0 * t + 0.3);
        c.Add(static_cast<long>(i), 0, static_cast<float>(v * pulse));
    }
}

constexpr double kBeat = 0.5;
constexpr double kBar = 4 * kBeat;

// Eight bars at 120 beats a minute in C major (C Am F G, twice, the second time with a lifted melody): a soft
// pad, a plucked bass, a marimba-like arpeggio, a light kick and off-beat hats. Sixteen seconds that loop.
void Music(Canvas& c) {
    struct Harmony {
        int root;
        std::array<int, 3> tones;
    };
    const Harmony chords[4] = {
        {48, {60, 64, 67}}, {45, {57, 60, 64}}, {41, {57, 60, 65}}, {43, {59, 62, 67}}};

    Tone pad;
    pad.wave = &Pad();
    pad.env = {0.35, 0.8, 0.75, 0.6};
    pad.amp = 0.07f;
    pad.detuneCents = 6.0;

    Tone bass;
    bass.wave = &Warm();
    bass.env = {0.004, 0.18, 0.35, 0.08};
    bass.amp = 0.3f;

    Tone kick;
    kick.env = {0.002, 0.06, 0.0, 0.05};
    kick.amp = 0.35f;

    Noise hats(42);
    for (int bar = 0; bar < 8; ++bar) {
        const Harmony& ch = chords[bar % 4];
        const double t0 = bar * kBar;
        Chord(c, t0, {Midi(ch.tones[0]), Midi(ch.tones[1]), Midi(ch.tones[2])}, kBar - 0.25, pad);
        Note(c, t0, Midi(ch.root), kBeat * 1.4, bass);
        Note(c, t0 + 2 * kBeat, Midi(ch.root), kBeat * 0.9, bass);
        Note(c, t0 + 3.5 * kBeat, Midi(ch.root + 7), kBeat * 0.4, bass);

        // Arpeggio: up and down the chord in eighths; the second pass reaches an octave higher at the top.
        const int lift = bar >= 4 ? 12 : 0;
        const int pattern[8] = {
            ch.tones[0], ch.tones[1], ch.tones[2], ch.tones[0] + 12, ch.tones[2] + (bar >= 4 ? lift : 0),
            ch.tones[1], ch.tones[2], ch.tones[1]};
        for (int e = 0; e < 8; ++e) {
            const float accent = e % 2 == 0 ? 1.0f : 0.7f;
            Bell(c, t0 + e * kBeat / 2, Midi(pattern[e] + 12), 0.09f * accent, 0.12, e % 2 ? 0.35f : -0.35f);
        }

        for (int beat = 0; beat < 4; beat += 2) {  // kick on one and three
            Tone k = kick;
            k.glideTo = 45.0;
            Note(c, t0 + beat * kBeat, 110.0, 0.09, k);
        }
        for (int off = 0; off < 4; ++off) {  // hats on the off-beats
            const long first = std::lround((t0 + off * kBeat + kBeat / 2) * kRate);
            LowPass lp;
            for (long i = 0; i < kRate / 20; ++i) {
                const double t = static_cast<double>(i) / kRate;
                const double n = hats.Next();
                const double hp = n - lp.Step(n, 7000.0);
                c.AddPanned(first + i, static_cast<float>(0.05 * std::exp(-t / 0.012) * hp), 0.25f);
            }
        }
    }
}

// How each built-in clip is made: its canvas, the level it is scaled to, and what draws it.
struct Recipe {
    const char* name;
    int channels;
    double seconds;
    bool wrap;  // a loop
    float peak;
    void (*draw)(Canvas&);
};

constexpr Recipe kRecipes[] = {
    {"click", 1, 0.06, false, 0.7f, Click},
    {"settingsClick", 1, 0.07, false, 0.6f, SettingsClick},
    {"checkpoint", 1, 0.9, false, 0.75f, Checkpoint},
    {"star", 2, 0.8, false, 0.7f, Star},
    {"ballHit", 1, 0.32, false, 0.8f, BallHit},
    {"levelComplete", 2, 1.9, false, 0.8f, LevelComplete},
    {"levelFailed", 1, 2.0, false, 0.75f, LevelFailed},
    {"crash", 1, 1.5, false, 0.85f, Crash},
    {"impact", 1, 0.6, false, 0.8f, Impact},
    {"engineLoop", 1, 1.0, true, 0.6f, EngineLoop},
    {"tyreSqueal", 1, 1.0, true, 0.55f, TyreSqueal},
    {"craneMotor", 1, 1.0, true, 0.5f, CraneMotor},
    {"music", 2, 8 * kBar, true, 0.5f, Music},
};

const Recipe* RecipeFor(std::string_view name) {
    for (const Recipe& r : kRecipes)
        if (name == r.name) return &r;
    return nullptr;
}

std::vector<float> Draw(const Recipe& r) {
    Canvas c(r.channels, r.seconds, r.wrap);
    r.draw(c);
    return c.Finish(r.peak);
}

}  // namespace

const std::vector<std::string>& BuiltInClipNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Recipe& r : kRecipes) out.push_back(r.name);
        return out;
    }();
    return names;
}

AudioClip BuiltInClip(std::string_view name) {
    const Recipe* r = RecipeFor(name);
    if (!r) return {};
    return AudioClip::Deferred(r->name, r->channels, kRate, Canvas::FramesFor(r->seconds),
                               [r] { return Draw(*r); });
}

AudioClip SynthesizeBuiltInClip(std::string_view name) {
    const Recipe* r = RecipeFor(name);
    if (!r) return {};
    return AudioClip::FromSamples(r->name, r->channels, kRate, Draw(*r));
}

}  // namespace hh
