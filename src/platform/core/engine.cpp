/*
 * Runs the game frame by frame: clock, pending scene load, starts, fixed steps, input, updates,
 * scheduled calls, tweens, animation, freeing, then the frame-end hook. Scenes own trees of
 * objects, and lifecycle handlers run as these go live, switch on or off, or are destroyed.
 * Handlers may change the tree under the loop that called them, so destroying only marks and
 * queues, and first starts wait in a list. Changes to the tree are announced with treeChanged(),
 * because the list of components to update is reused until then.
 */
#include "platform/core/engine.h"

#include <algorithm>

#include "platform/core/registry.h"

namespace rt {

namespace {
// By index: a handler run from a step may use a module for the first time,
// which creates it and grows the list under the loop.
template <class Modules, class Step>
void eachModule(Modules& modules, Step&& step) {
    for (size_t i = 0; i < modules.size(); ++i) step(*modules[i].second);
}
}  // namespace

Engine::Engine() : scheduler_(*this), kept_(std::make_unique<Scene>(-1, "kept across loads")) {
    // Live from the beginning, so a component added to an active object in it wakes at once.
    kept_->live_ = true;
    // Room for a busy frame's lists, so play allocates nothing.
    pendingStart_.reserve(64);
    updateBatch_.reserve(256);
    kept_->roots_.reserve(16);
    startBatch_.reserve(64);
    destroyQueue_.reserve(64);
    freeBatch_.reserve(64);
    activationOrder_.reserve(256);
    treeChanged();  // an engine made where another was is not taken for it
}

Engine::~Engine() {
    treeChanged();
    // Objects leave the table while it still exists; modules and services go after.
    active_.reset();
    extraScenes_.clear();
    kept_.reset();
}

// ---------------------------------------------------------------------------
// The frame

void Engine::frame(float realSeconds) {
    // After a long stall the game moves on by at most kMaxFrameSeconds, and a negative time counts
    // as zero. Both clocks below advance by this clamped value, so unscaledTime can fall behind
    // the real clock.
    const float real = std::clamp(realSeconds, 0.0f, Time::kMaxFrameSeconds);
    time_.unscaledDeltaTime = real;
    time_.deltaTime = real * time_.timeScale;
    time_.unscaledTime += real;
    time_.time += time_.deltaTime;
    ++time_.frameCount;

    // A load asked for during a frame happens here at the start of a later one, when no handler of
    // the old scene is on the stack. While the scene is neither ready nor unavailable the request
    // stays and is asked about again next frame. It is cleared before performLoad() runs, so a
    // loadScene() from a waking handler is kept for the next frame.
    if (pendingLoad_ >= 0) {  // 1
        const SceneReadiness readiness =
            sceneReady_ ? sceneReady_(pendingLoad_) : SceneReadiness::Ready;
        if (readiness == SceneReadiness::Ready)
            performLoad(std::exchange(pendingLoad_, -1));
        else if (readiness == SceneReadiness::Unavailable)
            failedLoad_ = std::exchange(pendingLoad_, -1);
    }
    runStarts();  // 2

    fixedAccumulator_ += time_.deltaTime;  // 3
    // Runs as many whole steps as have built up: after two and a half steps' time it runs twice
    // and carries the half over. The small tolerance lets a sum that rounding left just short of a
    // step still count.
    while (fixedAccumulator_ >= Time::kFixedStep - 1e-6) {
        fixedAccumulator_ -= Time::kFixedStep;
        eachModule(modules_, [&](Module& m) { m.fixedStep(Time::kFixedStep); });
    }

    eachModule(modules_, [&](Module& m) { m.processInput(); });                     // 4
    runUpdates();                                                                   // 5
    scheduler_.runDue(time_.time);                                                  // 6
    eachModule(modules_, [&](Module& m) { m.advanceTweens(time_.deltaTime); });     // 7
    eachModule(modules_, [&](Module& m) { m.advanceAnimation(time_.deltaTime); });  // 8
    eachModule(modules_, [&](Module& m) { m.beforeFree(); });                       // 9
    // Comes after the last module pass and before the hook, so what the hook draws no longer holds
    // objects destroyed earlier in the frame.
    freeDestroyed();
    if (frameEndHook_) frameEndHook_();  // 10
}

void Engine::runStarts() {
    // Components that become enabled while others start wait for the next frame's pass.
    startBatch_.swap(pendingStart_);
    pendingStart_.clear();
    for (auto& ref : startBatch_) {
        Component* c = ref.get();
        // A component disabled and enabled again before its start is queued twice; started_ makes
        // the second entry do nothing.
        if (!c || c->started_ || c->isDestroyed()) continue;
        if (!c->isActiveAndEnabled()) continue;  // queued again when enabled
        // Set before the call, so a start() that throws is not tried again.
        c->started_ = true;
        guarded(*c, "start", [&] { c->start(); });
    }
    startBatch_.clear();
}

namespace {
// Nothing under an inactive object is active: its whole branch is skipped. A component
// whose update() is Component's empty one has nothing to run.
void collectActive(const GameObject& object, std::vector<Component*>& out) {
    if (object.isDestroyed() || !object.activeSelf()) return;
    for (const auto& c : object.components())
        if (c->updates()) out.push_back(c.get());
    for (int i = 0; i < object.childCount(); ++i) collectActive(*object.child(i), out);
}
}  // namespace

void Engine::collectUpdaters(std::vector<Component*>& out) const {
    out.clear();
    if (kept_)
        for (const auto& root : kept_->roots()) collectActive(*root, out);
    if (active_)
        for (const auto& root : active_->roots()) collectActive(*root, out);
}

void Engine::runUpdates() {
    // What changes during the pass waits for the next one: the list is not touched here.
    if (updateBatchAt_ != treeGeneration_) {
        // Kept objects come first, so they update before those of the active scene.
        collectUpdaters(updateBatch_);
        updateBatchAt_ = treeGeneration_;
    }
    for (Component* c : updateBatch_) {
        // Destroyed components are freed only at step 9, so the pointers hold.
        if (c->isDestroyed() || !c->started_ || !c->isActiveAndEnabled()) continue;
        guarded(*c, "update", [&] { c->update(); });
    }
}

// ---------------------------------------------------------------------------
// Scenes

void Engine::loadScene(int buildIndex) {
    // Only notes the request; a second one before the load replaces the first.
    pendingLoad_ = buildIndex;
}

void Engine::performLoad(int buildIndex) {
    failedLoad_ = buildIndex;  // until it has been built
    if (!loader_) {
        log_.error("cannot load scene " + std::to_string(buildIndex) + ": no scene loader");
        return;
    }
    std::unique_ptr<Scene> next;
    try {
        // The new scene is built in full while the old one is still in place, so a failed build
        // returns with the current scene untouched.
        next = loader_->build(*this, buildIndex);
    } catch (const SceneError& e) {
        log_.error("scene " + std::to_string(buildIndex) + " does not validate; staying in " +
                   (active_ ? "scene " + std::to_string(active_->buildIndex()) : "no scene"));
        for (const auto& problem : e.problems()) log_.error(problem);
        return;
    } catch (const std::exception& e) {
        log_.error("cannot load scene " + std::to_string(buildIndex) + ": " + e.what());
        return;
    }
    failedLoad_ = -1;
    // The old scene's onDisable handlers run and its objects are freed before any component of the
    // new one wakes.
    unloadActive();
    active_ = std::move(next);
    treeChanged();
    prepareRoom(*active_);
    goLive(*active_);
    // By now awake and onEnable have run in the new scene, but start has not: runStarts() follows
    // later in the same frame.
    eachModule(modules_, [&](Module& m) { m.sceneLoaded(); });
    if (sceneLoadListener_) sceneLoadListener_(buildIndex);
}

void Engine::prepareRoom(Scene& scene) {
    // Re-parenting during play (an egg into the bowl) then finds room in the new parent.
    constexpr size_t kSpareChildren = 8;
    scene.roots_.reserve(scene.roots_.size() + 16);
    for (const auto& root : scene.roots_)
        detail::visitTree(*root, [&](GameObject& o) {
            auto& children = o.transform_.children_;
            children.reserve(children.size() + kSpareChildren);
        });
}

void Engine::unloadActive() {
    if (!active_) return;
    for (const auto& root : active_->roots())
        if (!root->isDestroyed()) markDestroyed(*root);
    // Frees at once instead of at step 9, because freeing a root looks up its scene's list and the
    // scene goes on the next line. Anything else already queued is freed along with it.
    freeDestroyed();
    active_.reset();
    treeChanged();
}

Scene& Engine::createEmptyScene(int buildIndex, std::string name) {
    unloadActive();
    active_ = std::make_unique<Scene>(buildIndex, std::move(name));
    // Live while still empty, so components added to active objects wake one by one as they come,
    // without goLive().
    active_->live_ = true;
    treeChanged();
    return *active_;
}

GameObject& Engine::createObject(std::string name, Scene& scene, GameObject* parent) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name), scene);
    GameObject& object = *owned;
    treeChanged();
    if (parent) {
        object.transform_.parent_ = &parent->transform_;
        Transform::reparented();
        parent->transform_.children_.push_back(std::move(owned));
    } else {
        scene.roots_.push_back(std::move(owned));
    }
    // An object created in a live scene under an inactive parent waits for activation.
    return object;
}

