/*
 * Turns an ad call into a request, shows it to the observer, then hands it to the implementation's
 * matching hook.
 */
#include "platform/services/ads.h"

#include "platform/services/settings.h"

namespace rt {

const char* toString(Ads::Call call) {
    switch (call) {
        case Ads::Call::Initialise:
            return "initialise";
        case Ads::Call::ShowBanner:
            return "showBanner";
        case Ads::Call::HideBanner:
            return "hideBanner";
        case Ads::Call::ShowInterstitial:
            return "showInterstitial";
    }
    return "?";
}

void Ads::dispatch(Call call) {
    // Read at each call, so a changed setting counts from the next one: a stored 1 gives false, 0
    // or 2 gives true.
    const Request request{call, settings_.getInt(kConsentKey) != 1};
    // Runs before the hook, so calls the hook ignores are seen too.
    if (observer_) observer_(request);
    switch (call) {
        case Call::Initialise:
            onInitialise(request);
            break;
        case Call::ShowBanner:
            onShowBanner(request);
            break;
        case Call::HideBanner:
            onHideBanner(request);
            break;
        case Call::ShowInterstitial:
            onShowInterstitial(request);
            break;
    }
}

}  // namespace rt
