// The delivery: at the start the parcel of the chosen product's recipe slides in; when it
// has arrived the coin row slides in; when that has arrived each coin's collider comes on.
// The coins are taken by the coin target; Next leads back to the product choice.
#include "stations/delivery/final_parcel_manager.h"

#include "choice/donut_selection.h"
#include "choice/main_selection_manager.h"
#include "choice/selection_manager.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/effects/particle_effect.h"
#include "platform/services/analytics.h"
#include "platform/tween/tweens.h"
#include "shell/audio_manager.h"
#include "shell/scene_flow.h"
#include "shell/setting_handler.h"
#include "stations/common/station_steps.h"

namespace game {

// clang-format off
RT_REGISTER(FinalParcelManager,
    RT_FIELD(finalBags) RT_FIELD(coins) RT_FIELD(indicator) RT_FIELD(next) RT_FIELD(setBtn)
    RT_FIELD(hit1)
    RT_HANDLER(Next)
    RT_NEED_LEN(finalBags, 3) RT_NEED_CHILDREN(coins, 3) RT_NEED(indicator) RT_NEED(next)
    RT_NEED(setBtn) RT_NEED(hit1) RT_NEED_IN_SCENE(AudioManager));
// clang-format on

namespace {

constexpr rt::Vec3 kParcelPlace{6.19f, -1.87f, 0};
constexpr rt::Vec3 kCoinRowPlace{-6.63f, 0, 0};

}  // namespace

void FinalParcelManager::start() {
    applyCameraRule(engine());
    auto& analytics = engine().service<rt::Analytics>();
    if (MainSelectionManager::selectedProduct == 0) {
        analytics.report("GamePlay", "GamePlayStartWithLevel",
                         "Final Parcel Delivery Scene of Cake ");
        parcelArrives(element(finalBags, SelectionManager::mainIndex));
    }
    if (MainSelectionManager::selectedProduct == 1) {
        analytics.report("GamePlay", "GamePlayStartWithLevel",
                         "Final Parcel Delivery Scene of Donut  ");
        parcelArrives(element(finalBags, DonutSelection::slectedDonut));
    }
}

void FinalParcelManager::parcelArrives(rt::GameObject& parcel) {
    rt::tween::moveTo(parcel, kParcelPlace, 1)
        .onStart([] { playSound("Back Swipe"); })
        .onComplete([this] { coinsArrive(); });
}

void FinalParcelManager::coinsArrive() {
    rt::tween::moveTo(*coins, kCoinRowPlace, 1)
        .onStart([] { playSound("Back Swipe"); })
        .onComplete([this] { setChildColliders(*coins, true); });
}

void FinalParcelManager::Next() {
    if (SettingHandler::isDrag) return;
    playSound("Click");
    openScene(engine(), kProductChoiceScene);
    auto& analytics = engine().service<rt::Analytics>();
    if (MainSelectionManager::selectedProduct == 0) {
        analytics.report("GamePlay", "NextLevelClicked", "After Finalize Cake ");
        engine().log().info("After Finalize Cake ");
    }
    if (MainSelectionManager::selectedProduct == 1) {
        analytics.report("GamePlay", "NextLevelClicked", "After Finalize Donut ");
        engine().log().info("After Finalize Donut ");
    }
}

}  // namespace game
