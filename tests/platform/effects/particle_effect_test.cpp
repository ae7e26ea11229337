// Particle effects: seeded replays, bursts on activation, stop letting the
// living finish, the fixed pool, scaled time, and the quads they draw.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "platform/core/engine.h"
#include "platform/effects/particle_effect.h"
#include "platform/render/camera.h"
#include "platform/render/render_model.h"
#include "platform/render/sprite.h"

namespace {

using rt::ParticleEffect;

// Compares with exact float equality, no tolerance: a replay from the same seed does the same
// arithmetic over the same steps, so the slightest drift is a difference. The order in the pool
// counts too, since particles are matched by index.
bool sameParticles(std::span<const ParticleEffect::Particle> a,
                   std::span<const ParticleEffect::Particle> b) {
    // Has to come first: the loop indexes both spans by the size of `a`.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].position != b[i].position || a[i].velocity != b[i].velocity ||
            a[i].age != b[i].age || a[i].lifetime != b[i].lifetime ||
            a[i].rotation != b[i].rotation)
            return false;
    return true;
}

// Each test gets a fresh engine and scene. The scene has no camera, so most tests read the
// particles directly or call `appendQuads` themselves, and the one that goes through the render
// model adds its own camera.
class ParticleTest : public testing::Test {
  protected:
    void SetUp() override { engine.log().setEcho(false); }

    // Built inactive so the fields are in place before play on enable fires.
    ParticleEffect& effect(const char* name, const std::function<void(ParticleEffect&)>& setUp) {
        auto& object = engine.createObject(name, scene);
        object.setActive(false);
        auto& fx = object.addComponent<ParticleEffect>();
        // Variation is on by default so that particles differ from one another and the seed
        // matters. Tests that need exact numbers set the variations back to 0 in `setUp`, which
        // runs after these lines and so wins.
        fx.spread = 90;
        fx.speedVariation = 0.5f;
        fx.lifetimeVariation = 0.5f;
        fx.spin = 90;
        setUp(fx);
        // Activation plays the effect at once, so a test can read the burst as soon as this helper
        // returns, before any frame has run.
        object.setActive(true);
        return fx;
    }
    void run(double seconds, float step = 0.0625f) {
        // The added 0.5 rounds to the nearest frame count. 0.5 / 0.05f comes out just under 10,
        // and plain truncation would run 9 frames instead of 10.
        const auto frames = static_cast<int>(seconds / step + 0.5);
        for (int i = 0; i < frames; ++i) engine.frame(step);
    }

    rt::Engine engine;
    // Must stay below `engine`: members are initialised in declaration order, and this one calls
    // into the engine.
    rt::Scene& scene = engine.createEmptyScene(0, "fx");
};

TEST_F(ParticleTest, ParticleEffect_SameSeedGivesTheSameParticles) {
    auto setUp = [](int seed) {
        return [seed](ParticleEffect& fx) {
            fx.seed = seed;
            fx.burstCount = 20;
            fx.rate = 30;
            fx.gravity = 2;
            fx.emitRadius = 0.5f;
        };
    };
    auto& a = effect("A", setUp(7));
    auto& b = effect("B", setUp(7));
    auto& other = effect("Other", setUp(8));
    run(0.5);
    // More than the burst's 20, so the comparison also covers particles emitted over time by
    // `rate`.
    ASSERT_GT(a.particleCount(), 20);
    EXPECT_TRUE(sameParticles(a.particles(), b.particles()));
    EXPECT_FALSE(sameParticles(a.particles(), other.particles()));

    // A replay, after the first play has died out, repeats the first exactly.
    a.clear();
    a.play();
    run(0.1875);
    // A copy, because `particles()` is a view of the live pool, which the following frames change.
    // Both samples are taken 3 frames (0.1875 s) after their `play()`, as particles of different
    // ages would not compare equal.
    const std::vector<ParticleEffect::Particle> firstPlay(a.particles().begin(),
                                                          a.particles().end());
    run(2);
    a.play();
    run(0.1875);
    EXPECT_TRUE(sameParticles(a.particles(), firstPlay));
}

TEST_F(ParticleTest, ParticleEffect_ActivatingTheObjectReplaysTheBurst) {
    auto& fx = effect("hit4", [](ParticleEffect& f) {
        f.burstCount = 12;
        f.duration = 0.25f;
        f.lifetime = 0.5f;
    });
    // No frame has run yet, so these 12 come from the activation alone.
    EXPECT_EQ(fx.particleCount(), 12);
    const std::vector<ParticleEffect::Particle> burst(fx.particles().begin(), fx.particles().end());
    run(1);
    EXPECT_EQ(fx.particleCount(), 0);
    EXPECT_FALSE(fx.isPlaying());

    fx.gameObject().setActive(false);
    fx.gameObject().setActive(true);
    EXPECT_TRUE(fx.isPlaying());
    // Equal to the first burst, so activating again starts over from the seed rather than carrying
    // on its random sequence.
    EXPECT_TRUE(sameParticles(fx.particles(), burst));

    // Deactivated mid-flight, the particles vanish with the object.
    run(0.125);
    fx.gameObject().setActive(false);
    // Checked without running a frame: deactivation itself empties the pool.
    EXPECT_EQ(fx.particleCount(), 0);
    EXPECT_FALSE(fx.isAlive());
}

