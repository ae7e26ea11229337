// The spreading, step by step, on each stay contact with collider C whose object's
// position P is the cone's pivot:
//   1. "drag script " + C's name; ignore anything that is not an icing cone of this kind.
//   2. Pick the variant (cake family 0, 1, 2 or the donut) and the selected sprite M.
//   3. P outside M's sprite bounds: nothing (the cake hides its indicator).
//   4. P where this target last saw the cone: nothing (a cone held still spreads no cream).
//   5. Record P; M's alpha below 1: add the variant's increment (as pure white).
//      Otherwise complete: destroy the cone's drag, disable C, fly the cone off; then the
//      burst, M under the product and the flower panel in; then M stops being a target
//      and the flower button wakes.
// The four variants differ only in the data of kVariants.
#include "stations/decorating/collision_icing.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "choice/donut_selection.h"
#include "choice/selection_manager.h"
#include "dragdrop/drag_variants.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/effects/particle_effect.h"
#include "platform/physics/collider_2d.h"
#include "platform/render/sprite.h"
#include "platform/tween/tweens.h"
#include "stations/common/station_steps.h"
#include "stations/decorating/icing_donut_manager.h"
#include "stations/decorating/icing_manager.h"
#include "stations/decorating/icing_steps.h"

namespace game {

// clang-format off
RT_REGISTER(CollisionIcing,
    RT_FIELD(collisionPos)
    RT_BASE(DropTarget)
    RT_NEED_IN_SCENE(IcingManager, IcingDonutManager));
// clang-format on

// Where the cake's three shape families and the donut part ways.
struct IcingVariant {
    enum class Burst { none, hit1, hit3 };
    bool cake;
    float increment;     // alpha per qualifying step
    Burst clearedBurst;  // hidden when the cone's flight ends
    // The cake hides its indicator on every step over the sprite and on every miss of
    // its bounds; the donut only at completion.
    bool indicatorEveryStep;
    bool logsAlpha;  // "Hi there " and the alpha on each increment
};

namespace {

using Burst = IcingVariant::Burst;
constexpr IcingVariant kCircle{true, 0.001f, Burst::hit1, true, true};
constexpr IcingVariant kRectangle{true, 0.001f, Burst::none, true, false};
constexpr IcingVariant kCube{true, 0.001f, Burst::hit3, true, false};
// The donut has one target where the cake has four at 0.001: at this rate both take about
// 250 qualifying steps, some five seconds of rubbing, long enough to watch the cream spread.
constexpr IcingVariant kDonut{false, 0.004f, Burst::hit1, false, false};
constexpr const IcingVariant* kCakeFamilies[] = {&kCircle, &kRectangle, &kCube};

// Where the cone flies when the icing is done: off the right edge.
constexpr rt::Vec3 kConeGone{22.31f, 0, 0};
constexpr rt::Color kOpaqueWhite{1, 1, 1, 1};

// The engine's vector equality: closer than 1e-5.
bool samePlace(rt::Vec3 a, rt::Vec3 b) {
    const rt::Vec3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z < 1e-10f;
}

// A number as the log writes it, made on the stack: rubbing logs a line every step.
struct Number {
    explicit Number(double value) {
        const int n = std::snprintf(text, sizeof text, "%g", value);
        length = n < 0 ? 0 : std::min(static_cast<size_t>(n), sizeof text - 1);
    }
    std::string_view view() const { return {text, length}; }
    char text[32];
    size_t length;
};

}  // namespace

void CollisionIcing::findControllers() {
    mainScript = engine().findObjectOfType<IcingManager>();
    DonutIcing = engine().findObjectOfType<IcingDonutManager>();
}

void CollisionIcing::onTriggerEnter(rt::Collider2D& other) {
    collisionPos = other.transform().position();
}

void CollisionIcing::onTriggerStay(rt::Collider2D& other) {
    logContact(other);
    Drag_Icing* cone = itemOfMyKind<Drag_Icing>(other);
    if (!cone) return;
    switch (cone->itemWorking) {
        case ItemWorking::coneColl:
            coneColl(*cone, other);
            break;
        case ItemWorking::donutConeColl:
            donutConeColl(*cone, other);
            break;
        default:
            break;
    }
}

void CollisionIcing::coneColl(Drag_Icing& cone, rt::Collider2D& other) {
    const int family = SelectionManager::mainIndex;
    if (family >= 0 && family <= 2) {
        const IcingVariant& variant = *kCakeFamilies[family];
        rt::GameObject& selected = *selectedSprite(variant);
        const rt::Vec3 pivot = other.transform().position();
        if (spriteOf(selected).worldBounds().contains(pivot.xy())) {
            engine().log().infoJoined(
                {"Selected Ind : ", Number(mainScript->conePas).view(), "  --  ", selected.name()});
            if (!spread(selected, pivot, variant, cone, other)) return;
        }
    }
    hideIndicator(true);
}

void CollisionIcing::donutConeColl(Drag_Icing& cone, rt::Collider2D& other) {
    rt::GameObject& selected = *selectedSprite(kDonut);
    const rt::Vec3 pivot = other.transform().position();
    if (!spriteOf(selected).worldBounds().contains(pivot.xy())) return;
    spread(selected, pivot, kDonut, cone, other);
}

bool CollisionIcing::spread(rt::GameObject& selected, rt::Vec3 pivot, const IcingVariant& variant,
                            Drag_Icing& cone, rt::Collider2D& other) {
    if (samePlace(pivot, collisionPos)) return false;
    collisionPos = pivot;
    rt::Sprite& icing = spriteOf(selected);
    const float alpha = icing.color.a;
    if (alpha < 1) {
        if (variant.logsAlpha) engine().log().infoJoined({"Hi there ", Number(alpha).view()});
        // Pure white: whatever tint the sprite had goes with the first increment.
        icing.color = {1, 1, 1, alpha + variant.increment};
    } else {
        if (!variant.indicatorEveryStep) hideIndicator(variant.cake);
        completion(variant, cone, other);
    }
    return true;
}

// The cone can no longer be dragged (its release never runs, so it stays raised) and
// touches nothing more while it flies off.
void CollisionIcing::completion(const IcingVariant& variant, Drag_Icing& cone,
                                rt::Collider2D& other) {
    engine().destroy(cone);
    other.setEnabled(false);
    rt::Ref<CollisionIcing> self(this);
    const IcingVariant* v = &variant;
    rt::tween::moveTo(other.gameObject(), kConeGone, 1).onComplete([self, v] {
        if (self) self->coneGone(*v);
    });
}

void CollisionIcing::coneGone(const IcingVariant& variant) {
    rt::Ref<rt::ParticleEffect> hit2 = variant.cake ? mainScript->hit2 : DonutIcing->hit2;
    rt::Ref<rt::ParticleEffect> hit1 = variant.cake ? mainScript->hit1 : DonutIcing->hit1;
    rt::Ref<rt::ParticleEffect> hit3 = variant.cake ? mainScript->hit3 : DonutIcing->hit3;
    showBurst(hit2);
    if (variant.clearedBurst == Burst::hit1) hit1->gameObject().setActive(false);
    if (variant.clearedBurst == Burst::hit3) hit3->gameObject().setActive(false);
    playSound("hit2");
    rt::GameObject& selected = *selectedSprite(variant);
    addToProduct(selected, product(variant));
    rt::GameObject& panel = variant.cake ? *mainScript->gridFlower : *DonutIcing->gridFlower;
    rt::Ref<CollisionIcing> self(this);
    rt::Ref<rt::GameObject> m(selected);
    rt::Ref<rt::GameObject> flowerButton(
        variant.cake ? element(mainScript->flowerGrid, SelectionManager::mainIndex)
                     : element(DonutIcing->flowerGrid, DonutSelection::slectedDonut));
    slidePanel(panel, kPanelShown, 1, "", [self, m, flowerButton] {
        if (!self || !m) return;
        // The sprite is no longer a target; its zone goes too, so that the decorated
        // product's own collider gets the taps in the packing scene.
        if (auto* target = m->getComponent<CollisionIcing>()) self->engine().destroy(*target);
        setCollider(*m, false);
        setCollider(*flowerButton, true);
        setAnimator(*flowerButton, true);
        spriteOf(*flowerButton).color = kOpaqueWhite;
    });
}

void CollisionIcing::hideIndicator(bool cake) const {
    (cake ? mainScript->indicator : DonutIcing->indicator)->setActive(false);
}

rt::GameObject* CollisionIcing::selectedSprite(const IcingVariant& variant) const {
    if (!variant.cake) return &element(DonutIcing->mainMaterial, DonutIcing->conePas);
    const auto* materials = mainScript->icingMaterials();
    return materials ? &element(*materials, mainScript->conePas) : nullptr;
}

rt::GameObject& CollisionIcing::product(const IcingVariant& variant) const {
    return variant.cake ? *mainScript->cake : *DonutIcing->bakedDonut;
}

}  // namespace game
