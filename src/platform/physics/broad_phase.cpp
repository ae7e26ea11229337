#include "platform/physics/broad_phase.h"

#include <algorithm>
#include <cmath>

namespace rt {

namespace {

bool finite(const WorldShape2D& s) {
    return std::isfinite(s.min.x) && std::isfinite(s.min.y) && std::isfinite(s.max.x) &&
           std::isfinite(s.max.y);
}

bool boundsMeet(const WorldShape2D& a, const WorldShape2D& b) {
    return !(a.max.x < b.min.x || b.max.x < a.min.x || a.max.y < b.min.y || b.max.y < a.min.y);
}

}  // namespace

void BroadPhase::prepare(size_t shapes) {
    spans_.reserve(shapes);
    cellStart_.reserve(static_cast<size_t>(kMaxCells) * kMaxCells + 1);
    entries_.reserve(shapes * kMaxCellsPerShape);
    large_.reserve(shapes);
}

void BroadPhase::findPairs(std::span<const WorldShape2D> shapes, std::vector<Pair>& out) {
    out.clear();
    large_.clear();
    const size_t n = shapes.size();
    // Room for the worst the grid can need is made up front and when the colliders
    // outgrow it (doubling), not each time the shapes move about.
    if (spans_.capacity() < n) prepare(std::max(n, 2 * spans_.capacity()));
    if (out.capacity() < 4 * n) out.reserve(4 * std::max(n, kPrepared));
    spans_.resize(n);

    // The grid: the union of the bounds, cells about twice the mean size of a shape. In
    // double: two floats far apart can differ by more than a float holds, and an infinite
    // extent would make the cell counts NaN.
    double minX = 0, minY = 0, maxX = 0, maxY = 0, sumSize = 0;
    size_t counted = 0;
    for (const WorldShape2D& s : shapes) {
        if (!finite(s)) continue;
        if (counted == 0) {
            minX = s.min.x, minY = s.min.y, maxX = s.max.x, maxY = s.max.y;
        } else {
            minX = std::min<double>(minX, s.min.x), minY = std::min<double>(minY, s.min.y);
            maxX = std::max<double>(maxX, s.max.x), maxY = std::max<double>(maxY, s.max.y);
        }
        sumSize += std::max(double{s.max.x} - s.min.x, double{s.max.y} - s.min.y);
        ++counted;
    }
    if (counted < 2) return;
    double cell = std::max(2 * sumSize / static_cast<double>(counted), 1e-3);
    cell = std::max({cell, (maxX - minX) / kMaxCells, (maxY - minY) / kMaxCells});
    // At least one cell a side, however flat the band the shapes lie in: a side of none
    // would clamp cells to -1, before the grid's first.
    auto cellsAlong = [&](double extent) {
        return std::clamp(static_cast<int>(std::min(extent / cell, double{kMaxCells})) + 1, 1,
                          kMaxCells);
    };
    const int columns = cellsAlong(maxX - minX);
    const int rows = cellsAlong(maxY - minY);
    auto column = [&](float x) {
        return std::clamp(static_cast<int>((x - minX) / cell), 0, columns - 1);
    };
    auto row = [&](float y) {
        return std::clamp(static_cast<int>((y - minY) / cell), 0, rows - 1);
    };

    // Count each cell's shapes, then place them (a counting sort by cell).
    const size_t cells = static_cast<size_t>(columns) * static_cast<size_t>(rows);
    cellStart_.assign(cells + 1, 0);
    for (size_t i = 0; i < n; ++i) {
        const WorldShape2D& s = shapes[i];
        Span& span = spans_[i];
        span = {0, 0, -1, -1};
        if (!finite(s)) continue;
        const Span covered{column(s.min.x), row(s.min.y), column(s.max.x), row(s.max.y)};
        if ((covered.x1 - covered.x0 + 1) * (covered.y1 - covered.y0 + 1) > kMaxCellsPerShape) {
            large_.push_back(static_cast<std::uint32_t>(i));
            continue;
        }
        span = covered;
        for (int y = span.y0; y <= span.y1; ++y)
            for (int x = span.x0; x <= span.x1; ++x)
                ++cellStart_[static_cast<size_t>(y) * static_cast<size_t>(columns) +
                             static_cast<size_t>(x) + 1];
    }
    for (size_t c = 0; c < cells; ++c) cellStart_[c + 1] += cellStart_[c];
    entries_.resize(cellStart_[cells]);
    // Fill from each cell's start; cellStart_ is shifted by one cell on the way and put back.
    for (size_t i = 0; i < n; ++i) {
        const Span& span = spans_[i];
        for (int y = span.y0; y <= span.y1; ++y)
            for (int x = span.x0; x <= span.x1; ++x)
                entries_[cellStart_[static_cast<size_t>(y) * static_cast<size_t>(columns) +
                                    static_cast<size_t>(x)]++] = static_cast<std::uint32_t>(i);
    }
    for (size_t c = cells; c > 0; --c) cellStart_[c] = cellStart_[c - 1];
    cellStart_[0] = 0;

    // Pairs within each cell, each reported from one cell only.
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            const size_t c =
                static_cast<size_t>(y) * static_cast<size_t>(columns) + static_cast<size_t>(x);
            for (std::uint32_t p = cellStart_[c]; p < cellStart_[c + 1]; ++p) {
                const std::uint32_t a = entries_[p];
                for (std::uint32_t q = p + 1; q < cellStart_[c + 1]; ++q) {
                    const std::uint32_t b = entries_[q];
                    const Span& sa = spans_[a];
                    const Span& sb = spans_[b];
                    if (std::max(sa.x0, sb.x0) != x || std::max(sa.y0, sb.y0) != y) continue;
                    if (!boundsMeet(shapes[a], shapes[b])) continue;
                    out.emplace_back(std::min(a, b), std::max(a, b));
                }
            }
        }
    }
    // The large ones meet anyone.
    for (size_t k = 0; k < large_.size(); ++k) {
        const std::uint32_t a = large_[k];
        for (size_t j = 0; j < n; ++j) {
            const auto b = static_cast<std::uint32_t>(j);
            if (b == a || !finite(shapes[j])) continue;
            // A pair of two large shapes is reported by the earlier of them.
            if (spans_[j].x1 < 0 &&
                std::find(large_.begin(), large_.begin() + static_cast<std::ptrdiff_t>(k), b) !=
                    large_.begin() + static_cast<std::ptrdiff_t>(k))
                continue;
            if (!boundsMeet(shapes[a], shapes[b])) continue;
            out.emplace_back(std::min(a, b), std::max(a, b));
        }
    }
}

}  // namespace rt
