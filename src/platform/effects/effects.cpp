/*
 * Advances the running animators, clip animations and particle effects from three lists of raw
 * pointers, so a component has to leave its list before it is destroyed. Scene loading prepares
 * these components up front and reserves list space for them. The lists may change while they are
 * walked: removal then blanks the entry, and the gaps are closed after the last walk.
 */
#include "platform/effects/effects.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/effects/animator.h"
#include "platform/effects/particle_effect.h"

namespace rt {

Effects::Effects(Engine& engine) : engine_(engine), clips_(engine.log()) {}

void Effects::sceneLoaded() {
    size_t animators = 0, clipAnimations = 0, particles = 0;
    engine_.forEachObject([&](GameObject& object) {
        for (const auto& c : object.components()) {
            if (auto* a = c->as<Animator>()) {
                a->prepare();
                ++animators;
            } else if (auto* ca = c->as<ClipAnimation>()) {
                ca->prepare();
                ++clipAnimations;
            } else if (auto* p = c->as<ParticleEffect>()) {
                p->prepare();
                ++particles;
            }
        }
    });
    // Sized for all the components found, so push_back does not reallocate until more than that
    // run at once.
    animators_.reserve(animators);
    clipAnimations_.reserve(clipAnimations);
    particles_.reserve(particles);
}

template <class T>
void Effects::add(std::vector<T*>& list, T* item) {
    // A second add of a listed item is ignored, or it would advance twice per step.
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

template <class T>
void Effects::remove(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    // A clip that ends while the lists are walked leaves a hole, closed afterwards.
    if (advancing_)
        *it = nullptr;
    else
        list.erase(it);
}

void Effects::add(Animator& animator) {
    add(animators_, &animator);
}
void Effects::remove(Animator& animator) {
    remove(animators_, &animator);
}
void Effects::add(ClipAnimation& animation) {
    add(clipAnimations_, &animation);
}
void Effects::remove(ClipAnimation& animation) {
    remove(clipAnimations_, &animation);
}
void Effects::add(ParticleEffect& effect) {
    add(particles_, &effect);
}
void Effects::remove(ParticleEffect& effect) {
    remove(particles_, &effect);
}

void Effects::advanceAnimation(float seconds) {
    advancing_ = true;
    // Walked by index, since an advance may append to this list and reallocate it; an item
    // appended here is still reached in the same walk.
    for (size_t i = 0; i < animators_.size(); ++i)
        if (animators_[i]) animators_[i]->advance(seconds);
    for (size_t i = 0; i < clipAnimations_.size(); ++i)
        if (clipAnimations_[i]) clipAnimations_[i]->advance(seconds);
    for (size_t i = 0; i < particles_.size(); ++i)
        if (particles_[i]) particles_[i]->advance(seconds);
    advancing_ = false;
    std::erase(animators_, nullptr);
    std::erase(clipAnimations_, nullptr);
    std::erase(particles_, nullptr);
}

}  // namespace rt
