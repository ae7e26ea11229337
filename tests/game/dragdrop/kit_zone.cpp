// Registers the kit's test zone once for every test of the drag kit.
#include "game/dragdrop/kit_zone.h"

#include "platform/core/registry.h"

namespace game::testing_kit {

RT_REGISTER(KitZone, RT_BASE(DropTarget));

}  // namespace game::testing_kit
