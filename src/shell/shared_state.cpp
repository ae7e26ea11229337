#include "shell/shared_state.h"

#include <vector>

namespace game {

namespace {
// Filled at static initialisation, so a function-local static avoids any
// dependence on the order in which the game's files are initialised.
std::vector<void (*)()>& resets() {
    static std::vector<void (*)()> list;
    return list;
}
}  // namespace

SharedStateReset::SharedStateReset(void (*reset)()) {
    resets().push_back(reset);
}

void resetSharedState() {
    for (auto reset : resets()) reset();
}

}  // namespace game
