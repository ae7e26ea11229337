#include <cstdio>

#include "app/modes.h"

// Built without the SDL backend (TB_BUILD_DESKTOP=OFF): window and pictures are unavailable.
namespace game {

int runWindow(const AppOptions&) {
    std::fputs(
        "tinybakery: this build has no window backend (configure with TB_BUILD_DESKTOP=ON)\n",
        stderr);
    return 1;
}

int runScreenshot(const AppOptions&) {
    std::fputs(
        "tinybakery: this build has no offscreen renderer (configure with TB_BUILD_DESKTOP=ON)\n",
        stderr);
    return 1;
}

}  // namespace game
