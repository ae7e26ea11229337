/*
 * Feeds hand-built SDL events to an SdlInputTranslator and checks the single action that each one
 * turns into. Small builders fill in just the event fields a case needs, and expectAction compares
 * kind, finger number and pixel position. Each test has its own translator, and the order of its
 * calls matters: the translator remembers which pointers are down, so a move or a release counts
 * only after its press.
 */
#include <gtest/gtest.h>

#include "platform/backends/sdl/sdl_input.h"

namespace rt {
namespace {

using Kind = SdlInputTranslator::Action::Kind;

// A high-DPI window: 640x360 window coordinates over a 1280x720 drawable.
const WindowMetrics kHighDpi{640, 360, 1280, 720};

// x and y are window coordinates, which the translator has to scale to drawable pixels. With
// `which` at 0 the event passes for a real mouse; SDL_TOUCH_MOUSEID would mark one that SDL made
// from a touch.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// x and y are fractions of the window from 0 to 1, as SDL reports touches. The default touch id
// only has to differ from SDL_MOUSE_TOUCHID, which marks touches made from the mouse.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

void expectAction(const SdlInputTranslator::Action& a, Kind kind, int fingerId, Vec2 pixel) {
    EXPECT_EQ(a.kind, kind);
    EXPECT_EQ(a.finger, fingerId);
    EXPECT_FLOAT_EQ(a.pixel.x, pixel.x);
    EXPECT_FLOAT_EQ(a.pixel.y, pixel.y);
}

TEST(SdlInput, MouseDragIsFingerZeroInDrawablePixelsOnAHighDpiWindow) {
    SdlInputTranslator t;
    // The drawable has twice the window's pixels each way: 100 * 1280 / 640 = 200 and 50 * 720 /
    // 360 = 100.
    expectAction(t.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 50), kHighDpi),
                 Kind::PointerDown, 0, {200, 100});
    expectAction(t.translate(mouseMotion(320, 180), kHighDpi), Kind::PointerMove, 0, {640, 360});
    expectAction(t.translate(mouseButton(SDL_MOUSEBUTTONUP, 639, 359), kHighDpi), Kind::PointerUp,
                 0, {1278, 718});
    EXPECT_FALSE(t.anyDown());
}

TEST(SdlInput, MouseEventsThatAreNotATouchOfTheGameAreDropped) {
    SdlInputTranslator t;
    // Hovering, other buttons, and SDL's mouse copies of touches.
    EXPECT_EQ(t.translate(mouseMotion(10, 10), kHighDpi).kind, Kind::None);
    EXPECT_EQ(
        t.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT), kHighDpi).kind,
        Kind::None);
    // SDL can report one touch both as a finger and as a mouse event. Taking both would give the
    // game two pointers for one touch.
    EXPECT_EQ(
        t.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
                    kHighDpi)
            .kind,
        Kind::None);
    // A release whose press happened outside the window.
    EXPECT_EQ(t.translate(mouseButton(SDL_MOUSEBUTTONUP, 10, 10), kHighDpi).kind, Kind::None);
    // A dropped press must not leave a pointer marked as down.
    EXPECT_FALSE(t.anyDown());
}

TEST(SdlInput, FingersArePlacedOnTheDrawableAndNumberedWhileTheyAreDown) {
    SdlInputTranslator t;
    // 0.5 * 1280 = 640 and 0.25 * 720 = 180. Fingers count from 1 because 0 is the mouse, whatever
    // large id SDL gives them.
    expectAction(t.translate(finger(SDL_FINGERDOWN, 9001, 0.5f, 0.25f), kHighDpi),
                 Kind::PointerDown, 1, {640, 180});
    expectAction(t.translate(finger(SDL_FINGERDOWN, 42, 0.1f, 0.1f), kHighDpi), Kind::PointerDown,
                 2, {128, 72});
    expectAction(t.translate(finger(SDL_FINGERMOTION, 9001, 0.75f, 0.5f), kHighDpi),
                 Kind::PointerMove, 1, {960, 360});
    expectAction(t.translate(finger(SDL_FINGERUP, 9001, 0.75f, 0.5f), kHighDpi), Kind::PointerUp, 1,
                 {960, 360});
    EXPECT_TRUE(t.anyDown());  // finger 2 is still down
    // The freed number is given to the next finger; the held one keeps its own.
    EXPECT_EQ(t.translate(finger(SDL_FINGERDOWN, 77, 0, 0), kHighDpi).finger, 1);
    EXPECT_EQ(t.translate(finger(SDL_FINGERMOTION, 42, 0, 0), kHighDpi).finger, 2);
    // A finger the translator never saw go down means nothing.
    EXPECT_EQ(t.translate(finger(SDL_FINGERUP, 5, 0, 0), kHighDpi).kind, Kind::None);
}

TEST(SdlInput, TouchCopiesOfTheMouseAreDropped) {
    SdlInputTranslator t;
    EXPECT_EQ(t.translate(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID), kHighDpi).kind,
              Kind::None);
}

TEST(SdlInput, MouseAndFingerAreTwoPointers) {
    SdlInputTranslator t;
    // The mouse stays pressed while the finger comes down, so neither may take the other's number.
    EXPECT_EQ(t.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1), kHighDpi).finger, 0);
    EXPECT_EQ(t.translate(finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f), kHighDpi).finger, 1);
    // Both pointers are still held here, so reset has to forget the mouse as well as the finger.
    t.reset();
    EXPECT_FALSE(t.anyDown());
    // After a reset the old release is ignored rather than sent twice.
    EXPECT_EQ(t.translate(mouseButton(SDL_MOUSEBUTTONUP, 1, 1), kHighDpi).kind, Kind::None);
}

TEST(SdlInput, EscapeAndTheAndroidBackButtonAreTheBackKey) {
    SdlInputTranslator t;
    for (SDL_Keycode sym : {SDLK_ESCAPE, SDLK_AC_BACK}) {
        EXPECT_EQ(t.translate(key(SDL_KEYDOWN, sym), kHighDpi).kind, Kind::BackDown);
        // Sent while the key is held: it must give no second BackDown, and the release after it
        // must still give BackUp.
        EXPECT_EQ(t.translate(key(SDL_KEYDOWN, sym, 1), kHighDpi).kind, Kind::None) << "repeat";
        EXPECT_EQ(t.translate(key(SDL_KEYUP, sym), kHighDpi).kind, Kind::BackUp);
    }
    EXPECT_EQ(t.translate(key(SDL_KEYDOWN, SDLK_SPACE), kHighDpi).kind, Kind::None);
    EXPECT_EQ(t.translate(key(SDL_KEYDOWN, SDLK_BACKSPACE), kHighDpi).kind, Kind::None);
}

}  // namespace
}  // namespace rt
