#include "sound_synth/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>

namespace synth {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// White noise as a pure function of (seed, sample index): repeatable, and periodic when the
// index is taken modulo a loop's length.
float noiseAt(std::uint64_t seed, std::int64_t index) {
    std::uint64_t z =
        seed * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(index) * 0xD1B54A32D192ED03ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<float>(static_cast<double>(z >> 11) * 0x1.0p-52 - 1.0);
}

// Rounds a rate so that a whole number of cycles fits into the loop (at least one).
double snapToLoop(double hz, std::int64_t loopSamples, int rate) {
    double cycles = std::max(1.0, std::round(hz * static_cast<double>(loopSamples) / rate));
    return cycles * rate / static_cast<double>(loopSamples);
}

// PolyBLEP correction: smooths the saw's jump so it does not alias into harsh whistles.
double polyBlep(double t, double dt) {
    if (dt <= 0.0) return 0.0;
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// One period of the wave at phase (in cycles); dt is the phase step per sample.
double waveAt(Wave wave, double phase, double dt, double drive) {
    phase -= std::floor(phase);
    switch (wave) {
        case Wave::Sine:
            return std::sin(kTwoPi * phase);
        case Wave::Triangle: {
            double p = phase + 0.25;
            p -= std::floor(p);
            return 1.0 - 4.0 * std::abs(p - 0.5);
        }
        case Wave::Square:
            // A sine pushed through tanh: square-ish, with rounded edges and few high partials.
            return std::tanh(drive * std::sin(kTwoPi * phase)) / std::tanh(drive);
        case Wave::Saw: {
            double p = phase + 0.5;
            p -= std::floor(p);
            return 2.0 * p - 1.0 - polyBlep(p, dt);
        }
        case Wave::Noise:
            break;
    }
    return 0.0;
}

// Curve from 1 down to exactly 0 over x in [0, 1], exponential in character like a real decay.
double fall(double x) {
    constexpr double k = 5.0;
    static const double floor = std::exp(-k);
    x = std::clamp(x, 0.0, 1.0);
    return (std::exp(-k * x) - floor) / (1.0 - floor);
}

double envelopeAt(const Envelope& env, double t, double gate) {
    auto held = [&](double u) {
        if (u < env.attack) {
            double s = std::sin(0.5 * std::numbers::pi * u / env.attack);
            return s * s;
        }
        u -= env.attack;
        if (env.decay > 0.0 && u < env.decay)
            return env.sustain + (1.0 - env.sustain) * fall(u / env.decay);
        return env.sustain;
    };
    if (t < gate) return held(t);
    return held(gate) * fall((t - gate) / env.release);
}

// Biquad filter after the well-known audio cookbook formulas.
class Biquad {
  public:
    void set(FilterType type, double cutoff, double q, int rate) {
        double w = kTwoPi * std::min(cutoff, rate * 0.49) / rate;
        double cw = std::cos(w), alpha = std::sin(w) / (2.0 * q);
        double a0 = 1.0 + alpha;
        switch (type) {
            case FilterType::Lowpass:
                b0_ = b2_ = (1.0 - cw) / 2.0 / a0;
                b1_ = (1.0 - cw) / a0;
                break;
            case FilterType::Highpass:
                b0_ = b2_ = (1.0 + cw) / 2.0 / a0;
                b1_ = -(1.0 + cw) / a0;
                break;
            case FilterType::Bandpass:  // peak gain 1 at the centre
                b0_ = alpha / a0;
                b1_ = 0.0;
                b2_ = -alpha / a0;
                break;
        }
        a1_ = -2.0 * cw / a0;
        a2_ = (1.0 - alpha) / a0;
    }
    double process(double x) {
        double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

  private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Runs the filters over the buffer; a sweeping cutoff moves exponentially over sweepSamples.
void applyFilters(const std::vector<Filter>& filters, std::vector<double>& buf,
                  std::size_t sweepSamples, int rate) {
    constexpr std::size_t kStep = 16;  // coefficients are updated this often while sweeping
    for (const Filter& f : filters) {
        Biquad bq;
        bq.set(f.type, f.cutoff, f.q, rate);
        const bool sweeps = f.cutoffEnd != f.cutoff;
        const double ratio = f.cutoffEnd / f.cutoff;
        for (std::size_t i = 0; i < buf.size(); ++i) {
            if (sweeps && i % kStep == 0) {
                double x =
                    sweepSamples
                        ? std::min(1.0, static_cast<double>(i) / static_cast<double>(sweepSamples))
                        : 1.0;
                bq.set(f.type, f.cutoff * std::pow(ratio, x), f.q, rate);
            }
            buf[i] = bq.process(buf[i]);
        }
    }
}

double tremoloAt(const Lfo& lfo, double t) {
    if (lfo.depth <= 0.0) return 1.0;
    return 1.0 - lfo.depth * 0.5 * (1.0 - std::cos(kTwoPi * lfo.rate * t));
}

double bendAt(const Layer& layer, double t, double gate) {
    if (layer.bendSemitones == 0.0) return 0.0;
    double span = layer.bendTime > 0.0 ? layer.bendTime : gate;
    double x = span > 0.0 ? std::min(1.0, t / span) : 1.0;
    if (layer.bendEaseOut) x = 1.0 - (1.0 - x) * (1.0 - x);
    return layer.bendSemitones * x;
}

// The voices of a layer: one, or two detuned apart for a fuller sound.
std::vector<double> voiceRatios(const Layer& layer) {
    if (layer.detuneCents <= 0.0) return {1.0};
    double r = std::exp2(layer.detuneCents / 2400.0);
    return {1.0 / r, r};
}

// Renders one event (oscillator, filters, envelope) and adds it into out at startSample.
void addEvent(const Layer& layer, const Event& ev, std::int64_t startSample, std::int64_t period,
              int rate, std::vector<double>& out) {
    const double gate = ev.length;
    const auto total = static_cast<std::size_t>(std::ceil((gate + layer.envelope.release) * rate));
    std::vector<double> buf(total, 0.0);
    const auto voices = voiceRatios(layer);
    for (double ratio : voices) {
        double phase = 0.0, modPhase = 0.0;
        for (std::size_t i = 0; i < total; ++i) {
            double t = static_cast<double>(i) / rate;
            if (layer.wave == Wave::Noise) {
                std::int64_t at = startSample + static_cast<std::int64_t>(i);
                buf[i] += noiseAt(layer.seed, period > 0 ? at % period : at);
                continue;
            }
            double semis = bendAt(layer, t, gate);
            if (layer.vibrato.depth > 0.0)
                semis += layer.vibrato.depth * std::sin(kTwoPi * layer.vibrato.rate * t);
            double hz = ev.freq * ratio * std::exp2(semis / 12.0);
            double dt = hz / rate;
            double pm = 0.0;
            if (layer.fm.index > 0.0) {
                double index =
                    layer.fm.index * (layer.fm.decay > 0.0 ? std::exp(-t / layer.fm.decay) : 1.0);
                pm = index * std::sin(kTwoPi * modPhase) / kTwoPi;
                modPhase += dt * layer.fm.ratio;
            }
            buf[i] += waveAt(layer.wave, phase + pm, dt, layer.drive);
            phase += dt;
            phase -= std::floor(phase);
            modPhase -= std::floor(modPhase);
        }
    }
    applyFilters(layer.filters, buf, static_cast<std::size_t>(gate * rate), rate);
    const double level = layer.gain * ev.gain / static_cast<double>(voices.size());
    for (std::size_t i = 0; i < total; ++i) {
        std::int64_t at = startSample + static_cast<std::int64_t>(i);
        if (at < 0 || at >= static_cast<std::int64_t>(out.size())) continue;
        double t = static_cast<double>(i) / rate;
        out[at] +=
            buf[i] * level * envelopeAt(layer.envelope, t, gate) * tremoloAt(layer.tremolo, t);
    }
}

// A layer that sounds across the whole loop: its oscillator and wobbles are rounded to whole
// cycles per loop, so one period tiles the buffer seamlessly; the filters then run over the
// whole buffer and settle into the same periodic state.
void addContinuous(const Layer& layer, std::int64_t period, int rate, std::vector<double>& out) {
    const Event& ev = layer.events.front();
    std::vector<double> one(static_cast<std::size_t>(period), 0.0);
    const auto voices = voiceRatios(layer);
    for (double ratio : voices) {
        const double hz = snapToLoop(ev.freq * ratio, period, rate);
        const double modHz =
            layer.fm.index > 0.0 ? snapToLoop(hz * layer.fm.ratio, period, rate) : 0.0;
        for (std::int64_t i = 0; i < period; ++i) {
            if (layer.wave == Wave::Noise) {
                one[i] += noiseAt(layer.seed, i);
                continue;
            }
            double t = static_cast<double>(i) / rate;
            double pm =
                layer.fm.index > 0.0 ? layer.fm.index * std::sin(kTwoPi * modHz * t) / kTwoPi : 0.0;
            one[i] += waveAt(layer.wave, hz * t + pm, hz / rate, layer.drive);
        }
    }
    std::vector<double> buf(out.size());
    for (std::size_t i = 0; i < buf.size(); ++i) buf[i] = one[i % static_cast<std::size_t>(period)];
    applyFilters(layer.filters, buf, 0, rate);
    Lfo tremolo = layer.tremolo;
    tremolo.rate = snapToLoop(tremolo.rate, period, rate);
    const double level = layer.gain / static_cast<double>(voices.size());
    for (std::size_t i = 0; i < buf.size(); ++i) {
        double t = static_cast<double>(i % static_cast<std::size_t>(period)) / rate;
        out[i] += buf[i] * level * tremoloAt(tremolo, t);
    }
}

// A small mono room after the classic design of eight damped combs and four allpasses.
class Room {
  public:
    Room(const Reverb& p, int rate) {
        static constexpr std::array<int, 8> kCombs = {1116, 1188, 1277, 1356,
                                                      1422, 1491, 1557, 1617};
        static constexpr std::array<int, 4> kAllpasses = {556, 441, 341, 225};
        const double scale = rate / 44100.0;
        for (int n : kCombs)
            combs_.push_back(
                {std::vector<double>(static_cast<std::size_t>(n * scale) + 1), 0, 0.0});
        for (int n : kAllpasses)
            allpasses_.push_back({std::vector<double>(static_cast<std::size_t>(n * scale) + 1), 0});
        feedback_ = 0.7 + 0.28 * p.size;
        damp_ = 0.4 * p.damp;
    }
    double process(double x) {
        double sum = 0.0;
        for (Comb& c : combs_) {
            double y = c.buf[c.pos];
            c.store = y * (1.0 - damp_) + c.store * damp_;
            c.buf[c.pos] = x + c.store * feedback_;
            c.pos = (c.pos + 1) % c.buf.size();
            sum += y;
        }
        // Scaled so that the wet sound is about as loud as the dry sound that feeds it.
        double y = sum * (1.0 - feedback_) * 0.5;
        for (Allpass& a : allpasses_) {
            double b = a.buf[a.pos];
            a.buf[a.pos] = y + b * 0.5;
            a.pos = (a.pos + 1) % a.buf.size();
            y = b - y;
        }
        return y;
    }
    // Seconds for the room to die away by 60 dB.
    static double tail(const Reverb& p) {
        double fb = 0.7 + 0.28 * p.size;
        return std::log(0.001) / std::log(fb) * 1617.0 / 44100.0 + 0.1;
    }

  private:
    struct Comb {
        std::vector<double> buf;
        std::size_t pos;
        double store;
    };
    struct Allpass {
        std::vector<double> buf;
        std::size_t pos;
    };
    std::vector<Comb> combs_;
    std::vector<Allpass> allpasses_;
    double feedback_ = 0.0, damp_ = 0.0;
};

double eventEnd(const Layer& layer, const Event& ev) {
    return ev.start + ev.length + layer.envelope.release;
}

}  // namespace

// A loop is a circle: turning it so that it begins where the wave crosses zero keeps it
// seamless, and its first play starts from silence instead of a step (and its last
// sample, just before the crossing, is near zero too). The crossing is sought in the
// first 20 ms, so a music loop keeps its beat.
static void startAtZeroCrossing(std::vector<float>& samples, int rate) {
    const std::size_t n = samples.size();
    if (n < 2) return;
    const std::size_t window = std::min(n, static_cast<std::size_t>(0.02 * rate));
    std::size_t best = 0;
    float bestSize = std::abs(samples[0]) + std::abs(samples[n - 1]);
    for (std::size_t i = 1; i < window; ++i) {
        const float before = samples[i - 1], at = samples[i];
        if ((before < 0) == (at < 0)) continue;
        const float size = std::abs(before) + std::abs(at);
        if (size < bestSize) {
            best = i;
            bestSize = size;
        }
    }
    std::rotate(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(best),
                samples.end());
}

Clip render(const Recipe& recipe) {
    const int rate = recipe.sampleRate;
    const double reverbTail = recipe.reverb.mix > 0.0 ? Room::tail(recipe.reverb) : 0.0;
    double lastEnd = 0.0;
    for (const Layer& layer : recipe.layers) {
        if (layer.continuous) continue;
        for (const Event& ev : layer.events) lastEnd = std::max(lastEnd, eventEnd(layer, ev));
    }

    // A loop is rendered as several identical periods and the last one is kept: by then every
    // tail from the periods before has rung into it, so the clip's end leads into its start.
    // An effect is rendered once, long enough for its last event and the room to die away.
    std::int64_t period = 0;
    std::int64_t periods = 1;
    std::int64_t total = 0;
    if (recipe.loop) {
        period = std::llround(recipe.length * rate);
        double spill = std::max(0.0, lastEnd - recipe.length) + reverbTail + 0.05;
        periods = 1 + std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(
                                                    spill * rate / static_cast<double>(period))));
        if (periods > 64)
            throw RecipeError(recipe.file, "layers", "rings far longer than the loop");
        total = period * periods;
    } else {
        double length = recipe.length > 0.0 ? recipe.length : std::min(60.0, lastEnd + reverbTail);
        total = std::llround(length * rate);
    }

    std::vector<double> dry(static_cast<std::size_t>(total), 0.0);
    std::vector<double> send(recipe.reverb.mix > 0.0 ? dry.size() : 0, 0.0);
    std::vector<double> layerBuf(dry.size());
    for (const Layer& layer : recipe.layers) {
        std::fill(layerBuf.begin(), layerBuf.end(), 0.0);
        if (layer.continuous) {
            addContinuous(layer, period, rate, layerBuf);
        } else {
            for (std::int64_t p = 0; p < periods; ++p) {
                for (const Event& ev : layer.events) {
                    addEvent(layer, ev, p * period + std::llround(ev.start * rate), period, rate,
                             layerBuf);
                }
            }
        }
        for (std::size_t i = 0; i < dry.size(); ++i) dry[i] += layerBuf[i];
        if (!send.empty()) {
            for (std::size_t i = 0; i < dry.size(); ++i) send[i] += layerBuf[i] * layer.reverbSend;
        }
    }
    if (!send.empty()) {
        Room room(recipe.reverb, rate);
        for (std::size_t i = 0; i < dry.size(); ++i)
            dry[i] += recipe.reverb.mix * room.process(send[i]);
    }
    applyFilters(recipe.filters, dry, 0, rate);
    {
        // Take away any DC and sub-bass that a phone speaker could not play anyway.
        Biquad dc;
        dc.set(FilterType::Highpass, 25.0, 0.7071, rate);
        for (double& x : dry) x = dc.process(x);
    }

    Clip clip;
    clip.sampleRate = rate;
    clip.loop = recipe.loop;
    const std::size_t first = recipe.loop ? static_cast<std::size_t>((periods - 1) * period) : 0;
    clip.samples.reserve(dry.size() - first);
    for (std::size_t i = first; i < dry.size(); ++i)
        clip.samples.push_back(static_cast<float>(dry[i]));

    if (recipe.loop) startAtZeroCrossing(clip.samples, rate);
    if (!recipe.loop && recipe.length <= 0.0) {
        // Without a given length the clip ends where it has died away to -60 dB: the room's
        // last whispers would only cost memory.
        float peak = 0.0f;
        for (float s : clip.samples) peak = std::max(peak, std::abs(s));
        std::size_t end = clip.samples.size();
        while (end > 0 && std::abs(clip.samples[end - 1]) < peak * 0.001f) --end;
        clip.samples.resize(
            std::min(clip.samples.size(), end + static_cast<std::size_t>(0.01 * rate)));
    }
    if (!recipe.loop) {
        // Whatever the recipe's length cuts off, the clip ends in silence, not in a click.
        const std::size_t fade =
            std::min(clip.samples.size(), static_cast<std::size_t>(0.005 * rate));
        for (std::size_t i = 0; i < fade; ++i) {
            clip.samples[clip.samples.size() - 1 - i] *=
                static_cast<float>(i) / static_cast<float>(fade);
        }
    }

    float peak = 0.0f;
    for (float s : clip.samples) peak = std::max(peak, std::abs(s));
    if (!(peak > 1e-6f)) throw RecipeError(recipe.file, "layers", "the sound is silent");
    const auto gain = static_cast<float>(std::pow(10.0, recipe.peakDb / 20.0) / peak);
    for (float& s : clip.samples) s *= gain;
    return clip;
}

std::vector<std::int16_t> toPcm16(const Clip& clip) {
    std::vector<std::int16_t> pcm;
    pcm.reserve(clip.samples.size());
    for (float s : clip.samples) {
        float v = std::clamp(std::round(s * 32767.0f), -32768.0f, 32767.0f);
        pcm.push_back(static_cast<std::int16_t>(v));
    }
    return pcm;
}

void writeWav(const std::string& path, const Clip& clip) {
    const auto pcm = toPcm16(clip);
    const auto dataBytes = static_cast<std::uint32_t>(pcm.size() * 2);
    const auto rate = static_cast<std::uint32_t>(clip.sampleRate);
    std::string out;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>(v >> 8));
    };
    out += "RIFF";
    u32(36 + dataBytes);
    out += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);  // bytes per second
    u16(2);         // bytes per frame
    u16(16);        // bits per sample
    out += "data";
    u32(dataBytes);
    for (std::int16_t s : pcm) u16(static_cast<std::uint16_t>(s));

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) throw std::runtime_error(path + ": cannot be written");
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    if (!file) throw std::runtime_error(path + ": cannot be written");
}

}  // namespace synth
