#pragma once

#include <functional>
#include <string_view>

#include "platform/core/service.h"

namespace rt {

class Settings;

// The advertising service, one for the whole run. Every call builds a request
// that reads the stored "ConsentSet" afresh: any value but 1 (absent included)
// asks for non-personalised ads. Each call does nothing when nothing is ready
// (not initialised, no interstitial loaded); repeated initialise() calls after
// the first are ignored by the implementations.
class Ads : public Service {
  public:
    enum class Call { Initialise, ShowBanner, HideBanner, ShowInterstitial };

    struct Request {
        Call call;
        bool nonPersonalised;
    };
    // Sees every call with its request (the automation trace records them).
    using CallObserver = std::function<void(const Request&)>;

    // `settings` must outlive the service (the engine owns both, settings first).
    explicit Ads(const Settings& settings) : settings_(settings) {}

    void initialise() { dispatch(Call::Initialise); }
    void showBanner() { dispatch(Call::ShowBanner); }
    void hideBanner() { dispatch(Call::HideBanner); }
    void showInterstitial() { dispatch(Call::ShowInterstitial); }

    // True while an interstitial covers the screen: the engine holds the game
    // still (no frames advance) until it is closed.
    virtual bool interstitialCovering() const = 0;
    virtual bool bannerVisible() const = 0;

    void setCallObserver(CallObserver observer) { observer_ = std::move(observer); }

  protected:
    // One per call; each runs for every call and decides itself what is ready.
    virtual void onInitialise(const Request& request) = 0;
    virtual void onShowBanner(const Request& request) = 0;
    virtual void onHideBanner(const Request& request) = 0;
    virtual void onShowInterstitial(const Request& request) = 0;

  private:
    void dispatch(Call call);

    const Settings& settings_;
    CallObserver observer_;
};

// The stored key whose value 1 allows personalised ads.
inline constexpr std::string_view kConsentKey = "ConsentSet";

const char* toString(Ads::Call call);

}  // namespace rt
