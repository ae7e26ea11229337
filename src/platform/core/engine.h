#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/module.h"
#include "platform/core/object_table.h"
#include "platform/core/scene.h"
#include "platform/core/scene_loader.h"
#include "platform/core/scheduler.h"
#include "platform/core/service.h"
#include "platform/core/time.h"
#include "platform/core/type_name.h"

namespace rt {

// Owns the scenes, the object table, time, the log, the modules and the
// services, and runs the frame:
//   1 pending scene load, 2 start, 3 fixed steps, 4 input, 5 update,
//   6 routines and delayed calls, 7 tweens, 8 animation, 9 free destroyed,
//   10 the frame-end hook (drawing).
class Engine {
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // One frame; realSeconds is the wall time since the last frame.
    void frame(float realSeconds);

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Log& log() { return log_; }
    const Log& log() const { return log_; }
    ObjectTable& objects() { return objects_; }
    const ObjectTable& objects() const { return objects_; }

    // Scenes.
    void setSceneLoader(std::unique_ptr<SceneLoader> loader) { loader_ = std::move(loader); }
    SceneLoader* sceneLoader() const { return loader_.get(); }
    // Requests a load; it happens at the start of the next frame, so the rest of
    // the requesting handler still runs. A later request in the same frame wins.
    void loadScene(int buildIndex);
    bool hasPendingLoad() const { return pendingLoad_ >= 0; }
    // The build index of the last requested load that failed (no such scene, or it does not
    // validate: the current scene stays), or -1; a load that succeeds clears it.
    int failedLoad() const { return failedLoad_; }
    // Whether a scene's content is here yet (a web page fetches later scenes while the
    // game runs). A requested load waits, frame after frame, until its scene is ready;
    // the current scene goes on meanwhile. An unavailable scene fails as a load that
    // does not build (failedLoad(), nothing logged here: the gate says why), so whoever
    // asked can send the child elsewhere. Without a gate every scene is ready.
    void setSceneReadyGate(std::function<SceneReadiness(int buildIndex)> ready) {
        sceneReady_ = std::move(ready);
    }
    // Build index of the active scene, -1 before the first load.
    int activeSceneIndex() const { return active_ ? active_->buildIndex() : -1; }
    Scene* activeScene() const { return active_.get(); }
    Scene& keptScene() { return *kept_; }
    // Makes a root object survive later loads, until it is re-parented into a
    // scene object or destroyed.
    void keepAcrossLoads(GameObject& root);
    // A fresh, empty scene that is live at once: for objects built in code.
    Scene& createEmptyScene(int buildIndex, std::string name);
    // Used by scene loaders: an object in `scene` (a root unless a parent is given).
    GameObject& createObject(std::string name, Scene& scene, GameObject* parent = nullptr);
    // Wakes and enables the objects of a built scene, parents first.
    void goLive(Scene& scene);

    // Lookups skip destroyed objects.
    GameObject* findObject(std::string_view name) const;
    template <class T>
    T* findObjectOfType() const;
    // Every live object, kept scene first, parents before children.
    template <class F>
    void forEachObject(F&& visit) const;

    void destroy(GameObject& object);
    void destroy(Component& component);

    // Named messages: every component of `target` that registers the handler.
    // Without an int only no-argument handlers are called; with one, int
    // handlers receive it and no-argument handlers are called without it.
    // No receiver is logged as an error. Returns whether anyone received it.
    bool sendMessage(GameObject& target, std::string_view handler);
    bool sendMessage(GameObject& target, std::string_view handler, int value);
    void invoke(Component& target, std::string_view handler, float seconds);
    void startRoutine(Component& owner, Routine routine);
    void stopRoutines(Component& owner);
    Scheduler& scheduler() { return scheduler_; }

    // Runs a game callback: an exception is logged as
    // "<Component>.<callback>: <what>" and the frame goes on. While it runs, `component`
    // is the callback owner.
    template <class F>
    void guarded(Component& component, const char* callback, F&& call);
    // The component whose callback is running now, or null. What a callback makes belongs
    // to its component: a tween's callbacks are dropped, never called, once the component
    // that made the tween is destroyed (as delayed calls and routines are).
    Component* callbackOwner() const { return callbackOwner_; }
    // Runs `call` with `owner` (null: nobody) as the callback owner, the outer one restored
    // afterwards, whatever `call` throws.
    template <class F>
    void runAs(Component* owner, F&& call);
    void guardedNamed(std::string_view who, const char* callback, const std::function<void()>& f);

    // Modules: created on first use, run at their steps in creation order.
    template <class M>
    M& module();
    template <class M>
    M* findModule() const;

    // Services provided by the host (settings, ads, analytics, device).
    template <class S>
    void provide(std::unique_ptr<S> service);
    template <class S>
    S* findService() const;
    template <class S>
    S& service() const;

    // Step 10 of the frame: the host draws here (headless hosts leave it empty).
    void setFrameEndHook(std::function<void()> hook) { frameEndHook_ = std::move(hook); }
    // Called after each scene load with the new build index (automation traces it).
    void setSceneLoadListener(std::function<void(int)> listener) {
        sceneLoadListener_ = std::move(listener);
    }

    // Lifecycle plumbing used by GameObject and Component.
    void activationChanged(GameObject& object, bool nowActive);
    void enabledChanged(Component& component);
    void componentAdded(Component& component);
    void reportFault(std::string_view who, const char* callback, std::string_view what);

