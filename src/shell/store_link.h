#pragma once

namespace rt {
class Engine;
}

namespace game {

// The app's store listing page, a setting of the build.
const char* storeUrl();

// Leaves the app for the store listing. Called only from behind the parental gate.
void openStorePage(rt::Engine& engine);

}  // namespace game
