#include <SDL.h>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // No display needed; SDL_VIDEODRIVER in the environment still wins.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
