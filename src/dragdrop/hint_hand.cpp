#include "dragdrop/hint_hand.h"

#include <cmath>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/input/touch_point.h"
#include "platform/render/camera.h"
#include "platform/render/sprite.h"

namespace game {

RT_REGISTER(HintHand, RT_FIELD(mode) RT_FIELD(from) RT_FIELD(aim) RT_REQUIRE(rt::Sprite));

// The image is named when an indicator first shows, in the middle of play: a name that
// fits the string's own room costs no allocation.
static_assert(std::string_view(HintHand::kImage).size() < 16);

void dressHintHand(rt::Sprite& sprite) {
    sprite.image = HintHand::kImage;
    sprite.pivot = HintHand::kFingertip;
    sprite.sortingOrder = HintHand::kSortingOrder;
    sprite.size = {0, 0};
}

void placeHintHand(rt::Transform& hand, const HintPose& pose) {
    // Undo what the parents do to the hand (where they draw it, how turned and scaled),
    // so only the pose is seen.
    const rt::Affine2 parent = hand.parent() ? hand.parent()->drawnLocalToWorld() : rt::Affine2{};
    const rt::Vec2 local = parent.inverse().apply(pose.position.xy());
    const float parentTurn = std::atan2(parent.b, parent.a) / rt::kDegToRad;
    const rt::Vec3 own = hand.localScale();
    const auto share = [](float size, float by) { return by != 0 ? size / by : 0.0f; };
    const float size = HintHand::kSize * pose.scale;

    rt::Pose& drawn = hand.pose();
    drawn.position = {local.x - hand.localPosition().x, local.y - hand.localPosition().y, 0};
    drawn.rotation = -parentTurn - hand.localEulerAngles().z;
    drawn.scale = {share(size, std::hypot(parent.a, parent.b) * own.x),
                   share(size, std::hypot(parent.c, parent.d) * own.y)};
    drawn.alpha = pose.alpha;
}

rt::Vec3 hintPointOf(rt::Engine& engine, const rt::GameObject& object) {
    const rt::Camera* camera = rt::Camera::main(engine);
    if (!camera) return object.transform().position();
    return camera->screenToWorld(rt::touchPoint(engine, object));
}

void HintHand::startFrom(rt::GameObject& item) {
    held_ = item.ref();
    time_ = 0;
    if (isActiveAndEnabled()) place();
}

rt::GameObject* HintHand::origin() const {
    if (mode == HintMode::tap) return nullptr;
    if (held_) return held_.get();
    return from ? from.get() : nullptr;
}

rt::Vec3 HintHand::target() const {
    return transform().position() + aim;
}

void HintHand::awake() {
    if (auto* sprite = getComponent<rt::Sprite>()) dressHintHand(*sprite);
}

void HintHand::onEnable() {
    time_ = 0;
    place();  // drawn as a hand from its first frame, before its first update
}

void HintHand::onDisable() {
    held_ = {};
}

void HintHand::update() {
    place();
    time_ += engine().time().unscaledDeltaTime;
}

void HintHand::place() {
    rt::GameObject* start = origin();
    const HintMode shown = start ? mode : HintMode::tap;
    const float cycle = hintTimings(shown).cycle();
    time_ = std::fmod(time_, cycle);  // the start may have lapsed into a shorter cycle
    const rt::Vec3 to = target();
    const rt::Vec3 at = start ? hintPointOf(engine(), *start) : to;
    placeHintHand(transform(), hintPose(shown, time_, at, to));
}

}  // namespace game
