#pragma once

#include <vector>

#include "platform/services/analytics.h"

namespace rt {

// Analytics for tests: keeps every event in order.
class RecordingAnalytics final : public Analytics {
  public:
    const std::vector<AnalyticsEvent>& events() const { return events_; }
    void clear() { events_.clear(); }

  protected:
    void record(const AnalyticsEvent& event) override { events_.push_back(event); }

  private:
    std::vector<AnalyticsEvent> events_;
};

}  // namespace rt
