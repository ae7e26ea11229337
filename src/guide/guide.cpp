#include "guide/guide.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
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
        if (auto* collider = c->as<rt::Collider2D>(); collider && collider->isActiveAndEnabled())
            return collider;
    return nullptr;
}

// Whether some component of `target` answers `handler`.
bool answers(const rt::GameObject& target, std::string_view handler) {
    for (const auto& c : target.components())
        if (const rt::TypeInfo* type = c->type(); type && type->findHandler(handler)) return true;
    return false;
}

// What one ask knows of the scene, gathered in one walk.
struct View {
    rt::Engine& engine;
    const rt::Camera* camera;
    rt::PixelRect viewport;  // the camera's, when there is one
    const GuideBuffers& buffers;
};

// The object a press at `pixel` would go to, as the input module picks it; null when the
// UI takes the press or nothing is there.
const rt::GameObject* pickAt(const View& view, rt::Vec2 pixel) {
    if (view.buffers.ui.hit(pixel).image) return nullptr;
    if (!view.camera) return nullptr;
    const rt::Vec2 world = view.camera->screenToWorld(pixel).xy();
    const rt::GameObject* best = nullptr;
    int bestOrder = std::numeric_limits<int>::min();
    for (const GuideBuffers::Pickable& p : view.buffers.pickables) {
        if (!p.collider->containsPoint(world)) continue;
        const int order = p.sprite ? p.sprite->sortingOrder : 0;
        if (order >= bestOrder) {
            best = p.object;
            bestOrder = order;
        }
    }
    return best;
}

// Whether a finger can get there: things waiting off the view (a tray before it slides
// in) are not there for a child.
bool onView(const View& view, rt::Vec2 pixel) {
    return view.camera && view.viewport.contains(pixel);
}

// A trigger target of the item's kind that is on, or the one the item switches on itself
// when it is grabbed (an egg turns on its target's collider at press).
rt::GameObject* targetFor(const View& view, const DraggableItem& item) {
    for (rt::GameObject* object : view.buffers.targets)
        if (object->getComponent<DropTarget>()->itemType == item.itemType) return object;
    if (rt::GameObject* own = item.myMainObj.get(); own && own->activeInHierarchy())
        if (const auto* target = own->getComponent<DropTarget>();
            target && target->itemType == item.itemType)
            return own;
    return nullptr;
}

// What a component is to the walk: the first of these kinds it is.
enum Role : unsigned char { kUnasked, kCollider, kSprite, kTarget, kUIButton, kOffer, kOther };

Role roleOf(const rt::Component& c) {
    if (c.as<rt::Collider2D>()) return kCollider;
    if (c.as<rt::Sprite>()) return kSprite;
    if (c.as<DropTarget>()) return kTarget;
    if (c.as<rt::UIButton>()) return kUIButton;
    if (c.as<MyButton>() || c.as<DraggableItem>()) return kOffer;
    return kOther;
}

// Asked once per registered type; a type the registry does not know is asked every time.
// The table has a place for every registered type from the first ask (or reserveFor).
Role cachedRole(const rt::Component& c, std::vector<unsigned char>& roles) {
    const rt::TypeTag* tag = c.typeTag();
    if (!tag || tag->index < 0 || static_cast<size_t>(tag->index) >= roles.size()) return roleOf(c);
    const auto i = static_cast<size_t>(tag->index);
    if (roles[i] == kUnasked) roles[i] = roleOf(c);
    return static_cast<Role>(roles[i]);
}

// One walk of the active objects (nothing under an inactive one can be pressed, picked or
// dropped onto): the objects that may offer an action, what a press could pick, and the
// drop targets that are on.
void gatherUnder(rt::GameObject& object, GuideBuffers& buffers) {
    if (object.isDestroyed() || !object.activeSelf()) return;
    // One look at each component: the first of each kind counts, as getComponent finds it.
    const rt::Collider2D* collider = nullptr;
    const rt::Sprite* sprite = nullptr;
    bool target = false, offers = false, seesCollider = false;
    for (const auto& owned : object.components()) {
        rt::Component& c = *owned;
        if (c.isDestroyed()) continue;
        switch (cachedRole(c, buffers.roles)) {
            case kCollider:
                if (auto* candidate = static_cast<rt::Collider2D*>(&c);
                    !collider && candidate->enabled())
                    collider = candidate;
                break;
            case kSprite:
                if (!sprite) sprite = static_cast<rt::Sprite*>(&c);
                break;
            case kTarget:
                target = true;
                break;
            case kUIButton:
                offers = true;
                break;
            case kOffer:
                seesCollider = true;  // offers something when it has a collider
                break;
            default:
                break;
        }
    }
    if (collider) {
        buffers.pickables.push_back({&object, collider, sprite});
        if (target) buffers.targets.push_back(&object);
    }
    if (offers || (collider && seesCollider)) buffers.candidates.push_back(&object);
    for (int i = 0; i < object.childCount(); ++i) gatherUnder(*object.child(i), buffers);
}

