// The look of the treat the child made outlives the treat: noted when packing takes the
// product over, drawn on the delivery's tag after the box has taken the product away, and
// put on the product choice's shelf once delivered, newest first, six at most, for the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/packing/packing_test_support.h"
#include "platform/render/ui.h"
#include "stations/packing/packed_gift.h"
#include "treats/treat_picture.h"
#include "treats/treat_shelf.h"

namespace game::testing_packing {
namespace {

// A piece of the product as the icing scene leaves it: it joined the product keeping its
// world place. A cream not chosen (alpha 0) is still there, see-through.
struct Piece {
    const char* name;
    const char* image;
    rt::Vec3 at;  // world, with the product's root at (0.6, -1)
    int order;
    float alpha = 1;
};

struct Treat {
    const char* rootImage;           // the product's own sprite; "" for a cake
    std::vector<Piece> pieces;       // in the order the icing scene added them
    std::vector<const char*> drawn;  // what shows, back to front
    std::vector<rt::Vec2> offsets;   // where, from the product's origin
};

const Treat kCake{"",
                  {{"FlowerRound", "decorating/flower_round", {0.6f, -0.86f, 0}, 14},
                   {"BunchCandles", "decorating/bunch_candles", {0.6f, -0.5f, 0}, 13},
                   {"Chocolate", "decorating/icing_round_chocolate", {0.6f, -0.86f, 0}, 12, 0},
                   {"Pink", "decorating/icing_round_pink", {0.6f, -0.86f, 0}, 12},
                   {"RoundPearls", "decorating/cake_round_pearls", {0.6f, -0.86f, 0}, 11}},
                  {"decorating/cake_round_pearls", "decorating/icing_round_pink",
                   "decorating/bunch_candles", "decorating/flower_round"},
                  {{0, 0.14f}, {0, 0.14f}, {0, 0.5f}, {0, 0.14f}}};
const Treat kDonut{
    "products/donut_fried",
    {{"IcingMint", "decorating/donut_icing_mint", {0.6f, -1, 0}, 12, 0},
     {"IcingPink", "decorating/donut_icing_pink", {0.6f, -1, 0}, 12},
     {"ToppingPink", "decorating/donut_topping_pink", {0.6f, -0.9f, 0}, 14}},
    {"products/donut_fried", "decorating/donut_icing_pink", "decorating/donut_topping_pink"},
    {{0, 0}, {0, 0}, {0, 0.1f}}};

class TreatLookOfThePackedProduct : public PackingTwins {
  protected:
    const Treat& treat() const { return twin().product == 0 ? kCake : kDonut; }

