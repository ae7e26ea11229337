#pragma once

#include "choice/recipe_selection.h"

namespace game {

// The cake choice scene.
class SelectionManager final : public RecipeSelection {
  public:
    // The chosen cake recipe, 0, 1 or 2: the cake's shape family in the later scenes.
    static int mainIndex;

  protected:
    std::string_view enteredLabel() const override { return "Cake Selection Entered"; }
    int& chosenRecipe() override { return mainIndex; }
};

}  // namespace game
