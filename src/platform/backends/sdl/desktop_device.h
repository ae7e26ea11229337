#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "platform/services/device.h"

namespace rt {

// The device on a desktop (and, through SDL, on Android): reachability from
// the machine's own network state (never a request; the host's
// --online/--offline overrides it), URLs handed to the system browser,
// screen sleep through SDL's screen saver switch.
class DesktopDevice final : public Device {
  public:
    using UrlLauncher = std::function<bool(const std::string& url)>;
    using NetworkProbe = std::function<bool()>;

    // By default URLs go to SDL_OpenURL and the network state comes from
    // hostNetworkLooksUp(); tests pass their own.
    explicit DesktopDevice(Log& log, UrlLauncher launcher = {}, NetworkProbe probe = {});

  protected:
    bool platformReachable() const override;
    bool launchUrl(const std::string& url) override;
    void onScreenSleep(bool allowed) override;

  private:
    // The network state is read at most this often; the game may ask every frame.
    static constexpr std::chrono::seconds kProbeInterval{2};

    UrlLauncher launcher_;
    NetworkProbe probe_;
    mutable std::chrono::steady_clock::time_point probedAt_{};
    mutable bool reachable_ = false;
    mutable bool probed_ = false;
};

}  // namespace rt
