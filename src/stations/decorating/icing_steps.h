#pragma once

// The steps that the cake and the donut icing stations share: the panels' slides, the
// fades of the decorations and the cream choice, which is the same in both but for what it
// shows last. Each twin's controller reads like its own sequence and calls these.

#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/callback.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace rt {
class GameObject;
}

namespace game {

// Where the panels stand, in world space: in view, and gone to the left, beyond the edge of
// the widest window (32:9 shows x up to ±17.8), where their buttons answer no touch.
inline constexpr rt::Vec3 kPanelShown{-6.5f, 0, 0};
inline constexpr rt::Vec3 kShapePanelGone{-20, 0, 0};
inline constexpr rt::Vec3 kCreamPanelGone{-28.18f, 0, 0};
inline constexpr rt::Vec3 kDecorPanelGone{-20, 0, 0};
// Where the chosen cream cone waits to be picked up.
inline constexpr rt::Vec3 kConeReady{6.4f, 0, 0};
// How long the flower and the bunch take to appear.
inline constexpr float kDecorationFade = 4;

// Moves a panel to `to` over `seconds`, playing `sound` as it sets off (none when empty),
// then runs `then` (if any).
void slidePanel(rt::GameObject& panel, rt::Vec3 to, float seconds, std::string_view sound,
                rt::Callback<void()> then = {});

// Fades a sprite-carrying object in to alpha 1 and runs `then` when it is opaque.
void fadeIn(rt::GameObject& object, float seconds, rt::Callback<void()> then = {});

// The cream choice, steps 2 to 5 of both twins: the sounds, the chosen cone into the play
// area and the cream panel away. The caller stores the index and shows the icing.
void creamChosen(const std::vector<rt::Ref<rt::GameObject>>& creams, int index,
                 rt::GameObject& creamGrid);

// The decoration's choice, the first steps of a flower or bunch: its sounds.
void decorationChosen();

// The flower panel leaves once the flower is chosen, with its two sounds as it sets off.
void flowerPanelLeaves(rt::GameObject& gridFlower);

// Makes `decoration` part of the product, keeping where it is in the world.
void addToProduct(rt::GameObject& decoration, rt::GameObject& product);

// The product leaves the station finished: a decoration still fading in (a second flower or
// bunch tapped just before the next button) is made opaque now, its fade ended without its
// callbacks, so nothing of this station is still pending on the product in the next scene.
void productLeaves(rt::GameObject& product);

}  // namespace game