void Engine::goLive(Scene& scene) {
    // Set before any handler runs, so what an awake() adds to the scene is woken by
    // componentAdded() although it is not in the order below.
    scene.live_ = true;
    // Awake and enable every component of active objects, parents first.
    std::vector<GameObject*> order;
    for (const auto& root : scene.roots())
        detail::visitTree(*root, [&](GameObject& o) { order.push_back(&o); });
    // The order is fixed beforehand, and objects destroyed by a handler are only marked, so these
    // pointers hold until the next freeDestroyed().
    for (GameObject* object : order) {
        if (object->isDestroyed() || !object->activeInHierarchy()) continue;
        // The size is read anew each turn, since awake() may add components to this same object.
        for (size_t i = 0; i < object->components().size(); ++i) {
            Component& c = *object->components()[i];
            wake(c);
            // Asked after wake(), because awake() may disable the component or deactivate its
            // object.
            if (c.enabled_ && object->activeInHierarchy()) enable(c);
        }
    }
}

void Engine::keepAcrossLoads(GameObject& root) {
    if (root.parent()) {
        log_.warning("keepAcrossLoads: \"" + root.path() + "\" is not a root object");
        return;
    }
    Scene& from = root.scene();
    if (&from == kept_.get()) return;
    auto it = std::find_if(from.roots_.begin(), from.roots_.end(),
                           [&](const auto& p) { return p.get() == &root; });
    if (it == from.roots_.end()) return;
    // Ownership is taken out first, so the erase drops an empty pointer and not the object. The
    // components go on as they were: no lifecycle handler is called here.
    std::unique_ptr<GameObject> owned = std::move(*it);
    from.roots_.erase(it);
    Transform::moveToScene(root, *kept_);
    kept_->roots_.push_back(std::move(owned));
    treeChanged();
}