TEST_F(ParticleTest, ParticleEffect_StopLetsLiveParticlesFinish) {
    auto& fx = effect("Flour", [](ParticleEffect& f) {
        f.burstCount = 0;
        f.rate = 48;
        f.looping = true;
        f.lifetime = 0.5f;
        // Every particle now lives exactly 0.5 s, which the frame counts below depend on.
        f.lifetimeVariation = 0;
    });
    run(1);
    ASSERT_GT(fx.particleCount(), 0);
    fx.stop();
    EXPECT_FALSE(fx.isPlaying());
    int last = fx.particleCount();
    for (int frame = 0; frame < 7; ++frame) {  // 0.4375 s: younger than their lifetime
        engine.frame(0.0625f);
        EXPECT_LE(fx.particleCount(), last) << "emitted after stop";
        last = fx.particleCount();
    }
    EXPECT_GT(fx.particleCount(), 0);
    EXPECT_TRUE(fx.isAlive());
    // With these two frames, 9 have passed since the stop, or 0.5625 s. That is longer than the
    // 0.5 s lifetime, so even a particle born just before the stop is gone, and a zero count also
    // shows that none was emitted later.
    run(0.125);
    EXPECT_EQ(fx.particleCount(), 0);
    EXPECT_FALSE(fx.isAlive());
}

TEST_F(ParticleTest, ParticleEffect_OneShotEndsButALoopBurstsEveryCycle) {
    struct Case {
        bool looping;
        int liveAfter;
        bool playingAfter;
    };
    // Bursts of 5 every 0.5 s living 0.25 s, looked at 1.125 s in.
    for (const Case c : {Case{false, 0, false}, Case{true, 5, true}}) {
        SCOPED_TRACE(c.looping ? "looping" : "one shot");
        auto& fx = effect("Burst", [&](ParticleEffect& f) {
            f.burstCount = 5;
            f.duration = 0.5f;
            f.looping = c.looping;
            f.lifetime = 0.25f;
            f.lifetimeVariation = 0;
        });
        // The loop bursts at 0, 0.5 and 1.0 s. At 1.125 s the first two bursts have died, at 0.25
        // and 0.75 s, and the third is 0.125 s old, which leaves 5 alive. The one shot stopped
        // playing at 0.5 s, its only burst long dead.
        run(1.125);
        EXPECT_EQ(fx.particleCount(), c.liveAfter);
        EXPECT_EQ(fx.isPlaying(), c.playingAfter);
        engine.destroy(fx.gameObject());
    }
}

TEST_F(ParticleTest, ParticleEffect_PoolNeverGrowsPastItsCapacity) {
    auto& fx = effect("Shower", [](ParticleEffect& f) {
        f.burstCount = 100;
        // The burst asks for 100, so the pool is full from the start and the surplus is dropped.
        f.maxParticles = 16;
        f.rate = 1000;
        f.looping = true;
    });
    EXPECT_EQ(fx.particleCount(), 16);
    const auto* storage = fx.particles().data();
    for (int i = 0; i < 30; ++i) {
        // A rate of 1000 asks for about 16.7 particles in each of these frames, more than the
        // whole pool holds, so the cap is under pressure throughout.
        engine.frame(1.0f / 60);
        ASSERT_LE(fx.particleCount(), 16);
    }
    // An unchanged address shows that the storage was never reallocated while particles came and
    // went.
    EXPECT_EQ(fx.particles().data(), storage);
}

TEST_F(ParticleTest, ParticleEffect_StandsStillWhileTheGameIsPaused) {
    auto& fx = effect("Sparkle", [](ParticleEffect& f) {
        f.rate = 20;
        f.looping = true;
    });
    run(0.25);
    const std::vector<ParticleEffect::Particle> before(fx.particles().begin(),
                                                       fx.particles().end());
    engine.time().timeScale = 0;
    // The engine still runs 16 frames here; only scaled time stands still.
    run(1);
    EXPECT_TRUE(sameParticles(fx.particles(), before));
    // Resuming shows that the particles were held by the pause and had not simply stopped for
    // good.
    engine.time().timeScale = 1;
    run(0.0625);
    EXPECT_FALSE(sameParticles(fx.particles(), before));
}

