// The customer in the delivery scenes is big enough to notice and stands where it covers
// nothing the child needs. Drawn for real: each animal is drawn alone in black (what the
// counter hides stays hidden), then the parcel in view, the coin row, the piggy bank and the
// next button alone in black, and no pixel may be black in both. A 4:3 and a 32:9 window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/game_setup.h"
#include "app/options.h"
#include "app/temp_dir.h"
#include "customer/customer.h"
#include "platform/backends/sdl/screenshot.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/sprite.h"
#include "shell/shared_state.h"
#include "support/quiet_game.h"

namespace game {
namespace {

// Every sprite at and under `object` in black, keeping its alpha: its drawn shape.
void blacken(rt::GameObject& object) {
    if (auto* sprite = object.getComponent<rt::Sprite>())
        sprite->color = {0, 0, 0, sprite->color.a};
    for (int i = 0; i < object.childCount(); ++i) blacken(*object.child(i));
}

std::vector<bool> blackPixels(const rt::Image& image) {
    std::vector<bool> black(static_cast<size_t>(image.width) * image.height);
    for (size_t i = 0; i < black.size(); ++i) {
        const auto* p = &image.rgba[i * 4];
        black[i] = p[0] < 8 && p[1] < 8 && p[2] < 8;
    }
    return black;
}

TEST(DeliveryCustomer, StandsLargeOnTheViewAndCoversNothingTheChildNeeds) {
    const GameContent content = openContent({TB_SOURCE_ASSETS, TB_COOKED_ASSETS});
    struct Case {
        int scene;
        int width, height;
    };
    for (const Case& c : {Case{7, 640, 480}, Case{13, 1280, 360}}) {
        for (int turn = 0; turn < 3; ++turn) {
            test::QuietGame game(content);
            rt::Engine& engine = game.engine;
            resetSharedState();
            Customer::turn = turn;
            engine.loadScene(c.scene);
            // The parcel and the coin row in, then the next button as after the third coin.
            for (int frame = 0; frame < 140; ++frame) engine.frame(1.0f / 60);
            rt::Scene& scene = *engine.activeScene();
            scene.findPath("Next")->setActive(true);
            engine.frame(1.0f / 60);
            const std::string animal =
                scene.findPath("Customer/Figure/Body")->getComponent<rt::Sprite>()->image;
            SCOPED_TRACE("scene " + std::to_string(c.scene) + ", " + animal);

            std::vector<rt::GameObject*> needed;
            for (const char* path : {"Coins", "CoinTarget", "Next"})
                needed.push_back(scene.findPath(path));
            for (const char* parcel : {"Parcel0", "Parcel1", "Parcel2"})
                if (rt::GameObject* p = scene.findPath(parcel);
                    std::abs(p->transform().position().x) < 8.85f)
                    needed.push_back(p);
            ASSERT_EQ(needed.size(), 4u) << "one parcel in view";
            rt::GameObject& customer = *scene.findPath("Customer");

            rt::ScreenshotOptions shot;
            shot.width = c.width;
            shot.height = c.height;
            shot.cooked = content.cooked;
            std::string error;
            blacken(customer);
            // What shows of the customer, alone; for the first animal through its wave too
            // (all wave alike): every 5 frames as the paw swings up (to 0.6 s) and down
            // again (from 1.5 s).
            std::vector<bool> mine;
            const std::vector<int> frames =
                turn == 0 ? std::vector<int>{0, 4, 4, 4, 4, 4, 4, 4, 55, 4, 4, 4, 4, 4}
                          : std::vector<int>{0};
            for (const int wait : frames) {
                for (int frame = 0; frame < wait; ++frame) engine.frame(1.0f / 60);
                for (rt::GameObject* o : needed) o->setActive(false);
                const auto alone = rt::captureScreenshot(engine, shot, error);
                ASSERT_TRUE(alone) << error;
                for (rt::GameObject* o : needed) o->setActive(true);
                const std::vector<bool> now = blackPixels(alone->image);
                if (mine.empty()) mine.assign(now.size(), false);
                for (size_t i = 0; i < now.size(); ++i) mine[i] = mine[i] || now[i];
            }
            for (rt::GameObject* o : needed) blacken(*o);
            customer.setActive(false);
            const auto others = rt::captureScreenshot(engine, shot, error);
            ASSERT_TRUE(others) << error;

            const rt::PixelRect view = rt::Camera::main(engine)->viewport();
            const std::vector<bool> theirs = blackPixels(others->image);
            int top = c.height, bottom = -1, outside = 0, covered = 0;
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x) {
                    const size_t i = static_cast<size_t>(y) * c.width + x;
                    if (!mine[i]) continue;
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    outside += !view.contains(
                        {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
                    covered += theirs[i];
                }
            EXPECT_GE(bottom - top, view.height / 4) << "a quarter of the view's height at least";
            EXPECT_EQ(outside, 0) << "pixels beside the view";
            EXPECT_EQ(covered, 0) << "pixels over the parcel, the coins, the piggy bank or next";
        }
    }
}

}  // namespace
}  // namespace game
