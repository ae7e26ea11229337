#include "app/monkey.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string_view>

#include "guide/guide.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/input/edge_reach.h"
#include "platform/input/touch_point.h"
#include "platform/physics/collider_2d.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/render/ui.h"

namespace game {

namespace {

// UI buttons a child in a station never reaches for in these runs: they leave the station
// or the app, or go to a parent's gate; leaving is not being stuck.
constexpr std::array<std::string_view, 6> kLeaves{"HomeButton",   "RateUs",    "rateUsButton",
                                                  "PrivacyPanel", "YesButton", "Digit"};

// One move's weight, by kind.
struct Weights {
    double sensible = 30, tap = 15, wander = 15, dragAnywhere = 8, settings = 6, back = 3,
           pause = 15, edges = 6;
};

// The whole window, in pixels: a child's finger reaches all of it, the edges a wide or tall
// screen shows around the view included.
rt::PixelRect windowOf(rt::Engine& engine) {
    const rt::Screen& screen = engine.module<rt::Screen>();
    return {0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)};
}

// Three decimals, so 0.8 becomes "0.800". Times and coordinates in the script lines both use this
// form.
std::string fixed(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", v);
    return text;
}

// A script word cannot hold a space or a comment sign.
bool scriptable(const std::string& path) {
    return path.find_first_of(" \t#") == std::string::npos;
}

bool hasEnabledCollider(const rt::GameObject& object) {
    for (const auto& c : object.components())
        if (auto* collider = c->as<rt::Collider2D>(); collider && collider->isActiveAndEnabled())
            return true;
    return false;
}

// Objects are kept as paths, since that is how script lines name them. An empty settings path
// means that button cannot be pressed now.
struct Reach {
    std::vector<std::string> touchable;  // world objects with a collider on the view
    std::vector<std::string> buttons;    // UI buttons that take a press
    std::string openSettings, closeSettings;
};

Reach whatIsWithinReach(rt::Engine& engine) {
    Reach reach;
    if (!rt::Camera::main(engine)) return reach;
    const rt::PixelRect window = windowOf(engine);
    std::vector<rt::Canvas*> scratch;
    engine.forEachObject([&](rt::GameObject& object) {
        if (!object.activeInHierarchy()) return;
        const std::string path = objectPath(object);
        if (!scriptable(path)) return;
        if (auto* button = object.getComponent<rt::UIButton>()) {
            const rt::UIHit hit = rt::hitTestUI(engine, rt::touchPoint(engine, object), scratch);
            const bool leaves =
                std::find(kLeaves.begin(), kLeaves.end(), button->handler) != kLeaves.end();
            if (hit.button == button && hit.buttonTakesPress() && !leaves) {
                reach.buttons.push_back(path);
                if (button->handler == "SettingPanel") reach.openSettings = path;
                if (button->handler == "CrossBtn") reach.closeSettings = path;
            }
            return;
        }
        if (hasEnabledCollider(object) && window.contains(rt::touchPoint(engine, object)))
            reach.touchable.push_back(path);
    });
    return reach;
}

}  // namespace

double Monkey::uniform(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random_);
}

// True in about p of the calls: chance(0.3) holds for roughly 3 in 10. Each call uses up a draw,
// so adding or moving one changes every later move of a seed.
bool Monkey::chance(double p) {
    return uniform(0, 1) < p;
}

