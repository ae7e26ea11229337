#pragma once

#include <string>

#include "platform/core/object_table.h"

namespace rt {

class Engine;

// What game objects and components share: a slot in the engine's object
// table (so Ref<T> can find them) and the destroy mark.
class Object {
  public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    virtual const std::string& name() const = 0;
    Handle handle() const { return handle_; }
    Engine& engine() const { return *engine_; }
    // Marked by destroy(): no longer found, called or picked; freed at the end of the frame.
    bool isDestroyed() const { return destroyed_; }

  protected:
    Object() = default;
    // Takes a slot in the engine's object table; until then Ref<T> cannot name it.
    void enterTable(Engine& engine);
    // Gives the slot back, remembering the name for messages. The most derived
    // class calls it while name() still works.
    void leaveTable();

  private:
    friend class Engine;
    friend class GameObject;
    friend const ObjectTable* tableOf(const Object& object);
    Engine* engine_ = nullptr;
    Handle handle_;
    bool destroyed_ = false;
};

}  // namespace rt
