#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace rt {
class ParticleEffect;
}

namespace game {

// The donut icing scene, the cake station's twin with a shorter chain: the cream panel is
// there at once, the child picks the donut's cream, rubs the cone over the donut
// (CollisionIcing spreads it and brings in the flower panel) and picks the flower; when it
// has appeared the next button shows and `bakedDonut` is kept for the packing scene.
// The recipe (DonutSelection::slectedDonut) indexes the per-donut lists.
class IcingDonutManager final : public rt::Component {
  public:
    rt::Ref<rt::GameObject> creamGrid;
    rt::Ref<rt::GameObject> indicator;  // shown while the cone is held; hidden at completion
    rt::Ref<rt::GameObject> mainDonut;
    rt::Ref<rt::GameObject> gridFlower;
    rt::Ref<rt::GameObject> nextBtn;
    rt::Ref<rt::GameObject> setBtn;
    rt::Ref<rt::GameObject> bakedDonut;  // the root object "Donut" that packing takes over
    std::vector<rt::Ref<rt::GameObject>> gridIcing;     // the cream button of each donut
    std::vector<rt::Ref<rt::GameObject>> creams;        // the cream cones
    std::vector<rt::Ref<rt::GameObject>> mainMaterial;  // the icing sprites
    std::vector<rt::Ref<rt::GameObject>> flowerGrid;    // the flower button of each donut
    std::vector<rt::Ref<rt::GameObject>> flowers;
    int conePas = 0;  // the chosen cream
    rt::Ref<rt::ParticleEffect> hit1;
    rt::Ref<rt::ParticleEffect> hit2;
    rt::Ref<rt::ParticleEffect> hit3;
    rt::Ref<rt::ParticleEffect> hit4;

    void start() override;

    void CreamSelection(int index);
    void FlowerSelection();
    void Next();
};

}  // namespace game
