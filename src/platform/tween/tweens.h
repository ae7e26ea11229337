#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/callback.h"
#include "platform/core/math.h"
#include "platform/core/module.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/tween/ease.h"

namespace rt {

class Component;
class Engine;
class GameObject;
class Sprite;
class Tweens;
class UIImage;

// A handle to a running tween, and the builder that sets it up:
//   rt::tween::moveLocalTo(egg, {0.51f, 0.39f, 0}, 0.2f)
//       .onStart([&] { audio.play("Egg "); })
//       .onComplete([&] { crack(); });
// Handles are cheap to copy. Once the tween has ended (completed, killed, or
// its target destroyed) every call on its handle does nothing and isActive()
// is false. Handles must not outlive their engine.
class Tween {
  public:
    Tween() = default;

    // Defaults to Ease::OutQuad. May be changed while the tween runs.
    Tween& ease(Ease ease);
    // Runs once, at the tween's first update, before its first value is applied;
    // the start value is taken after it, so it may still place the target.
    // Set it where the tween is created: set later, after the start, it never runs.
    Tween& onStart(Callback<void()> callback);
    // Runs once, after the end value has been applied, when the tween finishes by
    // itself (not when it is killed or its target is destroyed).
    Tween& onComplete(Callback<void()> callback);
    // Stops where it is, without callbacks.
    void kill();
    bool isActive() const;

  private:
    friend class Tweens;
    Tween(Tweens* owner, std::uint32_t slot, std::uint32_t generation)
        : owner_(owner), slot_(slot), generation_(generation) {}

    Tweens* owner_ = nullptr;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

// Tweens on objects and components. Each takes a duration in seconds of
// scaled time and returns its handle.
//
// - A tween takes its start value at its first update, not when it is made,
//   so it starts from wherever earlier tweens or code have left its target.
// - Its clock runs from when it was made: a tween made during a frame's
//   updates (before the tween step) gets its first update in that frame's
//   tween step, having advanced by nothing yet; one made by a tween callback
//   gets it in the next frame, having advanced by that frame's time.
// - It completes in the frame in which its duration of scaled time has passed
//   (time is summed in double precision). A tween made by another's onComplete
//   starts with the time by which that frame passed the other's end, so a chain
//   of n tweens of d seconds ends at n·d, not a frame later per link.
// - While the time scale is 0 tweens are held: no values, no callbacks.
// - Tweens on one property all run, in creation order; the last write wins.
// - They keep running on inactive objects. A destroyed target ends its tween
//   silently, without callbacks.
// - Callbacks belong to their owner: the component whose callback was running
//   when the tween was made (Engine::callbackOwner). Once that component or its
//   object is destroyed, the tween's callbacks are dropped, never called; the
//   tween itself runs on, so a move of an object kept across scene loads still
//   ends where it was going. A tween made outside any component's callback
//   (a test, a host) has no owner and always calls back.
// - Callbacks run inside the engine's fault barrier, as their owner's: a fault
//   names the tween's kind and target, and what they make belongs to the owner.
namespace tween {

// Position in world space / relative to the parent.
Tween moveTo(GameObject& target, Vec3 world, float seconds);
Tween moveLocalTo(GameObject& target, Vec3 local, float seconds);
// Euler angles in degrees, each axis the shortest way round (0 → 350 turns
// by -10), ending on exactly the angles asked for. rotateTo works on the world
// angles (parents' angles added), rotateLocalTo on the object's own; the game
// mostly wants rotateLocalTo.
Tween rotateTo(GameObject& target, Vec3 worldEuler, float seconds);
Tween rotateLocalTo(GameObject& target, Vec3 localEuler, float seconds);
// Uniform local scale.
Tween scaleTo(GameObject& target, float scale, float seconds);
// Local position along a straight path (which follows the ease) with `jumps`
// hops evenly spaced in time, each rising power·4f(1−f) above the path in y,
// f being the time fraction of the hop.
Tween jumpLocal(GameObject& target, Vec3 localEnd, float power, int jumps, float seconds);
// A sprite's colour alpha; its red, green and blue stay.
Tween fadeSprite(Sprite& sprite, float alpha, float seconds);
// A UI image's whole colour, alpha included.
Tween imageColor(UIImage& image, Color color, float seconds);
// A UI image's horizontal fill amount.
Tween imageFill(UIImage& image, float fillAmount, float seconds);

// Ends every live tween of `target` now, at its end value, without its callbacks: for a
// scene that hands an object on finished, with nothing of its own still pending on it.
void settle(Object& target);

// Whether a move or a jump, started or waiting for its first update, is carrying the
// object or one of its parents: the object is on its way and not yet where it will stay.
bool carried(const GameObject& object);
// Whether the object or a parent is on its first move since the scene loaded: a tray still
// sliding in, as opposed to one leaving again after it had arrived.
bool arriving(const GameObject& object);

}  // namespace tween

// The module that runs tweens at step 7 of the frame. Tween records are pooled
// and callbacks kept in place (rt::Callback), so making, running and ending
// tweens allocates nothing once the pool has the room (kPrepared at first).
class Tweens final : public Module {
  public:
    enum class Kind : std::uint8_t {
        Move,
        MoveLocal,
        Rotate,
        RotateLocal,
        ScaleLocal,
        JumpLocal,
        SpriteAlpha,
        ImageColor,
        ImageFill,
    };
    // What a tween drives to: up to four floats, read per kind.
    struct Goal {
        float v[4]{};
        float power = 0;  // jumps
        int jumps = 1;
    };

