#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace rt {

class Engine;
class Scene;

// A scene that cannot be built; `problems` lists every error found, each
// naming file, object path and field.
class SceneError : public std::runtime_error {
  public:
    explicit SceneError(std::vector<std::string> problems);
    const std::vector<std::string>& problems() const { return problems_; }

  private:
    std::vector<std::string> problems_;
};

// What the engine's scene-ready gate says of a requested scene (Engine::setSceneReadyGate).
enum class SceneReadiness {
    Ready,        // load it now
    Waiting,      // its content is on the way: ask again next frame
    Unavailable,  // its content cannot come: the load fails and the current scene stays
};

// Builds scenes by build index. The engine asks for the new scene before it
// unloads the old one, so a scene that fails to build leaves the game where it is.
class SceneLoader {
  public:
    virtual ~SceneLoader() = default;
    // Creates the scene's objects and components and binds their fields; wakes
    // nothing. Throws SceneError.
    virtual std::unique_ptr<Scene> build(Engine& engine, int buildIndex) = 0;
    virtual int sceneCount() const = 0;
};

}  // namespace rt
