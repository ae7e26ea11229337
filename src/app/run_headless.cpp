#include <cstdio>
#include <exception>
#include <memory>

#include "app/automation.h"
#include "app/automation_hooks.h"
#include "app/game_setup.h"
#include "app/headless_ads.h"
#include "app/headless_run.h"
#include "app/modes.h"
#include "guide/idle_hint.h"
#include "platform/audio/audio.h"
#include "platform/audio/headless_mixer.h"
#include "platform/core/engine.h"
#include "platform/input/edge_reach.h"
#include "platform/render/screen.h"
#include "platform/scene/content_folders.h"
#include "platform/services/json_lines_analytics.h"
#include "platform/services/no_ads.h"
#include "platform/services/recording_device.h"
#include "platform/services/settings.h"
#include "platform/services/unkept_analytics.h"
#include "platform/services/user_data_dir.h"

namespace game {

std::unique_ptr<HeadlessRun> HeadlessRun::start(const AppOptions& options) {
    std::unique_ptr<HeadlessRun> run(new HeadlessRun());
    if (!run->setUp(options)) return nullptr;
    return run;
}

HeadlessRun::~HeadlessRun() = default;

bool HeadlessRun::setUp(const AppOptions& options) {
    const AssetDirs dirs = assetDirs(options.assets);
    if (!sceneCanStart(dirs, options.scene)) return false;

    rt::Engine& engine = engine_;
    rt::Log& log = engine.log();
    // The game's own lines still go to stderr; a long run keeps only the recent ones in memory.
    log.setCapacity(2000);
    const GameContent content = openContent(dirs);
    rt::useContent(engine, content.source, content.cooked);
    engine.module<IdleHintInstaller>();
    if (options.edgeCheck) engine.module<rt::EdgeCheck>();
    rt::Screen& screen = engine.module<rt::Screen>();
    screen.width = options.size.width;
    screen.height = options.size.height;

    // Settings and analytics in --data-dir when one is given, else in memory only, so a
    // test run leaves nothing behind.
    rt::Settings* settings = nullptr;
    try {
        if (options.dataDir) {
            const auto dir = rt::prepareUserDataDir(*options.dataDir);
            auto s = std::make_unique<rt::Settings>(log, dir / rt::kSettingsFileName);
            settings = s.get();
            engine.provide<rt::Settings>(std::move(s));
            engine.provide<rt::Analytics>(
                std::make_unique<rt::JsonLinesAnalytics>(log, dir / rt::kAnalyticsFileName));
        } else {
            auto s = std::make_unique<rt::Settings>(log);
            settings = s.get();
            engine.provide<rt::Settings>(std::move(s));
            // The trace hears it through its observer; a run of many loops stays one size.
            engine.provide<rt::Analytics>(std::make_unique<rt::UnkeptAnalytics>());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tinybakery: cannot start: %s\n", e.what());
        return false;
    }
    auto device = std::make_unique<rt::RecordingDevice>(log);
    if (options.online) device->overrideReachability(*options.online);
    device_ = device.get();
    engine.provide<rt::Device>(std::move(device));
    if (options.ads == AdsMode::Test) {
        auto a = std::make_unique<HeadlessAds>(*settings);
        ads_ = a.get();
        engine.provide<rt::Ads>(std::move(a));
    } else {
        engine.provide<rt::Ads>(std::make_unique<rt::NoAds>(*settings));
    }

    if (auto error = setUpAutomation(
            engine, options, [this] { return clock_; }, nullptr)) {
        std::fprintf(stderr, "tinybakery: %s\n", error->c_str());
        return false;
    }
    automation_ = &engine.module<Automation>();
    auto mixer = std::make_unique<rt::HeadlessMixer>(
        log, [&engine] { return engine.time().unscaledTime; }, content.cooked);
    // The trace hears every sound as it starts; a run of many loops keeps no record of them.
    mixer->setKeepEvents(false);
    mixer->setCookedLevelsExpected(true);
    engine.module<rt::Audio>().setMixer(automation_->wrapMixer(std::move(mixer)));

    return startFirstScene(engine, options.scene);
}

bool HeadlessRun::over() const {
    return automation_->finished() || device_->quitRequested();
}

void HeadlessRun::driveAutomationBetweenFrames() {
    driveBetween_ = true;
    automation_->setDrivenFromOutside(true);
}

bool HeadlessRun::beginStep() {
    // Frames of 1/60 s as fast as they go. While an interstitial covers the game no frame
    // runs (the game is held, as on a phone), but the run's clock goes on until it closes.
    clock_ += kStep;
    if (ads_) ads_->advance(kStep);
    const bool covered = ads_ && ads_->interstitialCovering();
    // Sound is held under the card as the window and the page hold it.
    engine_.module<rt::Audio>().hostPass(covered);
    if (covered) {
        automation_->pollAds();
        return false;
    }
    if (driveBetween_) automation_->drive();
    return !over();
}

void HeadlessRun::runFrame() {
    engine_.frame(static_cast<float>(kStep));
}

int HeadlessRun::finish() {
    if (!automation_->finished()) automation_->finish(0, "run: the game quit");
    return automation_->exitCode();
}

namespace {

int headless(const AppOptions& options) {
    auto run = HeadlessRun::start(options);
    if (!run) return 1;
    while (!run->over()) run->step();
    return run->finish();
}

// Linked into the game program only: fills in what the app's modes call.
const bool registered = [] {
    AutomationHooks& hooks = automationHooks();
    hooks.installGame = [](rt::Engine& engine) { engine.module<IdleHintInstaller>(); };
    hooks.setUp = [](rt::Engine& engine, const AppOptions& options, std::function<double()> clock,
                     AutomationHooks::Shot shot) {
        return setUpAutomation(engine, options, std::move(clock), std::move(shot));
    };
    hooks.wrapMixer = [](rt::Engine& engine, std::unique_ptr<rt::Mixer> mixer) {
        return engine.module<Automation>().wrapMixer(std::move(mixer));
    };
    hooks.runHeadless = headless;
    hooks.exitCode = [](rt::Engine& engine) { return engine.module<Automation>().exitCode(); };
    hooks.countTextures = [](rt::Engine& engine, std::function<size_t()> counter) {
        engine.module<Automation>().setTextureCounter(std::move(counter));
    };
    hooks.countDrawCalls = [](rt::Engine& engine, std::function<DrawnFrames()> counter) {
        engine.module<Automation>().setDrawCounter(std::move(counter));
    };
    return true;
}();

}  // namespace

}  // namespace game