GameObject* Engine::findObject(std::string_view name) const {
    GameObject* found = nullptr;
    auto search = [&](const Scene* scene) {
        // The first match wins: kept objects, then the active scene, then the extra ones.
        if (!found && scene) found = scene->findRoot(name);
    };
    search(kept_.get());
    search(active_.get());
    for (const auto& extra : extraScenes_) search(extra.get());
    return found;
}

// ---------------------------------------------------------------------------
// Lifecycle

void Engine::wake(Component& c) {
    if (c.awoken_ || c.isDestroyed()) return;
    // Set before the call, so an awake() that leads back here does not run twice.
    c.awoken_ = true;
    guarded(c, "awake", [&] { c.awake(); });
}

void Engine::enable(Component& c) {
    if (c.enableCalled_ || c.isDestroyed()) return;
    c.enableCalled_ = true;
    guarded(c, "onEnable", [&] { c.onEnable(); });
    // Queued after onEnable, and only until the first start: switching off and on later gives
    // onEnable again but no second start.
    if (!c.started_) pendingStart_.emplace_back(c);
}

void Engine::disable(Component& c) {
    // Does nothing unless onEnable was called, so the two handlers stay in pairs however often
    // this is reached.
    if (!c.enableCalled_) return;
    c.enableCalled_ = false;
    guarded(c, "onDisable", [&] { c.onDisable(); });
}

