#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "render_fixture.h"

// `desktop_tests --update-references` renders every reference test and
// overwrites its PNG under tests/desktop/references instead of comparing.
int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--update-references") == 0) rt::test::gUpdateReferences = true;
    // No display needed by default; SDL_VIDEODRIVER in the environment still wins.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
