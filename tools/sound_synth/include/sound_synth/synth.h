// Renders a recipe to samples and writes them as a WAV file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sound_synth/recipe.h"

namespace synth {

struct Clip {
    int sampleRate = 22050;
    bool loop = false;
    std::vector<float> samples;  // mono, peak-normalised to the recipe's level
};

// Renders the recipe. Loops come out so that their last sample leads into their first one:
// everything that rings past the loop's end is heard again at its start. Throws RecipeError
// when the recipe renders to silence.
Clip render(const Recipe& recipe);

// 16-bit samples, rounded and clamped.
std::vector<std::int16_t> toPcm16(const Clip& clip);

// Writes a 16-bit mono PCM WAV file. Throws std::runtime_error when the file cannot be written.
void writeWav(const std::string& path, const Clip& clip);

}  // namespace synth
