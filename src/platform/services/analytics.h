#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/service.h"

namespace rt {

// One analytics event. It holds only what the game passes: no identifier of
// the device or the person is ever added.
struct AnalyticsEvent {
    enum class Kind { Report, Ad };
    Kind kind;
    std::string category;  // "MainMenu", "Loading", ...
    std::string event;     // the event kind, or the ad event ("Banner", "Interstitial")
    std::string label;     // empty for ad events

    bool operator==(const AnalyticsEvent&) const = default;
};

// The analytics reporter.
class Analytics : public Service {
  public:
    // Sees every event (the automation trace records them).
    using EventObserver = std::function<void(const AnalyticsEvent&)>;

    void report(std::string_view category, std::string_view event, std::string_view label) {
        dispatch({AnalyticsEvent::Kind::Report, std::string(category), std::string(event),
                  std::string(label)});
    }
    void reportAd(std::string_view category, std::string_view adEvent) {
        dispatch({AnalyticsEvent::Kind::Ad, std::string(category), std::string(adEvent), {}});
    }

    void setEventObserver(EventObserver observer) { observer_ = std::move(observer); }

  protected:
    virtual void record(const AnalyticsEvent& event) = 0;

  private:
    void dispatch(const AnalyticsEvent& event) {
        if (observer_) observer_(event);
        record(event);
    }

    EventObserver observer_;
};

const char* toString(AnalyticsEvent::Kind kind);

}  // namespace rt
