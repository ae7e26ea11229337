#pragma once

#include <memory>
#include <string>
#include <vector>

namespace rt {

class GameObject;

// The root objects of one loaded scene file. The engine's kept objects live in
// a scene of their own with build index -1.
class Scene {
  public:
    Scene(int buildIndex, std::string name) : buildIndex_(buildIndex), name_(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    int buildIndex() const { return buildIndex_; }
    const std::string& name() const { return name_; }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    // Root by name, or null.
    GameObject* findRoot(std::string_view name) const;
    // An object by path from the scene root, "Grid/EggsButton"; null when it leads nowhere.
    GameObject* findPath(std::string_view path) const;
    // True once the engine has woken the scene's objects; before that, objects and
    // components are being built and get no callbacks.
    bool isLive() const { return live_; }

  private:
    friend class Engine;
    friend class GameObject;
    friend class Transform;

    int buildIndex_;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> roots_;
    bool live_ = false;
};

}  // namespace rt
