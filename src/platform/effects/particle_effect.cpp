#include "platform/effects/particle_effect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/effects/effects.h"

namespace rt {

RT_REGISTER(ParticleEffect,
            RT_FIELD(burstCount) RT_FIELD(rate) RT_FIELD(duration) RT_FIELD(looping)
                RT_FIELD(playOnEnable) RT_FIELD(maxParticles) RT_FIELD(seed) RT_FIELD(lifetime)
                    RT_FIELD(lifetimeVariation) RT_FIELD(startSpeed) RT_FIELD(speedVariation)
                        RT_FIELD(direction) RT_FIELD(spread) RT_FIELD(emitRadius)
                            RT_FIELD(emitInnerRadius) RT_FIELD(emitBox) RT_FIELD(radial)
                                RT_FIELD(gravity) RT_FIELD(spin) RT_FIELD(startSize)
                                    RT_FIELD(endSize) RT_FIELD(startColor) RT_FIELD(endColor)
                                        RT_FIELD(image) RT_FIELD(sortingOrder) RT_FIELD(worldSpace)
                                            RT_FIELD(wholeWindow) RT_HANDLER(play)
                                                RT_HANDLER(stop));

namespace {
// Beyond this a scene value is a typo, not a design.
constexpr int kMostParticles = 4096;
}  // namespace

ParticleEffect::~ParticleEffect() {
    if (registered_)
        if (Effects* effects = engine().findModule<Effects>()) effects->remove(*this);
}

void ParticleEffect::ensurePool() {
    const auto capacity = static_cast<size_t>(std::clamp(maxParticles, 0, kMostParticles));
    if (pool_.size() == capacity) return;
    pool_.resize(capacity);
    count_ = std::min(count_, static_cast<int>(capacity));
}

void ParticleEffect::play() {
    // Like any inactive object, an inactive effect shows nothing; its
    // activation plays it (playOnEnable).
    if (!isActiveAndEnabled()) return;
    ensurePool();
    ++plays_;
    random_.reseed(static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed)));
    cycleTime_ = 0;
    rateDebt_ = 0;
    playing_ = true;
    emitting_ = true;
    if (!registered_) {
        engine().module<Effects>().add(*this);
        registered_ = true;
    }
    emit(burstCount);
}

void ParticleEffect::stop() {
    playing_ = false;
    emitting_ = false;
}

void ParticleEffect::clear() {
    stop();
    count_ = 0;
}

void ParticleEffect::onEnable() {
    if (playOnEnable) play();
}

void ParticleEffect::onDisable() {
    // An inactive effect shows nothing; activating it again starts afresh.
    clear();
    if (registered_) {
        if (Effects* effects = engine().findModule<Effects>()) effects->remove(*this);
        registered_ = false;
    }
}

void ParticleEffect::emit(int count) {
    const Affine2 toWorld = worldSpace ? transform().drawnLocalToWorld() : Affine2{};
    for (int i = 0; i < count; ++i) {
        // Always the same draws in the same order, whatever the settings, so a
        // change of one field does not reshuffle the others.
        const float angle = (direction + random_.range(-0.5f, 0.5f) * spread) * kDegToRad;
        const float speed = startSpeed * (1 - speedVariation * random_.unit());
        const float life = lifetime * (1 - lifetimeVariation * random_.unit());
        // The start point's two draws place it on the disc (or ring) or, for a box, across it.
        const float across = random_.unit();
        const float offsetAngle = across * 360 * kDegToRad;
        // sqrt keeps the start points even over the disc (or ring) instead of bunched inward.
        const float inner = std::clamp(emitInnerRadius, 0.0f, emitRadius);
        const float outward = random_.unit();
        const float offsetRadius =
            inner > 0
                ? std::sqrt(inner * inner + (emitRadius * emitRadius - inner * inner) * outward)
                : emitRadius * std::sqrt(outward);
        const float particleSpin = random_.range(-1, 1) * spin;
        const float startRotation = random_.range(0, 360);
        if (count_ >= static_cast<int>(pool_.size())) continue;  // full: the rest are dropped
        if (life <= 0) continue;

        Particle& p = pool_[static_cast<size_t>(count_++)];
        const bool inBox = emitBox.x > 0 || emitBox.y > 0;
        Vec2 position = inBox ? Vec2{(across - 0.5f) * emitBox.x, (outward - 0.5f) * emitBox.y}
                              : Vec2{offsetRadius * std::cos(offsetAngle),
                                     offsetRadius * std::sin(offsetAngle)};
        const float heading = radial && !inBox && offsetRadius > 0 ? offsetAngle : angle;
        Vec2 velocity{speed * std::cos(heading), speed * std::sin(heading)};
        if (worldSpace) {
            position = toWorld.apply(position);
            const Vec2 turned = toWorld.applyVector({std::cos(heading), std::sin(heading)});
            const float length = std::hypot(turned.x, turned.y);
            velocity = length > 0 ? turned * (speed / length) : Vec2{};
        }
        p = {position, velocity, 0, life, spin != 0 ? startRotation : 0, particleSpin};
    }
}

void ParticleEffect::advance(float seconds) {
    if (seconds <= 0) return;
    // Age and move what is alive; the dead give their slot to the last one.
    const float fall = gravity * seconds;
    for (int i = 0; i < count_;) {
        Particle& p = pool_[static_cast<size_t>(i)];
        p.age += seconds;
        if (p.age >= p.lifetime) {
            p = pool_[static_cast<size_t>(--count_)];
            continue;
        }
        // Exact for constant gravity, whatever the frame time.
        p.position = p.position + p.velocity * seconds + Vec2{0, -0.5f * fall * seconds};
        p.velocity.y -= fall;
        p.rotation += p.spin * seconds;
        ++i;
    }

    if (emitting_) {
        const float cycle = std::max(duration, 1e-3f);
        float left = seconds;
        while (emitting_ && left > 0) {
            const float remaining = std::max(0.0f, cycle - cycleTime_);
            const bool endsCycle = remaining <= left;
            const float step = endsCycle ? remaining : left;
            rateDebt_ += rate * step;
            const int owed = static_cast<int>(rateDebt_);
            rateDebt_ -= static_cast<float>(owed);
            emit(owed);
            left -= step;
            // Set, not summed, at the end of a cycle: rounding must not leave a sliver.
            cycleTime_ = endsCycle ? cycle : cycleTime_ + step;
            if (endsCycle) {
                if (looping) {
                    cycleTime_ = 0;
                    emit(burstCount);
                } else {
                    emitting_ = false;
                }
            }
        }
    }
    if (!emitting_ && count_ == 0) playing_ = false;
}

void ParticleEffect::appendQuads(std::vector<DrawQuad>& out, const Affine2& worldToClip) const {
    if (count_ == 0 || !isActiveAndEnabled()) return;
    const Affine2 base = worldSpace ? worldToClip : worldToClip * transform().drawnLocalToWorld();
    const float alpha = transform().drawnAlpha();
    // The unit square centred on the origin.
    const Affine2 centre{1, 0, 0, 1, -0.5f, -0.5f};
    for (int i = 0; i < count_; ++i) {
        const Particle& p = pool_[static_cast<size_t>(i)];
        const float f = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        const float size = lerp(startSize, endSize, f);
        Color color = lerp(startColor, endColor, f);
        color.a *= alpha;
        if (size <= 0 || color.a <= 0) continue;
        DrawQuad quad;
        quad.image = image;
        quad.toClip = base * Affine2::trs(p.position, p.rotation, {size, size}) * centre;
        quad.color = color;
        quad.clipped = !wholeWindow;
        out.push_back(quad);
    }
}

}  // namespace rt
