#pragma once

#include "app/options.h"

namespace game {

// One function per way of running the game; each returns the exit status.
int runWindow(const AppOptions& options);
int runScreenshot(const AppOptions& options);
int runHeadless(const AppOptions& options);

// Parses the command line and runs the chosen mode.
int runApp(int argc, char** argv);

}  // namespace game
