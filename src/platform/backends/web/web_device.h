#pragma once

#include "platform/services/device.h"

namespace rt {

// The device in a browser: reachability is `navigator.onLine` (the browser's own
// network state, never a request); a URL opens in a new tab, with no hold on this
// page (`noopener`); keeping the screen awake asks for a screen wake lock where the
// browser has one. Quitting is the host's business (a page cannot close its tab).
class WebDevice final : public Device {
  public:
    explicit WebDevice(Log& log) : Device(log) {}

  protected:
    bool platformReachable() const override;
    bool launchUrl(const std::string& url) override;
    void onScreenSleep(bool allowed) override;
};

}  // namespace rt
