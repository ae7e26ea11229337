#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/module.h"
#include "platform/core/ref.h"

namespace rt {

class Canvas;
class Component;
class Engine;
class GameObject;
class UIButton;

enum class Key : std::uint8_t {
    Back,  // Escape on desktop, the back button on Android
};

// A component that answers a press its object cannot take: the object's collider is off (a
// greyed mould, a door before the oven has come) or its screen button takes no press (one
// still waking up). Such a press goes to these components alone: the object's others hear
// nothing of it and the finger holds nothing. See Input for where it wins.
class RefusedPressListener {
  public:
    // Whether a press at `world` reaches what the child sees of the object now (it shows,
    // and the point lies where the view is drawn).
    virtual bool answersRefusedPress(Vec2 world) const = 0;
    virtual void onRefusedPress() = 0;

  protected:
    ~RefusedPressListener() = default;
};

// Pointer and key input, fed by the host between frames and routed at step 4
// of the next frame (time scale does not matter, so a paused game still takes
// touches). Positions are window pixels, origin top-left, y down.
//
// Routing of one pointer:
// - Press: the canvases are hit-tested first. The topmost UI image that
//   catches touches (raycastTarget) takes the press: its button (on the image's
//   object or its nearest ancestor with one) is pressed when enabled and
//   interactable (every enabled component of the button's object then gets
//   onPress(), and onRelease() when the finger lifts, wherever it is);
//   otherwise the press is simply blocked, from the UI below and from the world (a button that
//   takes no press is offered it as refused, below). With no UI image
//   under the pointer, the press goes to the topmost enabled Collider2D of an active object
//   containing the pointer's world point (triggers included): highest sorting order of the object's
//   Sprite (0 without one), then later in hierarchy order. Every enabled
//   component of that object gets onPress().
// - Refused: where no enabled collider contains the point, the topmost disabled collider of
//   an active object whose RefusedPressListener answers there (ranked as above) takes the
//   press, and only its listeners hear it (onRefusedPress). So a refusal never takes a
//   press from anything that answers.
// - Drag: onDrag() on the pressed object on every later frame while the
//   pointer is held, moved or not (not in the frame of the press itself).
// - Release: onRelease() on the pressed object wherever the pointer is, also
//   when its collider has been disabled meanwhile; nothing if the object has
//   been destroyed. A pressed button clicks when the release lands on it again
//   and it is still enabled and interactable.
// Events that arrive together are taken in order, so a tap that starts and ends
// between two frames still presses and releases.
//
// Multi-touch: while it is off, a finger that goes down while another is held
// is ignored until it lifts. While it is on, up to kMaxPointers fingers are
// routed independently, each with its own pressed object.
class Input final : public Module {
  public:
    static constexpr int kMaxPointers = 5;

    explicit Input(Engine& engine);

    // Host side.
    void pointerDown(int finger, Vec2 pixel);
    void pointerMove(int finger, Vec2 pixel);
    void pointerUp(int finger, Vec2 pixel);
    void keyDown(Key key);
    void keyUp(Key key);
    void setMultiTouch(bool enabled) { multiTouch_ = enabled; }
    bool multiTouch() const { return multiTouch_; }

    // Game side. During a pointer callback the position is that pointer's;
    // otherwise the earliest held pointer's, or the last position seen.
    Vec2 pointerPosition() const;
    bool isPointerDown() const;
    int pointersDown() const;
    bool backPressedThisFrame() const { return keyPressedThisFrame(Key::Back); }
    bool keyPressedThisFrame(Key key) const;
    bool isKeyDown(Key key) const;
    // The object held by the earliest held pointer, or null.
    GameObject* heldObject() const;

    void processInput() override;

  private:
    enum class EventType : std::uint8_t { Down, Move, Up, KeyDown, KeyUp };
    struct Event {
        EventType type;
        int finger;
        Vec2 pixel;
        Key key;
    };
    struct Pointer {
        bool down = false;
        bool pressedThisFrame = false;
        int finger = 0;
        std::uint64_t downOrder = 0;
        Vec2 position;
        Ref<GameObject> held;
        Ref<UIButton> button;
    };
    static constexpr int kKeyCount = 1;

    void handle(const Event& event);
    struct Pick {
        GameObject* object = nullptr;
        bool refused = false;  // the object's collider is off: only its listeners hear it
    };
    void press(Pointer& pointer);
    void release(Pointer& pointer);
    Pick pickWorld(Vec2 pixel) const;
    // Offers a press the object cannot take to its RefusedPressListeners.
    void refuse(Pointer& pointer, GameObject& object, Vec2 world);
    Vec2 worldPoint(Vec2 pixel) const;
    void dispatch(Pointer& pointer, GameObject& object, void (Component::*callback)(),
                  const char* name);
    Pointer* findPointer(int finger);
    const Pointer* earliest() const;

    Engine& engine_;
    std::vector<Event> queue_;
    std::vector<Event> processing_;
    std::vector<Canvas*> canvasScratch_;
    std::array<Pointer, kMaxPointers> pointers_;
    const Pointer* current_ = nullptr;  // the pointer whose callback is running
    Vec2 lastPosition_;
    std::uint64_t downCounter_ = 0;
    bool multiTouch_ = true;
    std::array<bool, kKeyCount> keyDown_{};
    std::array<bool, kKeyCount> keyPressed_{};
};

}  // namespace rt
