/*
 * Runs the SDL host against a real but invisible window, with a clock the tests move by hand. A
 * test pushes SDL events into the queue and calls pass(), which lets the host take one step; the
 * effects are then read from the engine's time, the probe in the scene, the recording services or
 * the pixels drawn. SetUp leaves scene 0 active with one pass already run, so tests compare
 * against values noted at their own start. The SDL event queue is shared by the whole process,
 * which is why it is emptied after each test.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <memory>
#include <string>

#include "platform/audio/audio.h"
#include "platform/audio/headless_mixer.h"
#include "platform/backends/common/frame_drawer.h"
#include "platform/backends/common/test_ads.h"
#include "platform/backends/gles2/image_file.h"
#include "platform/backends/gles2/renderer.h"
#include "platform/backends/rwops/rw_content.h"
#include "platform/backends/sdl/sdl_host.h"
#include "platform/core/content.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/input/input.h"
#include "platform/render/image_catalog.h"
#include "platform/render/screen.h"
#include "platform/scene/scene_file_loader.h"
#include "platform/services/recording_device.h"
#include "platform/services/settings.h"
#include "temp_dir.h"

namespace rt {

// Counts what reaches the game.
class HostProbe final : public Component {
  public:
    int presses = 0, releases = 0, backs = 0;
    void onPress() override { ++presses; }
    void onRelease() override { ++releases; }
    void update() override {
        // Back is polled, not delivered as a call, so it is counted once for each frame that sees
        // it. A flag left standing for a second frame would show up as a count of 2.
        if (engine().module<Input>().backPressedThisFrame()) ++backs;
    }
};
RT_REGISTER(HostProbe);

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kWidth = 320, kHeight = 180;  // 16:9, so the view fills the window: 18 px per unit

// Scene 0: a pad over the whole view that counts touches, a sprite of image "a"
// and a hidden one of image "c".
// Scene 1: only a sprite of image "b".
std::shared_ptr<MemoryContent> sceneFiles() {
    auto files = std::make_shared<MemoryContent>();
    files->set("scenes/scenes.jsonc", R"({"scenes": ["pad.jsonc", "other.jsonc"]})");
    // A half height of 5 makes the view 10 units high and 10 * 16 / 9 = 17.78 wide, so a pad of
    // 17.8 by 10 catches a touch anywhere in the window. The inactive Panel gives the texture
    // tests an image that belongs to the scene but is not showing.
    files->set("scenes/pad.jsonc", R"({"objects": [
        {"name": "Camera", "camera": {"halfHeight": 5}},
        {"name": "Pad", "box": {"size": [17.8, 10]}, "HostProbe": {}},
        {"name": "A", "sprite": {"image": "a", "size": [2, 2]}},
        {"name": "Panel", "active": false, "sprite": {"image": "c", "size": [2, 2]}}
    ]})");
    files->set("scenes/other.jsonc", R"({"objects": [
        {"name": "Camera", "camera": {"halfHeight": 5}},
        {"name": "B", "sprite": {"image": "b", "size": [2, 2]}}
    ]})");
    return files;
}

// An opaque picture of one colour, 16 pixels of four bytes. Each sprite file gets a different
// colour, so a single pixel read back tells which image was drawn.
Image solid(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    Image image{4, 4, {}};
    for (int i = 0; i < 16; ++i) image.rgba.insert(image.rgba.end(), {r, g, b, 255});
    return image;
}

// Builds the engine, its services and the host anew for each test, and offers helpers that push
// events, advance the clock and read the picture.
class SdlHostTest : public testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(dir.path() / "sprites");
        ASSERT_TRUE(writePng(dir.path() / "sprites" / "a.png", solid(255, 0, 0)));
        ASSERT_TRUE(writePng(dir.path() / "sprites" / "b.png", solid(0, 0, 255)));
        ASSERT_TRUE(writePng(dir.path() / "sprites" / "c.png", solid(0, 255, 0)));

        engine.log().setEcho(false);
        auto settingsOwned = std::make_unique<Settings>(engine.log());
        // The plain pointer is taken before ownership moves into the engine; the device and the
        // mixer below are handled the same way. These pointers are good only while the engine
        // lives.
        settings = settingsOwned.get();
        engine.provide<Settings>(std::move(settingsOwned));
        auto deviceOwned = std::make_unique<RecordingDevice>(engine.log());
        device = deviceOwned.get();
        engine.provide<Device>(std::move(deviceOwned));
        ads = std::make_unique<TestAds>(*settings, engine.log(), engine.module<ImageCatalog>());
        engine.setSceneLoader(std::make_unique<SceneFileLoader>(sceneFiles()));
        // The mixer takes its time from the engine, not from the wall clock, so sound positions
        // follow the frames a test runs.
        auto mixerOwned = std::make_unique<HeadlessMixer>(
            engine.log(), [this] { return engine.time().unscaledTime; });
        mixer = mixerOwned.get();
        engine.module<Audio>().setMixer(std::move(mixerOwned));

        SdlHostOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.visible = false;
        options.vsync = false;
        options.limitFrameRate = false;
        // The host reads this variable as its time, so a stall of seconds can be tested without
        // waiting for it.
        options.clock = [this] { return clock; };
        options.cooked = std::make_shared<RwContent>(dir.path());
        options.overlay = ads.get();
        std::string error;
        host = SdlHost::create(engine, options, error);
        ASSERT_TRUE(host) << error;
        // The load takes effect during the pass that follows, so the active scene can be checked
        // only after it.
        engine.loadScene(0);
        pass();
        ASSERT_EQ(engine.activeSceneIndex(), 0);
    }
    void TearDown() override {
        // Destroyed before the flush, so that events queued while the window closes are removed as
        // well.
        host.reset();
        // Nothing pushed by one test may reach the next.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    // One pass of the loop after `seconds` of wall time.
    bool pass(double seconds = kStep) {
        // The clock moves first, so the step sees exactly this much time gone by; pass(0) runs a
        // step with no time elapsed.
        clock += seconds;
        return host->step();
    }
    HostProbe& probe() { return *engine.findObjectOfType<HostProbe>(); }
    Renderer& renderer() { return host->drawer().renderer(); }
    // The picture of the current state, drawn and read back before any swap.
    std::vector<std::uint8_t> picture() {
        host->drawer().draw(kWidth, kHeight);
        return readPixels(0, 0, kWidth, kHeight);
    }
    std::array<std::uint8_t, 3> centrePixel(const std::vector<std::uint8_t>& rgba) {
        // Row 90, column 160 of a 320 by 180 picture: (90 * 320 + 160) * 4 = 115840 is the offset
        // of its red byte. The sprites at the centre are 2 units, or 36 pixels, on a side, so the
        // sample lies well inside them.
        const std::size_t i = (static_cast<std::size_t>(kHeight / 2) * kWidth + kWidth / 2) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    Uint32 windowId() { return SDL_GetWindowID(host->context().window()); }

    // SDL_PushEvent returns 1 only when the event was queued; 0 means a filter dropped it. Without
    // this check a lost event would look like a host that ignored it.
    void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    void pushWindow(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<Uint8>(id);
        e.window.windowID = windowId();
        push(e);
    }
    void pushMouse(Uint32 type, Vec2 pixel) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = windowId();
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = static_cast<Sint32>(pixel.x);
        e.button.y = static_cast<Sint32>(pixel.y);
        push(e);
    }
    void pushFinger(Uint32 type, SDL_FingerID id, Vec2 pixel) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        // SDL gives finger positions as fractions of the window, unlike the mouse's pixels: pixel
        // (40, 40) becomes (0.125, 0.222).
        e.tfinger.x = pixel.x / kWidth;
        e.tfinger.y = pixel.y / kHeight;
        push(e);
    }
    void pushKey(Uint32 type, SDL_Keycode sym) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = windowId();
        e.key.keysym.sym = sym;
        push(e);
    }
    // The window pixel under a point of the view's clip space.
    static Vec2 pixelOf(Vec2 clip) {
        // Clip space runs from -1 to 1 with y upwards, window pixels from the top left with y
        // downwards, hence the flipped y. Clip (0, 0) gives pixel (160, 90) and clip (1, 1) gives
        // (320, 0).
        return {(clip.x + 1) / 2 * kWidth, (1 - clip.y) / 2 * kHeight};
    }

    test::TempDir dir;
    double clock = 0;
    // Members are destroyed in reverse order. The ads and the host are built on the engine and its
    // services, so they must stay declared after it.
    Engine engine;
    Settings* settings = nullptr;
    RecordingDevice* device = nullptr;
    HeadlessMixer* mixer = nullptr;
    std::unique_ptr<TestAds> ads;
    std::unique_ptr<SdlHost> host;
    const Vec2 centre{kWidth / 2.0f, kHeight / 2.0f};
};

TEST_F(SdlHostTest, EachPassRunsOneFrameOnTheWallTimeElapsedAndDrawsIt) {
    // SetUp has already run a frame, so time and frame count are measured as differences from
    // here.
    const double before = engine.time().unscaledTime;
    const auto frames = engine.time().frameCount;
    ASSERT_TRUE(pass(0.05));
    EXPECT_NEAR(engine.time().unscaledTime - before, 0.05, 1e-6);
    ASSERT_TRUE(pass(3.0));  // a stall: the engine caps the step
    EXPECT_NEAR(engine.time().unscaledTime - before, 0.05 + Time::kMaxFrameSeconds, 1e-6);
    EXPECT_EQ(engine.time().frameCount, frames + 2);
    EXPECT_GE(host->drawer().renderer().lastFrame().quads, 1);
    EXPECT_GE(host->firstFrameSeconds(), 0);
}

// The screen is compared with the drawable size the context reports. The last check on the width
// proves that the resize really happened, as the comparison would also hold if nothing had
// changed.
TEST_F(SdlHostTest, ScreenFollowsTheDrawableWhenTheWindowChangesSize) {
    host->context().resize(400, 300);
    pass();
    int w = 0, h = 0;
    host->context().drawableSize(w, h);
    EXPECT_EQ(engine.module<Screen>().width, w);
    EXPECT_EQ(engine.module<Screen>().height, h);
    EXPECT_EQ(w, 400);
}

struct AwayCase {
    const char* name;
    Uint32 awayType;  // SDL_WINDOWEVENT with the ids below, or an app event
    SDL_WindowEventID away, back;
    Uint32 backType;
};

// Runs the same test for every way a window can leave and return. Each case names its two events,
// and send() picks the right form for them.
class SdlHostAway : public SdlHostTest, public testing::WithParamInterface<AwayCase> {
  protected:
    void sendAway() { send(GetParam().awayType, GetParam().away); }
    void sendBack() { send(GetParam().backType, GetParam().back); }
    void send(Uint32 type, SDL_WindowEventID id) {
        // Window events need a window id and an event id, which pushWindow fills in. The
        // application events carry neither, so their type alone is enough and the case's ids go
        // unused.
        if (type == SDL_WINDOWEVENT) return pushWindow(id);
        SDL_Event e{};
        e.type = type;
        push(e);
    }
};

TEST_P(SdlHostAway, HoldsGameTimeAndSoundUntilTheWindowIsBack) {
    engine.time().timeScale = 0.5f;  // the game's own pause state is not the host's business
    const VoiceId music = mixer->start("music", 1, true);
    const double before = engine.time().unscaledTime;
    const auto frames = engine.time().frameCount;

    sendAway();
    ASSERT_TRUE(pass());
    EXPECT_TRUE(host->away());
    EXPECT_TRUE(engine.module<Audio>().heldFor(SoundHold::Away));
    EXPECT_TRUE(mixer->paused());
    // Fifteen seconds of wall time pass while away. The engine's time must be exactly equal
    // afterwards, not merely near, because no frame may run at all.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(pass(5.0));
    EXPECT_EQ(engine.time().frameCount, frames);
    EXPECT_EQ(engine.time().unscaledTime, before);

    sendBack();
    ASSERT_TRUE(pass(5.0));  // the wall time of the pass that brings the window back stays away too
    EXPECT_FALSE(host->away());
    EXPECT_FALSE(mixer->paused());
    EXPECT_TRUE(mixer->isPlaying(music));
    // The first ordinary pass after the return adds one step and nothing of the twenty seconds
    // before it, so no backlog is paid out late.
    ASSERT_TRUE(pass());
    EXPECT_NEAR(engine.time().unscaledTime - before, kStep, 1e-6);
    EXPECT_EQ(engine.time().timeScale, 0.5f);
}

// The last two cases leave by different application events but come back by the same one. The case
// names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Ways, SdlHostAway,
    testing::Values(AwayCase{"Minimised", SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED,
                             SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT},
                    AwayCase{"Hidden", SDL_WINDOWEVENT, SDL_WINDOWEVENT_HIDDEN,
                             SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT},
                    AwayCase{"Unfocused", SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST,
                             SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT},
                    AwayCase{"Background", SDL_APP_DIDENTERBACKGROUND, SDL_WINDOWEVENT_NONE,
                             SDL_WINDOWEVENT_NONE, SDL_APP_DIDENTERFOREGROUND},
                    AwayCase{"WillEnterBackground", SDL_APP_WILLENTERBACKGROUND,
                             SDL_WINDOWEVENT_NONE, SDL_WINDOWEVENT_NONE,
                             SDL_APP_DIDENTERFOREGROUND}),
    [](const auto& param) { return std::string(param.param.name); });

// Each reason to be away has to be ended by its own event. Restoring the window ends only the
// minimised state, so the host must not treat it as a general return.
TEST_F(SdlHostTest, AWindowThatIsBothMinimisedAndUnfocusedWaitsForBoth) {
    pushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    pushWindow(SDL_WINDOWEVENT_MINIMIZED);
    pass();
    pushWindow(SDL_WINDOWEVENT_RESTORED);
    pass();
    EXPECT_TRUE(host->away()) << "still unfocused";
    pushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    pass();
    EXPECT_FALSE(host->away());
}

// Press and release are pushed in separate passes, so each is handled in a frame of its own.
TEST_F(SdlHostTest, AClickReachesTheGameAsPressAndRelease) {
    pushMouse(SDL_MOUSEBUTTONDOWN, centre);
    pass();
    pushMouse(SDL_MOUSEBUTTONUP, centre);
    pass();
    EXPECT_EQ(probe().presses, 1);
    EXPECT_EQ(probe().releases, 1);
}

TEST_F(SdlHostTest, APressHeldWhenTheWindowGoesAwayIsReleasedOnlyOnce) {
    pushMouse(SDL_MOUSEBUTTONDOWN, centre);
    pass();
    ASSERT_EQ(probe().presses, 1);
    pushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    pass();
    pushMouse(SDL_MOUSEBUTTONUP, centre);  // lifted while away
    // Queued after the button's release, so the host meets the release while it is still away. Two
    // passes follow to give a second, unwanted release the chance to be counted.
    pushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    pass();
    pass();
    EXPECT_EQ(probe().releases, 1);
    EXPECT_FALSE(engine.module<Input>().isPointerDown());
}

// Escape stands for back on the desktop. Letting the key go in a later pass must not count as a
// second press.
TEST_F(SdlHostTest, TheBackKeyReachesTheGame) {
    pushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    pass();
    pushKey(SDL_KEYUP, SDLK_ESCAPE);
    pass();
    EXPECT_EQ(probe().backs, 1);
}

TEST_F(SdlHostTest, ASecondFingerCountsOnlyWhileMultiTouchIsOn) {
    device->setMultiTouch(false);
    pushFinger(SDL_FINGERDOWN, 11, centre);
    // The pad covers the whole view, so this finger would be counted too if it got through. One
    // press in total therefore means the second finger was held back.
    pushFinger(SDL_FINGERDOWN, 12, {40, 40});
    pass();
    EXPECT_EQ(probe().presses, 1);
    pushFinger(SDL_FINGERUP, 11, centre);
    pushFinger(SDL_FINGERUP, 12, {40, 40});
    pass();
    EXPECT_EQ(probe().releases, 1);

    device->setMultiTouch(true);
    // A pass between the switch and the new touches, so the host has run once with the setting on
    // before the fingers land. Both then count: 1 + 2 = 3 presses.
    pass();
    pushFinger(SDL_FINGERDOWN, 13, centre);
    pushFinger(SDL_FINGERDOWN, 14, {40, 40});
    pass();
    EXPECT_EQ(probe().presses, 3);
}

TEST_F(SdlHostTest, WhileTheCardCoversTheGameNoFrameRunsAndTouchesGoToTheCard) {
    ads->initialise();
    pushMouse(SDL_MOUSEBUTTONDOWN, centre);  // a finger on the game when the card comes up
    pass();
    ASSERT_EQ(probe().presses, 1);
    ads->showInterstitial();
    // Noted after the card is requested, so any frame the engine runs from here on, while the card
    // covers the game, shows as a difference.
    const auto frames = engine.time().frameCount;
    const double before = engine.time().unscaledTime;

    pass(0.5);
    // Ends the press that began on the game. It must not add a second release there, and it must
    // not count as a tap on the card.
    pushMouse(SDL_MOUSEBUTTONUP, centre);
    pushMouse(SDL_MOUSEBUTTONDOWN, centre);  // a tap on the card
    pushMouse(SDL_MOUSEBUTTONUP, centre);
    pushKey(SDL_KEYDOWN, SDLK_ESCAPE);  // too early to close it
    pushKey(SDL_KEYUP, SDLK_ESCAPE);
    pass(0.5);
    EXPECT_TRUE(ads->interstitialCovering());
    EXPECT_EQ(engine.time().frameCount, frames);
    EXPECT_EQ(engine.time().unscaledTime, before);
    EXPECT_TRUE(mixer->paused()) << "the music is held under the card";

    // This pass alone lasts the full waiting time, so the button is due however much of the
    // earlier passes was counted.
    pass(TestAds::kCloseAfter);
    ASSERT_TRUE(ads->closeButtonShown());
    // The button's place depends on the shape of the view, so it is worked out from the aspect of
    // the list last drawn, then turned from clip space into a window pixel for the mouse event.
    const Vec2 close = pixelOf(ads->closeButtonBox(host->drawer().lastList().aspect).centre());
    pushMouse(SDL_MOUSEBUTTONDOWN, close);
    pushMouse(SDL_MOUSEBUTTONUP, close);
    pass();  // the pass that closes the card runs the game's next frame
    EXPECT_FALSE(ads->interstitialCovering());
    EXPECT_FALSE(mixer->paused()) << "and goes on when it has gone";
    EXPECT_EQ(engine.time().frameCount, frames + 1);
    EXPECT_NEAR(engine.time().unscaledTime - before, kStep, 1e-6);
    // The held finger was let go when the card came; nothing of the card reached the game.
    EXPECT_EQ(probe().presses, 1);
    EXPECT_EQ(probe().releases, 1);
    EXPECT_EQ(probe().backs, 0);
}

// Looks at the draw list instead of pixels, which shows the order of the layers as well as their
// presence.
TEST_F(SdlHostTest, TheCardIsDrawnOverTheGameWhileItHoldsIt) {
    ads->initialise();
    ads->showInterstitial();
    pass();
    const DrawList& list = host->drawer().lastList();
    // The scene has no canvas, so the overlay is the card's alone: the dimming first, then the
    // card.
    ASSERT_GE(list.overlay.size(), 2u);
    EXPECT_TRUE(list.overlay[0].image.empty());
    EXPECT_EQ(list.overlay[1].image, TestAds::kCardImage);
    EXPECT_FALSE(list.world.empty()) << "the game is still drawn below";
}

struct QuitCase {
    const char* name;
    int how;  // 0 the game quits, 1 SDL_QUIT, 2 the window's close button
};

class SdlHostQuit : public SdlHostTest, public testing::WithParamInterface<QuitCase> {};

// Each way of quitting must make the very next step return false, which is what ends the loop that
// calls it.
TEST_P(SdlHostQuit, EndsTheLoop) {
    switch (GetParam().how) {
        case 0:
            device->quit();
            break;
        case 1: {
            SDL_Event e{};
            e.type = SDL_QUIT;
            push(e);
            break;
        }
        default:
            // A close event pushed by hand is not followed by SDL's own SDL_QUIT, so the host has
            // to act on the close itself.
            pushWindow(SDL_WINDOWEVENT_CLOSE);
    }
    EXPECT_FALSE(pass());
    EXPECT_TRUE(host->quitting());
}

INSTANTIATE_TEST_SUITE_P(Ways, SdlHostQuit,
                         testing::Values(QuitCase{"GameQuits", 0}, QuitCase{"QuitEvent", 1},
                                         QuitCase{"WindowClosed", 2}),
                         [](const auto& param) { return std::string(param.param.name); });

// Follows textures through two scene changes. An image that shows at once must be resident when
// the load's frame ends, a hidden one only after the first drawing, and those the new scene does
// not use are let go.
TEST_F(SdlHostTest, ASceneLoadReadiesWhatShowsAtOnceTheRestAfterItsFirstPictureAndDropsTheOld) {
    Renderer& renderer = host->drawer().renderer();
    engine.loadScene(1);
    pass();
    ASSERT_EQ(engine.activeSceneIndex(), 1);
    EXPECT_TRUE(renderer.isResident("b"));
    EXPECT_FALSE(renderer.isResident("a"));
    EXPECT_FALSE(renderer.isResident("c"));

    // Scene 0 again, its frame run by hand so the load and the drawing can be told apart.
    engine.setFrameEndHook({});
    engine.loadScene(0);
    // Runs the engine without the host's step, so nothing is drawn yet. The one image still
    // waiting is the hidden panel's, and the drawing below is what brings it in.
    engine.frame(kStep);
    ASSERT_EQ(engine.activeSceneIndex(), 0);
    EXPECT_TRUE(renderer.isResident("a"));
    EXPECT_FALSE(renderer.isResident("c")) << "the hidden panel does not delay the first picture";
    EXPECT_EQ(engine.module<SceneAssets>().waiting(), 1u);
    host->drawer().draw(kWidth, kHeight);
    EXPECT_TRUE(renderer.isResident("c")) << "but is ready before anyone opens it";
    EXPECT_FALSE(renderer.isResident("b"));
}

TEST_F(SdlHostTest, AHiddenImageNotHereYetIsNotWarmedUpAndLoadsOnceShownAfterItCame) {
    // A web page's later pack may bring a page that a scene shows only on a later visit.
    Renderer& renderer = host->drawer().renderer();
    const auto file = dir.path() / "sprites" / "c.png";
    // The test asks the disk each time, so the answer for "c" changes by itself when the file is
    // removed and later written again.
    engine.module<SceneAssets>().setAvailable(
        [&](std::string_view image) { return image != "c" || std::filesystem::exists(file); });
    engine.loadScene(1);
    pass();
    ASSERT_FALSE(renderer.isResident("c"));
    // Removed while "c" is not resident, so no earlier texture can hide the fact that the file is
    // gone.
    std::filesystem::remove(file);

    engine.loadScene(0);
    for (int i = 0; i < 3; ++i) pass();
    // An image that is not available must not be queued at all. Left waiting, it would be tried
    // again and again, and a failed read would appear as an error in the log checked below.
    EXPECT_EQ(engine.module<SceneAssets>().waiting(), 0u);
    EXPECT_FALSE(renderer.isResident("c"));
    for (const auto& line : engine.log().lines())
        EXPECT_NE(line.level, LogLevel::Error) << line.text;

    ASSERT_TRUE(writePng(file, solid(0, 255, 0)));  // the pack came
    engine.findObject("Panel")->setActive(true);
    // Drawing is enough to load an image that has become visible; no pass is run in between. Panel
    // lies over sprite A at the centre, so green there proves that "c" was loaded and drawn.
    EXPECT_EQ(centrePixel(picture()), (std::array<std::uint8_t, 3>{0, 255, 0}));
}

TEST_F(SdlHostTest, ALostContextComesBackWithEveryTextureAndTheSamePicture) {
    pass();  // the hidden panel's image is uploaded after the first picture
    ASSERT_TRUE(renderer().isResident("c"));
    const auto before = picture();
    ASSERT_EQ(centrePixel(before), (std::array<std::uint8_t, 3>{255, 0, 0}));

    std::string error;
    ASSERT_TRUE(host->context().simulateLoss(error)) << error;
    // No time passes in this step, so the scene stays as it was and the pictures before and after
    // the loss can be compared byte for byte.
    ASSERT_TRUE(pass(0));
    EXPECT_EQ(host->contextsLost(), 1);
    EXPECT_TRUE(renderer().isResident("a"));
    EXPECT_TRUE(renderer().isResident("c")) << "hidden images come back too";
    EXPECT_EQ(picture(), before);

    // What shows later draws from the new context as well.
    engine.findObject("Panel")->setActive(true);
    ASSERT_TRUE(pass());
    EXPECT_EQ(centrePixel(picture()), (std::array<std::uint8_t, 3>{0, 255, 0}));
}

// On a memory warning the host gives up textures that are not on show and keeps the visible ones.
// A dropped texture must stay away until its object appears, then load again by itself.
TEST_F(SdlHostTest, LowMemoryLetsGoOfHiddenTexturesUntilTheyShow) {
    pass();
    ASSERT_TRUE(renderer().isResident("c"));
    const auto before = picture();

    SDL_Event e{};
    e.type = SDL_APP_LOWMEMORY;
    push(e);
    ASSERT_TRUE(pass());
    EXPECT_TRUE(renderer().isResident("a"));
    EXPECT_FALSE(renderer().isResident("c"));
    // Several passes, because a warm-up of hidden images would take place after a drawing and
    // could bring "c" back a pass later.
    for (int i = 0; i < 3; ++i) pass();
    EXPECT_FALSE(renderer().isResident("c")) << "not warmed up again behind the system's back";
    EXPECT_EQ(picture(), before);

    engine.findObject("Panel")->setActive(true);
    ASSERT_TRUE(pass());
    EXPECT_TRUE(renderer().isResident("c"));
    EXPECT_EQ(centrePixel(picture()), (std::array<std::uint8_t, 3>{0, 255, 0}));
}

}  // namespace
}  // namespace rt
