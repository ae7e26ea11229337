#pragma once

#include <string_view>

#include "platform/backends/common/screen_overlay.h"
#include "platform/services/ads.h"

namespace rt {

class ImageCatalog;
class Log;

// Test ads for desktop and web builds: a real-looking ad flow with nothing
// behind it. After initialise() the banner is ready and one interstitial is
// loaded. The banner is a strip at the bottom of the view; the interstitial is
// a card over a dimmed game, held until the player closes it with the round
// button that appears after kCloseAfter (or until kAutoCloseAfter). Both are
// labelled "Ad" and "Test ad" in their art. A new interstitial is ready
// kReloadAfter after the last one closed.
class TestAds final : public Ads, public ScreenOverlay {
  public:
    static constexpr float kCloseAfter = 2.0f;
    static constexpr float kAutoCloseAfter = 10.0f;
    static constexpr float kReloadAfter = 1.0f;

    // Images come from the cooked ads/ folder; `catalog` gives their shape.
    TestAds(const Settings& settings, Log& log, const ImageCatalog& catalog);

    bool interstitialCovering() const override { return covering_; }
    bool bannerVisible() const override { return initialised_ && bannerShown_; }
    bool interstitialReady() const { return initialised_ && !covering_ && reloadIn_ <= 0; }
    bool closeButtonShown() const { return covering_ && shownFor_ >= kCloseAfter; }

    void advance(float realSeconds) override;
    bool holdsGame() const override { return covering_; }
    bool pointerDown(Vec2 clip, float viewAspect) override;
    void pointerUp(Vec2 clip, float viewAspect) override;
    void backPressed() override;
    void appendTo(DrawList& list) const override;

    // Where things are drawn for a view of this aspect, in clip space (for the
    // host's tests and for hit tests).
    struct Box {
        Vec2 min, max;
        bool contains(Vec2 p) const {
            return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
        }
        Vec2 centre() const { return (min + max) * 0.5f; }
    };
    Box bannerBox(float aspect) const;
    Box cardBox(float aspect) const;
    Box closeButtonBox(float aspect) const;

    static constexpr std::string_view kBannerImage = "ads/banner";
    static constexpr std::string_view kCardImage = "ads/card";
    static constexpr std::string_view kCloseImage = "ads/close";

  protected:
    void onInitialise(const Request& request) override;
    void onShowBanner(const Request& request) override;
    void onHideBanner(const Request& request) override;
    void onShowInterstitial(const Request& request) override;

  private:
    // Width over height of an image; the art's own shape when the catalogue lacks it.
    float imageAspect(std::string_view image, float fallback) const;
    void close(const char* how);

    Log& log_;
    const ImageCatalog& catalog_;
    bool initialised_ = false;
    bool bannerShown_ = false;
    bool covering_ = false;
    bool closePressed_ = false;
    float shownFor_ = 0;
    float reloadIn_ = 0;
};

}  // namespace rt
