/*
 * Colours a set of sprites once, at start, from the product and recipe held in the selection
 * classes' static state.
 */
#include "stations/mixing/batter_colour.h"

#include "choice/main_selection_manager.h"
#include "choice/selection_manager.h"
#include "platform/core/registry.h"
#include "platform/render/sprite.h"

namespace game {

// clang-format off
RT_REGISTER(BatterColour,
    RT_FIELD(cakeBatter) RT_FIELD(donutBatter) RT_FIELD(sprites)
    RT_NEED(sprites));
// clang-format on

void BatterColour::start() {
    // White remains when a cake's recipe has no entry: with three colours, index 3 or -1 ends up
    // here.
    rt::Color tint{1, 1, 1, 1};
    const int recipe = SelectionManager::mainIndex;
    if (MainSelectionManager::selectedProduct == 1)
        tint = donutBatter;
    else if (recipe >= 0 && static_cast<size_t>(recipe) < cakeBatter.size())
        tint = cakeBatter[static_cast<size_t>(recipe)];
    for (const auto& sprite : sprites) {
        const float alpha = sprite->color.a;
        sprite->color = {tint.r, tint.g, tint.b, alpha};
    }
}

}  // namespace game
