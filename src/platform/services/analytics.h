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

    Analytics() {
        current_.category.reserve(48);
        current_.event.reserve(48);
        current_.label.reserve(48);
    }

    // The event is built in a reused one, so reporting allocates nothing of its own.
    void report(std::string_view category, std::string_view event, std::string_view label) {
        dispatch(AnalyticsEvent::Kind::Report, category, event, label);
    }
    void reportAd(std::string_view category, std::string_view adEvent) {
        dispatch(AnalyticsEvent::Kind::Ad, category, adEvent, {});
    }

    void setEventObserver(EventObserver observer) { observer_ = std::move(observer); }

  protected:
    virtual void record(const AnalyticsEvent& event) = 0;

  private:
    void dispatch(AnalyticsEvent::Kind kind, std::string_view category, std::string_view event,
                  std::string_view label) {
        current_.kind = kind;
        current_.category.assign(category);
        current_.event.assign(event);
        current_.label.assign(label);
        if (observer_) observer_(current_);
        record(current_);
    }

    EventObserver observer_;
    AnalyticsEvent current_{AnalyticsEvent::Kind::Report, {}, {}, {}};
};

const char* toString(AnalyticsEvent::Kind kind);

}  // namespace rt
