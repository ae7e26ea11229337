/*
 * Checks how ad requests are recorded and when ads count as visible, with one recording
 * implementation and one that shows nothing. Consent goes into a settings store, and the ads
 * object built on that store turns it into a nonPersonalised flag on the recorded requests. Calls
 * are recorded even when they have no visible effect, so the call list and the visibility state
 * are checked separately.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/core/log.h"
#include "platform/services/no_ads.h"
#include "platform/services/recording_ads.h"
#include "platform/services/settings.h"

namespace rt {
namespace {

using Call = Ads::Call;

class AdsTest : public testing::Test {
  protected:
    AdsTest() { log.setEcho(false); }

    // Members are built in this order and each is passed to the next, so log must stay before
    // settings, and settings before ads.
    Log log;
    Settings settings{log};
    RecordingAds ads{settings};
};

TEST_F(AdsTest, RequestIsPersonalisedOnlyWhenConsentSetIsOne) {
    // The bool is the expected nonPersonalised flag. Consent 1 gives false; an absent key, 0, 2
    // and -1 give true, so a plain non-zero test would fail on 2 and -1.
    const std::vector<std::pair<std::optional<int>, bool>> cases = {
        {std::nullopt, true}, {0, true}, {1, false}, {2, true}, {-1, true}};
    for (const auto& [consent, nonPersonalised] : cases) {
        SCOPED_TRACE(consent ? std::to_string(*consent) : "absent");
        Settings store(log);
        if (consent) store.setInt(kConsentKey, *consent);
        RecordingAds recorder(store);

        recorder.initialise();
        recorder.showBanner();
        recorder.showInterstitial();
        recorder.hideBanner();

        const std::vector<Call> order = {Call::Initialise, Call::ShowBanner, Call::ShowInterstitial,
                                         Call::HideBanner};
        ASSERT_EQ(recorder.calls().size(), order.size());
        for (size_t i = 0; i < order.size(); ++i) {
            EXPECT_EQ(recorder.calls()[i].call, order[i]);
            EXPECT_EQ(recorder.calls()[i].nonPersonalised, nonPersonalised);
        }
    }
}

TEST_F(AdsTest, ConsentIsReadAgainAtEachRequest) {
    std::vector<bool> observed;
    ads.setCallObserver([&](const Ads::Request& r) { observed.push_back(r.nonPersonalised); });
    settings.setInt(kConsentKey, 1);
    ads.initialise();
    settings.setInt(kConsentKey, 0);
    ads.showBanner();
    settings.setInt(kConsentKey, 1);
    ads.showInterstitial();
    EXPECT_EQ(observed, (std::vector<bool>{false, true, false}));
    ASSERT_EQ(ads.calls().size(), 3u);
    EXPECT_TRUE(ads.calls()[1].nonPersonalised);
}

TEST_F(AdsTest, NothingShowsUntilReady) {
    ads.showBanner();
    // Readiness set before initialise is remembered: the show after initialise succeeds without
    // setting it again.
    ads.setInterstitialReady(true);
    ads.showInterstitial();
    EXPECT_FALSE(ads.bannerVisible());
    EXPECT_FALSE(ads.interstitialCovering());

    ads.initialise();
    ads.initialise();  // ignored
    ads.showBanner();
    EXPECT_TRUE(ads.bannerVisible());
    ads.showInterstitial();
    EXPECT_TRUE(ads.interstitialCovering());
    ads.closeInterstitial();
    ads.showInterstitial();  // the ready one was used up
    EXPECT_FALSE(ads.interstitialCovering());
    ads.hideBanner();
    EXPECT_FALSE(ads.bannerVisible());
    // Calls without effect still count: the ignored initialise makes 2, and the shows before
    // initialise, while ready and after use make 3.
    EXPECT_EQ(ads.count(Call::Initialise), 2u);
    EXPECT_EQ(ads.count(Call::ShowInterstitial), 3u);
}

TEST_F(AdsTest, NoAdsNeverShowsAnything) {
    NoAds off(settings);
    off.initialise();
    off.showBanner();
    off.showInterstitial();
    EXPECT_FALSE(off.bannerVisible());
    EXPECT_FALSE(off.interstitialCovering());
}

}  // namespace
}  // namespace rt
