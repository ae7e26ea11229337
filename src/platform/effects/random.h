#pragma once

#include <cstdint>

namespace rt {

// A small seeded generator (PCG32) for effects. Written out rather than taken
// from <random>, whose distributions differ between standard libraries: the
// same seed must give the same particles on every platform we ship.
class Random {
  public:
    explicit Random(std::uint64_t seed = 0) { reseed(seed); }

    void reseed(std::uint64_t seed) {
        state_ = 0;
        increment_ = (seed << 1u) | 1u;
        next();
        state_ += 0x853c49e6748fea9bULL + seed;
        next();
    }

    std::uint32_t next() {
        const std::uint64_t old = state_;
        state_ = old * 6364136223846793005ULL + increment_;
        const auto shifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
        const auto rotation = static_cast<std::uint32_t>(old >> 59u);
        return (shifted >> rotation) | (shifted << ((0u - rotation) & 31u));
    }

    // Uniform in [0, 1).
    float unit() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }
    // Uniform in [low, high).
    float range(float low, float high) { return low + (high - low) * unit(); }

  private:
    std::uint64_t state_ = 0;
    std::uint64_t increment_ = 1;
};

}  // namespace rt
