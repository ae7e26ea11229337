#pragma once

// The trays and panels of a scene answer their arrival: a quick soft "pop-in" as each one
// lands in the view.
//
// Plan: one component per scene lists the objects that slide in. Each frame it notes for
// each whether a move or jump of its own is carrying it, and where that move began. When
// the move ends with the object in the view having begun outside it, the object has
// arrived: the sound plays (once, however many arrive in the frame). A panel that leaves,
// or one moved about inside the view, stays quiet. It only listens; the stations move
// their trays as before.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace game {

class PopIn final : public rt::Component {
  public:
    std::vector<rt::Ref<rt::GameObject>> objects;  // the scene's trays and panels
    std::string sound = "Pop In";                  // a name of the audio manager

    // Arrivals heard so far (for tests).
    int arrivals() const { return arrivals_; }

    void awake() override;
    void update() override;

  private:
    struct Watch {
        bool moving = false;
        bool fromOutside = false;
    };
    bool inView(const rt::GameObject& object) const;

    std::vector<Watch> watches_;
    int arrivals_ = 0;
};

}  // namespace game
