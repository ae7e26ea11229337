// The web page's packs: which scenes may load while the rest of the content comes down.
#include "platform/backends/web/content_packs.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"

namespace {

// Scene 8 needs one pack, scene 3 needs that one and another, and scene 9 names a pack that is not
// listed. Offsets run on within a pack: b.png starts at 20, where the 20 bytes of a.png end.
constexpr const char* kIndex = R"({
  "packs": [
    {"name": "effects", "file": "effects.pack", "bytes": 10,
     "files": [{"path": "sounds/click.wav", "offset": 0, "size": 10}]},
    {"name": "choice", "file": "choice.pack", "bytes": 30,
     "files": [{"path": "sprites/choice/a.png", "offset": 0, "size": 20},
               {"path": "sprites/choice/b.png", "offset": 20, "size": 10}]},
    {"name": "mixing", "file": "mixing.pack", "bytes": 5,
     "files": [{"path": "sprites/mixing/bowl.png", "offset": 0, "size": 5}]}
  ],
  "sceneNeeds": {"8": ["choice"], "3": ["choice", "mixing"], "9": ["gone"]}
})";

TEST(ContentPacks, AScenesLoadWaitsForEveryPackItNeedsAndNoLonger) {
    rt::Log log;
    log.setEcho(false);
    rt::ContentPacks packs(kIndex, log);
    ASSERT_EQ(packs.packs().size(), 3u);
    EXPECT_EQ(packs.packs()[1].files[1].offset, 20);

    EXPECT_TRUE(packs.sceneReady(0)) << "a scene of the page's own part needs nothing";
    EXPECT_TRUE(packs.sceneReady(9)) << "a pack the index does not have can never come";
    EXPECT_FALSE(packs.sceneReady(8));
    EXPECT_EQ(packs.missingFor(3), (std::vector<std::string>{"choice", "mixing"}));

    packs.arrived("choice");
    // A name the index does not list must change nothing.
    packs.arrived("nonsense");
    EXPECT_TRUE(packs.sceneReady(8));
    // One of its two packs is still out, so the scene stays held back and the missing list shrinks
    // to the other.
    EXPECT_FALSE(packs.sceneReady(3));
    EXPECT_EQ(packs.missingFor(3), (std::vector<std::string>{"mixing"}));
    packs.arrived("mixing");
    EXPECT_TRUE(packs.sceneReady(3));
}

// Times are passed in as plain seconds, so the test steps through the give-up period without
// waiting.
TEST(ContentPacks, APackThatKeepsFailingGivesUpOnlyTheScenesThatNeedIt) {
    using R = rt::SceneReadiness;
    rt::Log log;
    log.setEcho(false);
    rt::ContentPacks packs(kIndex, log);
    const double giveUp = rt::ContentPacks::kGiveUpSeconds;

    // With these times "mixing" has been failing for the whole period at 100 + giveUp, while
    // "choice" has been failing for one second. A second failure must not restart the count, or
    // scene 3 would wait five seconds short of the limit.
    packs.failed("mixing", 100);
    packs.failed("mixing", 100 + giveUp - 5);  // still the same run of failures
    packs.failed("choice", 100 + giveUp - 1);
    EXPECT_EQ(packs.readiness(3, 100 + giveUp - 0.1), R::Waiting);
    EXPECT_EQ(packs.readiness(3, 100 + giveUp), R::Unavailable)
        << "counted from the first failure of the run, not the last";
    // Scene 3 needs both failing packs; the one whose run began first is named, with the seconds
    // since that run began.
    EXPECT_EQ(packs.longestFailing(3, 100 + giveUp),
              (std::pair<std::string, double>{"mixing", giveUp}));
    EXPECT_EQ(packs.readiness(8, 100 + giveUp), R::Waiting)
        << "choice has failed for a second only";
    EXPECT_EQ(packs.readiness(0, 100 + giveUp), R::Ready);

    // An arrival ends the run of failures, so the much later time of 1000 does not make the scene
    // unavailable.
    packs.arrived("choice");
    EXPECT_EQ(packs.readiness(8, 1000), R::Ready) << "the others go on";
    packs.arrived("mixing");
    EXPECT_EQ(packs.readiness(3, 1000), R::Ready) << "a pack that comes at last is used";

    // A failure of an unlisted pack must not hold back scene 9, which needs a pack the index
    // lacks.
    packs.failed("nonsense", 0);
    EXPECT_EQ(packs.readiness(9, 2000), R::Ready);
}

TEST(ContentPacks, ABrokenIndexIsAnErrorAndHoldsNoSceneBack) {
    // Three ways to be broken: not JSON at all, packs of the wrong type, and a pack entry without
    // its file, size and contents.
    for (const char* index : {"", "{\"packs\": 3}", "{\"packs\": [{\"name\": \"x\"}]}"}) {
        SCOPED_TRACE(index);
        rt::Log log;
        log.setEcho(false);
        rt::ContentPacks packs(index, log);
        EXPECT_TRUE(packs.packs().empty());
        // With the good index scene 3 waits for two packs; here nothing is known to wait for, so
        // it may load.
        EXPECT_TRUE(packs.sceneReady(3));
        bool reported = false;
        for (const auto& line : log.lines())
            if (line.text.find("pack index") != std::string::npos) reported = true;
        EXPECT_TRUE(reported);
    }
}

}  // namespace
