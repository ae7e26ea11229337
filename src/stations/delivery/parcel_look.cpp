// At the start, each part of the parcel whose packed image is known takes it, and the tag
// shows the packed treat.
#include "stations/delivery/parcel_look.h"

#include <string>

#include "platform/core/registry.h"
#include "platform/render/sprite.h"
#include "stations/common/station_steps.h"
#include "stations/packing/packed_gift.h"
#include "treats/treat_picture.h"

namespace game {

// clang-format off
RT_REGISTER(ParcelLook,
    RT_FIELD(box) RT_FIELD(lid) RT_FIELD(ribbon) RT_FIELD(treat)
    RT_NEED_ON(box, rt::Sprite) RT_NEED_ON(lid, rt::Sprite) RT_NEED_ON(ribbon, rt::Sprite));
// clang-format on

namespace {

void dress(rt::GameObject& part, const std::string& image) {
    if (!image.empty()) spriteOf(part).image = image;
}

}  // namespace

void ParcelLook::start() {
    dress(*box, PackedGift::box);
    dress(*lid, PackedGift::lid);
    dress(*ribbon, PackedGift::ribbon);
    if (treat) treat->show(PackedGift::treat);
}

}  // namespace game