    void handOverDecorated() {
        rt::GameObject& product = handOverProduct({0.6f, -1, 0});
        product.getComponent<rt::Sprite>()->image = treat().rootImage;
        for (const Piece& piece : treat().pieces) {
            rt::GameObject& p = host.engine().createObject(piece.name, product.scene(), &product);
            p.transform().setPosition(piece.at);
            auto& sprite = p.addComponent<rt::Sprite>();
            sprite.image = piece.image;
            sprite.sortingOrder = piece.order;
            sprite.color.a = piece.alpha;
        }
        // Packing shrinks the product into the box: the look is its own, whatever its size.
        product.transform().setLocalScale({1.3f, 1.3f, 1});
    }
};

TEST_P(TreatLookOfThePackedProduct, TheDeliveryTagShowsTheTreatTheChildDecorated) {
    handOverDecorated();
    open();
    playToTheEnd();
    ASSERT_EQ(host.tryObject(twin().productName), nullptr) << "the closed box took it";

    host.loadScene(twin().deliveryScene);
    host.advanceFrames(1);
    auto& tag = host.component<TreatPicture>("Parcel0/Tag/Treat");
    EXPECT_TRUE(tag.showsLook());
    EXPECT_FALSE(tag.getComponent<rt::Sprite>()->enabled()) << "the stock picture steps aside";
    const rt::GameObject& picture = tag.gameObject();
    const int base = tag.getComponent<rt::Sprite>()->sortingOrder;
    std::vector<std::string> drawn;
    for (int i = 0; i < picture.childCount(); ++i) {
        const auto& layer = *picture.child(i)->getComponent<rt::Sprite>();
        if (layer.image.empty()) continue;
        drawn.push_back(layer.image);
        const size_t n = drawn.size() - 1;
        ASSERT_LT(n, treat().offsets.size());
        EXPECT_EQ(layer.sortingOrder, base + static_cast<int>(n)) << layer.image;
        const rt::Vec3 at = picture.child(i)->transform().localPosition();
        EXPECT_NEAR(at.x, treat().offsets[n].x, 1e-4f) << layer.image;
        EXPECT_NEAR(at.y, treat().offsets[n].y, 1e-4f) << layer.image;
        EXPECT_NEAR(picture.child(i)->transform().localScale().x, 1, 1e-4f) << layer.image;
    }
    EXPECT_EQ(drawn, std::vector<std::string>(treat().drawn.begin(), treat().drawn.end()));
    EXPECT_TRUE(host.errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Twins, TreatLookOfThePackedProduct, testing::Values(kCakeTwin, kDonutTwin),
                         twinName);

// --- Without a packed treat, and the shelf --------------------------------------------------

class TreatShelfOfTheRun : public testing::Test {
  protected:
    TreatShelfOfTheRun() { resetSharedState(); }
    ~TreatShelfOfTheRun() override { resetSharedState(); }

    static TreatLook lookOf(const std::string& image) {
        TreatLook look;
        look.count = 1;
        look.layers[0].image = image;
        return look;
    }
    static std::string firstImage(const TreatLook& look) { return look.layers[0].image; }
};

TEST_F(TreatShelfOfTheRun, OpenedOnItsOwnTheTagShowsTheRecipesPicture) {
    rt::TestHost host;
    MainSelectionManager::selectedProduct = 0;
    SelectionManager::mainIndex = 1;
    host.loadScene(7);
    host.advanceFrames(1);
    auto& tag = host.component<TreatPicture>("Parcel1/Tag/Treat");
    EXPECT_FALSE(tag.showsLook());
    EXPECT_TRUE(tag.getComponent<rt::Sprite>()->enabled());
    EXPECT_EQ(tag.getComponent<rt::Sprite>()->image, "products/cake_chocolate");
    for (int i = 0; i < tag.gameObject().childCount(); ++i)
        EXPECT_TRUE(tag.gameObject().child(i)->getComponent<rt::Sprite>()->image.empty());
}

TEST_F(TreatShelfOfTheRun, HoldsTheRunsDeliveriesNewestFirstAndAtMostSix) {
    for (int i = 0; i < 8; ++i) {
        TreatShelf::deliver(lookOf("treat" + std::to_string(i)));
        TreatShelf::deliver(TreatLook{});  // nothing packed: no treat to put on it
        EXPECT_EQ(TreatShelf::count(), std::min(i + 1, TreatShelf::kPlaces));
    }
    for (int place = 0; place < TreatShelf::kPlaces; ++place)
        EXPECT_EQ(firstImage(TreatShelf::at(place)), "treat" + std::to_string(7 - place));
    resetSharedState();  // a new launch
    EXPECT_EQ(TreatShelf::count(), 0);
}

TEST_F(TreatShelfOfTheRun, TheProductChoiceShowsItNewestFirstAndItTakesNoTouch) {
    TreatShelf::deliver(lookOf("products/cake_lemon"));
    TreatShelf::deliver(lookOf("products/donut_pink"));
    rt::TestHost host;
    host.loadScene(8);
    host.advanceFrames(1);
    const char* expected[] = {"products/donut_pink", "products/cake_lemon"};
    for (int place = 1; place <= TreatShelf::kPlaces; ++place) {
        SCOPED_TRACE(place);
        rt::GameObject& at = host.object("Shelf/Place" + std::to_string(place));
        EXPECT_EQ(at.activeSelf(), place <= 2);
        if (place > 2) continue;
        auto& picture =
            host.component<TreatPicture>("Shelf/Place" + std::to_string(place) + "/Treat");
        EXPECT_TRUE(picture.showsLook());
        EXPECT_EQ(picture.gameObject().child(0)->getComponent<rt::Sprite>()->image,
                  expected[place - 1]);
    }
    // Nothing on the shelf can take a press: no collider, no UI image.
    rt::GameObject& shelf = host.object("Shelf");
    EXPECT_EQ(shelf.getComponentInChildren<rt::Collider2D>(), nullptr);
    EXPECT_EQ(shelf.getComponentInChildren<rt::UIImage>(), nullptr);
    // A press on a treat goes nowhere; the product buttons still choose.
    host.pressAt(host.worldToScreen(host.object("Shelf/Place1/Plate").transform().position()));
    host.advanceFrames(1);
    host.release();
    host.advance(1);
    EXPECT_EQ(host.activeScene(), 8);
    host.click("Canvas/DonutButton");
    host.advance(0.5);
    EXPECT_EQ(MainSelectionManager::selectedProduct, 1) << "the donut was chosen";
    EXPECT_TRUE(host.errors().empty());
}

}  // namespace
}  // namespace game::testing_packing
