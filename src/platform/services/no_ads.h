#pragma once

#include "platform/services/ads.h"

namespace rt {

// Advertising switched off: nothing is ever ready, every call does nothing.
class NoAds final : public Ads {
  public:
    using Ads::Ads;

    bool interstitialCovering() const override { return false; }
    bool bannerVisible() const override { return false; }

  protected:
    void onInitialise(const Request&) override {}
    void onShowBanner(const Request&) override {}
    void onHideBanner(const Request&) override {}
    void onShowInterstitial(const Request&) override {}
};

}  // namespace rt
