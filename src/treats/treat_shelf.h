#pragma once

// The treats delivered in this run, newest first and at most six, for the product choice's
// shelf. It lives as long as the run: nothing of it is stored on the device (the game keeps
// only its settings there), so a new launch starts with an empty shelf.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "treats/treat_look.h"

namespace game {

struct TreatShelf {
    static constexpr int kPlaces = 6;

    // Puts a delivered treat first; the oldest falls off a full shelf. An empty look (a
    // delivery scene opened on its own, with nothing packed) is no treat and is left out.
    static void deliver(const TreatLook& look);
    static int count();
    // 0 is the newest.
    static const TreatLook& at(int place);
    static void clear();
};

// The shelf in a scene: its places, each an object with a TreatPicture among its children
// (and a plate, say), left to right. A place shows the treat of its rank, newest first; a
// place with no treat yet is switched off.
class TreatShelfView final : public rt::Component {
  public:
    std::vector<rt::Ref<rt::GameObject>> places;

    void start() override;
};

}  // namespace game
