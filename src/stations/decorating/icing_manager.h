#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace rt {
class ParticleEffect;
}

namespace game {

// The cake icing scene: the child picks a shape variant of the baked cake, a cream, then
// rubs the cream cone over the cake (CollisionIcing spreads it and brings in the flower
// panel), picks a flower and a bunch. Every choice slides its panel in and out and becomes
// part of `cake`, which is kept for the packing scene when the bunch has appeared.
// The recipe (SelectionManager::mainIndex) is the cake's shape family: 0 circle,
// 1 rectangle, 2 cube; every per-family list is indexed by it.
class IcingManager final : public rt::Component {
  public:
    rt::Ref<rt::GameObject> creamGrid;
    rt::Ref<rt::GameObject> indicator;  // shown while the cone is held; hidden by the targets
    rt::Ref<rt::GameObject> next;
    rt::Ref<rt::GameObject> setBtn;
    rt::Ref<rt::GameObject> gridFlower;
    rt::Ref<rt::GameObject> gridBunch;
    rt::Ref<rt::GameObject> cake;  // the root object "Cake " that the packing scene takes over
    std::vector<rt::Ref<rt::GameObject>> grids;  // shape panels by family
    std::vector<rt::Ref<rt::GameObject>> baked;  // plain baked cakes by family
    std::vector<rt::Ref<rt::GameObject>> circle;
    std::vector<rt::Ref<rt::GameObject>> rectangle;
    std::vector<rt::Ref<rt::GameObject>> cube;
    std::vector<rt::Ref<rt::GameObject>> creams;               // the cream cones
    std::vector<rt::Ref<rt::GameObject>> icingMaterialCircle;  // icing sprites by cream
    std::vector<rt::Ref<rt::GameObject>> icingMaterialRectangle;
    std::vector<rt::Ref<rt::GameObject>> icingMaterialCube;
    std::vector<rt::Ref<rt::GameObject>> mainMaterial;  // shown with the cream, by family
    std::vector<rt::Ref<rt::GameObject>> flowerGrid;    // the flower button by family
    std::vector<rt::Ref<rt::GameObject>> flowers;       // the flower decoration by family
    std::vector<rt::Ref<rt::GameObject>> bunches;
    int conePas = 0;  // the chosen cream
    rt::Ref<rt::ParticleEffect> hit1;
    rt::Ref<rt::ParticleEffect> hit2;
    rt::Ref<rt::ParticleEffect> hit3;
    rt::Ref<rt::ParticleEffect> hit4;

    void start() override;

    void CircleCakes(int index);
    void RectangleCakes(int index);
    void CubeCakes(int index);
    void CreamSelection(int index);
    void FlowerSelection();
    void BunchSelection(int index);
    void Next();

    // The icing sprites of the cake's shape family, by cream; null for a family that
    // is none of the three.
    const std::vector<rt::Ref<rt::GameObject>>* icingMaterials() const;

  private:
    struct ShapeFamily;
    void shapeChosen(const ShapeFamily& family, int index);
};

}  // namespace game
