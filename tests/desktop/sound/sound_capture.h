#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace rt::test {

// Where OpenAL Soft's wave writer puts what it played (set by main); empty
// when the run has no wave writer.
extern std::filesystem::path gCaptureFile;

// A stretch of the capture in which sound was heard.
struct Heard {
    double start = 0, end = 0;  // seconds from the device's opening
    double seconds() const { return end - start; }
};

struct Capture {
    int sampleRate = 0;
    std::vector<float> samples;  // mono, -1..1

    // Stretches louder than `threshold`, merging quiet gaps shorter than `gap` seconds.
    std::vector<Heard> heard(float threshold = 0.02f, double gap = 0.05) const;
    float peak(const Heard& stretch) const;
};

// Reads the 16-bit mono WAV the wave writer wrote; fails the test when it cannot.
Capture readCapture(const std::filesystem::path& file);

}  // namespace rt::test
