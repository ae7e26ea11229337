/*
 * Draws one fixed DrawList repeatedly through the fixture's renderer and checks that frames after
 * the first few make no C++ heap allocations. The list mixes ten textures, a mask, 500 world quads
 * and an overlay, so several drawing paths run inside the counted stretch.
 */
#include <gtest/gtest.h>

#include <string>

#include "render_fixture.h"
// Mesa's software driver mallocs inside every GL call; what counts here is the renderer's
// own C++ allocations.
#define TB_COUNT_OPERATOR_NEW_ONLY
#include "support/counting_allocator.h"

namespace rt::test {
namespace {

TEST_F(RenderTest, ASteadyFrameAllocatesNothing) {
    std::vector<std::string> names;
    for (int t = 0; t < 10; ++t) {
        names.push_back("tex" + std::to_string(t));
        images[names.back()] = solidImage(4, 4, {25 * t, 128, 255 - 25 * t, 200});
    }
    DrawList list;
    list.masks.push_back(sprite(names[0], {0, 0}, {6, 6}));
    for (int i = 0; i < 500; ++i) {
        // Integer division gives runs of 50 quads per texture: 0 to 49 use tex0, 450 to 499 use
        // tex9. The mask mode changes inside those runs.
        DrawQuad q =
            sprite(names[i / 50], {static_cast<float>(i % 17) - 8, static_cast<float>(i % 9) - 4},
                   {1.5f, 1.5f}, static_cast<float>(i));
        q.mask = i % 3 ? MaskInteraction::None : MaskInteraction::VisibleOutsideMask;
        list.world.push_back(q);
    }
    list.overlay.push_back(sprite("", {0, 4}, {16, 1}, 0, {1, 1, 1, 0.5f}));

    for (int frame = 0; frame < 3; ++frame) renderer->draw(list, width, height);  // warm up
    const long allocations = counting::during([&] {
        for (int frame = 0; frame < 10; ++frame) renderer->draw(list, width, height);
    });
    EXPECT_EQ(allocations, 0);
    // An empty frame would also allocate nothing, so this shows the quads were really drawn.
    EXPECT_GT(renderer->lastFrame().quads, 500);
}

}  // namespace
}  // namespace rt::test
