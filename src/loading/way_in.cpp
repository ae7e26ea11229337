/*
 * Picks at the start the first way whose scenes hold the target scene, switches on its objects,
 * then dresses the gift's three images. The choices come from statics of other classes, which must
 * be set before start runs, as nothing here reads them again.
 */
#include "loading/way_in.h"

#include <algorithm>
#include <string>

#include "choice/donut_selection.h"
#include "choice/main_selection_manager.h"
#include "choice/selection_manager.h"
#include "platform/core/registry.h"
#include "platform/render/ui.h"
#include "shell/loading_scene.h"
#include "stations/packing/packed_gift.h"

namespace game {

RT_RECORD(WayPicture, RT_FIELD(scenes) RT_FIELD(shows) RT_FIELD(treats));
// clang-format off
RT_REGISTER(WayIn,
    RT_FIELD(ways) RT_FIELD(giftBox) RT_FIELD(giftLid) RT_FIELD(giftRibbon)
    RT_NEED(ways) RT_NEED(giftBox) RT_NEED(giftLid) RT_NEED(giftRibbon));
// clang-format on

namespace {

// The kept treat among the six: the cake's recipe, or three on, the donut's.
int keptTreat() {
    const int recipe = MainSelectionManager::selectedProduct == 0 ? SelectionManager::mainIndex
                                                                  : DonutSelection::slectedDonut;
    const int first = MainSelectionManager::selectedProduct == 0 ? 0 : WayIn::kTreats / 2;
    // Product 1 with donut 2 gives 3 + 2 = 5; the clamp keeps a recipe outside 0 to 2 within its
    // own half.
    return first + std::clamp(recipe, 0, WayIn::kTreats / 2 - 1);
}

// An empty name leaves the image the scene gave the part.
void dress(rt::UIImage& part, const std::string& image) {
    if (!image.empty()) part.image = image;
}

}  // namespace

void WayIn::start() {
    const int target = LoadingScene::sceneInd;
    for (size_t i = 0; i < ways.size(); ++i) {
        const auto& scenes = ways[i].scenes;
        if (std::find(scenes.begin(), scenes.end(), target) == scenes.end()) continue;
        shown_ = static_cast<int>(i);
        for (const auto& part : ways[i].shows) part->setActive(true);
        // A list of another size is passed over whole, so the index cannot run past its end.
        if (static_cast<int>(ways[i].treats.size()) == kTreats)
            ways[i].treats[static_cast<size_t>(keptTreat())]->setActive(true);
        break;
    }
    dress(*giftBox, PackedGift::box);
    dress(*giftLid, PackedGift::lid);
    dress(*giftRibbon, PackedGift::ribbon);
}

}  // namespace game
