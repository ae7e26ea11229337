#include "stations/common/station_steps.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/core/game_object.h"
#include "platform/effects/animator.h"
#include "platform/effects/particle_effect.h"
#include "platform/physics/collider_2d.h"
#include "platform/render/sprite.h"
#include "platform/tween/tweens.h"
#include "shell/audio_manager.h"

namespace game {

void playSound(std::string_view name) {
    AudioManager::instance->Play(name);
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

struct Chain {
    std::vector<ChainStep> steps;
    std::function<void()> then;
};

void runFrom(std::shared_ptr<Chain> chain, size_t step) {
    if (step == chain->steps.size()) {
        if (chain->then) chain->then();
        return;
    }
    chain->steps[step]().onComplete([chain, step] { runFrom(chain, step + 1); });
}

}  // namespace

void chain(std::vector<ChainStep> steps, std::function<void()> then) {
    runFrom(std::make_shared<Chain>(Chain{std::move(steps), std::move(then)}), 0);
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
