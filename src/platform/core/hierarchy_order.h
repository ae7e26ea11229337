#pragma once

namespace rt {

class Engine;
class GameObject;

// Whether a live object `a` comes before `b` in the engine's walk (kept objects first, then
// the active scene, parents before children, siblings in order). For the few components
// the runtime keeps in lists of their own (cameras, canvases), which must come out in the
// order a walk of every object would have found them.
bool comesBefore(Engine& engine, const GameObject& a, const GameObject& b);

// Whether the object is one the engine's walk reaches: in the kept or the active scene and
// not destroyed.
bool isWalked(Engine& engine, const GameObject& object);

}  // namespace rt
