/*
 * Measures loudness by running samples through a chain of six filter sections, squaring the output
 * and taking the highest mean over a sliding window. loudestWindowDbA does this twice with the
 * same window, once for a generated reference sine and once for the clip, and reports the ratio in
 * decibels. The chain's overall gain is not normalised anywhere, because it cancels in that ratio.
 */
#include "sound_synth/loudness.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace synth {

namespace {

// One first-order section: a high-pass (a zero at 0 Hz and a pole) or a low-pass (a pole).
struct Section {
    double b0 = 1, b1 = 0, a1 = 0, x1 = 0, y1 = 0;
    static Section make(double hertz, int rate, bool highpass) {
        // The tangent grows without bound at half the rate and turns negative above it, so the
        // corner is held below: at 22050 Hz, 12194 becomes 10804.5.
        const double k = std::tan(std::numbers::pi * std::min(hertz, 0.49 * rate) / rate);
        Section s;
        s.a1 = (k - 1) / (k + 1);
        s.b0 = highpass ? 1 / (1 + k) : k / (1 + k);
        s.b1 = highpass ? -s.b0 : s.b0;
        return s;
    }
    double process(double x) {
        const double y = b0 * x + b1 * x1 - a1 * y1;
        x1 = x;
        y1 = y;
        return y;
    }
};

std::vector<double> weightedPower(const std::vector<float>& samples, int rate) {
    std::array<Section, 6> chain{
        Section::make(20.6, rate, true),   Section::make(20.6, rate, true),
        Section::make(107.7, rate, true),  Section::make(737.9, rate, true),
        Section::make(12194, rate, false), Section::make(12194, rate, false)};
    std::vector<double> power(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        double x = samples[i];
        for (Section& s : chain) x = s.process(x);
        power[i] = x * x;
    }
    return power;
}

// Keeps a running sum, adding the newest value and dropping the one that leaves. A clip shorter
// than the window is averaged over its own length.
double loudestWindow(const std::vector<double>& power, size_t window) {
    if (power.empty()) return 0;
    window = std::clamp<size_t>(window, 1, power.size());
    double sum = 0, best = 0;
    for (size_t i = 0; i < power.size(); ++i) {
        sum += power[i];
        if (i >= window) sum -= power[i - window];
        if (i + 1 >= window) best = std::max(best, sum / static_cast<double>(window));
    }
    return best;
}

}  // namespace

double loudestWindowDbA(const std::vector<float>& samples, int sampleRate, double windowSeconds) {
    const auto window = static_cast<size_t>(std::lround(windowSeconds * sampleRate));
    // The reference: a full-scale 1 kHz sine, long enough for the filters to settle.
    std::vector<float> sine(static_cast<size_t>(sampleRate));
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = static_cast<float>(
            std::sin(2 * std::numbers::pi * 1000.0 * static_cast<double>(i) / sampleRate));
    const double reference = loudestWindow(weightedPower(sine, sampleRate), window);
    const double loudest = loudestWindow(weightedPower(samples, sampleRate), window);
    // Silence and an empty clip have no logarithm, so they get a fixed floor.
    if (!(loudest > 0)) return -200;
    return 10 * std::log10(loudest / reference);
}

}  // namespace synth
