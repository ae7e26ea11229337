/*
 * Holds the run's delivered treats in one file-wide array plus a count of the leading slots in
 * use. A delivery moves the older looks back and writes slot 0. A view reads the shelf once, in
 * start(), so a later delivery shows only when a view starts again.
 */
#include "treats/treat_shelf.h"

#include <algorithm>
#include <array>

#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "shell/shared_state.h"
#include "treats/treat_picture.h"

namespace game {

// clang-format off
RT_REGISTER(TreatShelfView,
    RT_FIELD(places)
    RT_NEED(places));
// clang-format on

namespace {

// Made at launch, with the room every look keeps, so a delivery allocates nothing.
std::array<TreatLook, TreatShelf::kPlaces> places;
int filled = 0;

}  // namespace

void TreatShelf::deliver(const TreatLook& look) {
    if (look.empty()) return;
    filled = std::min(filled + 1, kPlaces);
    // Runs from the back so no look is overwritten before it is copied: with two held, slot 1
    // moves to 2, then 0 to 1.
    for (int i = filled - 1; i > 0; --i)
        places[static_cast<size_t>(i)] = places[static_cast<size_t>(i - 1)];
    places[0] = look;
}

int TreatShelf::count() {
    return filled;
}

const TreatLook& TreatShelf::at(int place) {
    return places.at(static_cast<size_t>(place));
}

void TreatShelf::clear() {
    filled = 0;
}

static const SharedStateReset resetShelf{[] { TreatShelf::clear(); }};

void TreatShelfView::start() {
    // This is the view's own list of objects, which hides the array of looks; objects beyond the
    // count are switched off before at() is reached.
    for (size_t i = 0; i < places.size(); ++i) {
        rt::GameObject& place = *places[i];
        const bool holds = static_cast<int>(i) < TreatShelf::count();
        place.setActive(holds);
        if (!holds) continue;
        if (auto* picture = place.getComponentInChildren<TreatPicture>())
            picture->show(TreatShelf::at(static_cast<int>(i)));
    }
}

}  // namespace game
