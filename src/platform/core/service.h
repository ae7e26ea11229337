#pragma once

namespace rt {

// Base of the platform services (settings, ads, analytics, device) that the
// host provides to the engine; the engine owns them for its whole life.
class Service {
  public:
    virtual ~Service() = default;
};

}  // namespace rt
