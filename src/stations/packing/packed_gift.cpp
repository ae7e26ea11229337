#include "stations/packing/packed_gift.h"

#include "shell/shared_state.h"

namespace game {

std::string PackedGift::box;
std::string PackedGift::lid;
std::string PackedGift::ribbon;

void PackedGift::clear() {
    box.clear();
    lid.clear();
    ribbon.clear();
}

static const SharedStateReset resetPackedGift{[] { PackedGift::clear(); }};

}  // namespace game
