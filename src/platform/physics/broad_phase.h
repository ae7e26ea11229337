#pragma once

// The broad phase of trigger contacts: the pairs of shapes whose bounds meet, found with a
// uniform grid instead of testing every pair.
//
// Plan: the cell is about twice the mean size of the shapes' bounds, and the grid covers
// their union (at least one and at most kMaxCells a side; cells grow to fit), measured in
// double so that bounds far apart cannot overflow it. Each shape is listed in every
// cell its bounds cover, by a counting sort into one flat array. A pair is reported from
// the one cell where both are listed that holds the top-left corner of their bounds'
// intersection, so no pair comes twice. Shapes that would cover many cells (a zone as
// big as the screen) stay out of the grid and are paired with every other shape. Shapes
// whose bounds are not numbers meet nothing. The buffers keep their room, so a step
// allocates nothing once they have grown to the scene's size.

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/physics/shape_2d.h"

namespace rt {

class BroadPhase {
  public:
    using Pair = std::pair<std::uint32_t, std::uint32_t>;  // indices, first < second
    static constexpr int kMaxCells = 128;                  // a side
    static constexpr int kMaxCellsPerShape = 16;
    static constexpr size_t kPrepared = 128;  // shapes the buffers have room for at first

    BroadPhase() { prepare(kPrepared); }

    // The candidate pairs of `shapes` into `out` (cleared first), in no particular order.
    void findPairs(std::span<const WorldShape2D> shapes, std::vector<Pair>& out);

  private:
    // Room for the worst the grid can need with `shapes` shapes.
    void prepare(size_t shapes);

    struct Span {
        int x0, y0, x1, y1;  // cells covered, inclusive
    };

    std::vector<Span> spans_;
    std::vector<std::uint32_t> cellStart_;  // per cell, into entries_; one more at the end
    std::vector<std::uint32_t> entries_;
    std::vector<std::uint32_t> large_;  // shapes paired with all
};

}  // namespace rt
