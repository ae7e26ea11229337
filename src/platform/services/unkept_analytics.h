#pragma once

#include "platform/services/analytics.h"

namespace rt {

// Analytics that keep nothing: runs that must leave nothing behind (a picture, a headless
// run without --data-dir, a game with no data folder). Observers still hear every event.
class UnkeptAnalytics final : public Analytics {
  protected:
    void record(const AnalyticsEvent&) override {}
};

}  // namespace rt