void Engine::activationChanged(GameObject& object, bool nowActive) {
    treeChanged();
    // In a scene not yet live no handler runs; goLive() looks at the active flags later.
    if (!object.scene().isLive() || object.isDestroyed()) return;
    // The objects go on one shared stack, since handlers may (de)activate others: each
    // call walks its own part by index and takes it off at the end.
    const size_t from = activationOrder_.size();
    detail::visitTree(object, [&](GameObject& o) { activationOrder_.push_back(&o); });
    for (size_t k = from; k < activationOrder_.size(); ++k) {
        GameObject* o = activationOrder_[k];
        for (size_t i = 0; i < o->components().size(); ++i) {
            Component& c = *o->components()[i];
            if (nowActive) {
                // A handler may have deactivated the object again; the nested call has then
                // disabled what was enabled, so the rest is left alone.
                if (!o->activeInHierarchy()) break;
                wake(c);
                if (c.enabled_ && o->activeInHierarchy()) enable(c);
            } else {
                disable(c);
                // Deactivating an object ends its components' routines, whereas enabledChanged()
                // only calls disable() when a single component is switched off.
                scheduler_.stopRoutines(c);
            }
        }
    }
    // If an outer call put 3 objects on the stack and a handler's nested call adds 2, the nested
    // one starts at 3 and cuts back to 3, and the outer goes on at its own index.
    activationOrder_.resize(from);
}

void Engine::enabledChanged(Component& c) {
    if (!c.gameObject().scene().isLive() || c.isDestroyed()) return;
    if (!c.gameObject().activeInHierarchy()) return;
    if (c.enabled_) {
        wake(c);
        enable(c);
    } else {
        disable(c);
    }
}

void Engine::componentAdded(Component& c) {
    treeChanged();
    GameObject& object = c.gameObject();
    if (!object.scene().isLive() || !object.activeInHierarchy()) return;
    wake(c);
    if (c.enabled_) enable(c);
}

// ---------------------------------------------------------------------------
// Destroy

void Engine::markDestroyed(GameObject& object) {
    // Components are disabled and marked in a first pass and objects in a second, so an onDisable
    // handler still finds the objects of the branch not yet marked as destroyed.
    detail::visitTree(object, [&](GameObject& o) {
        for (const auto& c : o.components()) {
            if (c->isDestroyed()) continue;
            disable(*c);
            c->destroyed_ = true;
        }
    });
    detail::visitTree(object, [&](GameObject& o) { o.destroyed_ = true; });
    treeChanged();
    objects_.noteDestroyed();
    // Only the top of the branch is queued; its children go with it when it is freed.
    destroyQueue_.emplace_back(object);
}

void Engine::destroy(GameObject& object) {
    if (object.isDestroyed()) return;
    markDestroyed(object);
}

void Engine::destroy(Component& component) {
    if (component.isDestroyed()) return;
    // onDisable runs now, but the memory stays until freeDestroyed(), so a component can destroy
    // itself from its own handler.
    disable(component);
    component.destroyed_ = true;
    treeChanged();
    objects_.noteDestroyed();
    destroyQueue_.emplace_back(component);
}

