#pragma once

// The loading room's picture of the way in: what the child is on the way to make, drawn from
// the choices kept across scenes. The ingredients on their card before the mixing, the
// batter in its bowl before the oven or the fryer, the baked cake or fried donut before the
// icing, the finished treat before the packing, the very gift the child packed before the
// delivery.
//
// Plan: the scene holds one picture per way, each made of canvas images (so the scene names
// every image it may show) and switched off. At the start the way whose scenes hold the
// loading scene's target is chosen: its `shows` are switched on, and of its `treats` (the
// three cakes, then the three donuts, by recipe) the one of the kept choice. The gift's
// box, lid and ribbon take the images of the box the child closed, where one was.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace rt {
class UIImage;
}

namespace game {

struct WayPicture {
    std::vector<int> scenes;  // build indices this picture leads into
    std::vector<rt::Ref<rt::GameObject>> shows;
    // Empty, or six: the cakes of the three recipes, then the three donuts.
    std::vector<rt::Ref<rt::GameObject>> treats;
};

class WayIn final : public rt::Component {
  public:
    static constexpr int kTreats = 6;

    std::vector<WayPicture> ways;
    rt::Ref<rt::UIImage> giftBox;
    rt::Ref<rt::UIImage> giftLid;
    rt::Ref<rt::UIImage> giftRibbon;

    // The way shown (an index of `ways`), or -1 when none leads to the target.
    int shown() const { return shown_; }

    void start() override;

  private:
    int shown_ = -1;
};

}  // namespace game
