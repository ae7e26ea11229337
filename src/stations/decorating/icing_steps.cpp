/*
 * Starts the tweens and sounds of the shared icing steps and returns without waiting for them;
 * whatever must follow a move or fade goes into its completion callback. Decorations fade on their
 * own sprites while addToProduct hangs them under the product, and productLeaves later finds them
 * there to finish their fades.
 */
#include "stations/decorating/icing_steps.h"

#include <string>
#include <utility>

#include "platform/core/game_object.h"
#include "platform/render/sprite.h"
#include "platform/tween/tweens.h"
#include "stations/common/station_steps.h"

namespace game {

void slidePanel(rt::GameObject& panel, rt::Vec3 to, float seconds, std::string_view sound,
                rt::Callback<void()> then) {
    rt::Tween move = rt::tween::moveTo(panel, to, seconds);
    // The name is copied because the callback may run after the caller's text, which a string_view
    // does not own, has gone.
    if (!sound.empty()) move.onStart([name = std::string(sound)] { playSound(name); });
    if (then) move.onComplete(std::move(then));
}

void fadeIn(rt::GameObject& object, float seconds, rt::Callback<void()> then) {
    rt::Tween fade = rt::tween::fadeSprite(spriteOf(object), 1, seconds);
    if (then) fade.onComplete(std::move(then));
}

void creamChosen(const std::vector<rt::Ref<rt::GameObject>>& creams, int index,
                 rt::GameObject& creamGrid) {
    playSound("Side Btn");
    playSound("Task Complete ");
    slidePanel(element(creams, index), kConeReady, 1, "Back Swipe Obj");
    slidePanel(creamGrid, kCreamPanelGone, 1, "Back Swipe");
}

void decorationChosen() {
    playSound("Side Btn");
    playSound("Task Complete ");
}

void flowerPanelLeaves(rt::GameObject& gridFlower) {
    rt::tween::moveTo(gridFlower, kDecorPanelGone, 0.8f).onStart([] {
        playSound("Back Swipe");
        playSound("Task Complete ");
    });
}

void addToProduct(rt::GameObject& decoration, rt::GameObject& product) {
    decoration.transform().setParent(&product.transform());
}

void productLeaves(rt::GameObject& product) {
    // Looks at direct children only, which is where addToProduct puts decorations; children
    // without a sprite are skipped.
    for (int i = 0; i < product.childCount(); ++i)
        if (auto* sprite = product.child(i)->getComponent<rt::Sprite>()) rt::tween::settle(*sprite);
}

}  // namespace game
