#pragma once

#include <string>

namespace game {

// How the last packed gift looks: the images of its box, lid and ribbon, so that the
// delivery scene hands over the very gift the child packed. Empty until a box is closed
// (and the ribbon until one is tied); a new packing scene starts it afresh.
struct PackedGift {
    static std::string box;
    static std::string lid;
    static std::string ribbon;

    static void clear();
};

}  // namespace game
