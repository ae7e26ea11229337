#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/service.h"

namespace rt {

class Log;

// The device: internet reachability, leaving the app for a web page, quitting,
// screen sleep and multi-touch. Implementations supply the platform side; this
// class keeps the rules that hold everywhere.
class Device : public Service {
  public:
    // Sees every accepted URL as it is handed to the platform (the automation
    // trace records them).
    using UrlObserver = std::function<void(std::string_view url)>;

    explicit Device(Log& log) : log_(log) {}

    // Whether the internet looks reachable, from the platform's network state
    // (never a network request) unless the host has overridden it.
    bool isReachable() const {
        return reachabilityOverride_ ? *reachabilityOverride_ : platformReachable();
    }
    // The host's --offline/--online switch, or a test; nullopt returns to the
    // platform's answer.
    void overrideReachability(std::optional<bool> reachable) { reachabilityOverride_ = reachable; }

    // Opens an https:// URL in the browser or store app. Anything else is
    // refused and logged as an error; returns whether the URL was handed over.
    bool openUrl(std::string_view url);

    // Asks the app to end; the engine stops its loop when it sees the request.
    void quit();
    bool quitRequested() const { return quitRequested_; }

    void setScreenSleep(bool allowed);
    bool screenSleepAllowed() const { return screenSleepAllowed_; }

    // While off, a second finger is ignored.
    void setMultiTouch(bool enabled);
    bool multiTouchEnabled() const { return multiTouchEnabled_; }

    void setUrlObserver(UrlObserver observer) { urlObserver_ = std::move(observer); }

  protected:
    virtual bool platformReachable() const = 0;
    // Hands an already checked https URL to the platform; returns whether it did.
    virtual bool launchUrl(const std::string& url) = 0;
    virtual void onQuit() {}
    virtual void onScreenSleep(bool /*allowed*/) {}
    virtual void onMultiTouch(bool /*enabled*/) {}

    Log& log() const { return log_; }

  private:
    Log& log_;
    std::optional<bool> reachabilityOverride_;
    UrlObserver urlObserver_;
    bool quitRequested_ = false;
    bool screenSleepAllowed_ = true;
    bool multiTouchEnabled_ = true;
};

}  // namespace rt
