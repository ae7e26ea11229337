#pragma once

#include "platform/core/field_codec.h"

namespace game {

// The kind of a draggable item, and of the drop target that takes it.
RT_ENUM(ItemType, notDefine, eggs, butter, bakeBox, beater, oven, cone, coin, donut, catcher,
        donutCone)

// What a target does with an item it has taken; targets dispatch on it. Same values as
// ItemType, one reaction per kind.
RT_ENUM(ItemWorking, notDefine, eggsColl, butterColl, bakeBoxColl, beaterColl, ovenColl, coneColl,
        coinColl, donutColl, catcherColl, donutConeColl)

}  // namespace game
