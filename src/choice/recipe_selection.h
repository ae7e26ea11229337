#pragma once

#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace game {

// The recipe choice of one product: three recipe buttons slide in one after the
// other, a tap grows the recipe card, stores the recipe and leads to the mixing
// scene. The cake and the donut choice are twins that differ only in the label
// they report and in the static that receives the recipe.
class RecipeSelection : public rt::Component {
  public:
    // The recipe buttons as they slide in: left, middle, right.
    rt::Ref<rt::GameObject> btn1;
    rt::Ref<rt::GameObject> btn2;
    rt::Ref<rt::GameObject> btn3;
    // The recipe buttons by recipe index; each with an animator and a UI button
    // (both off until the slide-in ends) and a burst on its first child.
    std::vector<rt::Ref<rt::GameObject>> btns;
    rt::Ref<rt::GameObject> recipet;  // the recipe card, smaller than full size until a choice
    rt::Ref<rt::GameObject> setBtn;   // the settings button, hidden once a recipe is chosen

    void start() override;

    void BtnClicked(int index);
    // Opens the mixing scene, 0.8 s after the card has grown.
    void RecipetWaiting();

  protected:
    // The label reported when the scene starts.
    virtual std::string_view enteredLabel() const = 0;
    // The static that receives the chosen recipe.
    virtual int& chosenRecipe() = 0;
};

}  // namespace game
