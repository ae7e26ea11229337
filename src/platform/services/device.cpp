/*
 * Keeps the shared state and checks of the device, then calls the platform's hook. State is stored
 * before the hook runs, so a hook that reads the getters sees the new value.
 */
#include "platform/services/device.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/services/https_url.h"

namespace rt {

namespace {

// The URL as it may safely stand in a log line: control characters replaced,
// length bounded.
std::string printable(std::string_view url) {
    constexpr size_t kShown = 200;
    std::string text(url.substr(0, kShown));
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and count
    // as control characters.
    std::replace_if(
        text.begin(), text.end(),
        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }, '?');
    if (url.size() > kShown) text += "...";
    return text;
}

}  // namespace

bool Device::openUrl(std::string_view url) {
    if (!isOpenableHttpsUrl(url)) {
        log_.error("device: refused to open \"" + printable(url) +
                   "\": only https:// URLs are opened");
        return false;
    }
    const std::string checked(url);
    // Called before the launch, so a URL that the platform then fails to open is seen too.
    if (urlObserver_) urlObserver_(checked);
    if (!launchUrl(checked)) {
        log_.error("device: could not open \"" + printable(url) + "\"");
        return false;
    }
    return true;
}

void Device::quit() {
    quitRequested_ = true;
    onQuit();
}

void Device::setScreenSleep(bool allowed) {
    screenSleepAllowed_ = allowed;
    onScreenSleep(allowed);
}

void Device::setMultiTouch(bool enabled) {
    multiTouchEnabled_ = enabled;
    onMultiTouch(enabled);
}

}  // namespace rt
