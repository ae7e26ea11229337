// The game in a browser page. Plan of a start:
// 1. The page has already mounted the saved-data folder and unpacked its own part of
//    the content (the menu, the loading scene, every scene file) before main() runs.
// 2. The engine gets the content folders, the services (settings and analytics in the
//    saved-data folder, written back after each frame that wrote them; the browser's
//    device; test ads) and a mixer that takes sounds as they arrive.
// 3. A scene waits for its packs before it loads; the page fetches them after the first
//    picture and tells us each one that has been unpacked, and each failed fetch. A scene
//    whose pack keeps failing is given up, and the loading scene sends the child on.
// 4. The first scene is loaded, the host takes the canvas, and main() returns: from
//    here on the browser calls one frame per animation frame.
// The functions marked for the page (tb_web_*) let the page's tests read the state and
// ask the game's guide what a child could do now.
#include <emscripten.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "choice/donut_selection.h"
#include "choice/main_selection_manager.h"
#include "choice/selection_manager.h"
#include "guide/guide.h"
#include "platform/audio/audio.h"
#include "platform/audio/headless_mixer.h"
#include "platform/audio/ogg_vorbis.h"
#include "platform/audio/wav_info.h"
#include "platform/backends/common/frame_drawer.h"
#include "platform/backends/common/openal_mixer.h"
#include "platform/backends/common/test_ads.h"
#include "platform/backends/gles2/image_file.h"
#include "platform/backends/web/content_packs.h"
#include "platform/backends/web/late_sound_mixer.h"
#include "platform/backends/web/memfs_content.h"
#include "platform/backends/web/page_options.h"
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
    std::shared_ptr<const rt::ContentReader> content = std::make_shared<rt::MemfsContent>(kContent);
    rt::ContentPacks packs;
    std::set<int> reportedWaits;
    std::unique_ptr<rt::WebHost> host;
};
WebGame* running = nullptr;

void wireServices(WebGame& g, const rt::PageOptions& options) {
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
    std::string why;
    std::unique_ptr<rt::Mixer> mixer = rt::OpenAlMixer::open(engine.log(), g.content, why);
    if (!mixer) {
        engine.log().warning("sound: " + why + "; the game runs without sound");
        mixer = std::make_unique<rt::HeadlessMixer>(
            engine.log(), [&engine] { return engine.time().unscaledTime; }, g.content);
    }
    auto isHere = [content = g.content](std::string_view clip) {
        return content->exists(rt::cookedSoundFile(*content, clip));
    };
    engine.module<rt::Audio>().setMixer(
        std::make_unique<rt::LateSoundMixer>(std::move(mixer), std::move(isHere)));
}

double nowSeconds() {
    return emscripten_get_now() / 1000.0;
}

void wirePacks(WebGame& g) {
    // A missing index reads as empty, which the packs report as unreadable.
    rt::ContentError why;
    const auto index = g.content->read("packs.json", why);
    g.packs = rt::ContentPacks(index.value_or(""), g.engine.log());
    g.engine.setSceneReadyGate([&g](int scene) {
        const rt::SceneReadiness readiness = g.packs.readiness(scene, nowSeconds());
        if (readiness == rt::SceneReadiness::Ready) {
            g.reportedWaits.erase(scene);
        } else if (readiness == rt::SceneReadiness::Unavailable) {
            // A network fault, not the game's: the loading scene takes the child on.
            const auto failing = g.packs.longestFailing(scene, nowSeconds());
            g.engine.log().warning("web: scene " + std::to_string(scene) + " cannot come: pack \"" +
                                   failing.first + "\" has failed for " +
                                   std::to_string(static_cast<int>(failing.second)) + " s");
            g.reportedWaits.erase(scene);
        } else if (g.reportedWaits.insert(scene).second) {
            std::string packs;
            for (const auto& p : g.packs.missingFor(scene)) packs += " " + p;
            g.engine.log().info("web: scene " + std::to_string(scene) + " waits for" + packs);
        }
        return readiness;
    });
}

