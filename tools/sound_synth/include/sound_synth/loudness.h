// How loud a clip sounds: the loudest 100 ms of it, A-weighted, in dB relative to a full-scale
// 1 kHz sine (which measures 0 dB).
//
// Plan: the samples go through the A-weighting curve of IEC 61672 built from its poles (two at
// 20.6 Hz, one at 107.7 Hz, one at 737.9 Hz, two at 12194 Hz) as first-order sections by the
// bilinear transform; the weighted power is averaged over a sliding window and the largest
// average is taken; the result is scaled so that a full-scale 1 kHz sine, weighted the same
// way, reads 0 dB (so the weighting's own gain at 1 kHz drops out).
#pragma once

#include <vector>

namespace synth {

double loudestWindowDbA(const std::vector<float>& samples, int sampleRate,
                        double windowSeconds = 0.1);

}  // namespace synth
