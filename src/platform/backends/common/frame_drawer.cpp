#include "platform/backends/common/frame_drawer.h"

#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/audio/audio_player.h"
#include "platform/audio/mixer.h"
#include "platform/backends/common/image_prefetch.h"
#include "platform/backends/common/screen_overlay.h"
#include "platform/core/engine.h"
#include "platform/effects/particle_effect.h"
#include "platform/render/atlas_index.h"
#include "platform/render/render_model.h"
#include "platform/render/sprite.h"
#include "platform/render/ui.h"

namespace rt {

// Null detaches the renderer and empties the queue. A real one gets the current scene prepared at
// once, so its GL context must already be current.
void SceneAssets::setRenderer(Renderer* renderer) {
    renderer_ = renderer;
    waiting_.clear();
    if (renderer_ && engine_.activeScene()) prepare(false);
}

void SceneAssets::sceneLoaded() {
    prepare(true);
}

void SceneAssets::prepare(bool newScene) {
    drawnFrames_ = 0;
    Mixer& mixer = engine_.module<Audio>().mixer();
    waiting_.clear();
    shown_.clear();
    hidden_.clear();
    engine_.module<AtlasIndex>().select(engine_.activeSceneIndex());
    // A new scene wants other images; a renderer taking over wants the ones on their way.
    if (prefetcher_ && newScene) prefetcher_->dropUntaken();
    engine_.forEachObject([&](GameObject& object) {
        auto& into = object.activeInHierarchy() ? shown_ : hidden_;
        auto image = [&](const std::string& name) {
            if (!name.empty()) into.push_back(name);
        };
        for (const auto& c : object.components()) {
            if (auto* s = c->as<Sprite>())
                image(s->image);
            else if (auto* u = c->as<UIImage>())
                image(u->image);
            else if (auto* m = c->as<SpriteMask>())
                image(m->image);
            else if (auto* p = c->as<ParticleEffect>())
                image(p->image);
            else if (auto* a = c->as<AudioPlayer>(); a && !a->clip.empty())
                mixer.preload(a->clip);
        }
    });
    // With an atlas, what loads is the page a sprite lies in: each file once, in the order
    // its first sprite came, and a page the scene opens on before the rest.
    AtlasIndex& atlas = engine_.module<AtlasIndex>();
    const auto toFiles = [&](std::vector<std::string>& names, const std::vector<std::string>& pages,
                             const std::vector<std::string>* before) {
        std::vector<std::string> files(pages.begin(), pages.end());
        for (const std::string& name : names) {
            const std::string_view file = atlas.fileOf(name);
            if (std::find(files.begin(), files.end(), file) == files.end())
                files.emplace_back(file);
        }
        if (before)
            files.erase(std::remove_if(files.begin(), files.end(),
                                       [&](const std::string& f) {
                                           return std::find(before->begin(), before->end(), f) !=
                                                  before->end();
                                       }),
                        files.end());
        names = std::move(files);
    };
    toFiles(shown_, atlas.firstPages(), nullptr);
    toFiles(hidden_, atlas.laterPages(), &shown_);

    auto resident = [&](const std::string& name) {
        return renderer_ && renderer_->isResident(name);
    };
    // Decoding starts for what the first frame shows; the hidden images follow one at a
    // time after it (warmUp), so that few decoded copies wait in memory at once.
    if (prefetcher_)
        for (const auto& name : shown_)
            if (!resident(name)) prefetcher_->prefetch(name);
    if (!renderer_) return;  // the window is still opening; a renderer will take over

    if (newScene) renderer_->beginScene();
    // What the new scene keeps is marked first and the old scene's other textures go before
    // the new ones load, so the two scenes' pages are never on the GPU together.
    for (const auto* names : {&shown_, &hidden_})
        for (const auto& name : *names)
            if (resident(name)) renderer_->preload(name);
    renderer_->releaseUnused();
    for (const auto& name : shown_) renderer_->preload(name);
    for (const auto& name : hidden_)
        if (!resident(name) && (!available_ || available_(name))) waiting_.push_back(name);
    std::reverse(waiting_.begin(), waiting_.end());  // taken from the back, in scene order
}

void SceneAssets::prefetchNext() {
    if (prefetcher_ && !waiting_.empty()) prefetcher_->prefetch(waiting_.back());
}

void SceneAssets::warmUp() {
    ++drawnFrames_;
    while (renderer_ && !waiting_.empty()) {
        const std::string& name = waiting_.back();
        if (renderer_->isResident(name)) {  // drawn meanwhile
            waiting_.pop_back();
            prefetchNext();
            continue;
        }
        if (prefetcher_ && !prefetcher_->ready(name)) {
            // Decoding starts once the scene's first picture is shown (this is called before
            // a frame is swapped), so it never competes with it; the next frame looks again.
            if (drawnFrames_ >= 2 && !prefetcher_->inFlight(name)) prefetcher_->prefetch(name);
            return;
        }
        renderer_->preload(name);
        waiting_.pop_back();
        prefetchNext();
        return;
    }
}

std::size_t SceneAssets::lowMemory() {
    // Otherwise warmUp would soon fill the freed memory with hidden images again.
    waiting_.clear();
    if (prefetcher_) prefetcher_->dropUntaken();
    return renderer_ ? renderer_->releaseUndrawn() : 0;
}

std::size_t SceneAssets::contextLost() {
    if (!renderer_) return 0;
    if (prefetcher_)
        for (const std::string& name : renderer_->residentImages()) prefetcher_->prefetch(name);
    return renderer_->contextLost();
}

FrameDrawer::FrameDrawer(Engine& engine, ImageLoader images, ScreenOverlay* overlay)
    : engine_(engine), overlay_(overlay) {
    Log& log = engine.log();
    renderer_ = std::make_unique<Renderer>(
        std::move(images), [&log](std::string_view message) { log.error(message); });
    renderer_->setAtlas(&engine.module<AtlasIndex>());
    engine_.module<SceneAssets>().setRenderer(renderer_.get());
}

FrameDrawer::~FrameDrawer() {
    // Runs before the members are destroyed, so SceneAssets never holds a pointer to a freed
    // renderer.
    engine_.module<SceneAssets>().setRenderer(nullptr);
}

void DrawTally::add(const RenderStats& frame, std::size_t textureBytes) {
    ++frames;
    drawCalls += frame.drawCalls;
    maxDrawCalls = std::max(maxDrawCalls, frame.drawCalls);
    maxQuads = std::max(maxQuads, frame.quads);
    maxTextureBytes = std::max(maxTextureBytes, textureBytes);
}

const DrawList& FrameDrawer::lastList() const {
    return engine_.module<RenderModel>().lastList();
}

void FrameDrawer::draw(int widthPx, int heightPx) {
    // The model's own list: it has the room the scene needs from the scene's load on.
    DrawList& list = engine_.module<RenderModel>().build();
    if (overlay_) overlay_->appendTo(list);
    renderer_->draw(list, widthPx, heightPx);
    const int scene = engine_.activeSceneIndex();
    if (!sceneTally_ || visit_.scene != scene) {
        visit_ = {};
        visit_.scene = scene;
        sceneTally_ = &byScene_[scene];
        sceneTally_->scene = scene;
    }
    const std::size_t bytes = renderer_->residentBytes();
    visit_.add(renderer_->lastFrame(), bytes);
    sceneTally_->add(renderer_->lastFrame(), bytes);
    engine_.module<SceneAssets>().warmUp();
}

}  // namespace rt
