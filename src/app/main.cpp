// The game's entry point, in the game's shared library. SDL's Android activity loads the
// library and calls SDL_main with the command line; on the desktop the launcher (launcher/)
// does the same, so both run the very same library.
#include <SDL_main.h>

#include "app/modes.h"

extern "C" __attribute__((visibility("default"))) int SDL_main(int argc, char** argv) {
    return game::runApp(argc, argv);
}
