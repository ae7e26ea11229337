#include "guide/guide.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

#include "dragdrop/draggable_item.h"
#include "dragdrop/drop_target.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/input/touch_point.h"
#include "platform/physics/collider_2d.h"
#include "platform/render/camera.h"
#include "platform/render/image_catalog.h"
#include "platform/render/sprite.h"
#include "platform/render/ui.h"
#include "platform/tween/tweens.h"
#include "shell/my_button.h"
#include "shell/setting_handler.h"

namespace game {

namespace {

// Handlers that take the child out of play (menus, links, leaving), and those that close
// something standing in the way. Everything else a scene offers is play.
constexpr std::array<std::string_view, 8> kAvoided{
    "SettingPanel", "HomeButton", "RateUs", "rateUsButton",
    "PrivacyPanel", "YesButton",  "Digit",  "SoundMusicBtnClicked"};
constexpr std::array<std::string_view, 5> kWaysOut{"CrossBtn", "PolicyOk", "WillRateUsLaterButton",
                                                   "NoButton", "Close"};

int priorityOf(std::string_view handler) {
    if (std::find(kAvoided.begin(), kAvoided.end(), handler) != kAvoided.end())
        return GuideAction::kAvoid;
    if (std::find(kWaysOut.begin(), kWaysOut.end(), handler) != kWaysOut.end())
        return GuideAction::kWayOut;
    if (handler == "Next") return GuideAction::kNext;
    return GuideAction::kStep;
}

rt::Collider2D* enabledCollider(const rt::GameObject& object) {
    for (const auto& c : object.components())
        if (auto* collider = dynamic_cast<rt::Collider2D*>(c.get());
            collider && collider->isActiveAndEnabled())
            return collider;
    return nullptr;
}

// Whether some component of `target` answers `handler`.
bool answers(const rt::GameObject& target, std::string_view handler) {
    for (const auto& c : target.components())
        if (const rt::TypeInfo* type = c->type(); type && type->findHandler(handler)) return true;
    return false;
}

// The object a press at `pixel` would go to, as the input module picks it; null when the
// UI takes the press or nothing is there.
const rt::GameObject* pickAt(rt::Engine& engine, rt::Vec2 pixel,
                             std::vector<rt::Canvas*>& scratch) {
    if (rt::hitTestUI(engine, pixel, scratch).image) return nullptr;
    const rt::Camera* camera = rt::Camera::main(engine);
    if (!camera) return nullptr;
    const rt::Vec2 world = camera->screenToWorld(pixel).xy();
    const rt::GameObject* best = nullptr;
    int bestOrder = std::numeric_limits<int>::min();
    engine.forEachObject([&](rt::GameObject& object) {
        const rt::Collider2D* collider = enabledCollider(object);
        if (!collider || !collider->containsPoint(world)) return;
        const auto* sprite = object.getComponent<rt::Sprite>();
        const int order = sprite ? sprite->sortingOrder : 0;
        if (order >= bestOrder) {
            best = &object;
            bestOrder = order;
        }
    });
    return best;
}

// Whether a finger can get there: things waiting off the view (a tray before it slides
// in) are not there for a child.
bool onView(rt::Engine& engine, rt::Vec2 pixel) {
    const rt::Camera* camera = rt::Camera::main(engine);
    return camera && camera->viewport().contains(pixel);
}

// A trigger target of the item's kind that is on, or the one the item switches on itself
// when it is grabbed (an egg turns on its target's collider at press).
rt::GameObject* targetFor(rt::Engine& engine, const DraggableItem& item) {
    rt::GameObject* found = nullptr;
    engine.forEachObject([&](rt::GameObject& object) {
        if (found || !object.activeInHierarchy()) return;
        const auto* target = object.getComponent<DropTarget>();
        if (target && target->itemType == item.itemType && enabledCollider(object)) found = &object;
    });
    if (found) return found;
    if (rt::GameObject* own = item.myMainObj.get(); own && own->activeInHierarchy())
        if (const auto* target = own->getComponent<DropTarget>();
            target && target->itemType == item.itemType)
            return own;
    return nullptr;
}

}  // namespace

namespace {
// Appends the path of `object` from its scene root.
void appendPath(std::string& out, const rt::GameObject* object) {
    if (!object) {
        out += "(gone)";
        return;
    }
    if (const rt::GameObject* parent = object->parent()) {
        appendPath(out, parent);
        out += '/';
    }
    out += object->name();
}
}  // namespace

void GuideAction::describeInto(std::string& out) const {
    switch (kind) {
        case Kind::Tap:
            out = "tap ";
            break;
        case Kind::Click:
            out = "click ";
            break;
        case Kind::Drag:
            out = "drag ";
            break;
        case Kind::Rub:
            out = "rub ";
            break;
    }
    appendPath(out, object.get());
    if (kind == Kind::Drag) out += " onto ";
    if (kind == Kind::Rub) out += " over ";
    if (kind == Kind::Drag || kind == Kind::Rub) appendPath(out, onto.get());
}

std::string GuideAction::describe() const {
    std::string text;
    describeInto(text);
    return text;
}

std::string objectPath(const rt::GameObject& object) {
    std::string path;
    appendPath(path, &object);
    return path;
}

std::vector<GuideAction> findActions(rt::Engine& engine) {
    GuideBuffers buffers;
    const auto found = findActions(engine, buffers);
    return {found.begin(), found.end()};
}

std::span<const GuideAction> findActions(rt::Engine& engine, GuideBuffers& buffers) {
    std::vector<GuideAction>& actions = buffers.actions;
    std::vector<rt::Canvas*>& scratch = buffers.canvases;
    size_t& count = buffers.count;
    count = 0;
    // The next slot, reusing an earlier answer's strings.
    auto next = [&]() -> GuideAction& {
        if (count == actions.size()) actions.emplace_back();
        GuideAction& a = actions[count++];
        a.onto = nullptr;
        a.handler.clear();
        a.argument = 0;
        a.hasArgument = false;
        return a;
    };
    const bool locked = SettingHandler::isDrag;

    engine.forEachObject([&](rt::GameObject& object) {
        if (!object.activeInHierarchy()) return;

        if (auto* button = object.getComponent<rt::UIButton>()) {
            const rt::UIHit hit = rt::hitTestUI(engine, touchPoint(engine, object), scratch);
            if (hit.button == button && hit.buttonTakesPress()) {
                GuideAction& a = next();
                a.kind = GuideAction::Kind::Click;
                a.object = object.ref();
                a.handler = button->handler;
                a.argument = button->argument;
                a.hasArgument = button->hasArgument;
                a.priority = priorityOf(button->handler);
            }
        }
        if (locked || !enabledCollider(object)) return;

        if (auto* tap = object.getComponent<MyButton>(); tap && tap->isActiveAndEnabled()) {
            const rt::GameObject* target = tap->targetObject.get();
            const rt::Vec2 at = touchPoint(engine, object);
            if (target && !target->isDestroyed() && answers(*target, tap->methodName) &&
                onView(engine, at) && pickAt(engine, at, scratch) == &object) {
                GuideAction& a = next();
                a.kind = GuideAction::Kind::Tap;
                a.object = object.ref();
                a.handler = tap->methodName;
                a.argument = tap->parameterInt;
                a.hasArgument = tap->parameterInt != MyButton::kNoArgument;
                a.priority = priorityOf(tap->methodName);
            }
        }
        // An item still carried in by a move cannot be grabbed yet: its rest position is
        // where the move ends.
        if (auto* item = object.getComponent<DraggableItem>();
            item && item->isActiveAndEnabled() && !rt::tween::carried(object)) {
            rt::GameObject* target = targetFor(engine, *item);
            const rt::Vec2 at = touchPoint(engine, object);
            if (target && onView(engine, at) && onView(engine, touchPoint(engine, *target)) &&
                pickAt(engine, at, scratch) == &object) {
                GuideAction& a = next();
                const auto* zone = target->getComponent<DropTarget>();
                a.kind = zone && zone->reactsWhileHeldOver() ? GuideAction::Kind::Rub
                                                             : GuideAction::Kind::Drag;
                a.object = object.ref();
                a.onto = target->ref();
                a.priority = GuideAction::kStep;
            }
        }
    });
    // Best first, ties in scene order: an insertion sort is stable and needs no buffer.
    for (size_t i = 1; i < count; ++i)
        for (size_t j = i; j > 0 && actions[j - 1].priority < actions[j].priority; --j)
            std::swap(actions[j - 1], actions[j]);
    return {actions.data(), count};
}

}  // namespace game
