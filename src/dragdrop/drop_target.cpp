/*
 * Runs the scene start common to the stations' drop targets, handing over to each station's
 * findControllers() last, and writes their contact log line.
 */
#include "dragdrop/drop_target.h"

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/effects/particle_effect.h"
#include "shell/scene_flow.h"

namespace game {

RT_REGISTER(DropTarget,
            RT_FIELD(requiredNoOfTask) RT_FIELD(completedTask) RT_FIELD(itemType)
                RT_FIELD(ShowerParticles) RT_REQUIRE(rt::BoxCollider2D) RT_NEED(itemType));

void DropTarget::start() {
    applyCameraRule(engine());
    // A trigger reports overlaps without physically blocking the item held over it.
    if (auto* zone = getComponent<rt::BoxCollider2D>()) zone->isTrigger = true;
    findControllers();
}

void DropTarget::logContact(const rt::Collider2D& other) const {
    engine().log().infoJoined({"drag script ", other.gameObject().name()});
}

}  // namespace game
