#include "app/modes.h"

// The game program with the test scene's InputProbe registered and none of the game's components.
int main(int argc, char** argv) {
    return game::runApp(argc, argv);
}
