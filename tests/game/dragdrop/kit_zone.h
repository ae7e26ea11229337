#pragma once

#include "dragdrop/drag_variants.h"
#include "dragdrop/drop_target.h"
#include "platform/core/engine.h"

namespace game::testing_kit {

// The kit's contract without a station: a zone that takes a mixing item of its kind, as
// every station's target starts its contact. The kit's fixtures use it where a station's
// target would need the station's controller in the scene.
class KitZone final : public DropTarget {
  public:
    void onTriggerEnter(rt::Collider2D& other) override {
        logContact(other);
        if (auto* item = itemOfMyKind<Drag_Mixing>(other)) engine().destroy(*item);
    }

  protected:
    void findControllers() override {}
};

}  // namespace game::testing_kit
