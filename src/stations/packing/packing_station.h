#pragma once

#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/tween/tweens.h"

namespace rt {
class ParticleEffect;
}

namespace game {

// What the cake and the donut packing station do differently; everything else is shared.
struct PackingTwin {
    std::string_view productName;  // the root object the icing scene kept for us
    std::string_view startLabel;
    rt::Vec3 productPlace;  // where the product waits beside the box (world, 0.9 s)
    rt::Vec3 jumpTarget;    // where the jump lands it in the box (local)
    float jumpPower;
    rt::Vec3 indicatorOnBox;  // where the hint goes to show "tap the box"
    int nextScene;            // the delivery scene of the product
    std::string_view endLabel;
    int (*recipe)();  // the chosen recipe, which picks the stand-in product
};

// Where the grids and the chosen box stand, in world space; the same in both twins. A grid
// that has gone waits beyond the edge of the widest window (32:9 shows x up to ±17.8): its
// boxes and bows answer a tap, and one there would replay a choice the child cannot see.
inline constexpr rt::Vec3 kPackingGridShown{-6.5f, 0, 0};
inline constexpr rt::Vec3 kPackingGridGone{-20, 0, 0};
inline constexpr rt::Vec3 kBoxOpen{5, -1.3f, 0};
inline constexpr rt::Vec3 kBoxClosed{0, -1.1f, 0};

// The gift packing station of one product: a box is chosen from the grid, the decorated
// product brought over from the icing scene slides beside it and, tapped, jumps in; a tap
// on the box closes its lid, a ribbon is chosen and fades in on the closed box, and the
// next button leads to the delivery scene. No step counter: the colliders that are on,
// and the tweens still running, say where the child is.
//
// The product arrives as a root object kept across the load. It is taken into this scene
// at once, so the scene's end (the next button or the home button) unloads it; the box
// closing destroys it. Opened without one (straight into the scene), the station packs
// the stand-in of the chosen recipe instead and says so once in the log.
//
// Quick taps: every box tap runs the whole choice, but the product jumps only once, and
// the boxes chosen before the last one go back where they waited when the lid closes.
class PackingStation : public rt::Component {
  public:
    rt::Ref<rt::GameObject> giftGrid;   // box buttons, each sending Gifts(box index)
    rt::Ref<rt::GameObject> tapBox;     // closes the box; collider off until the product is in
    rt::Ref<rt::GameObject> ribonGrid;  // ribbon buttons, each sending Ribbons(ribbon index)
    std::vector<rt::Ref<rt::GameObject>> gifts;    // the boxes; child 1 is the lid
    std::vector<rt::Ref<rt::GameObject>> ribbons;  // on the closed box, transparent until chosen
    rt::Ref<rt::GameObject> indicator;             // the hint on the product, then on the box
    rt::Ref<rt::GameObject> next;
    rt::Ref<rt::GameObject> setBtn;
    int indexPas = 0;  // the last box index chosen, then the last ribbon index
    rt::Ref<rt::ParticleEffect> hit1;
    rt::Ref<rt::ParticleEffect> hit2;
    rt::Ref<rt::ParticleEffect> hit3;
    rt::Ref<rt::ParticleEffect> hit4;
    rt::Ref<rt::ParticleEffect> hit5;
    rt::Ref<rt::ParticleEffect> hit6;
    rt::Ref<rt::ParticleEffect> hit7;
    // Inactive products of each recipe, packed when the scene was opened without one.
    std::vector<rt::Ref<rt::GameObject>> standIns;

    void start() override;

    void Gifts(int index);
    void CakeJump();
    void TapBox();
    void Ribbons(int index);
    void Next();

    // The product being packed (null once the box has closed on it).
    rt::GameObject* product() const { return temp.get(); }
    // The row of the twin table this station plays.
    virtual const PackingTwin& twin() const = 0;

  private:
    void takeOverProduct();
    bool indexIsIn(const std::vector<rt::Ref<rt::GameObject>>& list, int index,
                   std::string_view handler);
    rt::GameObject& chosenBox() const;

    rt::Ref<rt::GameObject> temp;
    // The product's moves beside the box, one per box tap: the jump ends those still
    // running, so none pulls it back out or makes it tappable again.
    std::vector<rt::Tween> productMoves_;
    bool jumped_ = false;                 // the product is in the box
    std::vector<rt::Vec3> boxesWaiting_;  // where each box waited, off the view
};

}  // namespace game
