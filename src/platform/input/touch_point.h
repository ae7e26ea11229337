#pragma once

#include "platform/core/math.h"

namespace rt {

class Engine;
class GameObject;

// Where a finger goes to touch an object, in window pixels: the centre of its UI image,
// else of its canvas position (a UI group without an image of its own), else of its
// collider, else its world position through the main camera. Tests, scripts and the
// guide aim with it.
Vec2 touchPoint(Engine& engine, const GameObject& object);

}  // namespace rt
