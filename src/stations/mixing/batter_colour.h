#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace rt {
class Sprite;
}

namespace game {

// Tints the batter with the chosen treat's batter colour: a cake's by its recipe, a donut's
// plain dough. Only the colour: the sprites keep their alpha, which the beating fades in.
class BatterColour final : public rt::Component {
  public:
    std::vector<rt::Color> cakeBatter;  // by the cake recipe
    rt::Color donutBatter{1, 1, 1, 1};
    std::vector<rt::Ref<rt::Sprite>> sprites;

    void start() override;
};

}  // namespace game
