/*
 * Plays an interstitial as two countdowns, cover then reload, and ignores a request to show one
 * while either is running.
 */
#include "app/headless_ads.h"

#include <algorithm>

namespace game {

void HeadlessAds::advance(double seconds) {
    if (covering_ > 0) {
        covering_ -= seconds;
        // Overshoot is dropped: a 5 second step from a full cover still leaves the whole 1 second
        // reload.
        if (covering_ <= 0) {
            covering_ = 0;
            reload_ = kReloadSeconds;
        }
    } else if (reload_ > 0) {
        reload_ = std::max(0.0, reload_ - seconds);
    }
}

void HeadlessAds::onShowInterstitial(const Request&) {
    if (!initialised_ || covering_ > 0 || reload_ > 0) return;
    covering_ = kCoverSeconds;
}

}  // namespace game
