/*
 * Answers the base device through two replaceable functions, one opening URLs and one reading the
 * network state, and passes screen sleep on to SDL.
 */
#include "platform/backends/sdl/desktop_device.h"

#include <SDL.h>

#include "platform/services/network_state.h"

namespace rt {

DesktopDevice::DesktopDevice(Log& log, UrlLauncher launcher, NetworkProbe probe)
    : Device(log), launcher_(std::move(launcher)), probe_(std::move(probe)) {
    if (!launcher_)
        launcher_ = [](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; };
    if (!probe_) probe_ = [] { return hostNetworkLooksUp(); };
}

bool DesktopDevice::platformReachable() const {
    const auto now = std::chrono::steady_clock::now();
    // probed_ forces the first reading; after that, calls within two seconds of the last probe get
    // the cached answer.
    if (!probed_ || now - probedAt_ >= kProbeInterval) {
        reachable_ = probe_();
        probedAt_ = now;
        probed_ = true;
    }
    return reachable_;
}

bool DesktopDevice::launchUrl(const std::string& url) {
    return launcher_(url);
}

void DesktopDevice::onScreenSleep(bool allowed) {
    if (allowed)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

}  // namespace rt
