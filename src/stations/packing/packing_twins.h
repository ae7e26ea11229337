#pragma once

#include "stations/packing/packing_station.h"

namespace game {

// The cake packing scene (6).
class PackingManager final : public PackingStation {
  public:
    const PackingTwin& twin() const override;
};

// The donut packing scene (12).
class DonutPackingManager final : public PackingStation {
  public:
    const PackingTwin& twin() const override;
};

}  // namespace game
