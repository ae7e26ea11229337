#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/effects/random.h"
#include "platform/render/draw_list.h"
#include "platform/render/render_model.h"

namespace rt {

// A particle system: a burst at the start of each cycle and/or a steady rate,
// each particle flying from the object with its own speed, direction and
// lifetime, growing or shrinking and changing colour over its life.
//
// Runs on scaled time (a paused game freezes it). The pool holds at most
// `maxParticles` and is allocated once, on the first play: a running effect
// never allocates. Every play reseeds the generator from `seed`, so a replay
// is identical to the first play.
class ParticleEffect final : public Component, public DrawContributor {
  public:
    ~ParticleEffect() override;

    // Emission.
    int burstCount = 10;  // particles at the start of each cycle
    float rate = 0;       // particles per second while a cycle runs
    float duration = 1;   // seconds of one cycle
    bool looping = false;
    bool playOnEnable = true;  // activating the object replays the effect
    int maxParticles = 64;
    int seed = 1;

    // Each particle.
    float lifetime = 1;           // seconds
    float lifetimeVariation = 0;  // 0..1: a lifetime is picked in lifetime × [1 − v, 1]
    float startSpeed = 3;         // units per second
    float speedVariation = 0;     // 0..1, as for the lifetime
    float direction = 90;         // degrees; 0 = +x, 90 = up
    float spread = 360;           // degrees: the full angle of the cone around `direction`
    float emitRadius = 0;         // particles start anywhere within this circle
    float emitInnerRadius = 0;    // ... and outside this one: a ring round what they frame
    Vec2 emitBox{0, 0};           // or, when set, within this rectangle (a line along an edge)
    // Each particle flies straight out from the centre, along its start point's angle
    // (`direction` and `spread` then only aim those born on the centre itself).
    bool radial = false;
    float gravity = 0;       // units per second², pulling towards −y
    float spin = 0;          // degrees per second; each particle picks one in ±spin
    float startSize = 0.3f;  // units
    float endSize = 0.1f;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};

    // Drawing.
    std::string image;  // cooked image name; empty draws solid squares
    int sortingOrder = 0;
    // Off: particles live in the object's space and move with it. On: they
    // stay where they were born while the object moves on.
    bool worldSpace = false;
    // Drawn across the whole window rather than clipped to the view, so what falls past
    // the view's edge on a wide screen goes on falling there (confetti over the room).
    bool wholeWindow = false;

    struct Particle {
        Vec2 position;  // in the object's space, or the world's with worldSpace
        Vec2 velocity;
        float age = 0;
        float lifetime = 1;
        float rotation = 0;  // degrees
        float spin = 0;
    };

    // Restarts the cycle and fires the burst; live particles carry on.
    void play();
    // Ends emission; live particles finish their lives.
    void stop();
    // Removes every particle at once (and stops).
    void clear();
    // Emitting, or a one-shot whose particles are still alive and that was not stopped.
    bool isPlaying() const { return playing_; }
    // Playing, or particles still alive after a stop.
    bool isAlive() const { return playing_ || count_ > 0; }
    int particleCount() const { return count_; }
    // How many times it has been played (what shows with it, a chosen button's pop, follows it).
    std::uint32_t plays() const { return plays_; }
    std::span<const Particle> particles() const {
        return {pool_.data(), static_cast<size_t>(count_)};
    }

    // One step of the simulation (the Effects module calls it at step 8).
    void advance(float seconds);

    // Drawn among the world sprites of its sorting order: one quad per live
    // particle, through the object's drawn transform and alpha.
    void appendQuads(std::vector<DrawQuad>& out, const Affine2& worldToClip) const override;
    int maxQuads() const override { return maxParticles; }
    int drawSortingOrder() const override { return sortingOrder; }

    void onEnable() override;
    void onDisable() override;

    // Makes the particle pool, so that playing during play allocates nothing (the
    // effects module calls it for every effect as a scene loads).
    void prepare() { ensurePool(); }

  private:
    void emit(int count);
    void ensurePool();

    std::vector<Particle> pool_;
    int count_ = 0;
    std::uint32_t plays_ = 0;
    Random random_;
    float cycleTime_ = 0;
    float rateDebt_ = 0;  // fractional particles owed by the rate
    bool playing_ = false;
    bool emitting_ = false;
    bool registered_ = false;
};

}  // namespace rt
