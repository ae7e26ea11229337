// sound_synth RECIPE.jsonc OUT.wav: renders one sound recipe to a 16-bit mono WAV file.
// sound_synth --loudness RECIPE.jsonc...: prints each one's loudest 100 ms, A-weighted.
#include <cstdio>
#include <cstring>
#include <exception>

#include "sound_synth/loudness.h"
#include "sound_synth/recipe.h"
#include "sound_synth/synth.h"

// Returns 2 for wrong usage, 1 when a recipe or the output fails, and 0 on success.
int main(int argc, char** argv) {
    // The count is tested first so that argv[1] exists. With exactly two arguments this flag also
    // keeps "--loudness" from being taken as a recipe path.
    const bool loudness = argc >= 3 && std::strcmp(argv[1], "--loudness") == 0;
    if (argc != 3 && !loudness) {
        std::fprintf(stderr,
                     "usage: %s RECIPE.jsonc OUT.wav\n       %s --loudness RECIPE.jsonc...\n",
                     argc > 0 ? argv[0] : "sound_synth", argc > 0 ? argv[0] : "sound_synth");
        return 2;
    }
    try {
        if (!loudness) {
            synth::writeWav(argv[2], synth::render(synth::loadRecipe(argv[1])));
            return 0;
        }
        // The first recipe that throws ends the run: lines already printed stay, and the recipes
        // after it are not measured.
        for (int i = 2; i < argc; ++i) {
            const synth::Clip clip = synth::render(synth::loadRecipe(argv[i]));
            std::printf("%-40s %6.1f dB(A)\n", argv[i],
                        synth::loudestWindowDbA(clip.samples, clip.sampleRate));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sound_synth: error: %s\n", e.what());
        return 1;
    }
    return 0;
}