TEST_F(ParticleTest, ParticleEffect_FliesWithItsSpeedAndFallsWithGravity) {
    auto& fx = effect("Drop", [](ParticleEffect& f) {
        f.burstCount = 1;
        f.spread = 0;
        f.direction = 0;
        f.startSpeed = 2;
        f.speedVariation = 0;
        f.gravity = 4;
        // Long enough that the particle is still alive at 0.5 s, even with the helper's lifetime
        // variation in force.
        f.lifetime = 10;
    });
    run(0.5, 0.05f);  // uneven frames on purpose: the motion must not depend on them
    const auto& p = fx.particles()[0];
    EXPECT_NEAR(p.position.x, 1.0f, 1e-4f);
    // The exact fall, ½·g·t² = 0.5 · 4 · 0.5² = 0.5. Simple Euler stepping over these 10 frames
    // would give 0.45 or 0.55, depending on whether position or velocity is updated first, and
    // either is far outside the tolerance.
    EXPECT_NEAR(p.position.y, -0.5f * 4 * 0.25f, 1e-4f);
    EXPECT_NEAR(p.velocity.y, -2.0f, 1e-4f);
}

// A ring of sparkles round a chosen button: born between the two radii, each flying straight
// out, so none ever passes over the middle, whatever `direction` and `spread` say.
TEST_F(ParticleTest, ParticleEffect_ARadialRingNeverCrossesItsMiddle) {
    auto& fx = effect("Sparkles", [](ParticleEffect& f) {
        f.burstCount = 48;
        f.maxParticles = 48;
        f.emitRadius = 2;
        f.emitInnerRadius = 1.5f;
        f.radial = true;
        f.direction = 180;  // aimed across the middle: radial must win
        f.spread = 10;
        f.startSpeed = 3;
        f.lifetime = 1;
        f.lifetimeVariation = 0;
    });
    // No frame has run, so the loop below sees the start points themselves.
    ASSERT_EQ(fx.particleCount(), 48);
    for (const auto& p : fx.particles()) {
        const float r = std::hypot(p.position.x, p.position.y);
        EXPECT_GE(r, 1.5f - 1e-4f);
        EXPECT_LE(r, 2.0f + 1e-4f);
        // straight out: the velocity points along the start point's angle
        EXPECT_NEAR(p.position.x * p.velocity.y - p.position.y * p.velocity.x, 0, 1e-3f);
        // A zero cross product also allows flight straight inwards; the positive dot product rules
        // that out.
        EXPECT_GT(p.position.x * p.velocity.x + p.position.y * p.velocity.y, 0);
    }
    // At the nominal speed of 3 a particle covers 1.5 units in this time, so one born on the inner
    // radius gets to 3.0. Had it flown inwards, it would be at the middle now.
    run(0.5);
    for (const auto& p : fx.particles()) EXPECT_GT(std::hypot(p.position.x, p.position.y), 2.0f);
}

TEST_F(ParticleTest, ParticleEffect_DrawsAQuadPerParticleWhereItIs) {
    // One still particle at the object's centre, half-faded 0.5 s into its 1 s life.
    struct Case {
        bool worldSpace;
        float expectedCentreX;  // after the object moved from x = 2 to x = 4
    };
    // In object space the particle follows its object to x = 4; in world space it stays where it
    // was born, at x = 2.
    for (const Case c : {Case{false, 4}, Case{true, 2}}) {
        SCOPED_TRACE(c.worldSpace ? "world space" : "object space");
        auto& fx = effect("Glow", [&](ParticleEffect& f) {
            f.burstCount = 1;
            f.startSpeed = 0;
            f.lifetime = 1;
            f.lifetimeVariation = 0;
            f.spin = 0;
            f.startSize = 0.5f;
            f.endSize = 0.5f;
            f.startColor = {1, 0, 0, 1};
            f.endColor = {1, 0, 0, 0};
            f.image = "fx/star";
            f.sortingOrder = 30;
            f.worldSpace = c.worldSpace;
            // Set before activation, so the particle is born at x = 2.
            f.gameObject().transform().setLocalPosition({2, 3, 0});
        });
        run(0.5);
        // No frame runs between this move and `appendQuads`, so the quads must be placed from the
        // transform as it is at drawing time.
        fx.transform().setLocalPosition({4, 3, 0});
        fx.transform().pose().alpha = 0.5f;  // an animator fading the object

        std::vector<rt::DrawQuad> quads;
        const rt::Affine2 worldToClip{0.1f, 0, 0, 0.1f, 0, 0};
        fx.appendQuads(quads, worldToClip);
        ASSERT_EQ(quads.size(), 1u);
        const rt::DrawQuad& q = quads[0];
        // A quad covers the unit square before `toClip`, so (0.5, 0.5) is its centre and (1, 1) a
        // corner.
        const rt::Vec2 centre = q.toClip.apply({0.5f, 0.5f});
        EXPECT_NEAR(centre.x, c.expectedCentreX * 0.1f, 1e-5f);
        EXPECT_NEAR(centre.y, 0.3f, 1e-5f);
        const rt::Vec2 corner = q.toClip.apply({1, 1});
        // Half of the size 0.5, scaled by the 0.1 of `worldToClip`. The particle must be unrotated
        // for this to hold, hence the zero spin.
        EXPECT_NEAR(corner.x - centre.x, 0.25f * 0.1f, 1e-5f);
        // The two fades multiply: 0.5 from the particle's age and 0.5 from the object's pose give
        // 0.25.
        EXPECT_NEAR(q.color.a, 0.5f * 0.5f, 1e-5f);
        EXPECT_EQ(q.image, "fx/star");
        EXPECT_EQ(fx.drawSortingOrder(), 30);

        fx.gameObject().setActive(false);
        // `appendQuads` adds to the vector, so the earlier quad has to go before the check for
        // none.
        quads.clear();
        fx.appendQuads(quads, worldToClip);
        EXPECT_TRUE(quads.empty());
        engine.destroy(fx.gameObject());
    }
}

