#pragma once

// The helping hand: the one picture and motion of every hint in the game, the hints that a
// station switches on (its indicator objects) and the idle hint alike.
//
// Plan: an indicator object carries a HintHand and a sprite. The station's code shows,
// hides, moves and re-parents the object as it always has; HintHand only draws. While the
// object is active, every frame it
//   1. takes the target: the object's own point, plus `aim`;
//   2. takes the start of a glide: the item the child held when the hint was shown (the
//      drag kit says which, `startFrom`), else `from`; with neither, or in tap mode, the
//      hand presses on the target;
//   3. reads the pose at its time in the cycle (hint_motion.h), in real time, so the motion
//      matches the idle hint's;
//   4. lays that pose over the object as its drawn pose (the animator layer): the hand
//      upright and of one size wherever the object sits, whatever its parents' rotation
//      and scale. Nothing is made or freed on the way, so a frame allocates nothing.

#include "dragdrop/hint_motion.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace rt {
class Engine;
class Sprite;
class Transform;
}  // namespace rt

namespace game {

class HintHand final : public rt::Component {
  public:
    static constexpr const char* kImage = "guide/hand";
    static constexpr rt::Vec2 kFingertip{0.41f, 0.92f};  // the pivot: the hint's point
    static constexpr int kSortingOrder = 900;            // above every station sprite
    static constexpr float kSize = 0.9f;                 // of the image's own size

    HintMode mode = HintMode::tap;
    rt::Ref<rt::GameObject> from;  // glide and rub: the item they start from, when none is held
    rt::Vec3 aim{};                // the target, from the object's own point (world units)

    // The item the child holds as the hint is shown: the glide starts from it, wherever it
    // is, until the hint is hidden.
    void startFrom(rt::GameObject& item);
    // The glide's start now, or null when the hand presses on the target.
    rt::GameObject* origin() const;
    rt::Vec3 target() const;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

  private:
    void place();

    rt::Ref<rt::GameObject> held_;
    float time_ = 0;  // real seconds into the cycle
};

// The look every hint hand shares: the image, its fingertip as the pivot, drawn above the
// stations.
void dressHintHand(rt::Sprite& sprite);
// Draws `hand` (an object with a dressed sprite) in `pose`, through its drawn pose: upright,
// at the hint's size, whatever its parents are.
void placeHintHand(rt::Transform& hand, const HintPose& pose);
// Where a finger would touch the object, in world units: its collider's or UI image's centre.
rt::Vec3 hintPointOf(rt::Engine& engine, const rt::GameObject& object);

}  // namespace game
