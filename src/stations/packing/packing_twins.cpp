// The two packing stations as rows of one table: the same sequence (PackingStation), with
// their own product, places, jump, labels and way out.
#include "stations/packing/packing_twins.h"

#include "choice/donut_selection.h"
#include "choice/selection_manager.h"
#include "platform/core/registry.h"

namespace game {

RT_REGISTER(PackingManager, RT_BASE(PackingStation));
RT_REGISTER(DonutPackingManager, RT_BASE(PackingStation));

namespace {

constexpr int kCakeDeliveryScene = 7;
constexpr int kDonutDeliveryScene = 13;

// The names and labels are exact, trailing spaces included: "Cake " and three of the labels
// end with one; "Donut" and the donut's end label do not.
constexpr PackingTwin kCake{
    .productName = "Cake ",
    .startLabel = "Packing Scene Started of Cake ",
    .productPlace = {-2.82f, 0, 0},
    .jumpTarget = {5.3f, -0.85f, 0},
    .jumpPower = 7.5f,
    .indicatorOnBox = {3.64f, 0.88f, 0},
    .nextScene = kCakeDeliveryScene,
    .endLabel = "After Packing Complete of Cake ",
    .recipe = [] { return SelectionManager::mainIndex; },
};

constexpr PackingTwin kDonut{
    .productName = "Donut",
    .startLabel = "Packing Scene Started of Donut ",
    .productPlace = {0, -1.58f, 0},
    .jumpTarget = {5.05f, -0.85f, 0},
    .jumpPower = 4,
    .indicatorOnBox = {2.98f, -0.35f, 0},
    .nextScene = kDonutDeliveryScene,
    .endLabel = "After Packing Complete of Donut",
    .recipe = [] { return DonutSelection::slectedDonut; },
};

}  // namespace

const PackingTwin& PackingManager::twin() const {
    return kCake;
}

const PackingTwin& DonutPackingManager::twin() const {
    return kDonut;
}

}  // namespace game
