#pragma once

#include "platform/core/module.h"

namespace rt {

class Engine;

// The window's size in pixels, set by the host (headless: a fixed size).
class Screen final : public Module {
  public:
    explicit Screen(Engine&) {}
    int width = 1280;
    int height = 723;

    void resize(int w, int h) {
        width = w;
        height = h;
    }
    float aspect() const {
        return height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    }
};

}  // namespace rt
