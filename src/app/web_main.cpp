// The game in a browser page. Plan of a start:
// 1. The page has already mounted the saved-data folder and unpacked its own part of
//    the content (the menu, the loading scene, every scene file) before main() runs.
// 2. The engine gets the content folders, the services (settings and analytics in the
//    saved-data folder, written back after each frame that wrote them; the browser's
//    device; test ads) and a mixer that takes sounds as they arrive.
// 3. A scene waits for its packs before it loads; the page fetches them after the first
//    picture and tells us each one that has been unpacked.
// 4. The first scene is loaded, the host takes the canvas, and main() returns: from
//    here on the browser calls one frame per animation frame.
// The functions marked for the page (tb_web_*) let the page's tests read the state.
#include <emscripten.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/audio/audio.h"
#include "platform/audio/headless_mixer.h"
#include "platform/backends/common/openal_mixer.h"
#include "platform/backends/common/test_ads.h"
#include "platform/backends/gles2/image_file.h"
#include "platform/backends/web/content_packs.h"
#include "platform/backends/web/late_sound_mixer.h"
#include "platform/backends/web/web_device.h"
#include "platform/backends/web/web_host.h"
#include "platform/backends/web/web_storage.h"
#include "platform/core/engine.h"
#include "platform/render/image_catalog.h"
#include "platform/render/screen.h"
#include "platform/scene/content_folders.h"
#include "platform/services/json_lines_analytics.h"
#include "platform/services/no_ads.h"
#include "platform/services/settings.h"

namespace {

// Where the page unpacks the content.
const std::filesystem::path kContent = "/assets";

// Everything lives as long as the page; the browser owns the loop, not main().
struct WebGame {
    rt::Engine engine;
    rt::ContentPacks packs;
    std::set<int> reportedWaits;
    std::unique_ptr<rt::WebHost> host;
};
WebGame* running = nullptr;

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What the page's address may ask for (page.js turns ?scene=3&ads=off&offline into
// "--scene 3 --ads off --offline").
struct PageOptions {
    int scene = 0;
    bool testAds = true;
    std::optional<bool> online;
};

std::optional<std::string> parsePageOptions(int argc, char** argv, PageOptions& out) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--scene" && value) {
            const std::string_view text = value;
            int scene = -1;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), scene);
            if (ec != std::errc() || end != text.data() + text.size() || scene < 0)
                return "scene must be a build index, not \"" + std::string(text) + "\"";
            out.scene = scene;
            ++i;
        } else if (arg == "--ads" && value &&
                   (std::string_view(value) == "off" || std::string_view(value) == "test")) {
            out.testAds = std::string_view(value) == "test";
            ++i;
        } else if (arg == "--online" || arg == "--offline") {
            out.online = arg == "--online";
        } else {
            return "unknown option \"" + std::string(arg) +
                   "\" (the page knows scene=N, ads=off|test, online, offline)";
        }
    }
    return std::nullopt;
}

void wireServices(WebGame& g, const PageOptions& options) {
    rt::Engine& engine = g.engine;
    rt::Log& log = engine.log();
    const std::filesystem::path data = rt::web_storage::kDataDir;

    auto settings = std::make_unique<rt::Settings>(log, data / rt::kSettingsFileName);
    settings->setWriteObserver([](std::string_view, int) { rt::web_storage::markWritten(); });
    rt::Settings& stored = *settings;
    engine.provide<rt::Settings>(std::move(settings));
    auto analytics = std::make_unique<rt::JsonLinesAnalytics>(log, data / rt::kAnalyticsFileName);
    analytics->setEventObserver([](const rt::AnalyticsEvent&) { rt::web_storage::markWritten(); });
    engine.provide<rt::Analytics>(std::move(analytics));

    auto device = std::make_unique<rt::WebDevice>(log);
    if (options.online) device->overrideReachability(*options.online);
    engine.provide<rt::Device>(std::move(device));

    if (options.testAds)
        engine.provide<rt::Ads>(
            std::make_unique<rt::TestAds>(stored, log, engine.module<rt::ImageCatalog>()));
    else
        engine.provide<rt::Ads>(std::make_unique<rt::NoAds>(stored));
}

void wireSound(WebGame& g) {
    rt::Engine& engine = g.engine;
    const std::filesystem::path sounds = kContent / "sounds";
    std::string why;
    std::unique_ptr<rt::Mixer> mixer = rt::OpenAlMixer::open(engine.log(), sounds, why);
    if (!mixer) {
        engine.log().warning("sound: " + why + "; the game runs without sound");
        mixer = std::make_unique<rt::HeadlessMixer>(
            engine.log(), [&engine] { return engine.time().unscaledTime; }, sounds.string());
    }
    auto isHere = [sounds](std::string_view clip) {
        std::error_code error;
        return std::filesystem::exists(sounds / (std::string(clip) + ".wav"), error);
    };
    engine.module<rt::Audio>().setMixer(
        std::make_unique<rt::LateSoundMixer>(std::move(mixer), std::move(isHere)));
}

void wirePacks(WebGame& g) {
    g.packs = rt::ContentPacks(readFile(kContent / "packs.json"), g.engine.log());
    g.engine.setSceneReadyGate([&g](int scene) {
        if (g.packs.sceneReady(scene)) return true;
        if (g.reportedWaits.insert(scene).second) {
            std::string packs;
            for (const auto& p : g.packs.missingFor(scene)) packs += " " + p;
            g.engine.log().info("web: scene " + std::to_string(scene) + " waits for" + packs);
        }
        return false;
    });
}

int fail(const std::string& what) {
    std::fprintf(stderr, "error: tinybakery: %s\n", what.c_str());
    EM_ASM({
        if (Module.tbFailed) Module.tbFailed();
    });
    return 1;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void tb_web_pack_arrived(const char* pack) {
    if (!running) return;
    running->packs.arrived(pack);
    running->engine.log().info(std::string("web: pack \"") + pack + "\" is here");
}

// The returned text lives until the next call.
EMSCRIPTEN_KEEPALIVE const char* tb_web_status() {
    static std::string text;
    text = running && running->host ? running->host->status() : "{}";
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE void tb_web_reset_frame_stats() {
    if (running && running->host) running->host->resetFrameStats();
}

EMSCRIPTEN_KEEPALIVE void tb_web_sample_pixels(int columns, int rows) {
    if (running && running->host) running->host->samplePixelsNextFrame(columns, rows);
}

// "[x,y]" in CSS pixels of the canvas, or "null".
EMSCRIPTEN_KEEPALIVE const char* tb_web_touch_point(const char* path) {
    static std::string text;
    double x = 0, y = 0;
    if (running && running->host && running->host->touchPointOf(path, x, y))
        text = "[" + std::to_string(x) + "," + std::to_string(y) + "]";
    else
        text = "null";
    return text.c_str();
}

}  // extern "C"

int main(int argc, char** argv) {
    PageOptions options;
    if (auto problem = parsePageOptions(argc, argv, options))
        return fail("the page's address: " + *problem);

    running = new WebGame;
    rt::Engine& engine = running->engine;
    rt::useContentFolders(engine, kContent, kContent);
    wireServices(*running, options);
    wireSound(*running);
    wirePacks(*running);

    rt::WebHostOptions page;
    page.images = rt::pngFileLoader(kContent);
    page.overlay = dynamic_cast<rt::TestAds*>(engine.findService<rt::Ads>());
    std::string error;
    running->host = rt::WebHost::create(engine, page, error);
    if (!running->host) return fail(error);

    engine.loadScene(options.scene);
    running->host->start();
    return 0;
}