std::vector<std::string> Monkey::next(rt::Engine& engine) {
    const Reach reach = whatIsWithinReach(engine);
    std::vector<GuideAction> sensible;
    for (GuideAction& a : findActions(engine))
        if (a.priority >= GuideAction::kWayOut && scriptable(objectPath(*a.object)))
            sensible.push_back(std::move(a));

    auto pick = [&](const std::vector<std::string>& from) -> const std::string& {
        return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random_)];
    };
    auto worldOf = [&](rt::Vec2 pixel) -> std::string {
        const rt::Camera* camera = rt::Camera::main(engine);
        if (!camera) return "0 0";
        const rt::Vec3 w = camera->screenToWorld(pixel);
        return fixed(w.x) + " " + fixed(w.y);
    };
    const rt::PixelRect window = windowOf(engine);
    auto somewhere = [&]() -> std::string {
        return worldOf({static_cast<float>(uniform(0, window.width)),
                        static_cast<float>(uniform(0, window.height))});
    };
    // A point of the window outside the view, where only the bleed is drawn; none when the
    // view fills the window.
    auto inTheEdges = [&]() -> std::optional<std::string> {
        const rt::Camera* camera = rt::Camera::main(engine);
        if (!camera) return std::nullopt;
        const rt::PixelRect v = camera->viewport();
        const bool sides = v.width < window.width - 1, bands = v.height < window.height - 1;
        if (!sides && !bands) return std::nullopt;
        // Half the pokes go where something touchable waits unseen, if anything does: a
        // random poke would seldom find a thin strip of a collider there.
        if (const auto hidden = rt::findEdgeReaches(engine); !hidden.empty() && chance(0.5)) {
            const rt::PixelRect r =
                hidden[std::uniform_int_distribution<size_t>(0, hidden.size() - 1)(random_)].reach;
            return worldOf({static_cast<float>(uniform(r.x, r.x + r.width)),
                            static_cast<float>(uniform(r.y, r.y + r.height))});
        }
        const bool side = sides && (!bands || chance(0.5));
        float x = static_cast<float>(uniform(0, window.width));
        float y = static_cast<float>(uniform(0, window.height));
        if (side) {
            const double left = v.x, right = window.width - (v.x + v.width);
            x = static_cast<float>(chance(left / (left + right))
                                       ? uniform(0, v.x)
                                       : uniform(v.x + v.width, window.width));
        } else {
            const double top = v.y, bottom = window.height - (v.y + v.height);
            y = static_cast<float>(chance(top / (top + bottom))
                                       ? uniform(0, v.y)
                                       : uniform(v.y + v.height, window.height));
        }
        return worldOf({x, y});
    };

    auto pointOf = [&](const std::string& path) -> std::string {
        const rt::Camera* camera = rt::Camera::main(engine);
        rt::GameObject* object = nullptr;
        if (rt::Scene* scene = engine.activeScene()) object = scene->findPath(path);
        if (!object) object = engine.keptScene().findPath(path);
        if (!camera || !object) return "0 0";
        const rt::Vec3 w = camera->screenToWorld(rt::touchPoint(engine, *object));
        return fixed(w.x) + " " + fixed(w.y);
    };

    // The panel stays open only a moment: a child closes it again, mid-crack or mid-glide.
    if (!reach.closeSettings.empty() && chance(0.6))
        return {"wait " + fixed(uniform(0, 0.8)), "click " + reach.closeSettings};

    const Weights w;
    const std::array<double, 8> weights{w.sensible, w.tap,  w.wander, w.dragAnywhere,
                                        w.settings, w.back, w.pause,  w.edges};
    switch (std::discrete_distribution<int>(weights.begin(), weights.end())(random_)) {
        case 0:
            if (!sensible.empty()) {
                const GuideAction& a = sensible[std::uniform_int_distribution<size_t>(
                    0, sensible.size() - 1)(random_)];
                const std::string path = objectPath(*a.object);
                if (a.kind == GuideAction::Kind::Drag && a.onto)
                    return {"drag " + path + " " + objectPath(*a.onto) + " " +
                            fixed(uniform(0.05, 0.8))};
                return {(a.kind == GuideAction::Kind::Click ? "click " : "tap ") + path};
            }
            break;
        case 1:
            if (!reach.touchable.empty()) {
                const std::string& path = pick(reach.touchable);
                std::vector<std::string> taps{"tap " + path};
                // Fast repeats on the same spot, even if what was there has gone (taken
                // by a target, moved under another parent).
                while (chance(0.3) && taps.size() < 4) taps.push_back("touch " + pointOf(path));
                return taps;
            }
            break;
        case 2:
            if (!reach.touchable.empty()) {
                // Held and wandered about, then let go wherever the finger is.
                std::vector<std::string> lines{"press " + pick(reach.touchable)};
                const int moves = std::uniform_int_distribution<int>(1, 3)(random_);
                for (int i = 0; i < moves; ++i) {
                    lines.push_back("move " + somewhere());
                    lines.push_back("wait " + fixed(uniform(0.02, 0.4)));
                }
                lines.push_back("release");
                return lines;
            }
            break;
        case 3:
            if (reach.touchable.size() >= 2)
                return {"drag " + pick(reach.touchable) + " " + pick(reach.touchable) + " " +
                        fixed(uniform(0.05, 1))};
            break;
        case 4:
            if (!reach.openSettings.empty()) return {"click " + reach.openSettings};
            break;
        case 5:
            return {"key back"};
        case 7:
            // Pokes beside the view, where a wide screen shows the room but nothing to play:
            // whatever answers there, the child cannot see.
            if (auto point = inTheEdges()) {
                std::vector<std::string> taps{"touch " + *point};
                while (chance(0.3) && taps.size() < 3) taps.push_back("touch " + *point);
                return taps;
            }
            break;
        default:
            break;
    }
    return {"wait " + fixed(uniform(0.05, 1.5))};
}

}  // namespace game
