// What a phone does to the game, pushed as SDL events into the real desktop host running the
// real main menu (offscreen GL): the app sent to the background and back, the GL context
// lost meanwhile, and low memory. Pictures are drawn and read back before any swap, and
// written next to the test program (lifecycle_shots/) so they can be looked at.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/game_setup.h"
#include "app/options.h"
#include "app/temp_dir.h"
#include "platform/audio/audio.h"
#include "platform/audio/headless_mixer.h"
#include "platform/backends/common/frame_drawer.h"
#include "platform/backends/common/image_prefetch.h"
#include "platform/backends/gles2/image_file.h"
#include "platform/backends/gles2/renderer.h"
#include "platform/backends/sdl/sdl_host.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/input/touch_point.h"
#include "platform/render/screen.h"
#include "platform/services/settings.h"

namespace game {
namespace {

namespace fs = std::filesystem;

constexpr float kStep = 1.0f / 60.0f;
constexpr int kWindowWidth = 640, kWindowHeight = 362;

class GameLifecycle : public testing::Test {
  protected:
    void SetUp() override {
        engine.log().setEcho(false);
        AppOptions options;
        options.dataDir = dir.path() / "data";
        options.ads = AdsMode::Off;
        options.online = false;
        wiring = wireGame(engine, options, content);
        auto mixerOwned = std::make_unique<rt::HeadlessMixer>(
            engine.log(), [this] { return engine.time().unscaledTime; }, content.cooked);
        mixer = mixerOwned.get();
        engine.module<rt::Audio>().setMixer(std::move(mixerOwned));
        engine.module<rt::SceneAssets>().setPrefetcher(&images);

        rt::SdlHostOptions window;
        window.width = kWindowWidth;
        window.height = kWindowHeight;
        window.visible = false;
        window.vsync = false;
        window.limitFrameRate = false;
        window.clock = [this] { return clock; };
        window.cooked = content.cooked;
        window.images = images.loader();
        std::string error;
        host = rt::SdlHost::create(engine, window, error);
        ASSERT_TRUE(host) << error;
        engine.loadScene(0);
        run(3.0);  // the menu has come in
        // Its hidden panels' pages are decoded on worker threads, which a busy machine may
        // hold up for longer than those frames took: a frame more while any is on its way,
        // ten seconds at most.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (engine.module<rt::SceneAssets>().waiting() > 0 &&
               std::chrono::steady_clock::now() < until) {
            pass();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_EQ(engine.activeSceneIndex(), 0);
        ASSERT_EQ(engine.module<rt::SceneAssets>().waiting(), 0u);
    }
    void TearDown() override {
        host.reset();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    // Moves the clock first and then runs one step of the host, which handles the events pushed so
    // far. With 0 seconds the events are handled while the clock stands still, so a picture taken
    // afterwards can be compared with an earlier one.
    bool pass(double seconds = kStep) {
        clock += seconds;
        return host->step();
    }
    void run(double seconds) {
        for (double t = 0; t < seconds; t += kStep) pass();
    }
    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // value on error, so comparing with 1 catches both failures.
    void push(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    void click(const std::string& path) {
        const rt::GameObject* object = engine.activeScene()->findPath(path);
        ASSERT_NE(object, nullptr) << path;
        const rt::Vec2 at = rt::touchPoint(engine, *object);
        // Press and release each get a pass of their own, so the game sees the button held for a
        // frame instead of both changes at once.
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.windowID = SDL_GetWindowID(host->context().window());
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = static_cast<Sint32>(at.x);
            e.button.y = static_cast<Sint32>(at.y);
            ASSERT_EQ(SDL_PushEvent(&e), 1);
            pass();
        }
    }
    rt::Renderer& renderer() { return host->drawer().renderer(); }
    // Draws the current state without a host step, so taking a picture moves neither the clock nor
    // the game.
    rt::Image picture(const std::string& name) {
        const rt::Screen& screen = engine.module<rt::Screen>();
        host->drawer().draw(screen.width, screen.height);
        rt::Image image{screen.width, screen.height,
                        rt::readPixels(0, 0, screen.width, screen.height)};
        const fs::path shots = fs::path(TB_LIFECYCLE_SHOTS);
        fs::create_directories(shots);
        rt::writePng(shots / (name + ".png"), image);
        return image;
    }
    // The stored value as a fresh start of the game would read it from disk.
    int storedOnDisk(const std::string& key) {
        // A second Settings object reads the file itself, so a value the game holds only in memory
        // shows up here as missing, which gives -1.
        rt::Settings fresh(engine.log(), wiring.dataDir / rt::kSettingsFileName);
        return fresh.hasKey(key) ? fresh.getInt(key) : -1;
    }

    rt::test::TempDir dir;
    const GameContent content = openContent({TB_SOURCE_ASSETS, TB_COOKED_ASSETS});
    // Declared before the engine, which reads images through it until it goes.
    rt::ImagePrefetcher images{rt::pngLoader(content.cooked)};
    double clock = 0;
    rt::Engine engine;
    Wiring wiring;
    rt::HeadlessMixer* mixer = nullptr;
    std::unique_ptr<rt::SdlHost> host;
};

TEST_F(GameLifecycle, TheMenuLosesItsContextInTheBackgroundAndComesBackTheSame) {
    const rt::Image before = picture("menu_before_context_loss");
    // The background and the menu's atlas pages (what it opens on, its panels and prompts).
    const auto resident = renderer().residentImages();
    ASSERT_GE(resident.size(), 4u);
    const auto frames = engine.time().frameCount;

    push(SDL_APP_WILLENTERBACKGROUND);
    push(SDL_APP_DIDENTERBACKGROUND);
    ASSERT_TRUE(pass());
    EXPECT_TRUE(host->away());
    EXPECT_TRUE(mixer->paused()) << "the menu music holds";
    // The system may end the app now: what the menu stored at its first start is on disk.
    EXPECT_EQ(storedOnDisk("AdsPopUp"), 1);

    std::string error;
    ASSERT_TRUE(host->context().simulateLoss(error)) << error;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(pass(5.0));
    EXPECT_EQ(engine.time().frameCount, frames) << "nothing of the game ran in the background";

    push(SDL_APP_DIDENTERFOREGROUND);
    ASSERT_TRUE(pass(0));
    EXPECT_FALSE(host->away());
    EXPECT_FALSE(mixer->paused());
    EXPECT_EQ(host->contextsLost(), 1);
    EXPECT_EQ(renderer().residentImages().size(), resident.size());
    const rt::Image after = picture("menu_after_context_loss");
    EXPECT_TRUE(after.rgba == before.rgba) << "the picture after the loss differs";
}

TEST_F(GameLifecycle, LowMemoryDropsHiddenPanelsAndTheSettingsPanelStillOpens) {
    const rt::Image before = picture("menu_before_low_memory");
    // The parental gate's keys wait hidden on a page of their own (the settings board shares
    // a page with the gear button, which the menu draws).
    constexpr const char* kHidden = "popups/gate/key_1";
    ASSERT_TRUE(renderer().isResident(kHidden));
    const auto resident = renderer().residentTextures();

    push(SDL_APP_LOWMEMORY);
    ASSERT_TRUE(pass(0));
    EXPECT_LT(renderer().residentTextures(), resident);
    EXPECT_FALSE(renderer().isResident(kHidden));
    EXPECT_TRUE(picture("menu_after_low_memory").rgba == before.rgba);

    click("SettingsPanel/setBtn");
    run(1.0);
    EXPECT_TRUE(engine.activeScene()->findPath("SettingsPanel/Panel")->activeInHierarchy());
    EXPECT_TRUE(renderer().isResident("settings/board")) << "loaded again when it shows";
    picture("menu_settings_after_low_memory");
}

}  // namespace
}  // namespace game
