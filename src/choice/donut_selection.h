#pragma once

#include "choice/recipe_selection.h"

namespace game {

// The donut choice scene.
class DonutSelection final : public RecipeSelection {
  public:
    // The chosen donut recipe, 0, 1 or 2: the donut's decoration and parcel.
    static int slectedDonut;

  protected:
    std::string_view enteredLabel() const override { return "Donut Selection Entered"; }
    int& chosenRecipe() override { return slectedDonut; }
};

}  // namespace game
