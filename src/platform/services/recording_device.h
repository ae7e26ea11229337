#pragma once

#include <string>
#include <vector>

#include "platform/services/device.h"

namespace rt {

// Device for tests: records what the game asked for; its network state is
// whatever the test sets (reachable until told otherwise).
class RecordingDevice final : public Device {
  public:
    using Device::Device;

    void setReachable(bool reachable) { reachable_ = reachable; }

    const std::vector<std::string>& openedUrls() const { return openedUrls_; }
    int quitRequests() const { return quitRequests_; }
    // Every setScreenSleep / setMultiTouch argument, in order.
    const std::vector<bool>& screenSleepSettings() const { return screenSleepSettings_; }
    const std::vector<bool>& multiTouchSettings() const { return multiTouchSettings_; }

  protected:
    bool platformReachable() const override { return reachable_; }
    bool launchUrl(const std::string& url) override {
        openedUrls_.push_back(url);
        return true;
    }
    void onQuit() override { ++quitRequests_; }
    void onScreenSleep(bool allowed) override { screenSleepSettings_.push_back(allowed); }
    void onMultiTouch(bool enabled) override { multiTouchSettings_.push_back(enabled); }

  private:
    bool reachable_ = true;
    std::vector<std::string> openedUrls_;
    int quitRequests_ = 0;
    std::vector<bool> screenSleepSettings_;
    std::vector<bool> multiTouchSettings_;
};

}  // namespace rt
