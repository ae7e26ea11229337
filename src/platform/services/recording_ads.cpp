/*
 * Logs each request before acting on it, so a call with no effect still counts, then updates the
 * flags a test reads back.
 */
#include "platform/services/recording_ads.h"

#include <algorithm>

namespace rt {

size_t RecordingAds::count(Call call) const {
    return static_cast<size_t>(std::count_if(calls_.begin(), calls_.end(),
                                             [call](const Request& r) { return r.call == call; }));
}

void RecordingAds::onInitialise(const Request& request) {
    calls_.push_back(request);
    initialised_ = true;
}

void RecordingAds::onShowBanner(const Request& request) {
    calls_.push_back(request);
    if (initialised_) bannerVisible_ = true;
}

void RecordingAds::onHideBanner(const Request& request) {
    calls_.push_back(request);
    bannerVisible_ = false;
}

void RecordingAds::onShowInterstitial(const Request& request) {
    calls_.push_back(request);
    // A refused request leaves interstitialReady_ alone, so one asked for while another covers the
    // screen can still be shown after that closes.
    if (!initialised_ || !interstitialReady_ || interstitialCovering_) return;
    interstitialReady_ = false;
    interstitialCovering_ = true;
}

}  // namespace rt
