#pragma once

namespace game {

// Every static that scenes share for one run of the app (target scene, input
// lock, back-key flag, ad pacing, rate-us count, the audio manager, the chosen
// product and recipes) back to the value it has when the app starts. A real run
// never calls it; tests do, since each test is a fresh start of the app.
void resetSharedState();

// How a folder adds its own shared statics to resetSharedState(): a static
// object next to the statics, e.g.
//   static const game::SharedStateReset resetChoice{[] { MainSelectionManager::selectedProduct = 0;
//   }};
class SharedStateReset {
  public:
    explicit SharedStateReset(void (*reset)());
};

}  // namespace game
