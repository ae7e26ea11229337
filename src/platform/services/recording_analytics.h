#pragma once

#include <vector>

#include "platform/services/analytics.h"

namespace rt {

// Analytics for tests and headless runs: keeps every event in order. Room for the first
// kPrepared events is made up front, so recording during play allocates nothing.
class RecordingAnalytics final : public Analytics {
  public:
    static constexpr size_t kPrepared = 256;

    RecordingAnalytics() {
        events_.reserve(kPrepared);
        spare_.resize(kPrepared);
        for (AnalyticsEvent& e : spare_) {
            e.category.reserve(kRoom);
            e.event.reserve(kRoom);
            e.label.reserve(kRoom);
        }
    }
    const std::vector<AnalyticsEvent>& events() const { return events_; }
    void clear() { events_.clear(); }

  protected:
    void record(const AnalyticsEvent& event) override {
        if (spare_.empty()) {
            events_.push_back(event);
            return;
        }
        AnalyticsEvent& room = events_.emplace_back(std::move(spare_.back()));
        spare_.pop_back();
        room.kind = event.kind;
        room.category.assign(event.category);
        room.event.assign(event.event);
        room.label.assign(event.label);
    }

  private:
    static constexpr size_t kRoom = 48;
    std::vector<AnalyticsEvent> events_;
    std::vector<AnalyticsEvent> spare_;
};

}  // namespace rt
