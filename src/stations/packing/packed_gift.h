#pragma once

#include <string>

#include "treats/treat_look.h"

namespace game {

// How the last packed gift looks: the images of its box, lid and ribbon, so that the
// delivery scene hands over the very gift the child packed, and the look of the treat
// inside, for its tag. Empty until a box is closed (and the ribbon until one is tied; the
// treat until the packing scene has taken it over); a new packing scene starts it afresh.
struct PackedGift {
    static std::string box;
    static std::string lid;
    static std::string ribbon;
    static TreatLook treat;

    static void clear();
};

}  // namespace game