    static constexpr size_t kPrepared = 256;

    explicit Tweens(Engine& engine);

    void advanceTweens(float seconds) override;

    Tween create(Kind kind, Object& target, const Goal& goal, float seconds);
    // Tweens that have neither ended nor been killed (started or not).
    size_t activeCount() const;
    // Whether a live move or jump has this very object as its target.
    bool moves(const GameObject& object) const;
    // See tween::settle.
    void settle(Object& target);

  private:
    friend class Tween;

    enum class State : std::uint8_t { Free, Pending, Running, Dead };
    struct Record {
        State state = State::Free;
        Kind kind = Kind::Move;
        Ease ease = Ease::OutQuad;
        bool started = false;
        std::uint32_t generation = 1;
        Ref<Object> target;
        // The target as last found through `target` (null once destroyed), good while no
        // object has been destroyed or freed since (`foundAt` is the table's count of those
        // then): most steps neither look it up nor read it before writing its value.
        Object* found = nullptr;
        std::uint64_t foundAt = ~std::uint64_t{0};
        float from[4]{};
        Goal goal;
        double duration = 0;
        double rate = 0;  // 1 / duration: a multiplication per step instead of a division
        double elapsed = 0;
        double createdAt = 0;  // scaled time
        bool owned = false;    // made in a component's callback: see ownerGone
        Ref<Component> owner;
    };
    // A tween's callbacks, by slot beside its record: each is 96 bytes of captures that the
    // pass seldom touches, and records without them pack tighter in the cache.
    struct Hooks {
        Callback<void()> onStart;
        Callback<void()> onComplete;
    };

    Record* live(std::uint32_t slot, std::uint32_t generation);
    Hooks& hooksOf(const Record& r) { return hooks_[static_cast<size_t>(&r - records_.data())]; }
    Object* targetOf(Record& r) const;
    // Advances one tween; its record may move while callbacks run.
    void update(std::uint32_t slot, float seconds, double now);
    void capture(Record& r, Object& target);
    void apply(const Record& r, Object& target, float u);
    // Ends a tween: the handle goes stale at once, the slot is reused after the pass.
    void finish(Record& r);
    // Whether the tween's owner has been destroyed, so its callbacks must not run.
    static bool ownerGone(const Record& r);
    void runCallback(std::uint32_t slot, Component* owner, Callback<void()>& callback,
                     const char* name);
    std::string describe(const Record& r) const;

    Engine& engine_;
    std::vector<Record> records_;
    std::vector<Hooks> hooks_;  // by slot
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> order_;    // running, in creation order
    std::vector<std::uint32_t> pending_;  // made during the pass
    bool updating_ = false;
    // While an onComplete runs: how far the frame went past that tween's end. Tweens it
    // makes start that far along.
    double carry_ = 0;
};

}  // namespace rt