// Confetti along the top edge: a box spreads the start points over its whole width and
// height (and nowhere else), where the disc would bunch them round the centre.
TEST_F(ParticleTest, ParticleEffect_ABoxSpreadsTheStartPointsOverIt) {
    auto& fx = effect("Confetti", [](ParticleEffect& f) {
        f.burstCount = 200;
        // Raised along with the burst, which is cut off at the pool's capacity.
        f.maxParticles = 200;
        // With no speed, the particles stay at their start points.
        f.startSpeed = 0;
        f.lifetime = 10;
        f.emitRadius = 0.5f;  // the box wins when both are given
        f.emitBox = {24, 1};
    });
    ASSERT_EQ(fx.particleCount(), 200);
    float left = 0, right = 0, low = 0, high = 0;
    for (const auto& p : fx.particles()) {
        EXPECT_LE(std::abs(p.position.x), 12.0f);
        EXPECT_LE(std::abs(p.position.y), 0.5f);
        left = std::min(left, p.position.x);
        right = std::max(right, p.position.x);
        low = std::min(low, p.position.y);
        high = std::max(high, p.position.y);
    }
    // The box reaches from -12 to 12. Of 200 evenly spread points about 8 fall in the outermost
    // unit on each side, so reaching past 11 is a fair test of the full width.
    EXPECT_LT(left, -11.0f);
    EXPECT_GT(right, 11.0f);
    EXPECT_LT(low, -0.4f);
    EXPECT_GT(high, 0.4f);
}

TEST_F(ParticleTest, ParticleEffect_DrawnAcrossTheWholeWindowOnlyWhenItAsks) {
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "whole window" : "view");
        auto& fx = effect("Stars", [&](ParticleEffect& f) {
            f.burstCount = 2;
            f.wholeWindow = whole;
        });
        std::vector<rt::DrawQuad> quads;
        fx.appendQuads(quads, rt::Affine2{});
        ASSERT_EQ(quads.size(), 2u);
        for (const auto& q : quads) EXPECT_EQ(q.clipped, !whole);
        engine.destroy(fx.gameObject());
    }
}

TEST_F(ParticleTest, ParticleEffect_DrawsAmongTheSpritesByItsSortingOrder) {
    engine.createObject("Main Camera", scene).addComponent<rt::Camera>();
    auto& bowl = engine.createObject("Bowl", scene).addComponent<rt::Sprite>();
    bowl.image = "mixing/bowl";
    bowl.size = {2, 2};
    bowl.sortingOrder = 10;
    auto& fx = effect("hit5", [](ParticleEffect& f) {
        f.burstCount = 3;
        f.image = "fx/star";
    });
    for (const int order : {20, 5}) {
        SCOPED_TRACE(order);
        // Changed between builds with no frame in between, so the render model has to read the
        // order anew in each build.
        fx.sortingOrder = order;
        const rt::DrawList& list = engine.module<rt::RenderModel>().build();
        std::vector<std::string_view> images;
        for (const auto& q : list.world) images.push_back(q.image);
        const std::vector<std::string_view> above = {"mixing/bowl", "fx/star", "fx/star",
                                                     "fx/star"};
        const std::vector<std::string_view> below = {"fx/star", "fx/star", "fx/star",
                                                     "mixing/bowl"};
        // The list runs from back to front: order 20 puts the stars after the bowl's 10, and so on
        // top of it, while order 5 puts them before it.
        EXPECT_EQ(images, order > 10 ? above : below);
    }
}

}  // namespace
