#pragma once

// The sounds' levels, measured once when the sounds are cooked instead of at every start of
// the game: a small table beside the sounds ("sounds/levels.txt") holds, for each clip, its
// file's size and hash, its length and the peak of each block (clip_levels.h). A mixer that
// finds its clip in the table, with the same size and hash as the file it reads, takes the
// levels from it; otherwise it measures the file itself, as it did before the table.
//
// Plan: cooking decodes each file whole and measures it (measureSound). A block's peak is a
// 16-bit sample's magnitude over 32768 (an 8-bit one's is a multiple of 256 of those), so
// the table keeps it as that whole number and the levels read back are exactly the ones
// measured. A short mono clip's own samples are not in the table: they are the file's.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/clip_levels.h"

namespace rt {

inline constexpr const char* kCookedLevelsFile = "sounds/levels.txt";

// A clip as cooking measured it.
struct CookedSound {
    std::string file;  // its content name ("sounds/egg.wav")
    std::uint64_t bytes = 0;
    std::uint64_t hash = 0;  // soundHash of the file
    float seconds = 0;
    int sampleRate = 0;
    int channels = 0;
    std::uint64_t frames = 0;
    std::vector<std::uint16_t> blocks;  // each block's peak, in 1/32768 of full scale

    // Whether this entry was measured from exactly these bytes of `file`.
    bool matches(std::string_view file, std::span<const std::uint8_t> bytes) const;
    // Its levels, without a short clip's samples (keepsSamples says whether it has them).
    ClipLevels levels() const;
    bool keepsSamples() const;
};

using CookedLevels = std::map<std::string, CookedSound, std::less<>>;  // by clip

// A hash of a sound file's bytes: enough to tell a file from the one the table measured.
std::uint64_t soundHash(std::span<const std::uint8_t> bytes);

// The clip's length and levels from its whole file (Ogg Vorbis or WAV, by its name), every
// sample decoded. Throws std::runtime_error saying what is wrong with the file.
struct MeasuredSound {
    float seconds = 0;
    int channels = 0;
    std::uint64_t frames = 0;
    ClipLevels levels;
};
MeasuredSound measureSound(std::string_view file, std::span<const std::uint8_t> bytes);
CookedSound cookSound(std::string file, std::span<const std::uint8_t> bytes);

// The table's text and back; reading gives nothing, with the reason in `why`, for a table
// that is not one (a damaged or older file).
std::string writeCookedLevels(const CookedLevels& table);
std::optional<CookedLevels> readCookedLevels(std::string_view text, std::string& why);

// A short mono clip's own samples, as measureLevels keeps them, from its whole file.
// Throws std::runtime_error when the file cannot be read.
std::vector<std::int16_t> keptSamplesOf(std::string_view file, std::span<const std::uint8_t> bytes);

}  // namespace rt
