#pragma once

// The cream spreading under the cone: a soft loop while the child rubs a cream cone over the
// cake or the donut, louder the quicker the rub.
//
// Plan: the cone's trigger contacts say when it is over an icing target (a stay in the
// last few physics steps). While the cone is held and over one, the loop plays (it starts
// at the contact), its volume following how fast the cone moves: up quickly, down more
// slowly, so a pause softens it without cutting it. Lifting the finger stops it at once;
// the cone leaving the product (or flying off when the icing is done) lets it go a moment
// later. The loop is the audio manager's, so the sound switch and the loading scene have
// it as every other effect. It only listens: the icing itself is the targets' business.

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace game {

class RubSound final : public rt::Component {
  public:
    std::string sound = "Spread";  // a loop of the audio manager
    float fullSpeed = 7;           // world units a second at which it sounds at full volume

    bool isPlaying() const { return playing_; }
    float level() const { return level_; }

    void onPress() override;
    void onRelease() override;
    void onTriggerStay(rt::Collider2D& other) override;
    void update() override;
    void onDisable() override;

  private:
    void stop();

    bool held_ = false;
    bool playing_ = false;
    float level_ = 0;
    double lastContact_ = -1;  // scaled time of the last stay over an icing target
    rt::Vec3 last_{};
};

}  // namespace game
