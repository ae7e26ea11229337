#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace game {

// The product choice, where every loop of the game starts: a cake or a donut.
class MainSelectionManager final : public rt::Component {
  public:
    rt::Ref<rt::GameObject> setBtn;  // the settings button, hidden once a product is chosen
    // The product buttons, 0 cake and 1 donut; each with an animator, a UI button
    // that sends BtnClicked with its index, and a burst on its first child.
    std::vector<rt::Ref<rt::GameObject>> btns;

    // The chosen product, 0 cake, 1 donut; read by the mixing and delivery scenes.
    static int selectedProduct;

    void start() override;

    void BtnClicked(int index);
    // Leaves for the chosen product's recipe choice, 1 s after the tap.
    void LoadScene();
};

}  // namespace game
