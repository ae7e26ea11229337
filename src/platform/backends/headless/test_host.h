#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backends/headless/headless_clock.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"

namespace rt {

class ContentReader;
class HeadlessMixer;
class Input;
class RecordingAds;
class RecordingAnalytics;
class RecordingDevice;
class Settings;

struct TestHostOptions {
    // Scene files (scenes/, prefabs). Defaults to the repository's assets folder.
    std::filesystem::path assets;
    // Cooked images and sounds (manifest, WAV headers). Defaults to this build's.
    std::filesystem::path cooked;
    // All content from this one store instead of the two folders (a packed archive).
    std::shared_ptr<const ContentReader> content;
    // Where the settings file goes; empty keeps settings in memory only.
    std::filesystem::path dataDir;
    bool echoLog = false;
};

// The game with no window, for tests: real scenes from files, recording
// services, a headless mixer, and helpers to touch the screen as a child would.
class TestHost {
  public:
    TestHost();
    explicit TestHost(TestHostOptions options);
    ~TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    Engine& engine() { return engine_; }
    HeadlessClock& clock() { return clock_; }

    // Scenes: requests the load and runs the frame that performs it.
    void loadScene(int buildIndex);
    int activeScene() const { return engine_.activeSceneIndex(); }

    // Time, in frames of 1/60 s of real time.
    void advance(double seconds) { clock_.advanceSeconds(seconds); }
    void advanceFrames(int frames) { clock_.advanceFrames(frames); }
    bool advanceUntil(const std::function<bool()>& done, double timeoutSeconds) {
        return clock_.advanceUntil(done, timeoutSeconds);
    }
    // Runs until the active scene is `buildIndex`; false on timeout.
    bool advanceUntilScene(int buildIndex, double timeoutSeconds);

    // Objects by path from a scene root ("Grid/EggsButton"), active scene then kept
    // objects; throws std::runtime_error naming the path when nothing is there.
    GameObject& object(std::string_view path) const;
    GameObject* tryObject(std::string_view path) const;
    template <class T>
    T& component(std::string_view path) const {
        GameObject& o = object(path);
        if (T* c = o.getComponent<T>()) return *c;
        throw std::runtime_error("\"" + std::string(path) + "\" has no " + demangle(typeid(T)));
    }

    // Touch, one pointer, in window pixels through the main camera. Each call runs
    // one frame so the event is routed before the next one.
    Vec2 screenPointOf(std::string_view path) const;  // centre of its collider or UI image
    Vec2 worldToScreen(Vec3 world) const;
    void pressAt(Vec2 screenPixel);
    void moveTo(Vec2 screenPixel);
    void release();
    void press(std::string_view path) { pressAt(screenPointOf(path)); }
    // Press and release on the object, one frame apart.
    void tap(std::string_view path);
    // Press on `path`, move in even steps onto `onto` over `seconds`, then release.
    void drag(std::string_view path, std::string_view onto, double seconds = 0.5);
    // Press on `path` and move to a screen point over `seconds`, still held.
    void dragTo(std::string_view path, Vec2 screenPixel, double seconds);
    // A UI button: press and release over it.
    void click(std::string_view uiPath) { tap(uiPath); }
    void pressBack();

    void setReachable(bool reachable);

    // What the game did.
    RecordingAds& ads() const { return *ads_; }
    RecordingAnalytics& analytics() const { return *analytics_; }
    RecordingDevice& device() const { return *device_; }
    Settings& settings() const { return *settings_; }
    HeadlessMixer& mixer() const { return *mixer_; }
    Log& log() { return engine_.log(); }
    // Clips started so far, in order ("click", "egg_cracking", ...).
    std::vector<std::string> playedClips() const;
    // Error lines of the log.
    std::vector<std::string> errors() const;

    static std::filesystem::path defaultAssets();
    static std::filesystem::path defaultCooked();

  private:
    Engine engine_;
    HeadlessClock clock_;
    Input* input_ = nullptr;
    RecordingAds* ads_ = nullptr;
    RecordingAnalytics* analytics_ = nullptr;
    RecordingDevice* device_ = nullptr;
    Settings* settings_ = nullptr;
    HeadlessMixer* mixer_ = nullptr;
    Vec2 pointer_;
};

}  // namespace rt
