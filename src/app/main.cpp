// The game's entry point, in the game's shared library. SDL's Android activity loads the
// library and calls SDL_main with the command line; on the desktop the launcher (launcher/)
// does the same, so both run the very same library.
// The headless build of the library has no SDL, and no header of it: SDL_main is its own.
#if __has_include(<SDL_main.h>)
#include <SDL_main.h>
#endif

#include "app/modes.h"

extern "C" __attribute__((visibility("default"))) int SDL_main(int argc, char** argv) {
    return game::runApp(argc, argv);
}
