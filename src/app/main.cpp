#include "app/modes.h"

// On Android SDL's Java activity loads the game's library and calls SDL_main: SDL_main.h
// renames main() to it there. The desktop needs nothing of it.
#if defined(__ANDROID__)
#include <SDL_main.h>
#endif

int main(int argc, char** argv) {
    return game::runApp(argc, argv);
}
