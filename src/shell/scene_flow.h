#pragma once

namespace rt {
class Engine;
}

namespace game {

// Build indices that the shell itself opens; the others belong to their scenes.
inline constexpr int kMainMenuScene = 0;
inline constexpr int kLoadingScene = 1;
inline constexpr int kProductChoiceScene = 8;

// The shape every scene but the main menu is laid out for (85/48).
inline constexpr float kGameAspect = 1.7708334f;

// The one way to leave a scene: the loading scene opens `buildIndex` after its
// bar has filled. Like any load it happens after this frame, so whatever the
// caller does next (a sound, a report) still happens.
void openScene(rt::Engine& engine, int buildIndex);

// Sets the main camera's aspect to kGameAspect; every scene but the main menu
// calls it when it starts.
void applyCameraRule(rt::Engine& engine);

}  // namespace game
