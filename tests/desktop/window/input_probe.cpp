#include <cstdio>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/services/device.h"

namespace game::test {

// Reports to the log what reaches the game from the window: presses, drags
// and releases on its collider as world points, with the game time, and the
// back key, on which it quits (so the window test also sees a clean exit).
class InputProbe final : public rt::Component {
  public:
    void start() override { engine().log().info("probe: ready"); }
    void onPress() override {
        lastDrag_ = world();
        report("press", lastDrag_);
    }
    void onDrag() override {
        const rt::Vec2 p = world();
        const rt::Vec2 d = p - lastDrag_;
        // A report per quarter unit of travel keeps the log short.
        if (d.x * d.x + d.y * d.y < 0.0625f) return;
        lastDrag_ = p;
        report("drag", p);
    }
    void onRelease() override { report("release", world()); }
    void update() override {
        if (!engine().module<rt::Input>().backPressedThisFrame()) return;
        engine().log().info("probe: back");
        engine().service<rt::Device>().quit();
    }

  private:
    rt::Vec2 world() {
        const rt::Vec3 w = rt::Camera::main(engine())->screenToWorld(
            engine().module<rt::Input>().pointerPosition());
        return {w.x, w.y};
    }
    void report(const char* what, rt::Vec2 p) {
        char line[128];
        std::snprintf(line, sizeof line, "probe: %s at %.2f %.2f time %.3f", what,
                      static_cast<double>(p.x), static_cast<double>(p.y), engine().time().time);
        engine().log().info(line);
    }

    rt::Vec2 lastDrag_;
};

RT_REGISTER(InputProbe);

}  // namespace game::test
