#pragma once

// Someone to bake for: a round, friendly animal who peeks in over the counter, looks at what
// moves (the parcel sliding in, the coin the child drags), cheers and claps when paid, waves
// as the next button comes, and looks at the child's treat with delight. It says no word.
//
// Plan:
// - At the start this loop's customer (the bear, the bunny and the kitty take turns) is
//   dressed and waits below the counter, out of its window, its collider off.
// - It peeks in (its figure rises over the counter with a little overshoot) `comeAfter`
//   seconds after the start, or once `comeOn` shows (the icing's next button: the treat is
//   done). From then on a poke wiggles it (Wiggle) and it beams for a moment.
// - With `delighted`, once in it plays its delight (a bounce, paws to its cheeks, eyes shut
//   with joy) and keeps a wide smile after.
// - Every frame its pupils turn to what it looks at: whatever of `watch` moved last, for a
//   moment after it stops; else each of `gaze` that is on the view, in turn; else ahead.
//   While something it watches moves it makes a little "oh".
// - cheer() (the delivery calls it at the third coin): it hops and claps with joy to
//   "Cheer", and the next loop brings the next customer. When `waveOn` shows (the next
//   button) it waves, once the cheer is over.
// - Idle it breathes and blinks (its body's animator). The motions are clips on its body;
//   which eyes and mouth show is the expression, set here.
// It never takes a touch the station needs: its collider is touch-only, off until it is in,
// and the scenes stand it clear of everything the child must reach.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/tween/tweens.h"

namespace rt {
class ClipAnimation;
class Sprite;
}  // namespace rt

namespace game {

// One of the animals that take turns: its body and arm sprites. Everything else (eyes,
// mouths) is the same for all, and so is where the face sits on the body.
struct CustomerLook {
    std::string body;
    std::string arm;
};

class Customer final : public rt::Component {
  public:
    // Whose turn it is, counted over the run: the customer of the loop now being played.
    static int turn;

    enum class Face : std::uint8_t { Smile, Wow, Grin, Joy };

    // The animals taking turns, and its parts (the prefab sets them). The looks are data of
    // the scene, so every scene that has a customer names all their images.
    std::vector<CustomerLook> looks;
    rt::Ref<rt::GameObject> body;                 // the clips play on it; its sprite is the animal
    std::vector<rt::Ref<rt::GameObject>> arms;    // left, right
    std::vector<rt::Ref<rt::GameObject>> eyes;    // left, right: the whites, which blink
    std::vector<rt::Ref<rt::GameObject>> pupils;  // left, right, each a child of its eye
    std::vector<rt::Ref<rt::GameObject>> happyEyes;  // shut with joy
    rt::Ref<rt::GameObject> smile;
    rt::Ref<rt::GameObject> wow;
    rt::Ref<rt::GameObject> grin;

    // What the scene gives it to do.
    std::vector<rt::Ref<rt::GameObject>> watch;  // followed while they move
    std::vector<rt::Ref<rt::GameObject>> gaze;   // looked at in turn otherwise
    rt::Ref<rt::GameObject> comeOn;              // comes in when it shows; none: after comeAfter
    float comeAfter = 0.3f;
    rt::Ref<rt::GameObject> waveOn;  // waves when it shows
    bool delighted = false;          // beams at the treat once in

    void awake() override;
    void start() override;
    void update() override;
    void onPress() override;

    // Paid: a hop, claps and "Cheer".
    void cheer();

    bool isIn() const { return in_; }
    Face face() const { return face_; }
    // Where its eyes are turned: the pupils' offset in the eye, -1..1 each way.
    rt::Vec2 look() const;

  private:
    void dress();
    void comeIn();
    rt::Vec3 lookTarget(bool& moving, bool& hasTarget);
    void turnPupils(rt::Vec3 target, bool hasTarget);
    Face wantedFace(bool moving) const;
    void showFace(Face face);
    rt::ClipAnimation* clipNamed(const char* name) const;

    rt::ClipAnimation* cheer_ = nullptr;
    rt::ClipAnimation* wave_ = nullptr;
    rt::ClipAnimation* delight_ = nullptr;
    rt::Vec3 shownAt_{};
    rt::Tween arrival_;
    bool coming_ = false;
    bool in_ = false;
    bool cheering_ = false;
    bool waveDue_ = false;
    bool waveShown_ = false;  // waveOn was showing last frame
    bool delightDone_ = false;
    float sinceStart_ = 0;
    float beam_ = 0;  // seconds of beaming left after a poke
    std::vector<rt::Vec3> lastAt_;
    int focus_ = -1;  // the entry of `watch` looked at
    float focusLeft_ = 0;
    int gazeAt_ = 0;
    float gazeLeft_ = 0;
    Face face_ = Face::Smile;
    bool faceShown_ = false;
};

}  // namespace game