void Engine::freeDestroyed() {
    // Freeing may run destructors that queue nothing new; still, drain by swapping.
    // Both lists keep their room, so destroying during play allocates nothing.
    while (!destroyQueue_.empty()) {
        std::vector<Ref<Object>>& batch = freeBatch_;
        batch.clear();
        batch.swap(destroyQueue_);
        // A list of updaters collected after destroy(Component) may still hold that component, so
        // it must be out of date before the memory goes.
        treeChanged();
        for (auto& ref : batch) {
            Object* target = ref.get();
            if (!target) continue;  // freed with an ancestor already
            if (auto* object = dynamic_cast<GameObject*>(target)) {
                // The owner is the parent's child list, or the scene's roots for an object without
                // a parent; erasing the entry there is what frees the object.
                auto& list = object->parent() ? object->parent()->transform_.children_
                                              : object->scene().roots_;
                auto it = std::find_if(list.begin(), list.end(),
                                       [&](const auto& p) { return p.get() == object; });
                if (it != list.end()) list.erase(it);
            } else if (auto* component = dynamic_cast<Component*>(target)) {
                auto& list = component->gameObject().components_;
                auto it = std::find_if(list.begin(), list.end(),
                                       [&](const auto& p) { return p.get() == component; });
                if (it != list.end()) list.erase(it);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Messages, delayed calls, routines, faults

bool Engine::sendMessage(GameObject& target, std::string_view handler) {
    return deliver(target, handler, std::nullopt);
}

bool Engine::sendMessage(GameObject& target, std::string_view handler, int value) {
    return deliver(target, handler, value);
}

bool Engine::deliver(GameObject& target, std::string_view handler, std::optional<int> value) {
    bool received = false;
    // Walked by index because a handler may add components; those added are reached too.
    for (size_t i = 0; i < target.components().size(); ++i) {
        Component& c = *target.components()[i];
        if (c.isDestroyed()) continue;
        const TypeInfo* type = c.type();
        const HandlerInfo* h = type ? type->findHandler(handler) : nullptr;
        // Without an int only no-argument handlers answer; with one, both kinds do.
        if (!h || (h->takesInt && !value)) continue;
        // Counts before the call, so a handler that throws has still received the message.
        received = true;
        if (h->takesInt)
            guarded(c, h->name.c_str(), [&] { h->callInt(c, *value); });
        else
            guarded(c, h->name.c_str(), [&] { h->call(c); });
    }
    if (!received)
        log_.error("SendMessage " + std::string(handler) + " has no receiver on \"" +
                   target.path() + "\"");
    return received;
}

void Engine::invoke(Component& target, std::string_view handler, float seconds) {
    const TypeInfo* type = target.type();
    const HandlerInfo* h = type ? type->findHandler(handler) : nullptr;
    // A delayed call carries no value, so a handler without a no-argument form is turned down
    // here.
    if (!h || !h->call) {
        log_.error("Invoke: " + target.typeName() + " on \"" + target.gameObject().path() +
                   "\" has no handler " + std::string(handler));
        return;
    }
    // Due in scaled time: 2 seconds asked at time 10 fall due at 12, which takes 4 real seconds at
    // a timeScale of 0.5.
    scheduler_.invoke(target, *h, time_.time + seconds);
}

void Engine::startRoutine(Component& owner, Routine routine) {
    // Routines are stopped at the moment of deactivation, which for an inactive object has already
    // passed. A disabled component on an active object may still start one.
    if (!owner.gameObject().activeInHierarchy() || owner.isDestroyed()) {
        log_.error("cannot start a routine on inactive \"" + owner.gameObject().path() + "\"");
        return;
    }
    scheduler_.start(owner, std::move(routine), time_.time);
}

void Engine::stopRoutines(Component& owner) {
    scheduler_.stopRoutines(owner);
}

void Engine::reportFault(std::string_view who, const char* callback, std::string_view what) {
    log_.error(std::string(who) + "." + callback + ": " + std::string(what));
}

void Engine::guardedNamed(std::string_view who, const char* callback,
                          const std::function<void()>& f) {
    // Nothing thrown by the callback gets past this point: it is logged as "who.callback: reason"
    // and the caller carries on.
    try {
        f();
    } catch (const std::exception& e) {
        reportFault(who, callback, e.what());
    } catch (...) {
        reportFault(who, callback, "unknown exception");
    }
}

}  // namespace rt
