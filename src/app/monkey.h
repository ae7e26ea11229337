#pragma once

// A small child at the screen, for the robustness runs: each call looks at the scene as it
// is and picks one thing a child might do, written as a line of the automation's script so
// that whatever it did can be replayed exactly.
//
// Plan: list what a finger can reach now (every collider whose point is on the window, the
// edges a wide or tall screen shows around the view included; items and tap buttons
// included while they move; and the UI buttons but those that leave the station), take the
// guide's sensible actions beside them, then draw one move by weight: a sensible action, a
// tap (sometimes repeated at once), a press that wanders over the whole window and lets go
// anywhere, a drag onto something random, the settings panel opened (and closed again soon
// after), the back key, a poke or two in the window's edges, or a pause.

#include <random>
#include <string>
#include <vector>

namespace rt {
class Engine;
}

namespace game {

class Monkey {
  public:
    explicit Monkey(unsigned seed) : random_(seed) {}

    // The next move as one or more script lines, in order.
    std::vector<std::string> next(rt::Engine& engine);

  private:
    double uniform(double low, double high);
    bool chance(double p);

    std::mt19937 random_;
};

}  // namespace game
