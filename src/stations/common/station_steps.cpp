#include "stations/common/station_steps.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/effects/animator.h"
#include "platform/effects/particle_effect.h"
#include "platform/physics/collider_2d.h"
#include "platform/render/sprite.h"
#include "platform/services/analytics.h"
#include "platform/tween/tweens.h"
#include "shell/audio_manager.h"
#include "shell/scene_flow.h"

namespace game {

void playSound(std::string_view name) {
    AudioManager::instance->Play(name);
}

void nextStation(rt::Engine& engine, int scene, std::string_view label) {
    playSound("Click");
    openScene(engine, scene);
    engine.service<rt::Analytics>().report("GamePlay", "NextLevelClicked", label);
}

void stopSound(std::string_view name) {
    AudioManager::instance->Stop(name);
}

void setCollider(rt::GameObject& object, bool on) {
    if (auto* collider = object.getComponent<rt::Collider2D>()) collider->setEnabled(on);
}

void setChildColliders(rt::GameObject& parent, bool on, const rt::GameObject* except) {
    for (int i = 0; i < parent.childCount(); ++i)
        if (rt::GameObject* child = parent.child(i); child != except) setCollider(*child, on);
}

void setAnimator(rt::GameObject& object, bool on) {
    if (auto* animator = object.getComponent<rt::Animator>()) animator->setEnabled(on);
}

rt::Sprite& spriteOf(rt::GameObject& object) {
    if (auto* sprite = object.getComponent<rt::Sprite>()) return *sprite;
    throw std::runtime_error("\"" + object.path() + "\" has no sprite");
}

void showBurst(const rt::Ref<rt::ParticleEffect>& burst) {
    burst->gameObject().setActive(true);
}

void hideBurst(const rt::Ref<rt::ParticleEffect>& burst) {
    burst->gameObject().setActive(false);
}

namespace {

// A running chain: its steps and what follows them. Records are pooled and found by slot
// (the pool may grow while a step runs, so nobody keeps a reference across game code);
// a record is free again once no pending tween callback can run it any more.
struct ChainRecord {
    std::vector<ChainStep> steps;  // capacity kept across uses
    rt::Callback<void()> then;
    int holders = 0;
};

class ChainPool {
  public:
    static constexpr size_t kPrepared = 32;
    static constexpr size_t kPreparedSteps = 8;

    ChainPool() {
        records_.resize(kPrepared);
        for (size_t i = kPrepared; i-- > 0;) {
            records_[i].steps.reserve(kPreparedSteps);
            free_.push_back(static_cast<std::uint32_t>(i));
        }
    }
    std::uint32_t acquire() {
        if (free_.empty()) {
            records_.emplace_back().steps.reserve(kPreparedSteps);
            return static_cast<std::uint32_t>(records_.size() - 1);
        }
        const std::uint32_t slot = free_.back();
        free_.pop_back();
        return slot;
    }
    void release(std::uint32_t slot) {
        ChainRecord& r = records_[slot];
        r.steps.clear();
        r.then = nullptr;
        free_.push_back(slot);
    }
    ChainRecord& operator[](std::uint32_t slot) { return records_[slot]; }

  private:
    std::vector<ChainRecord> records_;
    std::vector<std::uint32_t> free_;
};

ChainPool& pool() {
    static ChainPool chains;
    return chains;
}
// Made before main(), not at the first chain of a frame.
[[maybe_unused]] const ChainPool& kMadeEarly = pool();

// Holds a chain record for the callback that carries it; the last holder frees it, so a
// chain whose tween ends without completing (its target destroyed) does not linger.
class ChainLink {
  public:
    explicit ChainLink(std::uint32_t slot) : slot_(slot) { ++pool()[slot_].holders; }
    ChainLink(const ChainLink& other) noexcept : slot_(other.slot_) {
        if (slot_ != kNone) ++pool()[slot_].holders;
    }
    ChainLink(ChainLink&& other) noexcept : slot_(std::exchange(other.slot_, kNone)) {}
    ChainLink& operator=(const ChainLink&) = delete;
    ~ChainLink() {
        if (slot_ != kNone && --pool()[slot_].holders == 0) pool().release(slot_);
    }
    std::uint32_t slot() const { return slot_; }

  private:
    static constexpr std::uint32_t kNone = static_cast<std::uint32_t>(-1);
    std::uint32_t slot_;
};

void runFrom(const ChainLink& link, size_t step) {
    if (step == pool()[link.slot()].steps.size()) {
        rt::Callback<void()> then = std::move(pool()[link.slot()].then);
        if (then) then();
        return;
    }
    // The step's callable lives in the record's own buffer, which stays put while it runs.
    const ChainStep& make = pool()[link.slot()].steps[step];
    make().onComplete([link, step] { runFrom(link, step + 1); });
}

template <class Steps>
void startChain(const Steps& steps, rt::Callback<void()> then) {
    const ChainLink link(pool().acquire());
    ChainRecord& r = pool()[link.slot()];
    r.steps.assign(steps.begin(), steps.end());
    r.then = std::move(then);
    runFrom(link, 0);
}

}  // namespace

void chain(std::initializer_list<ChainStep> steps, rt::Callback<void()> then) {
    startChain(steps, std::move(then));
}

void chain(const std::vector<ChainStep>& steps, rt::Callback<void()> then) {
    startChain(steps, std::move(then));
}

ChainStep moveLocal(rt::Ref<rt::GameObject> object, rt::Vec3 local, float seconds) {
    return [object, local, seconds] { return rt::tween::moveLocalTo(*object, local, seconds); };
}

ChainStep rotateLocal(rt::Ref<rt::GameObject> object, rt::Vec3 localEuler, float seconds) {
    return [object, localEuler, seconds] {
        return rt::tween::rotateLocalTo(*object, localEuler, seconds);
    };
}

rt::GameObject& element(const std::vector<rt::Ref<rt::GameObject>>& list, int index) {
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        throw std::out_of_range("index " + std::to_string(index) + " of a list of " +
                                std::to_string(list.size()));
    return *list[static_cast<size_t>(index)];
}

}  // namespace game
