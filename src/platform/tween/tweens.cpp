/*
 * Animates transforms, sprite alpha and image colour or fill over time. The builder functions fill
 * a goal and have the engine's Tweens module claim a slot; the returned handle reaches that slot
 * by index and generation, so it goes dead once the tween ends. Each pass of advanceTweens steps
 * the running slots in creation order: the first step captures the start value, later ones write
 * the blend, and the last writes the goal and runs onComplete. Callbacks may create, kill or
 * settle tweens, so during a pass new slots wait in pending_ and ended ones are only marked, to be
 * released when the walk is over.
 */
#include "platform/tween/tweens.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/sprite.h"
#include "platform/render/ui.h"

namespace rt {

namespace {

// These match the builders' names, so a fault report points at the call that made the tween.
const char* kindName(Tweens::Kind kind) {
    switch (kind) {
        case Tweens::Kind::Move:
            return "moveTo";
        case Tweens::Kind::MoveLocal:
            return "moveLocalTo";
        case Tweens::Kind::Rotate:
            return "rotateTo";
        case Tweens::Kind::RotateLocal:
            return "rotateLocalTo";
        case Tweens::Kind::ScaleLocal:
            return "scaleTo";
        case Tweens::Kind::JumpLocal:
            return "jumpLocal";
        case Tweens::Kind::SpriteAlpha:
            return "fadeSprite";
        case Tweens::Kind::ImageColor:
            return "imageColor";
        case Tweens::Kind::ImageFill:
            return "imageFill";
    }
    return "tween";
}

bool drivesTransform(Tweens::Kind kind) {
    // Depends on the order of the enumerators: a kind declared after JumpLocal is treated as not
    // being on a GameObject's transform, and capture() picks its cast by this answer.
    return kind <= Tweens::Kind::JumpLocal;
}

// The turn from `from` to `to` the short way round, in (-180, 180].
float shortestTurn(float from, float to) {
    // fmod keeps the sign of the difference, hence a correction on either side. From 350 to 10 the
    // difference is -340, which becomes +20; a half turn comes out as +180 whichever way it was
    // asked for.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

Vec3 toVec3(const float v[4]) {
    return {v[0], v[1], v[2]};
}

}  // namespace

// ---------------------------------------------------------------------------
// Handle

Tween& Tween::ease(Ease e) {
    // A handle whose tween has ended finds no record, so the call does nothing and chaining still
    // works. On a tween already under way the new curve applies from the next step, at the same
    // elapsed time, so the value can jump.
    if (owner_)
        if (auto* r = owner_->live(slot_, generation_)) r->ease = e;
    return *this;
}

// Ignored once the tween has started, since update() looks at this hook only on the first step.
Tween& Tween::onStart(Callback<void()> callback) {
    if (owner_)
        if (auto* r = owner_->live(slot_, generation_); r && !r->started)
            owner_->hooksOf(*r).onStart = std::move(callback);
    return *this;
}

Tween& Tween::onComplete(Callback<void()> callback) {
    if (owner_)
        if (auto* r = owner_->live(slot_, generation_))
            owner_->hooksOf(*r).onComplete = std::move(callback);
    return *this;
}

// Stops the tween where it is: the goal is not written and onComplete does not run. settle() is
// the way to end at the goal.
void Tween::kill() {
    if (owner_)
        if (auto* r = owner_->live(slot_, generation_)) owner_->finish(*r);
}

bool Tween::isActive() const {
    return owner_ && owner_->live(slot_, generation_) != nullptr;
}

// ---------------------------------------------------------------------------
// Builders

namespace tween {

namespace {
Tween make(Tweens::Kind kind, Object& target, Tweens::Goal goal, float seconds) {
    return target.engine().module<Tweens>().create(kind, target, goal, seconds);
}
Tweens::Goal goal3(Vec3 v) {
    Tweens::Goal g;
    g.v[0] = v.x;
    g.v[1] = v.y;
    g.v[2] = v.z;
    return g;
}
}  // namespace

void settle(Object& target) {
    target.engine().module<Tweens>().settle(target);
}

// True when a move or jump tween is live on the object or on an ancestor. Rotating or scaling an
// ancestor does not count, although it may shift the object in the world.
bool carried(const GameObject& object) {
    const Tweens& tweens = object.engine().module<Tweens>();
    for (const GameObject* o = &object; o; o = o->parent())
        if (tweens.moves(*o)) return true;
    return false;
}

// The same walk as carried(), but an object already marked as arrived is passed over even if a
// tween is moving it again. The mark is checked per object, so an ancestor still on its first way
// counts.
bool arriving(const GameObject& object) {
    const Tweens& tweens = object.engine().module<Tweens>();
    for (const GameObject* o = &object; o; o = o->parent())
        if (!o->hasArrived() && tweens.moves(*o)) return true;
    return false;
}

Tween moveTo(GameObject& target, Vec3 world, float seconds) {
    return make(Tweens::Kind::Move, target, goal3(world), seconds);
}
Tween moveLocalTo(GameObject& target, Vec3 local, float seconds) {
    return make(Tweens::Kind::MoveLocal, target, goal3(local), seconds);
}
Tween rotateTo(GameObject& target, Vec3 worldEuler, float seconds) {
    return make(Tweens::Kind::Rotate, target, goal3(worldEuler), seconds);
}
Tween rotateLocalTo(GameObject& target, Vec3 localEuler, float seconds) {
    return make(Tweens::Kind::RotateLocal, target, goal3(localEuler), seconds);
}
Tween scaleTo(GameObject& target, float scale, float seconds) {
    return make(Tweens::Kind::ScaleLocal, target, goal3({scale, scale, scale}), seconds);
}
Tween jumpLocal(GameObject& target, Vec3 localEnd, float power, int jumps, float seconds) {
    Tweens::Goal g = goal3(localEnd);
    g.power = power;
    // At least one hop, so zero or a negative count still gives a single arc.
    g.jumps = std::max(1, jumps);
    return make(Tweens::Kind::JumpLocal, target, g, seconds);
}
Tween fadeSprite(Sprite& sprite, float alpha, float seconds) {
    Tweens::Goal g;
    g.v[0] = alpha;
    return make(Tweens::Kind::SpriteAlpha, sprite, g, seconds);
}
Tween imageColor(UIImage& image, Color color, float seconds) {
    Tweens::Goal g;
    g.v[0] = color.r;
    g.v[1] = color.g;
    g.v[2] = color.b;
    g.v[3] = color.a;
    return make(Tweens::Kind::ImageColor, image, g, seconds);
}
Tween imageFill(UIImage& image, float fillAmount, float seconds) {
    Tweens::Goal g;
    g.v[0] = fillAmount;
    return make(Tweens::Kind::ImageFill, image, g, seconds);
}

}  // namespace tween

// ---------------------------------------------------------------------------
// Module

namespace {
// Summed steps of 1/60 s land a hair either side of a whole duration; this much short
// still counts as the end.
constexpr double kEndSlack = 1e-5;
}  // namespace

// Reserving up front spares allocations while tweens are being made. Beyond kPrepared the vectors
// still grow, which moves the records, so a Record pointer must not be held across anything that
// can call create().
Tweens::Tweens(Engine& engine) : engine_(engine) {
    records_.reserve(kPrepared);
    hooks_.reserve(kPrepared);
    free_.reserve(kPrepared);
    order_.reserve(kPrepared);
    pending_.reserve(kPrepared);
}

Tween Tweens::create(Kind kind, Object& target, const Goal& goal, float seconds) {
    std::uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        // records_ and hooks_ grow together, keeping one set of hooks per record.
        slot = static_cast<std::uint32_t>(records_.size());
        records_.emplace_back();
        hooks_.emplace_back();
    }
    Record& r = records_[slot];
    // During a pass the new tween stays out of order_, which is being walked, and takes its first
    // step in the next pass.
    r.state = updating_ ? State::Pending : State::Running;
    r.kind = kind;
    r.ease = Ease::OutQuad;
    r.started = false;
    r.target = Ref<Object>(target);
    r.goal = goal;
    r.duration = std::max(0.0f, seconds);
    // A zero duration gets rate 0 instead of a division by zero; update() finds such a tween done
    // on its first step, so the rate is not used.
    r.rate = r.duration > 0 ? 1 / r.duration : 0;
    r.found = nullptr;
    // A count the object registry is not expected to show, so that the first targetOf() does a
    // real lookup.
    r.foundAt = ~std::uint64_t{0};
    // Nonzero only inside an onComplete callback, where it holds how far the finished tween ran
    // past its end. A chained tween thus starts that much ahead and a sequence does not drift.
    r.elapsed = carry_;
    r.createdAt = engine_.time().time;
    Component* owner = engine_.callbackOwner();
    // Remembers that there was an owner at all, so that ownerGone() can tell a destroyed owner
    // from a tween made outside any component's callback.
    r.owned = owner != nullptr;
    r.owner = owner;
    (updating_ ? pending_ : order_).push_back(slot);
    return Tween(this, slot, r.generation);
}

bool Tweens::moves(const GameObject& object) const {
    return std::any_of(records_.begin(), records_.end(), [&](const Record& r) {
        const bool live = r.state == State::Running || r.state == State::Pending;
        const bool motion =
            r.kind == Kind::Move || r.kind == Kind::MoveLocal || r.kind == Kind::JumpLocal;
        return live && motion && r.target.get() == &object;
    });
}

void Tweens::settle(Object& target) {
    // In creation order, so that of several tweens on one property the last one's end stays.
    auto end = [&](std::uint32_t slot) {
        Record& r = records_[slot];
        const bool live = r.state == State::Running || r.state == State::Pending;
        if (!live || r.target.get() != &target) return;
        apply(r, target, 1);  // the end writes the goal itself, whatever the start was
        // Marks arrival here as update() does at a normal end, so arriving() gives the same answer
        // either way.
        if (r.kind == Kind::Move || r.kind == Kind::MoveLocal || r.kind == Kind::JumpLocal)
            static_cast<GameObject&>(target).markArrived();
        // Finishing drops the hooks, so onComplete does not run. The slot stays in its list as
        // Dead until the next pass, which keeps these loops from changing the lists they walk.
        finish(r);
    };
    for (std::uint32_t slot : order_) end(slot);
    for (std::uint32_t slot : pending_) end(slot);
}

size_t Tweens::activeCount() const {
    return static_cast<size_t>(std::count_if(records_.begin(), records_.end(), [](const Record& r) {
        return r.state == State::Running || r.state == State::Pending;
    }));
}

// The generation guards against reused slots: a handle holding generation 3 finds nothing after
// its tween ends and the record moves to 4, even when a new tween occupies the slot.
Tweens::Record* Tweens::live(std::uint32_t slot, std::uint32_t generation) {
    if (slot >= records_.size()) return nullptr;
    Record& r = records_[slot];
    if (r.generation != generation) return nullptr;
    return r.state == State::Running || r.state == State::Pending ? &r : nullptr;
}

// Ends a tween without freeing its slot. The record keeps its kind and target, which describe()
// needs if onComplete then throws, and the raised generation cuts off old handles at once.
// Clearing the hooks releases whatever they captured.
void Tweens::finish(Record& r) {
    r.state = State::Dead;
    if (++r.generation == 0) r.generation = 1;
    Hooks& hooks = hooksOf(r);
    hooks.onStart = nullptr;
    hooks.onComplete = nullptr;
    r.owner = nullptr;
}

bool Tweens::ownerGone(const Record& r) {
    if (!r.owned) return false;
    const Component* owner = r.owner.get();
    return !owner || owner->isDestroyed();
}

void Tweens::advanceTweens(float seconds) {
    // Paused (time scale 0): everything holds, callbacks included.
    if (seconds <= 0) return;
    const double now = engine_.time().time;

    updating_ = true;
    for (size_t i = 0; i < order_.size(); ++i) {
        const std::uint32_t slot = order_[i];
        // The state is checked at each turn because a callback earlier in this pass may have
        // killed or settled this tween.
        if (records_[slot].state == State::Running) update(slot, seconds, now);
    }
    updating_ = false;

    // Free what ended, then queue what was made during the pass behind the rest.
    auto release = [&](std::uint32_t slot) {
        Record& r = records_[slot];
        if (r.state != State::Dead) return false;
        r.state = State::Free;
        r.target = nullptr;
        free_.push_back(slot);
        return true;
    };
    // The predicate also does the freeing; the surviving slots keep their order, on which settle()
    // and the writing of a shared property depend.
    std::erase_if(order_, release);
    for (std::uint32_t slot : pending_) {
        // A tween made and killed within the same pass goes straight back to the free list without
        // having run.
        if (release(slot)) continue;
        records_[slot].state = State::Running;
        order_.push_back(slot);
    }
    pending_.clear();
}

Object* Tweens::targetOf(Record& r) const {
    const std::uint64_t changes = engine_.objects().changes();
    // The target is looked up again only when the registry's change count differs from the last
    // one seen. The cached pointer is therefore good only as long as destroying an object alters
    // that count.
    if (r.foundAt != changes) {
        r.found = r.target.get();
        if (r.found && r.found->isDestroyed()) r.found = nullptr;
        r.foundAt = changes;
    }
    return r.found;
}

void Tweens::update(std::uint32_t slot, float seconds, double now) {
    Record* r = &records_[slot];
    Object* target = targetOf(*r);
    if (!target) return finish(*r);  // destroyed: ends silently

    double advance = seconds;
    if (!r->started) {
        r->started = true;
        // The clock runs from creation: made earlier in this frame, nothing has passed yet.
        advance = std::max(0.0, now - r->createdAt);
        Callback<void()>& onStart = hooksOf(*r).onStart;
        // Only the callback is dropped when its owner is gone; the tween itself carries on to its
        // goal.
        if (onStart && ownerGone(*r)) onStart = nullptr;
        if (onStart) {
            // Moved out before the call, because finish() clears the hooks and new tweens can move
            // them, either of which would disturb a callback run in place.
            Callback<void()> callback = std::exchange(onStart, nullptr);
            const std::uint32_t generation = r->generation;
            runCallback(slot, r->owner.get(), callback, "onStart");
            r = &records_[slot];  // the callback may have made tweens and moved the records
            if (r->generation != generation) return;  // killed by its own onStart
            target = targetOf(*r);
            if (!target) return finish(*r);
        }
        // Read on the first step and after onStart, not at creation, so the tween begins from
        // wherever the target is by then, including a change made by onStart.
        capture(*r, *target);
    }

    r->elapsed += advance;
    const bool done = r->elapsed >= r->duration - kEndSlack;
    const float u = done ? 1.0f : static_cast<float>(r->elapsed * r->rate);
    apply(*r, *target, u);
    if (!done) return;
    if (r->kind == Kind::Move || r->kind == Kind::MoveLocal || r->kind == Kind::JumpLocal)
        static_cast<GameObject*>(target)->markArrived();

    Callback<void()> callback = std::move(hooksOf(*r).onComplete);
    if (ownerGone(*r)) callback = nullptr;
    Component* owner = r->owner.get();
    // With a duration of 0.5 and 0.51 elapsed this is 0.01, which a tween created in onComplete
    // receives as its starting elapsed time. An end reached through the slack gives 0.
    const double overshoot = std::max(0.0, r->elapsed - r->duration);
    // Finished before the callback runs, so inside it the handle is already inactive and killing
    // it does nothing. The owner is read beforehand because finish() clears it.
    finish(*r);
    if (!callback) return;
    const double outer = std::exchange(carry_, overshoot);
    runCallback(slot, owner, callback, "onComplete");
    carry_ = outer;
}

// Fills only the components that the kind uses; the others in r.from are left alone, and apply()
// does not write them to the target.
void Tweens::capture(Record& r, Object& target) {
    float* f = r.from;
    auto put = [f](Vec3 v) {
        f[0] = v.x;
        f[1] = v.y;
        f[2] = v.z;
    };
    if (drivesTransform(r.kind)) {
        const Transform& t = static_cast<GameObject&>(target).transform();
        switch (r.kind) {
            case Kind::Move:
                put(t.position());
                break;
            case Kind::MoveLocal:
            case Kind::JumpLocal:
                put(t.localPosition());
                break;
            case Kind::Rotate:
                put(t.eulerAngles());
                break;
            case Kind::RotateLocal:
                put(t.localEulerAngles());
                break;
            case Kind::ScaleLocal:
                put(t.localScale());
                break;
            default:
                break;
        }
        return;
    }
    switch (r.kind) {
        case Kind::SpriteAlpha:
            f[0] = static_cast<Sprite&>(target).color.a;
            break;
        case Kind::ImageColor: {
            const Color c = static_cast<UIImage&>(target).color;
            f[0] = c.r;
            f[1] = c.g;
            f[2] = c.b;
            f[3] = c.a;
            break;
        }
        case Kind::ImageFill:
            f[0] = static_cast<UIImage&>(target).fillAmount;
            break;
        default:
            break;
    }
}

void Tweens::apply(const Record& r, Object& target, float u) {
    const bool done = u >= 1;
    const float e = evaluate(r.ease, u);
    const float* from = r.from;
    const float* to = r.goal.v;
    // At the end the goal is written as given, free of rounding. All four at once: a loop
    // the compiler keeps in line and in vector registers.
    float mixed[4];
    for (int i = 0; i < 4; ++i) mixed[i] = done ? to[i] : lerp(from[i], to[i], e);
    auto mix = [&](int i) { return mixed[i]; };
    auto mix3 = [&] { return Vec3{mixed[0], mixed[1], mixed[2]}; };

    switch (r.kind) {
        case Kind::Move:
            static_cast<GameObject&>(target).transform().setPosition(mix3());
            return;
        case Kind::MoveLocal:
            static_cast<GameObject&>(target).transform().setLocalPosition(mix3());
            return;
        case Kind::ScaleLocal:
            static_cast<GameObject&>(target).transform().setLocalScale(mix3());
            return;
        case Kind::Rotate:
        case Kind::RotateLocal: {
            Vec3 angles = toVec3(to);
            // The way there may leave the usual range, as 350 to 10 passes 360 at the halfway
            // value, while the end writes 10 itself.
            if (!done)
                angles = {from[0] + shortestTurn(from[0], to[0]) * e,
                          from[1] + shortestTurn(from[1], to[1]) * e,
                          from[2] + shortestTurn(from[2], to[2]) * e};
            Transform& t = static_cast<GameObject&>(target).transform();
            if (r.kind == Kind::Rotate)
                t.setEulerAngles(angles);
            else
                t.setLocalEulerAngles(angles);
            return;
        }
        case Kind::JumpLocal: {
            Vec3 p = mix3();
            if (!done) {
                // Hops are spaced evenly in time; only the straight path is eased.
                const float hops = u * static_cast<float>(r.goal.jumps);
                const float f = hops - std::floor(hops);
                // The factor 4 makes the arc peak at exactly the power. With two jumps, u = 0.25
                // gives f = 0.5 and the full height, and u = 0.5 gives f = 0, back on the path.
                p.y += r.goal.power * 4 * f * (1 - f);
            }
            static_cast<GameObject&>(target).transform().setLocalPosition(p);
            return;
        }
        case Kind::SpriteAlpha:
            static_cast<Sprite&>(target).color.a = mix(0);
            return;
        case Kind::ImageColor:
            static_cast<UIImage&>(target).color = {mix(0), mix(1), mix(2), mix(3)};
            return;
        case Kind::ImageFill:
            static_cast<UIImage&>(target).fillAmount = mix(0);
            return;
    }
}

// Exceptions stop here and become fault reports; one that escaped would leave updating_ set and
// carry_ unrestored. The record is looked up by slot in the handlers because the callback may have
// moved the records.
void Tweens::runCallback(std::uint32_t slot, Component* owner, Callback<void()>& callback,
                         const char* name) {
    // What the callback makes belongs to the tween's owner too.
    try {
        engine_.runAs(owner, callback);
    } catch (const std::exception& e) {
        engine_.reportFault(describe(records_[slot]), name, e.what());
    } catch (...) {
        engine_.reportFault(describe(records_[slot]), name, "unknown exception");
    }
}

std::string Tweens::describe(const Record& r) const {
    // Slots are reused only after the pass, so the record still names its target.
    std::string who = std::string("Tween(") + kindName(r.kind) + " \"";
    if (Object* target = r.target.get()) {
        // A component is named by the path of its game object, which locates it better than its
        // own name. Other targets give their name, and one already gone gives the last name the
        // registry knew.
        const GameObject* object = dynamic_cast<const GameObject*>(target);
        if (!object)
            if (auto* component = dynamic_cast<const Component*>(target))
                object = &component->gameObject();
        who += object ? object->path() : target->name();
    } else {
        who += engine_.objects().lastName(r.target.handle());
    }
    return who + "\")";
}

}  // namespace rt