void gather(rt::Engine& engine, const rt::Camera* camera, GuideBuffers& buffers) {
    rt::collectCanvases(engine, buffers.canvases);
    buffers.ui.prepare(engine, buffers.canvases, camera);
    if (buffers.gatheredFrom == &engine && buffers.gatheredAtTree == rt::Engine::treeGeneration() &&
        buffers.gatheredAtEnabled == rt::Engine::enabledGeneration())
        return;
    buffers.gatheredFrom = &engine;
    buffers.gatheredAtTree = rt::Engine::treeGeneration();
    buffers.gatheredAtEnabled = rt::Engine::enabledGeneration();
    buffers.candidates.clear();
    buffers.pickables.clear();
    buffers.targets.clear();
    if (buffers.roles.empty())
        buffers.roles.resize(rt::TypeRegistry::instance().all().size(), kUnasked);
    for (const auto& root : engine.keptScene().roots()) gatherUnder(*root, buffers);
    if (const rt::Scene* scene = engine.activeScene())
        for (const auto& root : scene->roots()) gatherUnder(*root, buffers);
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

void GuideBuffers::reserveFor(rt::Engine& engine) {
    size_t objects = 0;
    engine.forEachObject([&](rt::GameObject&) { ++objects; });
    const size_t room = objects + objects / 2 + 16;
    candidates.reserve(room);
    pickables.reserve(room);
    targets.reserve(room);
    ui.reserve(room);
    roles.resize(rt::TypeRegistry::instance().all().size(), kUnasked);
}

std::vector<GuideAction> findActions(rt::Engine& engine) {
    GuideBuffers buffers;
    const auto found = findActions(engine, buffers);
    return {found.begin(), found.end()};
}

std::span<const GuideAction> findActions(rt::Engine& engine, GuideBuffers& buffers) {
    std::vector<GuideAction>& actions = buffers.actions;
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
    const rt::Camera* camera = rt::Camera::main(engine);
    gather(engine, camera, buffers);
    const View view{engine, camera, camera ? camera->viewport() : rt::PixelRect{}, buffers};

    for (rt::GameObject* candidate : buffers.candidates) {
        rt::GameObject& object = *candidate;
        // Where a finger would press it, worked out once for every way it is offered.
        std::optional<rt::Vec2> point;
        const auto touchAt = [&] {
            if (!point) point = touchPoint(engine, object);
            return *point;
        };
        if (auto* button = object.getComponent<rt::UIButton>()) {
            const rt::UIHit hit = buffers.ui.hit(touchAt());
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
        if (locked || !enabledCollider(object)) continue;

        if (auto* tap = object.getComponent<MyButton>(); tap && tap->isActiveAndEnabled()) {
            const rt::GameObject* target = tap->targetObject.get();
            const rt::Vec2 at = touchAt();
            if (target && !target->isDestroyed() && answers(*target, tap->methodName) &&
                onView(view, at) && pickAt(view, at) == &object) {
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
            rt::GameObject* target = targetFor(view, *item);
            const rt::Vec2 at = touchAt();
            if (target && onView(view, at) && onView(view, touchPoint(engine, *target)) &&
                pickAt(view, at) == &object) {
                GuideAction& a = next();
                const auto* zone = target->getComponent<DropTarget>();
                a.kind = zone && zone->reactsWhileHeldOver() ? GuideAction::Kind::Rub
                                                             : GuideAction::Kind::Drag;
                a.object = object.ref();
                a.onto = target->ref();
                a.priority = GuideAction::kStep;
            }
        }
    }
    // Best first, ties in scene order: an insertion sort is stable and needs no buffer.
    for (size_t i = 1; i < count; ++i)
        for (size_t j = i; j > 0 && actions[j - 1].priority < actions[j].priority; --j)
            std::swap(actions[j - 1], actions[j]);
    return {actions.data(), count};
}

}  // namespace game