const char* kindName(game::GuideAction::Kind kind) {
    switch (kind) {
        case game::GuideAction::Kind::Tap:
            return "tap";
        case game::GuideAction::Kind::Click:
            return "click";
        case game::GuideAction::Kind::Drag:
            return "drag";
        case game::GuideAction::Kind::Rub:
            return "rub";
    }
    return "tap";
}

// The reason goes to the console and onto the page, for the grown-up who opened it.
int fail(const std::string& what) {
    std::fprintf(stderr, "error: tinybakery: %s\n", what.c_str());
    EM_ASM(
        {
            if (Module.tbFailed) Module.tbFailed(UTF8ToString($0));
        },
        what.c_str());
    return 1;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void tb_web_pack_arrived(const char* pack) {
    if (!running) return;
    running->packs.arrived(pack);
    running->engine.log().info(std::string("web: pack \"") + pack + "\" is here");
}

// The page shows its turn picture (the device held upright) or takes it away.
EMSCRIPTEN_KEEPALIVE void tb_web_hold_upright(int upright) {
    if (running && running->host) running->host->setUpright(upright != 0);
}

// A fetch of the pack failed (the page tries it again later, on its own).
EMSCRIPTEN_KEEPALIVE void tb_web_pack_failed(const char* pack) {
    if (running) running->packs.failed(pack, nowSeconds());
}

// The options the page passes on from its address, as JSON (PageOptions::knownAsJson).
EMSCRIPTEN_KEEPALIVE const char* tb_web_page_options() {
    static const std::string text = rt::PageOptions::knownAsJson();
    return text.c_str();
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

// What a child could do now, best first, as JSON: [{"kind": "tap"|"click"|"drag"|"rub",
// "priority", "handler", "argument" (when the tap sends one), "path", "at": [x, y],
// "onto", "to": [x, y] (drags and rubs)}], points in CSS pixels of the canvas.
EMSCRIPTEN_KEEPALIVE const char* tb_web_actions() {
    static std::string text;
    nlohmann::json list = nlohmann::json::array();
    if (running && running->host) {
        for (const game::GuideAction& a : game::findActions(running->engine)) {
            nlohmann::json item{{"kind", kindName(a.kind)},
                                {"priority", a.priority},
                                {"handler", a.handler},
                                {"path", game::objectPath(*a.object)}};
            if (a.hasArgument) item["argument"] = a.argument;
            double x = 0, y = 0;
            running->host->cssPointOf(*a.object, x, y);
            item["at"] = {x, y};
            if (a.onto) {
                item["onto"] = game::objectPath(*a.onto);
                running->host->cssPointOf(*a.onto, x, y);
                item["to"] = {x, y};
            }
            list.push_back(std::move(item));
        }
    }
    text = list.dump();
    return text.c_str();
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
    rt::PageOptions options;
    if (auto problem = rt::PageOptions::parse(argc, argv, options))
        return fail("the page's address: " + *problem);

    running = new WebGame;
    rt::Engine& engine = running->engine;
    rt::useContent(engine, running->content, running->content);
    wireServices(*running, options);
    wireSound(*running);
    wirePacks(*running);

    if (options.product) game::MainSelectionManager::selectedProduct = *options.product;
    if (options.recipe)
        game::SelectionManager::mainIndex = game::DonutSelection::slectedDonut = *options.recipe;

    rt::WebHostOptions page;
    page.framesPerAnimationFrame = options.speed;
    page.images = rt::pngLoader(running->content);
    page.overlay = dynamic_cast<rt::TestAds*>(engine.findService<rt::Ads>());
    std::string error;
    running->host = rt::WebHost::create(engine, page, error);
    if (!running->host) return fail(error);
    // The loading scene's pictures of the way in come with a later pack.
    engine.module<rt::SceneAssets>().setAvailable(
        [content = running->content](std::string_view image) {
            return content->exists("sprites/" + std::string(image) + ".png");
        });

    engine.loadScene(options.scene);
    running->host->start();
    return 0;
}
