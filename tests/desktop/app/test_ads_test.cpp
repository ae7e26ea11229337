/*
 * Drives TestAds through its bottom banner and its covering card, calling its methods directly,
 * passing time with advance() and checking both its answers and the quads it appends to a
 * DrawList. The fixture enters image sizes in the catalog before the ads are built, and the boxes
 * are expected to keep those shapes. Positions are clip coordinates, -1 to 1 with y up, so box and
 * touch calls also take the view's aspect. A card's life runs in a fixed order: initialise, show,
 * wait until it may be closed, close, then wait for the reload.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/backends/common/test_ads.h"
#include "platform/core/engine.h"
#include "platform/render/draw_list.h"
#include "platform/render/image_catalog.h"
#include "platform/services/settings.h"

namespace rt {
namespace {

constexpr float kWide = 16.0f / 9.0f;

class TestAdsTest : public testing::Test {
  protected:
    // catalog() runs while the arguments for ads are evaluated, so the three sizes are already
    // entered when the TestAds constructor starts. It uses engine, which therefore has to be
    // constructed by then.
    TestAdsTest() : settings(engine.log()), ads(settings, engine.log(), catalog()) {
        engine.log().setEcho(false);
    }
    ImageCatalog& catalog() {
        ImageCatalog& c = engine.module<ImageCatalog>();
        c.set("ads/banner", {640, 100});
        c.set("ads/card", {800, 560});
        c.set("ads/close", {150, 150});
        return c;
    }
    // Starts from a new list on each call, so the overlay holds only what the ads appended and its
    // size can be compared directly.
    DrawList draw(float aspect = kWide) const {
        DrawList list;
        list.aspect = aspect;
        ads.appendTo(list);
        return list;
    }
    static int count(const DrawList& list, std::string_view image) {
        return static_cast<int>(std::count_if(list.overlay.begin(), list.overlay.end(),
                                              [&](const DrawQuad& q) { return q.image == image; }));
    }
    // A tap: press and release at one point of the view.
    bool tap(Vec2 clip, float aspect = kWide) {
        // The result is the press's answer: true means the ads took the touch and the game must
        // not get it. The release is sent either way.
        const bool taken = ads.pointerDown(clip, aspect);
        ads.pointerUp(clip, aspect);
        return taken;
    }
    // The first interstitial can be shown right after initialise(), with no advance() between. The
    // function returns void because ASSERT_TRUE needs that.
    void showCard() {
        ads.initialise();
        ads.showInterstitial();
        ASSERT_TRUE(ads.interstitialCovering());
    }

    // Members are constructed in this order, and settings and ads are both given parts of the
    // engine, so engine has to stay first and ads last.
    Engine engine;
    Settings settings;
    TestAds ads;
};

TEST_F(TestAdsTest, NothingShowsBeforeInitialise) {
    ads.showBanner();
    ads.showInterstitial();
    EXPECT_FALSE(ads.bannerVisible());
    EXPECT_FALSE(ads.interstitialCovering());
    EXPECT_TRUE(draw().overlay.empty());
    EXPECT_FALSE(tap({0, -0.9f}));
}

TEST_F(TestAdsTest, TheBannerIsAStripAtTheBottomThatKeepsTapsFromTheGameBelowIt) {
    ads.initialise();
    ads.showBanner();
    ASSERT_TRUE(ads.bannerVisible());
    const DrawList list = draw();
    ASSERT_EQ(list.overlay.size(), 1u);
    EXPECT_EQ(list.overlay[0].image, "ads/banner");
    const TestAds::Box box = ads.bannerBox(kWide);
    EXPECT_FLOAT_EQ(box.min.y, -1);
    // Clip height is 2, so a top edge below -0.6 keeps the banner within the lowest fifth of the
    // view: (-0.6 + 1) / 2 = 0.2.
    EXPECT_LT(box.max.y, -0.6f);
    EXPECT_TRUE(tap(box.centre()));
    EXPECT_FALSE(tap({0, 0})) << "the rest of the view is the game's";
    ads.hideBanner();
    EXPECT_FALSE(tap(box.centre()));
    EXPECT_TRUE(draw().overlay.empty());
}

TEST_F(TestAdsTest, TheCardTakesEveryTouchAndOffersItsCloseButtonOnlyAfterTwoSeconds) {
    showCard();
    EXPECT_TRUE(ads.holdsGame());
    // The box can be asked for before the button is shown, which lets the test tap the exact spot
    // too early and see that nothing closes.
    const Vec2 close = ads.closeButtonBox(kWide).centre();
    EXPECT_TRUE(tap({-0.9f, -0.9f})) << "touches beside the card do not reach the game";
    EXPECT_TRUE(tap(close));
    EXPECT_TRUE(ads.interstitialCovering()) << "no close button yet";
    EXPECT_EQ(count(draw(), "ads/close"), 0);

    // Stops 0.1 short of the limit, then adds the rest: the button is due as soon as the limit is
    // reached, not some time after it.
    ads.advance(TestAds::kCloseAfter - 0.1f);
    EXPECT_FALSE(ads.closeButtonShown());
    ads.advance(0.1f);
    ASSERT_TRUE(ads.closeButtonShown());
    EXPECT_LE(TestAds::kCloseAfter, 5.0f) << "a child must be able to close it within 5 s";
    EXPECT_EQ(count(draw(), "ads/close"), 1);
    EXPECT_TRUE(tap(close));
    EXPECT_FALSE(ads.interstitialCovering());
    EXPECT_FALSE(ads.holdsGame());
}

TEST_F(TestAdsTest, APressOnCloseThatSlidesOffBeforeTheReleaseDoesNotClose) {
    showCard();
    ads.advance(TestAds::kCloseAfter);
    const float aspect = kWide;
    EXPECT_TRUE(ads.pointerDown(ads.closeButtonBox(aspect).centre(), aspect));
    // Closing takes a press and a release that both fall on the button; the middle of the view
    // lies off it.
    ads.pointerUp({0, 0}, aspect);
    EXPECT_TRUE(ads.interstitialCovering());
    // Pressed beside the button and released on it: not a tap on the button either.
    EXPECT_TRUE(ads.pointerDown({0, 0}, aspect));
    ads.pointerUp(ads.closeButtonBox(aspect).centre(), aspect);
    EXPECT_TRUE(ads.interstitialCovering());
}

TEST_F(TestAdsTest, TheBackKeyClosesTheCardOnceItsButtonIsThere) {
    showCard();
    ads.backPressed();
    EXPECT_TRUE(ads.interstitialCovering());
    ads.advance(TestAds::kCloseAfter);
    ads.backPressed();
    EXPECT_FALSE(ads.interstitialCovering());
}

TEST_F(TestAdsTest, TheCardClosesByItselfInTheEnd) {
    showCard();
    // 99 steps of a hundredth reach 0.99 of the limit and the next step of a fiftieth reaches
    // 1.01, so the rounding of many small float sums cannot decide the result.
    for (int i = 0; i < 99; ++i) ads.advance(TestAds::kAutoCloseAfter / 100);
    EXPECT_TRUE(ads.interstitialCovering());
    ads.advance(TestAds::kAutoCloseAfter / 50);
    EXPECT_FALSE(ads.interstitialCovering());
}

TEST_F(TestAdsTest, ANewInterstitialIsReadyOnlyAfterTheLastOneHasClosedAndReloaded) {
    showCard();
    ads.showInterstitial();  // a second request while one covers the screen
    ads.advance(TestAds::kCloseAfter);
    ads.backPressed();
    ASSERT_FALSE(ads.interstitialCovering());
    // Closing starts a wait for the next card, and a request made during it shows nothing at once.
    // The test therefore asks again after kReloadAfter.
    ads.showInterstitial();
    EXPECT_FALSE(ads.interstitialCovering()) << "still loading the next one";
    ads.advance(TestAds::kReloadAfter);
    ads.showInterstitial();
    EXPECT_TRUE(ads.interstitialCovering());
    EXPECT_FALSE(ads.closeButtonShown()) << "each card waits its own two seconds";
}

TEST_F(TestAdsTest, TheCardDimsTheWholeWindowAndIsDrawnAfterTheGamesOwnOverlay) {
    showCard();
    DrawList list;
    list.aspect = kWide;
    // A 32:9 window around a 16:9 view: the window reaches twice as far to each side.
    list.wholeWindow = {4, 0, 0, 2, -2, -1};
    DrawQuad gameButton;
    gameButton.image = "common/button_round";
    list.overlay.push_back(gameButton);
    ads.appendTo(list);
    ASSERT_GE(list.overlay.size(), 3u);
    EXPECT_EQ(list.overlay[0].image, "common/button_round");
    const DrawQuad& dim = list.overlay[1];
    EXPECT_TRUE(dim.image.empty());
    EXPECT_GT(dim.color.a, 0.3f);
    EXPECT_FALSE(dim.clipped) << "the window's edges beside the view are dimmed too";
    // The dimming quad is the unit square sent through wholeWindow: x runs from 4 * 0 - 2 = -2 to
    // 4 * 1 - 2 = 2, and the top is 2 * 1 - 1 = 1. A quad made for the view alone would stop at -1
    // and 1.
    EXPECT_FLOAT_EQ(dim.toClip.apply({0, 0}).x, -2);
    EXPECT_FLOAT_EQ(dim.toClip.apply({1, 1}).x, 2);
    EXPECT_FLOAT_EQ(dim.toClip.apply({1, 1}).y, 1);
    EXPECT_EQ(list.overlay[2].image, "ads/card");
}

// The card keeps the shape of its art and stays inside the view, however the view is shaped.
class TestAdsShape : public TestAdsTest, public testing::WithParamInterface<float> {};

TEST_P(TestAdsShape, TheCardAndItsButtonKeepTheirShapeInsideTheView) {
    const float aspect = GetParam();
    showCard();
    ads.advance(TestAds::kCloseAfter);
    // Clip space is 2 by 2 whatever the view's shape, so a width must be multiplied by the aspect
    // before it compares with a height. In a 16:9 view a box 0.18 wide and 0.32 high is square:
    // 0.18 * 1.7778 / 0.32 = 1.
    auto pixelShape = [&](const TestAds::Box& b) {
        return (b.max.x - b.min.x) * aspect / (b.max.y - b.min.y);
    };
    const TestAds::Box card = ads.cardBox(aspect);
    EXPECT_NEAR(pixelShape(card), 800.0f / 560.0f, 1e-3f);
    EXPECT_GE(card.min.x, -1);
    EXPECT_LE(card.max.x, 1);
    EXPECT_GE(card.min.y, -1);
    EXPECT_LE(card.max.y, 1);
    const TestAds::Box close = ads.closeButtonBox(aspect);
    EXPECT_NEAR(pixelShape(close), 1.0f, 1e-3f);
    EXPECT_LE(close.max.x, 1);
    EXPECT_LE(close.max.y, 1);
    // The tap needs the same aspect as the box, because the button's place in clip space depends
    // on it.
    EXPECT_TRUE(tap(close.centre(), aspect));
    EXPECT_FALSE(ads.interstitialCovering());
}

INSTANTIATE_TEST_SUITE_P(ViewShapes, TestAdsShape,
                         testing::Values(16.0f / 9.0f, 1.7708334f, 4.0f / 3.0f, 1.0f, 2.4f));

// No sizes are entered in the catalog here, so the banner's shape has to come from TestAds itself:
// 6.4 is the 640 by 100 that the fixture enters.
TEST(TestAdsWithoutManifest, FallBackToTheShapesOfTheirArt) {
    Engine engine;
    engine.log().setEcho(false);
    Settings settings(engine.log());
    TestAds ads(settings, engine.log(), engine.module<ImageCatalog>());
    const TestAds::Box banner = ads.bannerBox(kWide);
    EXPECT_NEAR((banner.max.x - banner.min.x) * kWide / (banner.max.y - banner.min.y), 6.4f, 1e-3f);
}

}  // namespace
}  // namespace rt
