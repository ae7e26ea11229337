#pragma once

#include <cstddef>
#include <vector>

#include "platform/services/ads.h"

namespace rt {

// Ads for tests: records every call in order with its request, and behaves like
// a simple ad network: the banner is ready once initialised; an interstitial is
// ready only when the test says so (setInterstitialReady), and showing it uses
// it up and covers the screen until closeInterstitial().
class RecordingAds final : public Ads {
  public:
    using Ads::Ads;

    const std::vector<Request>& calls() const { return calls_; }
    size_t count(Call call) const;
    void clear() { calls_.clear(); }

    void setInterstitialReady(bool ready) { interstitialReady_ = ready; }
    // The player closes the interstitial.
    void closeInterstitial() { interstitialCovering_ = false; }

    bool initialised() const { return initialised_; }
    bool interstitialCovering() const override { return interstitialCovering_; }
    bool bannerVisible() const override { return bannerVisible_; }

  protected:
    void onInitialise(const Request& request) override;
    void onShowBanner(const Request& request) override;
    void onHideBanner(const Request& request) override;
    void onShowInterstitial(const Request& request) override;

  private:
    std::vector<Request> calls_;
    bool initialised_ = false;
    bool bannerVisible_ = false;
    bool interstitialReady_ = false;
    bool interstitialCovering_ = false;
};

}  // namespace rt
