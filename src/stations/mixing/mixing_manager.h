#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace rt {
class ParticleEffect;
}

namespace game {

// Where the side panel and the trays stand, in world space. A tray that has gone waits
// beyond the edge of the widest window (32:9 shows x up to ±17.8), where no touch finds it;
// its moves keep their 1 s, so it still arrives and leaves at the same moments.
inline constexpr rt::Vec3 kGridShown{-6.5f, 0, 0};
inline constexpr rt::Vec3 kGridHidden{-12.88f, 0, 0};
inline constexpr rt::Vec3 kTrayShown{6.33f, -2.54f, 0};
inline constexpr rt::Vec3 kTrayGone{21, -2.54f, 0};
// The emptied flour box leaves the same way, in its holder's space (at the world's origin).
inline constexpr rt::Vec3 kBoxGone{21, -2.54f, 0};

// The mixing scene, shared by the cake and the donut: the grid buttons bring in the egg,
// butter and flour trays one after the other, the drop targets (CollisionMixing) take the
// ingredients into the bowl and advance the counters here, the beater mixes the batter,
// and the next button leads on to the baking or frying scene of the chosen product.
class MixingManager final : public rt::Component {
  public:
    rt::Ref<rt::GameObject> grid;  // the side panel of grid buttons
    rt::Ref<rt::GameObject> bowl;  // grows to scale 1 at scene start
    rt::Ref<rt::GameObject> eggGrid;
    rt::Ref<rt::GameObject> brokenEggs;
    rt::Ref<rt::GameObject> eggs;
    rt::Ref<rt::GameObject> butterColl;
    rt::Ref<rt::GameObject> boxLid;
    rt::Ref<rt::GameObject> boxColl;
    rt::Ref<rt::GameObject> box;
    rt::Ref<rt::GameObject> powder;
    rt::Ref<rt::GameObject> beaterColl;
    rt::Ref<rt::GameObject> beater;
    rt::Ref<rt::GameObject> bowlItems;
    rt::Ref<rt::GameObject> mixed;
    rt::Ref<rt::GameObject> indicator;
    rt::Ref<rt::GameObject> next;
    rt::Ref<rt::GameObject> setBtn;
    rt::Ref<rt::GameObject> buterCubes;
    rt::Ref<rt::GameObject> boxIndi;
    std::vector<rt::Ref<rt::GameObject>> workingObj;  // the trays by grid index
    std::vector<rt::Ref<rt::GameObject>> GridBtns;
    std::vector<rt::Ref<rt::GameObject>> bowlEggs;
    std::vector<rt::Ref<rt::GameObject>> meltButter;
    int count = 0;        // the grid button that is pressable now
    int eggcount = 0;     // eggs taken so far
    int butterCount = 0;  // butter cubes taken so far
    int indexPas = 0;     // the grid index of the last accepted grid press
    rt::Ref<rt::ParticleEffect> powderParticle;
    rt::Ref<rt::ParticleEffect> hit1;
    rt::Ref<rt::ParticleEffect> hit2;
    rt::Ref<rt::ParticleEffect> hit3;
    rt::Ref<rt::ParticleEffect> hit4;
    rt::Ref<rt::ParticleEffect> hit5;
    rt::Ref<rt::ParticleEffect> hit6;
    rt::Ref<rt::ParticleEffect> hit7;
    bool isEgg = false;

    void start() override;

    void GridPressed(int index);
    void RemoveBoxLid();
    void Next();
};

}  // namespace game
