#pragma once

// The icing scenes under the test host, and the child's moves through them.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "choice/donut_selection.h"
#include "choice/selection_manager.h"
#include "dragdrop/drag_variants.h"
#include "platform/backends/headless/test_host.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider_2d.h"
#include "platform/render/sprite.h"
#include "shell/shared_state.h"
#include "stations/decorating/collision_icing.h"
#include "stations/decorating/icing_donut_manager.h"
#include "stations/decorating/icing_manager.h"
#include "support/feedback_sounds.h"

namespace game::testing_decorating {

inline constexpr int kCakeIcing = 5;
inline constexpr int kDonutIcing = 11;

// The scene's names for each cake family: its shape panel, its handler, the prefix of its
// pieces and its icing parent.
struct Family {
    int index;
    const char* name;  // "Round", "Long", "Cube"
    const char* handler;
};
inline const Family kFamilies[] = {
    {0, "Round", "CircleCakes"}, {1, "Long", "RectangleCakes"}, {2, "Cube", "CubeCakes"}};
inline const char* const kCreams[] = {"Pink", "Chocolate", "Lemon"};
inline const char* const kDonuts[] = {"Pink", "Chocolate", "Mint"};

class IcingScene : public testing::Test {
  protected:
    IcingScene() { resetSharedState(); }
    ~IcingScene() override { resetSharedState(); }

    void openCake(int family) {
        SelectionManager::mainIndex = family;
        host.loadScene(kCakeIcing);
    }
    void openDonut(int donut) {
        DonutSelection::slectedDonut = donut;
        host.loadScene(kDonutIcing);
    }
    IcingManager& cake() const { return host.component<IcingManager>("Manager"); }
    IcingDonutManager& donut() const { return host.component<IcingDonutManager>("Manager"); }
    void send(std::string_view handler) {
        host.engine().sendMessage(host.object("Manager"), handler);
    }
    void send(std::string_view handler, int value) {
        host.engine().sendMessage(host.object("Manager"), handler, value);
    }
    double now() { return host.engine().time().time; }

    // Sounds started since a mark taken with soundMark().
    size_t soundMark() const { return test::withoutWorkSounds(host.playedClips()).size(); }
    std::vector<std::string> soundsSince(size_t mark) const {
        const auto all = test::withoutWorkSounds(host.playedClips());
        return {all.begin() + static_cast<std::ptrdiff_t>(mark), all.end()};
    }

    rt::Vec3 at(std::string_view path) const { return host.object(path).transform().position(); }
    float alphaOf(std::string_view path) const { return host.component<rt::Sprite>(path).color.a; }
    bool colliderOn(std::string_view path) const {
        auto* c = host.object(path).getComponent<rt::Collider2D>();
        return c && c->enabled();
    }
    bool active(std::string_view path) const { return host.object(path).activeSelf(); }
    std::string parentOf(std::string_view path) const {
        const rt::GameObject* p = host.object(path).parent();
        return p ? p->name() : std::string();
    }

    // The cake up to the moment its cone waits at the right: shape 0, the cream chosen.
    void cakeUpToTheCone(int family, int cream) {
        openCake(family);
        host.advance(1.1);
        host.tap(std::string("Shapes") + kFamilies[family].name + "/Layers");
        host.advance(2.1);
        host.tap(std::string("Creams/") + kCreams[cream]);
        host.advance(1.1);
    }
    void donutUpToTheCone(int donut) {
        openDonut(donut);
        host.advance(1.1);
        host.tap(std::string("Creams/") + kDonuts[donut]);
        host.advance(1.1);
    }

    // Holds the cone by its middle, takes its tip to `over` and rubs to and fro there
    // (0.6 units either way, a new place every frame) until a target has taken the cone
    // or `limit` seconds have passed. Returns the seconds of rubbing.
    double rub(std::string_view cone, rt::Vec3 over, double limit = 30) {
        rt::GameObject& c = host.object(cone);
        const rt::Vec2 grip = host.screenPointOf(cone);
        host.pressAt(grip);
        const rt::Vec3 pivot = c.transform().position();
        const rt::Vec3 gripWorld = pivot + (rt::Vec3{0, 1.2f, 0});  // the collider's middle
        const rt::Vec3 fingerOver = over + (gripWorld - pivot);
        host.moveTo(host.worldToScreen(fingerOver));
        const double start = now();
        int frame = 0;
        while (c.getComponent<Drag_Icing>() && now() - start < limit) {
            const float dx = 0.6f * std::sin(static_cast<float>(++frame) * 0.21f);
            host.moveTo(host.worldToScreen(fingerOver + rt::Vec3{dx, 0, 0}));
        }
        const double took = now() - start;
        host.release();
        return took;
    }

    rt::TestHost host;
};

}  // namespace game::testing_decorating
