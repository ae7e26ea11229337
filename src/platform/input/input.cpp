/*
 * Turns the touches and keys queued by the host into callbacks on scene objects. The pointer and
 * key feeders only append to queue_; their effect shows once processInput() drains it through
 * handle(). A press picks its target and stores it in a pointer slot, and later drags and the
 * release go to that stored target, whatever lies under the finger by then. The calls that run
 * handlers share current_ with pointerPosition(), so a handler reads the position of its own
 * finger.
 */
#include "platform/input/input.h"

#include <limits>

#include "platform/core/engine.h"
#include "platform/physics/collider_2d.h"
#include "platform/render/camera.h"
#include "platform/render/sprite.h"
#include "platform/render/ui.h"
#include "platform/services/device.h"

namespace rt {

// Both event buffers get the same room because processInput() swaps them.
Input::Input(Engine& engine) : engine_(engine) {
    queue_.reserve(64);
    processing_.reserve(64);
    canvasScratch_.reserve(8);
}

// The key is a filler in pointer events, just as finger and pixel are in key events; handle()
// reads only the fields its event type uses.
void Input::pointerDown(int finger, Vec2 pixel) {
    queue_.push_back({EventType::Down, finger, pixel, Key::Back});
}
void Input::pointerMove(int finger, Vec2 pixel) {
    queue_.push_back({EventType::Move, finger, pixel, Key::Back});
}
void Input::pointerUp(int finger, Vec2 pixel) {
    queue_.push_back({EventType::Up, finger, pixel, Key::Back});
}
void Input::keyDown(Key key) {
    queue_.push_back({EventType::KeyDown, 0, {}, key});
}
void Input::keyUp(Key key) {
    queue_.push_back({EventType::KeyUp, 0, {}, key});
}

Vec2 Input::pointerPosition() const {
    if (current_) return current_->position;
    if (const Pointer* p = earliest()) return p->position;
    return lastPosition_;
}

bool Input::isPointerDown() const {
    return earliest() != nullptr;
}

int Input::pointersDown() const {
    int n = 0;
    for (const Pointer& p : pointers_) n += p.down ? 1 : 0;
    return n;
}

// The key's value is the array index, so a new Key needs a larger kKeyCount.
bool Input::keyPressedThisFrame(Key key) const {
    return keyPressed_[static_cast<size_t>(key)];
}

bool Input::isKeyDown(Key key) const {
    return keyDown_[static_cast<size_t>(key)];
}

// A finger that pressed a UI button holds no object here, so the answer is null while it is the
// earliest, even if a later finger holds something.
GameObject* Input::heldObject() const {
    const Pointer* p = earliest();
    GameObject* object = p ? p->held.get() : nullptr;
    return object && !object->isDestroyed() ? object : nullptr;
}

// Only slots that are down count: a freed slot is reset to finger 0, which could also be a real
// finger's number.
Input::Pointer* Input::findPointer(int finger) {
    for (Pointer& p : pointers_)
        if (p.down && p.finger == finger) return &p;
    return nullptr;
}

// Slots are reused, so their position says nothing about age. If the finger in slot 0 lifts and
// another lands there with downOrder 3, the one in slot 1 with downOrder 2 is the earliest.
const Input::Pointer* Input::earliest() const {
    const Pointer* first = nullptr;
    for (const Pointer& p : pointers_)
        if (p.down && (!first || p.downOrder < first->downOrder)) first = &p;
    return first;
}

// ---------------------------------------------------------------------------
// Routing

void Input::processInput() {
    // The game switches multi-touch through the device service; follow it.
    if (const Device* device = engine_.findService<Device>())
        multiTouch_ = device->multiTouchEnabled();
    // Cleared before the events are handled, so a press stays visible until the next call.
    keyPressed_.fill(false);
    for (Pointer& p : pointers_) p.pressedThisFrame = false;

    // Handlers may feed new events (automation does): they wait for the next frame.
    processing_.swap(queue_);
    for (const Event& event : processing_) handle(event);
    processing_.clear();

    // Drags come after all events, so moves to x 10, 20 and 30 in one frame give a single onDrag()
    // at 30, and a finger that lifted in this frame gets none.
    for (Pointer& p : pointers_) {
        if (!p.down || p.pressedThisFrame) continue;
        GameObject* object = p.held.get();
        if (object && !object->isDestroyed()) dispatch(p, *object, &Component::onDrag, "onDrag");
    }
}

void Input::handle(const Event& event) {
    switch (event.type) {
        case EventType::Down: {
            if (Pointer* again = findPointer(event.finger)) {  // a lost up: treat as a move
                again->position = event.pixel;
                break;
            }
            // The ignored finger gets no slot, so its later up finds no pointer and does nothing.
            if (!multiTouch_ && isPointerDown()) break;
            Pointer* slot = nullptr;
            for (Pointer& p : pointers_)
                if (!p.down) {
                    slot = &p;
                    break;
                }
            if (!slot) break;
            *slot = Pointer{};
            // The slot is filled before press() runs, because the hit tests use its position and
            // handlers may already ask which pointers are down.
            slot->down = true;
            slot->pressedThisFrame = true;
            slot->finger = event.finger;
            slot->downOrder = ++downCounter_;
            slot->position = lastPosition_ = event.pixel;
            press(*slot);
            break;
        }
        case EventType::Move:
            if (Pointer* p = findPointer(event.finger))
                p->position = lastPosition_ = event.pixel;
            else if (!isPointerDown())
                lastPosition_ = event.pixel;  // a hovering mouse
            break;
        case EventType::Up:
            if (Pointer* p = findPointer(event.finger)) {
                // The position moves first, so release() tests the button against the point of
                // lifting. The slot is reset only afterwards, so during onRelease() the pointer
                // still counts as down.
                p->position = lastPosition_ = event.pixel;
                release(*p);
                *p = Pointer{};
            }
            break;
        case EventType::KeyDown: {
            const auto k = static_cast<size_t>(event.key);
            if (!keyDown_[k]) keyPressed_[k] = true;  // key repeat is not a new press
            keyDown_[k] = true;
            break;
        }
        case EventType::KeyUp:
            // keyPressed_ is left alone: a key that goes down and up within one batch still reads
            // as pressed this frame.
            keyDown_[static_cast<size_t>(event.key)] = false;
            break;
    }
}

// Sets either the pointer's button or its held object, never both. A blocked or refused press sets
// neither, so no drag or release callback follows it.
void Input::press(Pointer& pointer) {
    const UIHit ui = hitTestUI(engine_, pointer.position, canvasScratch_);
    if (ui.image) {
        if (ui.buttonTakesPress()) {
            pointer.button = ui.button;
            // The button's object hears the press too (its press feedback shows at once).
            dispatch(pointer, ui.button->gameObject(), &Component::onPress, "onPress");
        } else if (ui.button && ui.button->gameObject().activeInHierarchy()) {
            refuse(pointer, ui.button->gameObject(), worldPoint(pointer.position));
        }
        return;
    }
    const Pick pick = pickWorld(pointer.position);
    if (pick.refused) {
        refuse(pointer, *pick.object, worldPoint(pointer.position));
    } else if (pick.object) {
        // Stored before the callback, so heldObject() can already return it inside onPress().
        pointer.held = pick.object;
        dispatch(pointer, *pick.object, &Component::onPress, "onPress");
    }
}

// Gives the origin when there is no camera. pickWorld() checks for the camera itself, so it does
// not take that origin for a touched point.
Vec2 Input::worldPoint(Vec2 pixel) const {
    const Camera* camera = Camera::main(engine_);
    return camera ? camera->screenToWorld(pixel).xy() : Vec2{};
}

namespace {
// RefusedPressListener does not derive from Component, so this casts sideways at run time and
// gives null for a component that is no listener.
RefusedPressListener* refusedListener(Component& c) {
    return dynamic_cast<RefusedPressListener*>(&c);
}
// Applies the same conditions as refuse(), so a switched-off collider is picked only when some
// listener would answer.
bool answersRefused(const GameObject& object, Vec2 world) {
    for (const auto& c : object.components())
        if (const RefusedPressListener* l = refusedListener(*c);
            l && c->isActiveAndEnabled() && l->answersRefusedPress(world))
            return true;
    return false;
}
}  // namespace

void Input::refuse(Pointer& pointer, GameObject& object, Vec2 world) {
    const Pointer* outer = current_;
    current_ = &pointer;
    const size_t count = object.components().size();
    // Each listener is asked again just before its call, since an earlier one may have changed
    // what is shown or enabled.
    for (size_t i = 0; i < count && i < object.components().size(); ++i) {
        Component& c = *object.components()[i];
        RefusedPressListener* listener = refusedListener(c);
        if (!listener || !c.isActiveAndEnabled() || !listener->answersRefusedPress(world)) continue;
        engine_.guarded(c, "onRefusedPress", [&] { listener->onRefusedPress(); });
    }
    current_ = outer;
}

void Input::release(Pointer& pointer) {
    if (GameObject* object = pointer.held.get(); object && !object->isDestroyed())
        dispatch(pointer, *object, &Component::onRelease, "onRelease");
    if (UIButton* button = pointer.button.get(); button && !button->isDestroyed()) {
        dispatch(pointer, button->gameObject(), &Component::onRelease, "onRelease");
        // Tested after onRelease() has run, so a handler that disables the button or covers it
        // also prevents the click.
        const UIHit ui = hitTestUI(engine_, pointer.position, canvasScratch_);
        if (ui.button == button && ui.buttonTakesPress()) {
            current_ = &pointer;
            engine_.guarded(*button, "click", [&] { button->click(); });
            current_ = nullptr;
        }
    }
}

Input::Pick Input::pickWorld(Vec2 pixel) const {
    const Camera* camera = Camera::main(engine_);
    if (!camera) return {};
    const Vec2 world = camera->screenToWorld(pixel).xy();
    // Colliders that are on rank as they always have. A refusal counts only where none of
    // them lies under the finger, so it never takes a press from anything that answers (a
    // collider box is larger than its art: a product standing before the scenery keeps
    // the scenery's pokes).
    struct Best {
        Pick pick;
        // Starts at the lowest int so that a sprite with a negative order can still win.
        int order = std::numeric_limits<int>::min();
        void offer(GameObject& object, int objectOrder, bool refused) {
            // Visited in draw order, so an equal order later on is drawn on top.
            if (objectOrder < order) return;
            pick = {&object, refused};
            order = objectOrder;
        }
    } on, off;
    engine_.forEachObject([&](GameObject& object) {
        // An enabled collider wins over a disabled one listed before it, so an object with both
        // ranks among those that are on.
        const Collider2D* hit = nullptr;  // the first that is on, else one that is off
        for (const auto& c : object.components()) {
            const auto* collider = c->as<Collider2D>();
            if (!collider || !collider->containsPoint(world)) continue;
            if (collider->isActiveAndEnabled()) {
                hit = collider;
                break;
            }
            if (!hit) hit = collider;
        }
        if (!hit) return;
        const bool enabled = hit->isActiveAndEnabled();
        // The object's activity is checked separately, because a collider also reads as off when
        // its whole object is inactive, and such an object must not answer.
        if (!enabled && !(object.activeInHierarchy() && answersRefused(object, world))) return;
        const Sprite* sprite = object.getComponent<Sprite>();
        const int order = sprite ? sprite->sortingOrder : 0;
        (enabled ? on : off).offer(object, order, !enabled);
    });
    // The two groups are not compared by order: an enabled collider at order 0 beats a refusing
    // one at order 10.
    return on.pick.object ? on.pick : off.pick;
}

void Input::dispatch(Pointer& pointer, GameObject& object, void (Component::*callback)(),
                     const char* name) {
    const Pointer* outer = current_;
    current_ = &pointer;
    // Components added by a handler wait for the next event.
    const size_t count = object.components().size();
    // The size is read again on each pass because a handler may remove components: if three shrink
    // to two, the loop ends at index 2 instead of reading past the end.
    for (size_t i = 0; i < count && i < object.components().size(); ++i) {
        Component& c = *object.components()[i];
        // Checked right before each call, so a component disabled by an earlier handler hears
        // nothing.
        if (!c.isActiveAndEnabled()) continue;
        engine_.guarded(c, name, [&] { (c.*callback)(); });
    }
    // Puts back the previous pointer rather than null, so a callback that was already running
    // keeps its own position.
    current_ = outer;
}

}  // namespace rt