    // What a walk of the active objects finds changes only when an object is made, moved,
    // (de)activated or destroyed, a component is added or destroyed, or a scene comes or
    // goes: every such change bumps this count, so a list gathered by a walk is kept until
    // it moves. Shared by all engines, so a count once seen never comes back.
    static std::uint64_t treeGeneration() { return treeGeneration_; }
    static void treeChanged() { ++treeGeneration_; }
    // The same for a component enabled or disabled (the update pass checks that as it goes).
    static std::uint64_t enabledGeneration() { return enabledGeneration_; }
    static void enabledToggled() { ++enabledGeneration_; }

  private:
    bool deliver(GameObject& target, std::string_view handler, std::optional<int> value);
    void performLoad(int buildIndex);
    void unloadActive();
    void prepareRoom(Scene& scene);
    void runStarts();
    void runUpdates();
    void freeDestroyed();
    void wake(Component& component);
    void enable(Component& component);
    void disable(Component& component);
    void markDestroyed(GameObject& object);
    // The components of active objects that have an update() to run, in tree order.
    void collectUpdaters(std::vector<Component*>& out) const;

    Time time_;
    Log log_;
    ObjectTable objects_;
    Scheduler scheduler_;
    std::unique_ptr<SceneLoader> loader_;
    std::unique_ptr<Scene> kept_;
    std::unique_ptr<Scene> active_;
    std::vector<std::unique_ptr<Scene>> extraScenes_;
    int pendingLoad_ = -1;
    int failedLoad_ = -1;
    double fixedAccumulator_ = 0;

    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<Component>> startBatch_;
    // Kept between frames until the tree changes; rebuilt only at the start of a pass,
    // never while one walks it.
    std::vector<Component*> updateBatch_;
    std::uint64_t updateBatchAt_ = 0;  // the tree generation it was gathered at; 0: never
    std::vector<Ref<Object>> destroyQueue_;
    std::vector<GameObject*> activationOrder_;
    std::vector<Ref<Object>> freeBatch_;

    std::vector<std::pair<std::type_index, std::unique_ptr<Module>>> modules_;
    std::vector<std::pair<std::type_index, std::unique_ptr<Service>>> services_;
    std::function<void()> frameEndHook_;
    std::function<void(int)> sceneLoadListener_;
    std::function<SceneReadiness(int)> sceneReady_;
    Component* callbackOwner_ = nullptr;
    static inline std::uint64_t treeGeneration_ = 1;
    static inline std::uint64_t enabledGeneration_ = 1;
};

template <class T>
T* Engine::findObjectOfType() const {
    T* found = nullptr;
    forEachObject([&](GameObject& object) {
        if (found || !object.activeInHierarchy()) return;
        found = object.getComponent<T>();
    });
    return found;
}

namespace detail {
template <class F>
void visitTree(GameObject& object, F&& visit) {
    if (object.isDestroyed()) return;
    visit(object);
    for (int i = 0; i < object.childCount(); ++i) visitTree(*object.child(i), visit);
}
}  // namespace detail

template <class F>
void Engine::forEachObject(F&& visit) const {
    auto visitScene = [&](const Scene* scene) {
        if (!scene) return;
        for (size_t i = 0; i < scene->roots().size(); ++i)
            detail::visitTree(*scene->roots()[i], visit);
    };
    visitScene(kept_.get());
    visitScene(active_.get());
    for (const auto& extra : extraScenes_) visitScene(extra.get());
}

template <class F>
void Engine::runAs(Component* owner, F&& call) {
    struct Restore {
        Component*& slot;
        Component* outer;
        ~Restore() { slot = outer; }
    } restore{callbackOwner_, std::exchange(callbackOwner_, owner)};
    call();
}

template <class F>
void Engine::guarded(Component& component, const char* callback, F&& call) {
    try {
        runAs(&component, call);
    } catch (const std::exception& e) {
        reportFault(component.typeName(), callback, e.what());
    } catch (...) {
        reportFault(component.typeName(), callback, "unknown exception");
    }
}

template <class M>
M& Engine::module() {
    if (M* existing = findModule<M>()) return *existing;
    auto created = std::make_unique<M>(*this);
    M& ref = *created;
    modules_.emplace_back(typeid(M), std::move(created));
    return ref;
}

namespace detail {
// Modules and services are asked for many times a frame: the place a type was last found at
// (in any engine) is looked at first, where the type is the same object and no name is
// compared. One place is kept for each type and kind of list.
template <class T, class Base>
T* findByType(const std::vector<std::pair<std::type_index, std::unique_ptr<Base>>>& list) {
    static std::atomic<std::size_t> lastAt{0};
    const std::size_t at = lastAt.load(std::memory_order_relaxed);
    if (at < list.size() && list[at].first == typeid(T))
        return static_cast<T*>(list[at].second.get());
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].first == typeid(T)) {
            lastAt.store(i, std::memory_order_relaxed);
            return static_cast<T*>(list[i].second.get());
        }
    return nullptr;
}
}  // namespace detail

template <class M>
M* Engine::findModule() const {
    return detail::findByType<M>(modules_);
}

template <class S>
void Engine::provide(std::unique_ptr<S> service) {
    for (auto& [id, s] : services_)
        if (id == typeid(S)) {
            s = std::move(service);
            return;
        }
    services_.emplace_back(typeid(S), std::move(service));
}

template <class S>
S* Engine::findService() const {
    return detail::findByType<S>(services_);
}

template <class S>
S& Engine::service() const {
    if (S* s = findService<S>()) return *s;
    throw std::logic_error("no " + demangle(typeid(S)) + " service was provided to the engine");
}

}  // namespace rt
