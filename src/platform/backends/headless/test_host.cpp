/*
 * Builds an engine that runs with no window and drives it as a player would. The constructor hands
 * the engine its services, content and mixer and keeps plain pointers to them, which the input
 * helpers and log queries use later. Each touch or key step feeds one event to the input module
 * and then runs one frame through the clock, so presses, moves and releases never share a frame.
 * Paths are resolved in the active scene first, then among kept objects, and turned into window
 * pixels before a press.
 */
#include "platform/backends/headless/test_host.h"

#include <cmath>
#include <stdexcept>

#include "platform/audio/audio.h"
#include "platform/audio/headless_mixer.h"
#include "platform/backends/rwops/rw_content.h"
#include "platform/input/input.h"
#include "platform/input/touch_point.h"
#include "platform/physics/collider_2d.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/render/ui.h"
#include "platform/scene/content_folders.h"
#include "platform/services/recording_ads.h"
#include "platform/services/recording_analytics.h"
#include "platform/services/recording_device.h"
#include "platform/services/settings.h"

namespace rt {

std::filesystem::path TestHost::defaultAssets() {
    return TB_SOURCE_ASSETS;
}
std::filesystem::path TestHost::defaultCooked() {
    return TB_COOKED_ASSETS;
}

TestHost::TestHost() : TestHost(TestHostOptions{}) {}

// The order matters: settings are created first because the ads service takes a reference to them.
// Each raw pointer is taken before its unique_ptr is moved away, since the moved-from pointer is
// null.
TestHost::TestHost(TestHostOptions options) : clock_(engine_) {
    if (options.assets.empty()) options.assets = defaultAssets();
    if (options.cooked.empty()) options.cooked = defaultCooked();
    engine_.log().setEcho(options.echoLog);

    auto settings = options.dataDir.empty() ? std::make_unique<Settings>(engine_.log())
                                            : std::make_unique<Settings>(
                                                  engine_.log(), options.dataDir / "settings.json");
    settings_ = settings.get();
    engine_.provide<Settings>(std::move(settings));

    auto ads = std::make_unique<RecordingAds>(*settings_);
    ads_ = ads.get();
    engine_.provide<Ads>(std::move(ads));
    auto analytics = std::make_unique<RecordingAnalytics>();
    analytics_ = analytics.get();
    engine_.provide<Analytics>(std::move(analytics));
    auto device = std::make_unique<RecordingDevice>(engine_.log());
    device_ = device.get();
    engine_.provide<Device>(std::move(device));

    // With a single store given, scenes and cooked files both come from it and the two folders go
    // unread. The pointer is shared because the mixer below reads from the same cooked store.
    std::shared_ptr<const ContentReader> cooked = options.content;
    if (!cooked) cooked = std::make_shared<RwContent>(options.cooked);
    useContent(engine_,
               options.content ? options.content : std::make_shared<RwContent>(options.assets),
               cooked);
    Screen& screen = engine_.module<Screen>();
    screen.width = 1280;
    screen.height = 723;

    // The mixer gets the engine's unscaled time through a callback, so it follows the stepped
    // frames, not the wall clock. The callback holds `this`, which stays valid because the host
    // cannot be copied or moved.
    auto mixer = std::make_unique<HeadlessMixer>(
        engine_.log(), [this] { return engine_.time().unscaledTime; }, std::move(cooked));
    mixer_ = mixer.get();
    engine_.module<Audio>().setMixer(std::move(mixer));

    input_ = &engine_.module<Input>();
}

TestHost::~TestHost() = default;

void TestHost::loadScene(int buildIndex) {
    engine_.loadScene(buildIndex);
    clock_.advanceFrames(1);
}

bool TestHost::advanceUntilScene(int buildIndex, double timeoutSeconds) {
    return clock_.advanceUntil([&] { return engine_.activeSceneIndex() == buildIndex; },
                               timeoutSeconds);
}

GameObject* TestHost::tryObject(std::string_view path) const {
    if (Scene* scene = engine_.activeScene())
        if (GameObject* found = scene->findPath(path)) return found;
    return const_cast<Engine&>(engine_).keptScene().findPath(path);
}

GameObject& TestHost::object(std::string_view path) const {
    if (GameObject* found = tryObject(path)) return *found;
    throw std::runtime_error("no object at \"" + std::string(path) + "\" in scene " +
                             std::to_string(engine_.activeSceneIndex()));
}

Vec2 TestHost::worldToScreen(Vec3 world) const {
    Camera* camera = Camera::main(const_cast<Engine&>(engine_));
    if (!camera) throw std::runtime_error("the scene has no active camera");
    return camera->worldToScreen(world);
}

Vec2 TestHost::screenPointOf(std::string_view path) const {
    return touchPoint(const_cast<Engine&>(engine_), object(path));
}

void TestHost::pressAt(Vec2 screenPixel) {
    pointer_ = screenPixel;
    input_->pointerDown(0, screenPixel);
    clock_.advanceFrames(1);
}

void TestHost::moveTo(Vec2 screenPixel) {
    pointer_ = screenPixel;
    input_->pointerMove(0, screenPixel);
    clock_.advanceFrames(1);
}

// Lifts at the last pixel pressed or moved to, so an object that has moved since does not shift
// the release point.
void TestHost::release() {
    input_->pointerUp(0, pointer_);
    clock_.advanceFrames(1);
}

void TestHost::tap(std::string_view path) {
    press(path);
    release();
}

void TestHost::dragTo(std::string_view path, Vec2 screenPixel, double seconds) {
    const Vec2 from = screenPointOf(path);
    pressAt(from);
    // Rounding matters: the float step is slightly above 1/60, so 0.5 s gives just under 30 and
    // truncation would lose a step. At least one move is made, even for zero seconds.
    const int steps =
        std::max(1, static_cast<int>(std::lround(seconds / HeadlessClock::kFrameStep)));
    for (int i = 1; i <= steps; ++i) {
        // Counting from 1 makes the last fraction exactly 1, so the drag ends at the target; with
        // 30 steps the first move covers 1/30 of the way.
        const float f = static_cast<float>(i) / static_cast<float>(steps);
        moveTo(from + (screenPixel - from) * f);
    }
}

void TestHost::drag(std::string_view path, std::string_view onto, double seconds) {
    // The target's point is worked out before the press, so it stays fixed even if `onto` moves
    // during the drag, and a missing target throws before any touch is sent.
    dragTo(path, screenPointOf(onto), seconds);
    release();
}

void TestHost::pressBack() {
    input_->keyDown(Key::Back);
    clock_.advanceFrames(1);
    input_->keyUp(Key::Back);
    clock_.advanceFrames(1);
}

void TestHost::setReachable(bool reachable) {
    device_->setReachable(reachable);
}

std::vector<std::string> TestHost::playedClips() const {
    std::vector<std::string> clips;
    for (const auto& e : mixer_->events())
        if (e.kind == HeadlessMixer::EventKind::Play) clips.push_back(e.clip);
    return clips;
}

std::vector<std::string> TestHost::errors() const {
    std::vector<std::string> lines;
    for (const auto& line : engine_.log().lines())
        if (line.level == LogLevel::Error) lines.push_back(line.text);
    return lines;
}

}  // namespace rt
