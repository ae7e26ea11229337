#pragma once

#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/core/callback.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace rt {
class Engine;
class GameObject;
class ParticleEffect;
class Sprite;
class Tween;
}  // namespace rt

namespace game {

// The small steps that every station's sequences are made of.

void playSound(std::string_view name);

// A next button's step once the station is done: the click, the loading scene for
// `scene`, then the "NextLevelClicked" report (the load takes effect after this step).
void nextStation(rt::Engine& engine, int scene, std::string_view label);
void stopSound(std::string_view name);

// The object's first 2D collider on or off; objects without one are left alone.
void setCollider(rt::GameObject& object, bool on);
// The collider of every child that has one, but `except`.
void setChildColliders(rt::GameObject& parent, bool on, const rt::GameObject* except = nullptr);
void setAnimator(rt::GameObject& object, bool on);
// The object's sprite; an object without one is an error of the scene, thrown as one.
rt::Sprite& spriteOf(rt::GameObject& object);
// Switches on the object of a burst, which replays it.
void showBurst(const rt::Ref<rt::ParticleEffect>& burst);
// Switches the object of a burst off again, so that the next showBurst replays it.
void hideBurst(const rt::Ref<rt::ParticleEffect>& burst);

// Tweens one after another: each step makes its tween when the one before has completed,
// and `then` runs when the last has. Chains are pooled and their steps kept in place, so
// starting one during play allocates nothing.
using ChainStep = rt::Callback<rt::Tween()>;
void chain(std::initializer_list<ChainStep> steps, rt::Callback<void()> then);
void chain(const std::vector<ChainStep>& steps, rt::Callback<void()> then);
// Chain steps: a move or a rotation in the object's parent space, default ease.
ChainStep moveLocal(rt::Ref<rt::GameObject> object, rt::Vec3 local, float seconds);
ChainStep rotateLocal(rt::Ref<rt::GameObject> object, rt::Vec3 localEuler, float seconds);

// The element at `index` of a list of the scene; a bad index is an error of the scene
// and is thrown as one.
rt::GameObject& element(const std::vector<rt::Ref<rt::GameObject>>& list, int index);

}  // namespace game
