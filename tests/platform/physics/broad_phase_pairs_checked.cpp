// The trigger grid's candidate pairs against the exact test of every pair: whatever the
// layout, every two shapes that overlap() says meet are a candidate, and no pair comes twice.
//
// This program compiles the grid itself with the library's bounds checks on
// (_GLIBCXX_ASSERTIONS): the grid's buffers keep spare room, so an index one past a buffer's
// end lands in memory that is still allocated, where the sanitizers do not look.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/physics/broad_phase.h"
#include "platform/physics/shape_2d.h"

namespace rt {
namespace {

using Pair = BroadPhase::Pair;

WorldShape2D box(float x0, float y0, float x1, float y1) {
    const Vec2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    return WorldShape2D::box(corners);
}

std::set<Pair> everyPair(const std::vector<WorldShape2D>& shapes) {
    std::set<Pair> pairs;
    for (std::uint32_t i = 0; i < shapes.size(); ++i)
        for (std::uint32_t j = i + 1; j < shapes.size(); ++j)
            if (overlaps(shapes[i], shapes[j])) pairs.emplace(i, j);
    return pairs;
}

// The grid's candidates that really meet; fails the test on a pair given twice.
std::set<Pair> gridPairs(BroadPhase& grid, const std::vector<WorldShape2D>& shapes) {
    std::vector<Pair> candidates;
    grid.findPairs(shapes, candidates);
    std::set<Pair> pairs;
    for (const Pair& p : candidates) {
        EXPECT_LT(p.first, p.second);
        EXPECT_TRUE(pairs.insert(p).second) << "twice: " << p.first << " " << p.second;
    }
    std::erase_if(pairs,
                  [&](const Pair& p) { return !overlaps(shapes[p.first], shapes[p.second]); });
    return pairs;
}

struct Layout {
    const char* name;
    std::vector<WorldShape2D> shapes;
};

std::vector<WorldShape2D> row(int n, float step, float width, float height) {
    std::vector<WorldShape2D> shapes;
    for (int i = 0; i < n; ++i)
        shapes.push_back(
            box(static_cast<float>(i) * step, 0, static_cast<float>(i) * step + width, height));
    return shapes;
}

std::vector<WorldShape2D> column(int n, float step, float width, float height) {
    std::vector<WorldShape2D> shapes;
    for (int i = 0; i < n; ++i)
        shapes.push_back(
            box(0, static_cast<float>(i) * step, width, static_cast<float>(i) * step + height));
    return shapes;
}

const std::vector<Layout>& layouts() {
    static const std::vector<Layout> all = [] {
        std::vector<Layout> l;
        // Every shape in a band flatter than one cell: the grid is one row (or column) high.
        l.push_back({"FlatRowOfSixOverlapping", row(6, 1, 2, 0.2f)});
        l.push_back({"TallColumnOfSixOverlapping", column(6, 1, 0.2f, 2)});
        l.push_back({"RowWithNoHeight", row(6, 1, 2, 0)});
        // Touching counts as meeting.
        l.push_back({"TwoBoxesSharingAnEdge", {box(0, 0, 1, 1), box(1, 0, 2, 1)}});
        l.push_back({"TwoBoxesSharingACorner", {box(0, 0, 1, 1), box(1, 1, 2, 2)}});
        // The only pair lies in the grid's very last cell (top right).
        {
            std::vector<WorldShape2D> s;
            for (int i = 0; i < 8; ++i)
                for (int j = 0; j < 8; ++j)
                    if (i + j < 14)
                        s.push_back(box(static_cast<float>(i) * 3, static_cast<float>(j) * 3,
                                        static_cast<float>(i) * 3 + 1,
                                        static_cast<float>(j) * 3 + 1));
            s.push_back(box(22.1f, 22.1f, 22.4f, 22.4f));
            s.push_back(box(22.2f, 22.2f, 22.5f, 22.5f));
            l.push_back({"APairInTheLastCell", s});
        }
        // Bounds far apart enough that their difference is not a float.
        l.push_back({"BeyondAFloatsRange",
                     {box(-3e38f, 0, -2.9e38f, 1), box(-3e38f, 0.5f, -2.9e38f, 2),
                      box(2.9e38f, 0, 3e38f, 1), box(0, 0, 1, 1)}});
        return l;
    }();
    return all;
}

class BroadPhasePairs : public testing::TestWithParam<size_t> {};

TEST_P(BroadPhasePairs, EveryOverlappingPairIsACandidateOnce) {
    const Layout& layout = layouts()[GetParam()];
    BroadPhase grid;
    const std::set<Pair> expected = everyPair(layout.shapes);
    EXPECT_FALSE(expected.empty()) << "the layout should have pairs";
    EXPECT_EQ(gridPairs(grid, layout.shapes), expected);
}

INSTANTIATE_TEST_SUITE_P(Layouts, BroadPhasePairs, testing::Range<size_t>(0, layouts().size()),
                         [](const testing::TestParamInfo<size_t>& p) {
                             return std::string(layouts()[p.param].name);
                         });

// Random boxes of all sizes, some as big as the screen, one grid kept across the scenes as
// the world keeps it (its buffers grow and are reused).
TEST(BroadPhasePairs, RandomScenesGiveTheSamePairsAsTestingEveryPair) {
    std::mt19937 random(7);
    auto uniform = [&](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(random);
    };
    BroadPhase grid;
    for (int scene = 0; scene < 60; ++scene) {
        std::vector<WorldShape2D> shapes;
        const int n = 2 + static_cast<int>(random() % 300);
        for (int i = 0; i < n; ++i) {
            const float x = uniform(-12, 12), y = uniform(-7, 7);
            const float size = random() % 20 == 0 ? uniform(5, 12) : uniform(0, 2);
            if (random() % 2)
                shapes.push_back(box(x, y, x + size, y + uniform(0, 2)));
            else
                shapes.push_back(WorldShape2D::circle({x, y}, size / 2));
        }
        SCOPED_TRACE("scene " + std::to_string(scene));
        ASSERT_EQ(gridPairs(grid, shapes), everyPair(shapes));
    }
}

}  // namespace
}  // namespace rt
