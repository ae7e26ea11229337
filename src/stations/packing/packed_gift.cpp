#include "stations/packing/packed_gift.h"

#include "shell/shared_state.h"

namespace game {

std::string PackedGift::box;
std::string PackedGift::lid;
std::string PackedGift::ribbon;
TreatLook PackedGift::treat;

void PackedGift::clear() {
    // Room for an image's name is kept, so the child's choices allocate nothing during play.
    constexpr size_t kRoom = 64;
    for (std::string* name : {&box, &lid, &ribbon}) {
        name->clear();
        name->reserve(kRoom);
    }
    treat.clear();
}

static const SharedStateReset resetPackedGift{[] { PackedGift::clear(); }};

}  // namespace game
