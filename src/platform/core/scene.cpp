/*
 * Tears down a scene's root objects and finds live ones by name or by slash-separated path. A path
 * lookup takes its first part from the roots and each later part from the children of the object
 * found so far, passing over destroyed objects on the way.
 */
#include "platform/core/scene.h"

#include "platform/core/game_object.h"

namespace rt {

Scene::~Scene() {
    // Children before parents, last root first, so nothing outlives what it refers to.
    while (!roots_.empty()) roots_.pop_back();
}

GameObject* Scene::findRoot(std::string_view name) const {
    for (const auto& root : roots_)
        if (!root->isDestroyed() && root->name() == name) return root.get();
    return nullptr;
}

GameObject* Scene::findPath(std::string_view path) const {
    GameObject* current = nullptr;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        // Without a slash left, find gives npos and substr takes the whole rest as the last part.
        const std::string_view part = path.substr(0, slash);
        GameObject* next = nullptr;
        if (!current) {
            next = findRoot(part);
        } else {
            for (int i = 0; i < current->childCount(); ++i) {
                GameObject* c = current->child(i);
                if (!c->isDestroyed() && c->name() == part) {
                    next = c;
                    break;
                }
            }
        }
        if (!next) return nullptr;
        current = next;
        // "Grid/EggsButton" leaves "EggsButton", then nothing, which ends the loop. An empty path
        // never enters it and gives null.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return current;
}

}  // namespace rt
