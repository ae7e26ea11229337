// Components are found by the tags of their registered types, not by dynamic_cast: the two
// must agree for every type the game registers, or getComponent would miss a subclass
// whose registration forgot its base.
#include <gtest/gtest.h>

#include "dragdrop/drop_target.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/physics/collider_2d.h"
#include "platform/render/sprite.h"

namespace {

bool chainReaches(const rt::TypeInfo& type, const rt::TypeInfo& wanted) {
    for (const rt::TypeInfo* t = &type; t; t = t->base())
        if (t == &wanted) return true;
    return false;
}

TEST(TypeTag, EveryRegisteredTypesChainAgreesWithCpp) {
    const auto& all = rt::TypeRegistry::instance().all();
    int instances = 0, derived = 0;
    for (const auto& type : all) {
        if (!type->create) continue;
        const std::unique_ptr<rt::Component> component = type->create();
        ++instances;
        for (const auto& other : all) {
            if (!other->isInstance) continue;
            EXPECT_EQ(other->isInstance(*component), chainReaches(*type, *other))
                << type->name << " as " << other->name;
            if (other != type && other->isInstance(*component)) ++derived;
        }
    }
    EXPECT_GT(instances, 40);
    EXPECT_GT(derived, 5);  // the drag items, targets, colliders and twins of the game
}

// A component of a type nobody registered is still found through C++ itself.
class Unregistered final : public game::DropTarget {
  protected:
    void findControllers() override {}
};

TEST(TypeTag, GetComponentFindsSubclassesAndUnregisteredTypes) {
    rt::Engine engine;
    engine.log().setEcho(false);
    rt::Scene& scene = engine.createEmptyScene(0, "tags");
    rt::GameObject& object = engine.createObject("Thing", scene);
    auto& sprite = object.addComponent<rt::Sprite>();
    auto& box = object.addComponent<rt::BoxCollider2D>();
    auto& odd = object.addComponent<Unregistered>();
    EXPECT_EQ(object.getComponent<rt::Sprite>(), &sprite);
    EXPECT_EQ(object.getComponent<rt::Collider2D>(), &box);
    EXPECT_EQ(object.getComponent<rt::CircleCollider2D>(), nullptr);
    EXPECT_EQ(object.getComponent<game::DropTarget>(), &odd);
    EXPECT_EQ(object.getComponent<Unregistered>(), &odd);
    const rt::Component& asBase = box;
    EXPECT_EQ(asBase.as<rt::Collider2D>(), &box);
    EXPECT_EQ(asBase.as<rt::Sprite>(), nullptr);
    engine.destroy(sprite);
    EXPECT_EQ(object.getComponent<rt::Sprite>(), nullptr);  // marked destroyed: gone
}

}  // namespace
