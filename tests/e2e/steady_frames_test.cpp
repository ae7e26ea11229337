// Every steady frame of the real game allocates nothing: each built station played by
// script (and by the autoplay, which walks every built station) in the headless game,
// counting the heap allocations of each frame, the draw list's build included, from the
// second frame after a scene load.
// The script driver runs between frames, so only the game's own work is counted.
//
// To find where an allocation comes from, run this program with TB_ALLOC_BACKTRACE=1:
// each counted allocation prints its call stack (addresses for addr2line).
//
// This file holds the test program's counting allocator.
#include <execinfo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/automation.h"
#include "app/headless_run.h"
#include "app/options.h"
#include "platform/core/engine.h"
#include "platform/render/render_model.h"
#include "shell/shared_state.h"
#include "support/counting_allocator.h"

namespace game {
namespace {

struct Play {
    const char* name;
    const char* script;  // in tests/e2e/scripts, or null for the autoplay
    int scene = 0;       // where the run starts
    int product = 0;     // autoplay only
    int recipe = 0;
    // Deliveries before the autoplay ends; 0: at the first station not built. With a script,
    // 0 ends the run with the script, and more lets the autoplay go on after it.
    int loops = 0;
};

// One row per station script; the autoplay rows pass through every station that is built.
const Play kPlays[] = {
    {"CakeMixingScript", "cake_mixing.txt"},
    {"CakeBakingScript", "cake_baking.txt", 4},
    {"DonutFryingScript", "donut_frying.txt", 10},
    {"CakeIcingScript", "cake_icing.txt", 5},
    {"DonutIcingScript", "donut_icing.txt", 11},
    {"CakeIcingToDeliveryAutoplay", nullptr, 5, 0, 0, 1},
    {"DonutIcingToDeliveryAutoplay", nullptr, 11, 1, 1, 1},
    {"CakePackingAndDeliveryAutoplay", nullptr, 6, 0, 2, 1},
    {"DonutPackingAndDeliveryAutoplay", nullptr, 12, 1, 0, 1},
    {"CakeWholeLoopAutoplay", nullptr, 0, 0, 1, 1},
    {"DonutWholeLoopAutoplay", nullptr, 0, 1, 2, 1},
    // The second loop's product choice has the first treat on its shelf and a new customer.
    {"TwoLoopsAutoplay", nullptr, 0, 0, 0, 2},
    // The scenery poked in each scene, then the autoplay on to the delivery: a poke's wiggle
    // and sound allocate nothing either.
    {"MenuPokes", "pokes_menu.txt", 0, 0, 0, 1},
    {"ProductChoicePokes", "pokes_product_choice.txt", 8, 1, 1, 1},
    {"RecipeChoicePokes", "pokes_recipe_choice.txt", 2, 0, 2, 1},
    {"MixingPokes", "pokes_mixing.txt", 3, 1, 0, 1},
    {"OvenPokes", "pokes_oven.txt", 4, 0, 0, 1},
    {"FryerPokes", "pokes_fryer.txt", 10, 1, 1, 1},
    {"IcingPokes", "pokes_icing.txt", 11, 1, 2, 1},
    {"PackingPokes", "pokes_packing.txt", 6, 0, 1, 1},
    {"DeliveryPokes", "pokes_delivery.txt", 13, 1, 0, 1},
    // The loading room's bubbles popped, its cupcake and picture poked.
    {"LoadingRoomPokes", "pokes_loading.txt", 1, 0, 0, 1},
};

struct Costly {
    int scene;
    double time;
    long allocations;
};

struct Outcome {
    long frames = 0;  // counted
    long costly = 0;  // of them, frames that allocated
    long allocations = 0;
    std::vector<Costly> first;  // the first few, to say where
    std::string end;
    int status = -1;
};

void printStack(std::size_t size) {
    void* frames[24];
    const int n = backtrace(frames, 24);
    std::fprintf(stderr, "allocation of %zu bytes:\n", size);
    backtrace_symbols_fd(frames, n, STDERR_FILENO);
}

Outcome play(const Play& p) {
    // Each play starts as a fresh launch would: no choices left over from the one before.
    game::resetSharedState();
    AppOptions options;
    options.mode = RunMode::Headless;
    options.scene = p.scene;
    options.online = false;
    options.seconds = 600;
    if (p.script) options.script = std::string(TB_E2E_DIR) + "/scripts/" + p.script;
    if (!p.script || p.loops > 0) {
        options.autoplay = true;
        options.product = p.product;
        options.recipe = p.recipe;
        options.loops = p.loops;
    }
    Outcome out;
    auto run = HeadlessRun::start(options);
    if (!run) return out;
    run->driveAutomationBetweenFrames();
    // The reporting hook's first use loads libgcc; do that now, outside any count.
    void* warm[2];
    backtrace(warm, 2);
    const bool showStacks = std::getenv("TB_ALLOC_BACKTRACE") != nullptr;

    // A load may wait for its content over several frames, so a load frame is known by
    // the scene having changed during it, or by a load having been pending as it began.
    int sinceLoad = 1;  // the first scene's load frame has run
    rt::RenderModel& model = run->engine().module<rt::RenderModel>();
    model.build();  // the first picture, drawn as the first scene loads
    while (!run->over()) {
        if (!run->beginStep()) continue;
        const int before = run->engine().activeSceneIndex();
        const bool requested = run->engine().hasPendingLoad();
        const bool counted = sinceLoad + 1 >= 2 && !requested;  // as far as known before
        counting::tOnAllocation = showStacks && counted ? printStack : nullptr;
        // The draw list is built each frame, as a window does before it draws.
        const long n = counting::during([&] {
            run->runFrame();
            model.build();
        });
        counting::tOnAllocation = nullptr;
        // A frame that began with a load pending belongs to the load too: it either made
        // the new scene, failed to, or read the new scene's content while the loading
        // scene went on.
        const bool loaded = run->engine().activeSceneIndex() != before || requested;
        sinceLoad = loaded ? 0 : sinceLoad + 1;
        if (sinceLoad < 2) continue;
        ++out.frames;
        if (n == 0) continue;
        ++out.costly;
        out.allocations += n;
        if (out.first.size() < 8)
            out.first.push_back({run->engine().activeSceneIndex(), run->engine().time().time, n});
    }
    out.status = run->finish();
    out.end = run->automation().outcome();
    return out;
}

class SteadyFrames : public testing::TestWithParam<Play> {};

TEST_P(SteadyFrames, EveryFrameAfterTheSecondAllocatesNothing) {
    const Outcome out = play(GetParam());
    ASSERT_EQ(out.status, 0) << out.end;
    ASSERT_GT(out.frames, 600) << "the play should run for more than ten seconds";
    std::string where;
    for (const Costly& c : out.first)
        where += "\n  scene " + std::to_string(c.scene) + " at " + std::to_string(c.time) +
                 " s: " + std::to_string(c.allocations);
    EXPECT_EQ(out.costly, 0) << out.costly << " of " << out.frames << " frames allocated ("
                             << out.allocations << " allocations), first:" << where;
}

INSTANTIATE_TEST_SUITE_P(Plays, SteadyFrames, testing::ValuesIn(kPlays),
                         [](const testing::TestParamInfo<Play>& row) {
                             return std::string(row.param.name);
                         });

}  // namespace
}  // namespace game
