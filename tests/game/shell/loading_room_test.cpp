// The loading room: on the way into each station it shows what the child is about to make,
// from the kept choices; its bubbles float up inside the view, pop with a sound when touched
// and come back; the cupcake wiggles; and the bar, the panels and the way on are as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "choice/donut_selection.h"
#include "choice/main_selection_manager.h"
#include "choice/selection_manager.h"
#include "loading/bubble.h"
#include "loading/way_in.h"
#include "platform/backends/headless/test_host.h"
#include "platform/input/edge_reach.h"
#include "platform/render/screen.h"
#include "platform/render/ui.h"
#include "shell/game_manager.h"
#include "shell/loading_scene.h"
#include "shell/setting_handler.h"
#include "shell/shared_state.h"
#include "shell/wiggle.h"
#include "stations/packing/packed_gift.h"

namespace game::testing_shell {
namespace {

// Opens the loading scene directly on the way into a chosen target and checks what the child sees
// and can touch there. The fixture writes the target and the kept choices into statics, loads the
// scene and runs two frames, after which the picture, the bubbles and the cupcake can be read.
// Touches go in through the host's simulated finger, and their effect is read from the played
// clips and the components' own state. The statics have to be written before the load, because the
// room picks its picture from them.
constexpr int kLoading = 1;
const char* const kBubbles[] = {"Canvas/Bubbles/Bubble1", "Canvas/Bubbles/Bubble2",
                                "Canvas/Bubbles/Bubble3", "Canvas/Bubbles/Bubble4",
                                "Canvas/Bubbles/Bubble5", "Canvas/Bubbles/Bubble6",
                                "Canvas/Bubbles/Bubble7"};

class LoadingRoom : public ::testing::Test {
  protected:
    // Statics outlive a host, so the shared state is reset on both sides of a test. The
    // constructor's body runs after the host member is built and the destructor's before it is
    // destroyed, so a host exists at both resets.
    LoadingRoom() { resetSharedState(); }
    ~LoadingRoom() override { resetSharedState(); }
    // The loading scene on the way into `target`, with these choices kept.
    void openOnTheWayTo(int target, int product = 0, int recipe = 0) {
        LoadingScene::sceneInd = target;
        MainSelectionManager::selectedProduct = product;
        // One recipe number goes into both selection statics, so a case gives a single index
        // whichever of the two the room reads for its target.
        SelectionManager::mainIndex = recipe;
        DonutSelection::slectedDonut = recipe;
        host.loadScene(kLoading);
        host.advanceFrames(2);
    }
    int plays(std::string_view clip) const {
        const auto clips = host.playedClips();
        return static_cast<int>(std::count(clips.begin(), clips.end(), clip));
    }
    // Unlike activeSelf, this is also false when a parent is hidden, so it tells whether the
    // object really shows.
    bool shown(std::string_view path) const { return host.object(path).activeInHierarchy(); }
    Bubble& bubble(const char* path) const { return host.component<Bubble>(path); }
    rt::TestHost host;
};

struct WayCase {
    const char* name;
    // The target is a scene index; product and recipe are indexes as the choice scenes keep them.
    // For example 4, 0, 1 expects the bowl with Batter1, and 10, 1, 2 the bowl with Dough2.
    int target, product, recipe;
    std::vector<const char*> pictures;  // under Canvas/Way, all that show
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name on a failure;
// without it the struct would be printed as raw bytes.
void PrintTo(const WayCase& c, std::ostream* out) {
    *out << c.name;
}

class LoadingRoomWay : public LoadingRoom, public ::testing::WithParamInterface<WayCase> {};

// Lists what is active under Canvas/Way, two levels deep and in child order, and compares the
// whole list. A leftover picture therefore fails just as a missing one does, and the expected
// names must follow the order of the children in the scene.
TEST_P(LoadingRoomWay, ShowsWhatTheChildIsOnTheWayToMakeFromTheKeptChoices) {
    const WayCase& c = GetParam();
    openOnTheWayTo(c.target, c.product, c.recipe);
    std::vector<std::string> showing;
    const rt::GameObject& way = host.object("Canvas/Way");
    for (int i = 0; i < way.childCount(); ++i) {
        const rt::GameObject& part = *way.child(i);
        // A hidden part is skipped with its children, whose own flags may still be on although
        // nothing of them shows.
        if (!part.activeSelf()) continue;
        showing.push_back(part.name());
        for (int j = 0; j < part.childCount(); ++j)
            if (part.child(j)->activeSelf())
                showing.push_back(part.name() + "/" + part.child(j)->name());
    }
    EXPECT_EQ(showing, std::vector<std::string>(c.pictures.begin(), c.pictures.end()));
}

// The lambda makes each case's name part of its test's name, so the names must be unique and hold
// only characters GoogleTest accepts there, with no spaces or hyphens.
INSTANTIATE_TEST_SUITE_P(
    Ways, LoadingRoomWay,
    ::testing::Values(
        WayCase{"IntoTheMixing", 3, 1, 2, {"Card"}},
        WayCase{"IntoTheOvenTheChocolateBatter", 4, 0, 1, {"Bowl", "Bowl/Batter1", "Bowl/Front"}},
        WayCase{"IntoTheFryerTheDough", 10, 1, 2, {"Bowl", "Bowl/Dough2", "Bowl/Front"}},
        WayCase{"IntoTheIcingTheLemonSponge", 5, 0, 2, {"Baked2"}},
        WayCase{"IntoTheDonutIcingTheFriedRing", 11, 1, 0, {"Fried"}},
        WayCase{"IntoThePackingTheMintDonut", 12, 1, 2, {"Donut2"}},
        WayCase{"IntoTheDeliveryTheGift", 7, 0, 0, {"Gift", "Gift/Lid", "Gift/Ribbon"}},
        WayCase{"IntoTheProductChoice", 8, 0, 0, {"Treats", "Treats/Cake", "Treats/Donut"}},
        WayCase{"IntoTheDonutRecipes",
                9,
                1,
                0,
                {"Donuts", "Donuts/Pink", "Donuts/Chocolate", "Donuts/Mint"}}),
    [](const auto& param) { return std::string(param.param.name); });

// Sets the statics by hand, since the gift's three images are not among the choices openOnTheWayTo
// writes. The ribbon's colour differs from that of box and lid, so a room that took one colour for
// the whole gift would fail. The target, 13 with product 1, also differs from the table's gift
// case, 7 with product 0.
TEST_F(LoadingRoom, TheGiftIsTheOneTheChildPacked) {
    PackedGift::box = "packing/gift_box_lilac";
    PackedGift::lid = "packing/gift_lid_lilac";
    PackedGift::ribbon = "packing/ribbon_butter";
    LoadingScene::sceneInd = 13;
    MainSelectionManager::selectedProduct = 1;
    host.loadScene(kLoading);
    host.advanceFrames(2);
    EXPECT_EQ(host.component<rt::UIImage>("Canvas/Way/Gift").image, "packing/gift_box_lilac");
    EXPECT_EQ(host.component<rt::UIImage>("Canvas/Way/Gift/Lid").image, "packing/gift_lid_lilac");
    EXPECT_EQ(host.component<rt::UIImage>("Canvas/Way/Gift/Ribbon").image, "packing/ribbon_butter");
}

TEST_F(LoadingRoom, ABubbleTouchedPopsWithItsSoundAndAnotherRisesAgain) {
    openOnTheWayTo(4);
    // One that shows and that nothing stands in front of (the cupcake, the picture).
    std::vector<rt::Canvas*> scratch;
    const auto touchable =
        std::find_if(std::begin(kBubbles), std::end(kBubbles), [&](const char* b) {
            // A bubble that says it is touchable may still lie behind another image, which would
            // take the press. The hit test at the bubble's own screen point has to return the
            // bubble itself.
            const rt::UIHit hit = rt::hitTestUI(host.engine(), host.screenPointOf(b), scratch);
            return bubble(b).touchable() && hit.image &&
                   &hit.image->gameObject() == &host.object(b);
        });
    ASSERT_NE(touchable, std::end(kBubbles)) << "the room starts with bubbles to pop";
    Bubble& b = bubble(*touchable);
    host.press(*touchable);
    // Sound and state are read while the finger is still down: the bubble pops on the press, not
    // on the release.
    EXPECT_EQ(plays("bubble"), 1);
    EXPECT_EQ(b.state(), Bubble::State::Popping);
    host.release();
    host.tap(*touchable);  // a popped bubble is gone: nothing more
    EXPECT_EQ(plays("bubble"), 1);
    EXPECT_TRUE(host.advanceUntil([&] { return b.touchable(); }, 2.0)) << "it comes back";
    EXPECT_EQ(host.activeScene(), kLoading);
    EXPECT_TRUE(host.errors().empty()) << host.errors().front();
}

TEST_F(LoadingRoom, TheCupcakeWigglesWhenPoked) {
    openOnTheWayTo(5);
    // The tap is measured against a count taken just before it, so pokes already played do not
    // matter.
    const int pokes = plays("poke");
    host.tap("Canvas/Loading/Cupcake");
    EXPECT_TRUE(host.component<Wiggle>("Canvas/Loading/Cupcake").isWiggling());
    EXPECT_EQ(plays("poke"), pokes + 1);
}

TEST_F(LoadingRoom, UnderTheInputLockNothingInTheRoomAnswers) {
    openOnTheWayTo(4);
    // The lock is set once the room is open, so the bubbles are already there to be tapped and
    // only their answer is in question.
    SettingHandler::isDrag = true;
    const int pokes = plays("poke");
    // Only touchable bubbles are tapped; the others would ignore a finger even without the lock
    // and prove nothing.
    for (const char* b : kBubbles)
        if (bubble(b).touchable()) host.tap(b);
    host.tap("Canvas/Loading/Cupcake");
    EXPECT_EQ(plays("bubble"), 0);
    EXPECT_EQ(plays("poke"), pokes);
    for (const char* b : kBubbles) EXPECT_NE(bubble(b).state(), Bubble::State::Popping) << b;
    EXPECT_FALSE(host.component<Wiggle>("Canvas/Loading/Cupcake").isWiggling());
}

TEST_F(LoadingRoom, TheAdSignAnswersAndShieldsTheBubblesRisingBehindIt) {
    // Set before the load, because the scene decides on its way in whether the sign is shown.
    GameManager::showAds = true;
    openOnTheWayTo(6);
    ASSERT_TRUE(shown("Canvas/LoadingAd/Sign"));
    // Wait for a bubble that would answer, rising where the sign hides it.
    const char* hidden = nullptr;
    ASSERT_TRUE(host.advanceUntil(
        [&] {
            for (const char* b : kBubbles) {
                const rt::Vec3 at = host.object(b).transform().localPosition();
                // Takes a bubble within 200 of the middle sideways and with y between -150 and
                // -70. At (150, -130) the distances are 150 and 20, so it counts; at (150, -60)
                // the second is 50, so it does not.
                if (bubble(b).touchable() && std::abs(at.x) < 200 && std::abs(at.y + 110) < 40)
                    hidden = b;
            }
            return hidden != nullptr;
        },
        3.5))
        << "a bubble rises behind the sign";
    const int pokes = plays("poke");
    // The press is aimed at the bubble's point and not at the sign, so whatever lies in front
    // there decides which of them answers.
    host.pressAt(host.screenPointOf(hidden));
    host.release();
    host.advanceFrames(1);
    EXPECT_EQ(plays("bubble"), 0) << "a bubble the child cannot see does not pop";
    EXPECT_EQ(plays("poke"), pokes + 1) << "the sign answers the finger";
    EXPECT_TRUE(host.component<Wiggle>("Canvas/LoadingAd/Sign").isWiggling());
}

TEST_F(LoadingRoom, NothingTouchableWaitsUnseenAndTheWayOnIsAsBefore) {
    // The widest and the squarest window the game supports (edges at the sides, edges above
    // and below): the bubbles stay in the view, where they show.
    for (const rt::Vec2 size : {rt::Vec2{3200, 900}, rt::Vec2{1280, 960}}) {
        // The two sizes have ratios of about 3.56 and 1.33; the trace tells which of them a
        // failure belongs to.
        SCOPED_TRACE(std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)));
        host.engine().module<rt::Screen>().resize(int(size.x), int(size.y));
        openOnTheWayTo(6, 0, 1);
        bool allInside = true;
        // The scene check ends the loop as soon as the target opens, since the bubbles looked up
        // below belong to the loading scene.
        for (int frame = 0; frame < 200 && host.activeScene() == kLoading; ++frame) {
            EXPECT_TRUE(rt::findEdgeReaches(host.engine()).empty()) << "frame " << frame;
            for (const char* b : kBubbles)
                if (bubble(b).touchable()) {
                    const rt::Vec3 at = host.object(b).transform().localPosition();
                    // The limits for a bubble's centre are 640 - 72 = 568 sideways and 361 - 72 =
                    // 289 up and down. A centre at x 580 is still in the view, but the bubble's
                    // edge would be outside, so it fails.
                    allInside &= std::abs(at.x) <= 640 - 72 && std::abs(at.y) <= 361 - 72;
                }
            host.advanceFrames(1);
        }
        // The flag gathers every frame and bubble, so a stray bubble gives one failure for each
        // window size instead of one for each frame.
        EXPECT_TRUE(allInside) << "a touchable bubble lies wholly inside the view";
        // The bar still fills in 2 + 2 s and opens the target.
        EXPECT_TRUE(host.advanceUntilScene(6, 1.5));
    }
}

}  // namespace
}  // namespace game::testing_shell
