// At the start, each part of the parcel whose packed image is known takes it.
#include "stations/delivery/parcel_look.h"

#include <string>

#include "platform/core/registry.h"
#include "platform/render/sprite.h"
#include "stations/common/station_steps.h"
#include "stations/packing/packed_gift.h"

namespace game {

RT_REGISTER(ParcelLook, RT_FIELD(box) RT_FIELD(lid) RT_FIELD(ribbon));

namespace {

void dress(rt::GameObject& part, const std::string& image) {
    if (!image.empty()) spriteOf(part).image = image;
}

}  // namespace

void ParcelLook::start() {
    dress(*box, PackedGift::box);
    dress(*lid, PackedGift::lid);
    dress(*ribbon, PackedGift::ribbon);
}

}  // namespace game
