#include "customer/customer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/effects/animator.h"
#include "platform/physics/collider_2d.h"
#include "platform/render/sprite.h"
#include "shell/audio_manager.h"
#include "shell/setting_handler.h"
#include "shell/shared_state.h"

namespace game {

RT_RECORD(CustomerLook, RT_FIELD(body) RT_FIELD(arm));
// clang-format off
RT_REGISTER(Customer,
    RT_FIELD(looks) RT_FIELD(body) RT_FIELD(arms) RT_FIELD(eyes) RT_FIELD(pupils) RT_FIELD(happyEyes)
    RT_FIELD(smile) RT_FIELD(wow) RT_FIELD(grin) RT_FIELD(watch) RT_FIELD(gaze) RT_FIELD(comeOn)
    RT_FIELD(comeAfter) RT_FIELD(waveOn) RT_FIELD(delighted)
    RT_NEED_LEN(looks, 1) RT_NEED_ON(body, rt::Sprite) RT_NEED_LEN(arms, 2) RT_NEED_ON(arms, rt::Sprite)
    RT_NEED_LEN(eyes, 2) RT_NEED_ON(eyes, rt::Sprite) RT_NEED_LEN(pupils, 2)
    RT_NEED_ON(pupils, rt::Sprite) RT_NEED_LEN(happyEyes, 2) RT_NEED_ON(happyEyes, rt::Sprite)
    RT_NEED_ON(smile, rt::Sprite) RT_NEED_ON(wow, rt::Sprite) RT_NEED_ON(grin, rt::Sprite)
    RT_NEED(watch) RT_NEED(gaze) RT_REQUIRE(rt::Collider2D) RT_NEED_IN_SCENE(AudioManager));
// clang-format on

int Customer::turn = 0;

static const SharedStateReset resetTurn{[] { Customer::turn = 0; }};

namespace {

// The clips on its body (a once-off each; the idle breathing and blinking is its animator).
constexpr const char* kCheerClip = "customer/cheer";
constexpr const char* kWaveClip = "customer/wave";
constexpr const char* kDelightClip = "customer/delight";

// Below the counter, out of its window: taller than the tallest customer with its ears.
constexpr float kHiddenDrop = 3.6f;
constexpr float kArriveSeconds = 0.7f;
// A move smaller than this in a frame is standing still.
constexpr float kStill = 0.002f;
// How long it keeps looking at what stopped moving, and at each thing of its gaze.
constexpr float kFocusHold = 0.9f;
constexpr float kGazeSeconds = 1.8f;
constexpr float kBeamSeconds = 0.6f;
// How far a pupil moves in its eye (local units), and from how far off it looks fully aside.
constexpr rt::Vec2 kPupilReach{0.075f, 0.085f};
constexpr float kFullTurnDistance = 1.2f;
constexpr float kPupilSpeed = 10;  // per second, of the way still to go
// The view of every shape: what lies beyond is not looked at.
constexpr float kViewHalfWidth = 8.85f;
constexpr float kViewHalfHeight = 5;

void show(rt::GameObject& part, bool shown) {
    if (auto* sprite = part.getComponent<rt::Sprite>()) sprite->color.a = shown ? 1.0f : 0.0f;
}

bool onView(rt::Vec3 p) {
    return std::abs(p.x) <= kViewHalfWidth && std::abs(p.y) <= kViewHalfHeight;
}

}  // namespace

// Dressed before the scene's images are gathered, so the animal of this turn is among them.
void Customer::awake() {
    dress();
}

void Customer::start() {
    cheer_ = clipNamed(kCheerClip);
    wave_ = clipNamed(kWaveClip);
    delight_ = clipNamed(kDelightClip);
    shownAt_ = transform().localPosition();
    transform().setLocalPosition(shownAt_ - rt::Vec3{0, kHiddenDrop, 0});
    if (auto* collider = getComponent<rt::Collider2D>()) collider->setEnabled(false);
    lastAt_.resize(watch.size());
    for (size_t i = 0; i < watch.size(); ++i) lastAt_[i] = watch[i]->transform().position();
    waveShown_ = waveOn && waveOn->activeInHierarchy();
    showFace(Face::Smile);
    // Its slide in comes after a wait, in a steady frame: a scene opened on its own (the
    // product choice, straight from the command line) has tweened nothing before it.
    engine().module<rt::Tweens>();
}

void Customer::dress() {
    if (looks.empty()) return;
    const CustomerLook& look = looks[static_cast<size_t>(turn) % looks.size()];
    body->getComponent<rt::Sprite>()->image = look.body;
    for (const auto& arm : arms) arm->getComponent<rt::Sprite>()->image = look.arm;
}

rt::ClipAnimation* Customer::clipNamed(const char* name) const {
    for (const auto& c : body->components())
        if (auto* clip = dynamic_cast<rt::ClipAnimation*>(c.get()); clip && clip->clip == name)
            return clip;
    engine().log().warning("Customer on \"" + gameObject().path() + "\": its body has no clip " +
                           name);
    return nullptr;
}

void Customer::comeIn() {
    coming_ = true;
    arrival_ = rt::tween::moveLocalTo(gameObject(), shownAt_, kArriveSeconds);
    arrival_.ease(rt::Ease::OutBack);
}

void Customer::update() {
    const float dt = engine().time().deltaTime;
    sinceStart_ += dt;
    if (!coming_ && (comeOn ? comeOn->activeInHierarchy() : sinceStart_ >= comeAfter)) comeIn();
    if (coming_ && !in_ && !arrival_.isActive()) {
        in_ = true;
        if (auto* collider = getComponent<rt::Collider2D>()) collider->setEnabled(true);
        if (delighted && delight_) delight_->play();
    }
    if (delighted && in_ && !delightDone_ && !(delight_ && delight_->isPlaying()))
        delightDone_ = true;

    const bool waveShows = waveOn && waveOn->activeInHierarchy();
    if (waveShows && !waveShown_) waveDue_ = true;
    waveShown_ = waveShows;
    if (waveDue_ && in_ && !(cheer_ && cheer_->isPlaying())) {
        waveDue_ = false;
        if (wave_) wave_->play();
    }
    beam_ = std::max(0.0f, beam_ - dt);

    bool moving = false, hasTarget = false;
    const rt::Vec3 target = lookTarget(moving, hasTarget);
    turnPupils(target, hasTarget);
    showFace(wantedFace(moving));
}

void Customer::onPress() {
    if (SettingHandler::isDrag) return;
    beam_ = kBeamSeconds;
}

void Customer::cheer() {
    if (cheering_) return;
    cheering_ = true;
    if (!coming_) comeIn();
    if (cheer_) cheer_->play();
    if (AudioManager::instance) AudioManager::instance->Play("Cheer");
    // Served: the next loop is the next customer's.
    ++turn;
}

rt::Vec3 Customer::lookTarget(bool& moving, bool& hasTarget) {
    const float dt = engine().time().deltaTime;
    int moved = -1;
    float most = kStill;
    for (size_t i = 0; i < watch.size(); ++i) {
        if (!watch[i] || !watch[i]->activeInHierarchy()) continue;
        const rt::Vec3 at = watch[i]->transform().position();
        const rt::Vec3 step = at - lastAt_[i];
        lastAt_[i] = at;
        const float distance = std::hypot(step.x, step.y);
        if (distance > most) {
            most = distance;
            moved = static_cast<int>(i);
        }
    }
    if (moved >= 0) {
        focus_ = moved;
        focusLeft_ = kFocusHold;
        moving = true;
    } else {
        focusLeft_ = std::max(0.0f, focusLeft_ - dt);
    }
    if (focus_ >= 0 && focusLeft_ > 0 && watch[static_cast<size_t>(focus_)]) {
        hasTarget = true;
        return watch[static_cast<size_t>(focus_)]->transform().position();
    }

    // Each thing of its gaze that is on the view, in turn.
    gazeLeft_ -= dt;
    for (size_t tries = 0; tries < gaze.size(); ++tries) {
        const auto index = static_cast<size_t>(gazeAt_) % gaze.size();
        const rt::GameObject* thing = gaze[index].get();
        if (gazeLeft_ > 0 && thing && thing->activeInHierarchy() &&
            onView(thing->transform().position())) {
            hasTarget = true;
            return thing->transform().position();
        }
        gazeAt_ = static_cast<int>((index + 1) % gaze.size());
        gazeLeft_ = kGazeSeconds;
    }
    return {};
}

void Customer::turnPupils(rt::Vec3 target, bool hasTarget) {
    const float dt = engine().time().deltaTime;
    const float follow = 1 - std::exp(-kPupilSpeed * dt);
    for (size_t i = 0; i < eyes.size() && i < pupils.size(); ++i) {
        rt::Vec2 wanted{};
        if (hasTarget) {
            const rt::Vec3 from = eyes[i]->transform().position();
            const rt::Vec2 d{target.x - from.x, target.y - from.y};
            const float distance = std::hypot(d.x, d.y);
            if (distance > 1e-4f) {
                const float amount = std::min(1.0f, distance / kFullTurnDistance);
                wanted = d * (amount / distance);
            }
        }
        rt::Transform& pupil = pupils[i]->transform();
        const rt::Vec3 now = pupil.localPosition();
        const rt::Vec2 at{now.x / kPupilReach.x, now.y / kPupilReach.y};
        const rt::Vec2 next = at + (wanted - at) * follow;
        pupil.setLocalPosition({next.x * kPupilReach.x, next.y * kPupilReach.y, now.z});
    }
}

rt::Vec2 Customer::look() const {
    rt::Vec2 sum{};
    for (const auto& pupil : pupils) {
        const rt::Vec3 p = pupil->transform().localPosition();
        sum = sum + rt::Vec2{p.x / kPupilReach.x, p.y / kPupilReach.y};
    }
    return pupils.empty() ? sum : sum * (1.0f / static_cast<float>(pupils.size()));
}

Customer::Face Customer::wantedFace(bool moving) const {
    const bool joyful = (cheer_ && cheer_->isPlaying()) || (delight_ && delight_->isPlaying());
    if (joyful || beam_ > 0) return Face::Joy;
    if (wave_ && wave_->isPlaying()) return Face::Grin;
    if (moving) return Face::Wow;
    if (cheering_ || delightDone_) return Face::Grin;
    return Face::Smile;
}

void Customer::showFace(Face face) {
    if (faceShown_ && face == face_) return;
    face_ = face;
    faceShown_ = true;
    const bool shut = face == Face::Joy;
    for (const auto& eye : eyes) show(*eye, !shut);
    for (const auto& pupil : pupils) show(*pupil, !shut);
    for (const auto& eye : happyEyes) show(*eye, shut);
    show(*smile, face == Face::Smile);
    show(*wow, face == Face::Wow);
    show(*grin, face == Face::Grin || face == Face::Joy);
}

}  // namespace game
