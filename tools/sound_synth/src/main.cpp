// sound_synth RECIPE.jsonc OUT.wav: renders one sound recipe to a 16-bit mono WAV file.
#include <cstdio>
#include <exception>

#include "sound_synth/recipe.h"
#include "sound_synth/synth.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s RECIPE.jsonc OUT.wav\n",
                     argc > 0 ? argv[0] : "sound_synth");
        return 2;
    }
    try {
        synth::writeWav(argv[2], synth::render(synth::loadRecipe(argv[1])));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sound_synth: error: %s\n", e.what());
        return 1;
    }
    return 0;
}
