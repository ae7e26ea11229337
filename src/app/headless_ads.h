#pragma once

#include "platform/services/ads.h"

namespace game {

// The ads of a headless run: a banner as soon as they are initialised, and an
// interstitial that covers the game for a few seconds of the run's clock and closes by
// itself, ready again a second later, so the pacing shows in the trace as it would on
// a phone.
class HeadlessAds final : public rt::Ads {
  public:
    static constexpr double kCoverSeconds = 3;
    static constexpr double kReloadSeconds = 1;
    using Ads::Ads;
    // The run's clock moved on by `seconds` (called whether or not the game is held).
    void advance(double seconds);
    bool interstitialCovering() const override { return covering_ > 0; }
    bool bannerVisible() const override { return banner_; }

  protected:
    void onInitialise(const Request&) override { initialised_ = true; }
    void onShowBanner(const Request&) override { banner_ = initialised_; }
    void onHideBanner(const Request&) override { banner_ = false; }
    void onShowInterstitial(const Request&) override;

  private:
    bool initialised_ = false;
    bool banner_ = false;
    double covering_ = 0;  // seconds left on the screen
    double reload_ = 0;    // seconds until the next one is ready
};

}  // namespace game
