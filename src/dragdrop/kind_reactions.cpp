/*
 * Fills and searches a variant's reaction table: StationKinds writes its controller links and then
 * its rows into a KindReactions it is handed.
 */
#include "dragdrop/kind_reactions.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace game {

void KindReactions::link(int slot, ControllerLink link) {
    // The bound is this variant's slot count, not the array size: with one slot, slot 1 throws.
    if (slot < 0 || slot >= slots_)
        throw std::out_of_range("no controller slot " + std::to_string(slot) +
                                " in this draggable variant");
    links_[static_cast<size_t>(slot)] = link;
}

void KindReactions::add(KindRow row) {
    auto same = std::find_if(rows_.begin(), rows_.end(),
                             [&](const KindRow& r) { return r.kind == row.kind; });
    // Replacing in place keeps one row per kind.
    if (same != rows_.end())
        *same = std::move(row);
    else
        rows_.push_back(std::move(row));
}

// The pointer goes into rows_, so a later add() may leave it dangling.
const KindRow* KindReactions::rowOf(ItemType kind) const {
    for (const auto& row : rows_)
        if (row.kind == kind) return &row;
    return nullptr;
}

StationKinds::StationKinds(KindReactions& variant,
                           std::initializer_list<std::pair<int, ControllerLink>> controllers,
                           std::initializer_list<KindRow> rows) {
    for (const auto& [slot, link] : controllers) variant.link(slot, link);
    for (const auto& row : rows) variant.add(row);
}

}  // namespace game
