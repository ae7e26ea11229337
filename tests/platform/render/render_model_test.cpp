// Building the draw list from objects: order, placement (poses included),
// fill, masks, what is left out, and the hook for effects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/content.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/render/camera.h"
#include "platform/render/image_catalog.h"
#include "platform/render/render_model.h"
#include "platform/render/screen.h"
#include "platform/render/sprite.h"
#include "platform/render/ui.h"

namespace rt {
namespace {

// A 1000x500 window and a camera of aspect 2 at the origin: world (x, y) is
// clip (x / 10, y / 5), and a canvas of 1000x500 reference pixels has scale 1.
class RenderModelTest : public testing::Test {
  protected:
    // The camera is given no aspect, so it follows the window: 1000 / 500 = 2. One catalogue entry
    // is added here, "wide", at 200x100 pixels; other image names used by the tests are unknown to
    // the catalogue unless a test adds them.
    RenderModelTest() {
        engine.log().setEcho(false);
        engine.module<Screen>().resize(1000, 500);
        scene = &engine.createEmptyScene(0, "render");
        camera = &engine.createObject("Main Camera", *scene).addComponent<Camera>();
        camera->background = {0.1f, 0.2f, 0.3f, 1};
        catalog().set("wide", {200, 100});
    }
    ImageCatalog& catalog() { return engine.module<ImageCatalog>(); }
    // The object takes the image's name. The explicit 1x1 size matters: a zero size is looked up
    // in the catalogue, and a made-up name such as "a0" would then fall back and log a warning.
    // Tests about catalogue sizes set the size back to zero.
    Sprite& sprite(const std::string& image, int order, GameObject* parent = nullptr) {
        GameObject& o = engine.createObject(image, *scene, parent);
        Sprite& s = o.addComponent<Sprite>();
        s.image = image;
        s.sortingOrder = order;
        s.size = {1, 1};
        return s;
    }
    // Unlike sprite(), this leaves the size at its default, so a test that depends on the image's
    // extent has to set it. The parent is a canvas object or something below one, which is what
    // puts the image in the overlay list.
    UIImage& uiImage(const std::string& image, GameObject& parent) {
        UIImage& i = engine.createObject(image, *scene, &parent).addComponent<UIImage>();
        i.image = image;
        return i;
    }
    // The list comes back by reference and is refilled by the next build, so read what you need
    // from one result before building again.
    const DrawList& build() { return engine.module<RenderModel>().build(); }
    // Keeps the quads' order and copies the names into strings of its own, so one comparison
    // checks both which images were drawn and in what sequence.
    static std::vector<std::string> images(const std::vector<DrawQuad>& quads) {
        std::vector<std::string> out;
        for (const DrawQuad& q : quads) out.emplace_back(q.image);
        return out;
    }
    static void expectNear(Vec2 actual, Vec2 expected) {
        EXPECT_NEAR(actual.x, expected.x, 1e-5f);
        EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    }

    Engine engine;
    // Neither pointer owns its target; both refer to things created through the engine above and
    // are usable only while it lives.
    Scene* scene = nullptr;
    Camera* camera = nullptr;
};

// The expected sequence mixes two rules. Orders run -1, 0, 5, and equal orders fall back to
// hierarchy: k0, a0 and c0 share order 0, then b5 precedes e5 because its parent a0 stands earlier
// in the scene.
TEST_F(RenderModelTest, WorldBySortingOrderThenHierarchyAndCanvasesOnTop) {
    // Kept objects come first in hierarchy order.
    GameObject& kept = engine.createObject("k0", *scene);
    kept.addComponent<Sprite>().image = "k0";
    engine.keepAcrossLoads(kept);

    Sprite& a = sprite("a0", 0);
    // A child of a0, yet it is drawn after c0: sorting order is compared across the whole scene,
    // not within a parent.
    sprite("b5", 5, &a.gameObject());
    sprite("c0", 0);
    sprite("d-1", -1);
    sprite("e5", 5);
    // The sprites that must be left out get order 9, above the rest, so one that slipped through
    // would show up at the end of the list.
    sprite("inactive", 9).gameObject().setActive(false);
    sprite("disabled", 9).setEnabled(false);
    sprite("", 9);  // no image
    // No frame runs between this call and the build, so the sprite has to drop out as soon as its
    // object is marked for destruction, not when it is freed.
    engine.destroy(sprite("destroyed", 9).gameObject());
    sprite("invisible", 9).color.a = 0;

    GameObject& front = engine.createObject("Front", *scene);
    // Front is created before Back but has the higher order, so "v" coming first in the overlay
    // shows that canvas order outranks creation order. Within Front the walk is depth first: u1,
    // its child u2, then u3.
    front.addComponent<Canvas>().sortingOrder = 1;
    UIImage& u1 = uiImage("u1", front);
    uiImage("u2", u1.gameObject());
    uiImage("u3", front);
    uiImage("hidden", front).setEnabled(false);
    GameObject& back = engine.createObject("Back", *scene);
    back.addComponent<Canvas>();
    uiImage("v", back);

    const DrawList& list = build();
    EXPECT_EQ(images(list.world), (std::vector<std::string>{"d-1", "k0", "a0", "c0", "b5", "e5"}));
    EXPECT_EQ(images(list.overlay), (std::vector<std::string>{"v", "u1", "u2", "u3"}));
    EXPECT_EQ(list.background, camera->background);
    EXPECT_FLOAT_EQ(list.aspect, 2);

    // Rebuilding refills rather than appends.
    EXPECT_EQ(build().world.size(), 6u);
}

TEST_F(RenderModelTest, SpriteIsPlacedWhereItIsDrawnWithThePoseAndItsAlpha) {
    GameObject& parent = engine.createObject("Parent", *scene);
    Sprite& s = sprite("wide", 0, &parent);
    s.size = {0, 0};  // from the image: 200x100 px → 2x1 units
    s.pivot = {0, 0};
    s.color = {1, 0.5f, 0.25f, 0.8f};
    s.transform().setLocalPosition({1, 1, 0});
    // The pose shifts the parent by 2 and the child sits at (1, 1), so the lower left corner is
    // drawn at world (3, 1), which is clip (3 / 10, 1 / 5) = (0.3, 0.2).
    parent.transform().pose().position = {2, 0, 0};
    // The parent's pose alpha reaches the child and multiplies its own: 0.8 * 0.5 = 0.4. The
    // colour channels stay as set, which the green check covers.
    parent.transform().pose().alpha = 0.5f;

    const DrawList& list = build();
    ASSERT_EQ(list.world.size(), 1u);
    const DrawQuad& q = list.world[0];
    // Drawn from world (3, 1) to (5, 2).
    expectNear(q.toClip.apply({0, 0}), {0.3f, 0.2f});
    expectNear(q.toClip.apply({1, 1}), {0.5f, 0.4f});
    EXPECT_FLOAT_EQ(q.color.a, 0.4f);
    EXPECT_FLOAT_EQ(q.color.g, 0.5f);
    // The pose moves the drawing only.
    const Bounds b = s.worldBounds();
    expectNear(b.min, {1, 1});
    expectNear(b.max, {3, 2});

    // Turned and scaled poses on both levels place the quad where the
    // transform says the object is drawn.
    parent.transform().setLocalEulerAngles({0, 0, 30});
    parent.transform().pose().rotation = 15;
    parent.transform().pose().scale = {2, 0.5f};
    s.transform().setLocalScale({1.5f, 1, 1});
    s.transform().pose().rotation = -40;
    s.transform().pose().scale = {0.5f, 3};
    s.transform().pose().position = {0.25f, -1, 0};
    // Read from right to left: the unit square becomes the 2x1 rectangle around its pivot, goes
    // through the drawn transform to the world, then to clip space. Swapping the factors would
    // give a different placement.
    const Affine2 expected =
        camera->worldToClip() * s.transform().drawnLocalToWorld() * pivotRect({2, 1}, {0, 0});
    const DrawQuad& turned = build().world.at(0);
    for (const Vec2 corner : {Vec2{0, 0}, Vec2{1, 0}, Vec2{0, 1}, Vec2{1, 1}})
        expectNear(turned.toClip.apply(corner), expected.apply(corner));
}

TEST_F(RenderModelTest, FillAmountCropsTheQuadAndItsTextureFromTheLeft) {
    GameObject& canvas = engine.createObject("Canvas", *scene);
    canvas.addComponent<Canvas>().referenceResolution = {1000, 500};
    UIImage& bar = uiImage("bar", canvas);
    bar.size = {200, 100};
    // The position is the bar's centre, so a 200x100 bar at (100, 50) starts at the canvas origin.
    // At scale 1 the canvas reaches 500 by 250 from its centre, so the far corner is at clip (200
    // / 500, 100 / 250) = (0.4, 0.4).
    bar.transform().setLocalPosition({100, 50, 0});

    struct Case {
        float fill;
        float right;  // clip x of the right edge; < 0: no quad
    };
    // The bar spans canvas x 0..200, clip 0..0.4.
    for (const Case c : {Case{0.25f, 0.1f}, Case{1, 0.4f}, Case{1.5f, 0.4f}, Case{0, -1}}) {
        SCOPED_TRACE(c.fill);
        bar.fillAmount = c.fill;
        const DrawList& list = build();
        // A fill of 0 must yield no quad at all rather than one of zero width.
        if (c.right < 0) {
            EXPECT_TRUE(list.overlay.empty());
            continue;
        }
        ASSERT_EQ(list.overlay.size(), 1u);
        const DrawQuad& q = list.overlay[0];
        expectNear(q.toClip.apply({0, 0}), {0, 0});
        expectNear(q.toClip.apply({1, 1}), {c.right, 0.4f});
        expectNear(q.uvMin, {0, 0});
        // The texture is cut by the same fraction as the quad, so the picture is cropped and not
        // squeezed: fill 0.25 gives 0.1 / 0.4 = 0.25. A fill of 1.5 is limited to 1 and matches
        // the full bar.
        expectNear(q.uvMax, {c.right / 0.4f, 1});
    }
}

TEST_F(RenderModelTest, MasksAndMaskInteraction) {
    SpriteMask& mask = engine.createObject("Mask", *scene).addComponent<SpriteMask>();
    // With no size set, the mask takes 2x1 units from the catalogue, centred on the origin: x from
    // -1 to 1 and y from -0.5 to 0.5, which is 0.1 of clip space each way.
    mask.image = "wide";
    Sprite& inside = sprite("inside", 0);
    inside.maskInteraction = MaskInteraction::VisibleInsideMask;
    SpriteMask& off = engine.createObject("Off", *scene).addComponent<SpriteMask>();
    off.image = "wide";
    off.setEnabled(false);

    const DrawList& list = build();
    ASSERT_EQ(list.masks.size(), 1u);
    expectNear(list.masks[0].toClip.apply({0, 0}), {-0.1f, -0.1f});
    expectNear(list.masks[0].toClip.apply({1, 1}), {0.1f, 0.1f});
    // Masks go into a list of their own, so the world list holds just the sprite, which carries
    // its mask interaction along for the renderer.
    ASSERT_EQ(list.world.size(), 1u);
    EXPECT_EQ(list.world[0].mask, MaskInteraction::VisibleInsideMask);
}

// A minimal effect for the tests below. The model asks it for a sorting order and lets it append
// quads of its own, so it takes a place among the sprites without being one.
class Sparkle final : public Component, public DrawContributor {
  public:
    int order = 0;
    int drawSortingOrder() const override { return order; }
    void appendQuads(std::vector<DrawQuad>& out, const Affine2& worldToClip) const override {
        DrawQuad q;
        q.image = "fx";
        // The quad is the unit square taken straight through the drawn transform with no pivot, so
        // the object's position is the quad's lower left corner, not its centre.
        q.toClip = worldToClip * transform().drawnLocalToWorld();
        out.push_back(q);
        // The same quad goes in twice, so the tests can see that quads from one contributor stay
        // together in the list.
        out.push_back(q);
    }
};

TEST_F(RenderModelTest, ContributorsDrawAtTheirSortingOrderInHierarchyOrder) {
    sprite("s3a", 3);
    sprite("s0", 0);
    GameObject& fx = engine.createObject("Sparkle", *scene);
    fx.transform().setLocalPosition({5, 0, 0});
    fx.addComponent<Sparkle>().order = 3;
    sprite("s5", 5);
    sprite("s3b", 3);
    GameObject& off = engine.createObject("Off", *scene);
    // This one keeps order 0 and would land beside "s0" if contributors on inactive objects were
    // still asked.
    off.addComponent<Sparkle>();
    off.setActive(false);

    const DrawList& list = build();
    EXPECT_EQ(images(list.world), (std::vector<std::string>{"s0", "s3a", "fx", "fx", "s3b", "s5"}));
    // The object stands at x = 5, and 5 / 10 = 0.5 in clip space.
    expectNear(list.world[2].toClip.apply({0, 0}), {0.5f, 0});
}

TEST_F(RenderModelTest, AContributorUnderACanvasBurstsInFrontOfIt) {
    GameObject& canvas = engine.createObject("Canvas", *scene);
    canvas.addComponent<Canvas>().referenceResolution = {1000, 500};
    UIImage& button = uiImage("button", canvas);
    // The order of -5 would put this behind the other sprites in the world list. Below a canvas it
    // has no such effect: the quads join the overlay after the canvas's images, even after
    // "label", which comes later in the hierarchy than the button.
    engine.createObject("Burst", *scene, &button.gameObject()).addComponent<Sparkle>().order = -5;
    uiImage("label", canvas);
    sprite("world", 0);

    const DrawList& list = build();
    EXPECT_EQ(images(list.world), (std::vector<std::string>{"world"}));
    EXPECT_EQ(images(list.overlay), (std::vector<std::string>{"button", "label", "fx", "fx"}));
}

TEST_F(RenderModelTest, WithoutACameraOnlyTheCanvasDraws) {
    camera->gameObject().setActive(false);
    sprite("world", 0);
    GameObject& canvas = engine.createObject("Canvas", *scene);
    canvas.addComponent<Canvas>().referenceResolution = {1000, 500};
    uiImage("ui", canvas);

    const DrawList& list = build();
    EXPECT_TRUE(list.world.empty());
    EXPECT_EQ(images(list.overlay), (std::vector<std::string>{"ui"}));
    // With no active camera the aspect comes from the window, 1000 / 500.
    EXPECT_FLOAT_EQ(list.aspect, 2);
}

TEST_F(RenderModelTest, SizesComeFromTheCatalogueAndUnknownImagesWarnOnce) {
    Sprite& known = sprite("wide", 0);
    known.size = {0, 0};
    Sprite& unknown = sprite("missing", 0);
    unknown.size = {0, 0};
    // A second sprite with the same unknown name: the single warning is per name, not per sprite,
    // per size query or per build.
    sprite("missing", 1).size = {0, 0};
    Sprite& sized = sprite("wide", 0);
    sized.size = {3, 4};

    expectNear(known.localSize(), {2, 1});
    // An unknown image still gets a usable size, one unit square.
    expectNear(unknown.localSize(), {1, 1});
    expectNear(sized.localSize(), {3, 4});
    for (int i = 0; i < 3; ++i) build();
    size_t warnings = 0;
    // The count looks for the quoted name, so unrelated warnings in the log do not disturb it.
    for (const LogLine& line : engine.log().lines())
        if (line.level == LogLevel::Warning && line.text.find("\"missing\"") != std::string::npos)
            ++warnings;
    EXPECT_EQ(warnings, 1u);
}

TEST_F(RenderModelTest, WorldBoundsFollowRotationScaleAndParents) {
    GameObject& parent = engine.createObject("Parent", *scene);
    parent.transform().setLocalPosition({2, 0, 0});
    parent.transform().setLocalScale({2, 2, 1});
    parent.transform().setLocalEulerAngles({0, 0, 90});
    Sprite& s = sprite("wide", 0, &parent);
    s.size = {0, 0};  // 2x1 units, centred
    // The parent doubles this offset to (2, 0), turns it by 90 degrees to (0, 2) and adds its own
    // position (2, 0), which puts the centre at (2, 2).
    s.transform().setLocalPosition({1, 0, 0});

    // Centre at (2, 2); 4x2 units after scaling, turned upright to 2x4.
    const Bounds b = s.worldBounds();
    expectNear(b.min, {1, 0});
    expectNear(b.max, {3, 4});
    EXPECT_TRUE(b.contains({2.9f, 3.9f}));
    EXPECT_FALSE(b.contains({3.1f, 2}));
}

// Scene files set these components through their registered fields.
TEST(RenderFieldsTest, SpriteAndUIFieldsBindFromSceneData) {
    // Collects binding errors so that the test can count them. Object references resolve to null,
    // which is enough because the data below contains none.
    class Context final : public BindContext {
      public:
        std::vector<std::string> errors;
        GameObject* resolve(std::string_view) override { return nullptr; }
        void error(std::string_view message) override { errors.emplace_back(message); }
    } context;
    // Finds the type and its fields by their registered names and binds the JSON values one by
    // one. ASSERT leaves only this lambda, so an unknown field ends that bind while the test goes
    // on to its later checks.
    auto bind = [&](Component& c, const char* type, const char* json) {
        const TypeInfo* info = TypeRegistry::instance().find(type);
        ASSERT_NE(info, nullptr) << type;
        const Json fields = parseJsonc(json);
        for (const auto& [key, value] : fields.items()) {
            const FieldInfo* field = info->findField(key);
            ASSERT_NE(field, nullptr) << type << "." << key;
            field->bind(&c, value, context);
        }
    };
    Engine engine;
    GameObject& o = engine.createObject("O", engine.createEmptyScene(0, "fields"));
    Sprite& s = o.addComponent<Sprite>();
    bind(s, "Sprite",
         R"({ "image": "mixing/bowl", "color": [1, 1, 1, 0.5], "sortingOrder": 7,
              "maskInteraction": "VisibleOutsideMask", "pivot": [0.5, 0], "size": [2, 3] })");
    EXPECT_EQ(s.image, "mixing/bowl");
    EXPECT_FLOAT_EQ(s.color.a, 0.5f);
    EXPECT_EQ(s.sortingOrder, 7);
    EXPECT_EQ(s.maskInteraction, MaskInteraction::VisibleOutsideMask);
    EXPECT_EQ(s.pivot, (Vec2{0.5f, 0}));
    EXPECT_EQ(s.size, (Vec2{2, 3}));
    // An enum field accepts a number as well as a name; 1 stands for VisibleInsideMask.
    bind(s, "Sprite", R"({ "maskInteraction": 1 })");
    EXPECT_EQ(s.maskInteraction, MaskInteraction::VisibleInsideMask);
    EXPECT_TRUE(context.errors.empty());
    // An unknown enum name is reported through the context and does not throw. The error list was
    // checked to be empty just before, so the one entry belongs to this call.
    bind(s, "Sprite", R"({ "maskInteraction": "Inside" })");
    EXPECT_EQ(context.errors.size(), 1u);

    // Emptied so that the final check covers the bindings from here on.
    context.errors.clear();
    UIImage& image = o.addComponent<UIImage>();
    bind(image, "UIImage",
         R"({ "image": "loading/bar", "size": [400, 40], "pivot": [0, 0.5], "fillAmount": 0.25,
              "raycastTarget": false, "color": [1, 1, 1, 0] })");
    EXPECT_EQ(image.size, (Vec2{400, 40}));
    EXPECT_FLOAT_EQ(image.fillAmount, 0.25f);
    EXPECT_FALSE(image.raycastTarget);
    bind(o.addComponent<UIButton>(), "UIButton",
         R"({ "handler": "PlayBtn", "argument": 2, "hasArgument": true, "interactable": false })");
    bind(o.addComponent<Canvas>(), "Canvas",
         R"({ "referenceResolution": [1280, 723], "sortingOrder": 2 })");
    bind(o.addComponent<Camera>(), "Camera", R"({ "halfHeight": 5, "background": [0, 0, 0, 1] })");
    bind(o.addComponent<SpriteMask>(), "SpriteMask", R"({ "image": "a", "pivot": [0, 0] })");
    EXPECT_EQ(o.getComponent<UIButton>()->handler, "PlayBtn");
    EXPECT_FALSE(o.getComponent<UIButton>()->interactable);
    EXPECT_EQ(o.getComponent<Canvas>()->sortingOrder, 2);
    EXPECT_TRUE(context.errors.empty());
}

TEST(ImageCatalogTest, ReadsTheManifestAndReportsBadEntries) {
    Engine engine;
    engine.log().setEcho(false);
    ImageCatalog& catalog = engine.module<ImageCatalog>();
    // One good entry and three bad ones: too few numbers, a string, and a zero width. Bad entries
    // are skipped with one log line each, and the load still succeeds because the text itself
    // parses.
    EXPECT_TRUE(catalog.loadManifestText(
        R"({ "common/button_round": [180, 120], "bad/short": [1], "bad/text": "x",
             "bad/zero": [0, 5] })",
        "manifest.json"));
    EXPECT_EQ(catalog.size(), 1u);
    EXPECT_EQ(catalog.pixelSize("common/button_round"), (Vec2{180, 120}));
    for (const char* bad : {"bad/short", "bad/text", "bad/zero"})
        EXPECT_FALSE(catalog.contains(bad)) << bad;
    EXPECT_EQ(engine.log().lines().size(), 3u);

    // The closing brace is missing, so the whole text is refused and even the complete entry "a"
    // is not kept. This and the absent file below add one line each, taking the log from 3 to 5.
    EXPECT_FALSE(catalog.loadManifestText("{ \"a\": [1, 2] ", "broken.json"));
    EXPECT_FALSE(catalog.contains("a"));
    EXPECT_FALSE(catalog.loadManifest(rt::MemoryContent(), "no/such/manifest.json"));
    EXPECT_EQ(engine.log().lines().size(), 5u);
}

}  // namespace
}  // namespace rt

namespace rt {
namespace {

TEST_F(RenderModelTest, BleedSpritesGoToTheBackdropAndLiftedSpritesCastAShadowBelowThem) {
    sprite("sky", 5).bleed = true;  // its order counts only among backdrop sprites
    sprite("wall", -3).bleed = true;
    Sprite& egg = sprite("egg", 1);
    sprite("bowl", 0);
    const DrawList& plain = build();
    EXPECT_EQ(images(plain.backdrop), (std::vector<std::string>{"wall", "sky"}));
    EXPECT_EQ(images(plain.world), (std::vector<std::string>{"bowl", "egg"}));

    // Lifting the egg adds a second "egg" quad directly before its own: above the bowl, which has
    // the lower order, and below the egg.
    egg.transform().shadow() = 1;
    const DrawList& lifted = build();
    ASSERT_EQ(images(lifted.world), (std::vector<std::string>{"bowl", "egg", "egg"}));
    const DrawQuad& shadow = lifted.world[1];
    EXPECT_LT(shadow.color.a, 0.5f) << "soft";
    EXPECT_LT(shadow.color.r, 0.5f) << "dark";
    // Down and to the right of the item it belongs to.
    const Vec2 at = shadow.toClip.apply({0.5f, 0.5f}),
               item = lifted.world[2].toClip.apply({0.5f, 0.5f});
    EXPECT_GT(at.x, item.x);
    // Clip y grows upwards, so a smaller y is further down.
    EXPECT_LT(at.y, item.y);
}

// A flash over the whole window stays among the world sprites, in its order, marked so the
// renderer does not clip it to the view.
TEST_F(RenderModelTest, AWholeWindowSpriteKeepsItsPlaceAmongTheWorld) {
    // Order 500 lies between the bowl's 0 and the 600 of "next". Unlike a bleed sprite, it must
    // not move to the backdrop.
    sprite("fade", 500).wholeWindow = true;
    sprite("bowl", 0);
    sprite("next", 600);
    const DrawList& list = build();
    ASSERT_EQ(images(list.world), (std::vector<std::string>{"bowl", "fade", "next"}));
    EXPECT_TRUE(list.backdrop.empty());
    EXPECT_TRUE(list.world[0].clipped);
    EXPECT_FALSE(list.world[1].clipped);
    EXPECT_TRUE(list.world[2].clipped);
}

// A panel's dim on a window wider and taller than the view of each shape: drawn over the whole
// window and taking a touch in its edge, where the view's canvas does not reach.
TEST_F(RenderModelTest, AWholeWindowImageCoversTheWindowAndTakesItsTouches) {
    // Fixing the aspect keeps the view at 1000x500 pixels in both windows: 1500x500 leaves 250
    // pixels free on each side, 1000x800 leaves 150 above and below. The point (5, 5) falls in
    // that margin both times.
    camera->setAspect(2);
    GameObject& canvas = engine.createObject("Canvas", *scene);
    canvas.addComponent<Canvas>().referenceResolution = {1000, 500};
    UIImage& dim = uiImage("dim", canvas);
    // Equal to the reference resolution, so without the flag the image covers just the view and
    // misses the margin.
    dim.size = {1000, 500};
    uiImage("board", canvas);
    std::vector<Canvas*> scratch;
    for (const auto& [w, h] : {std::pair{1500, 500}, std::pair{1000, 800}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        engine.module<Screen>().resize(w, h);
        const Vec2 edge{5, 5};  // a window pixel beside (or above) the view
        dim.wholeWindow = false;
        EXPECT_NE(hitTestUI(engine, edge, scratch).image, &dim);
        EXPECT_TRUE(build().overlay[0].clipped);

        dim.wholeWindow = true;
        const DrawList& list = build();
        ASSERT_EQ(images(list.overlay), (std::vector<std::string>{"dim", "board"}));
        const DrawQuad& quad = list.overlay[0];
        EXPECT_FALSE(quad.clipped);
        EXPECT_TRUE(list.overlay[1].clipped);
        // The view is 1000 x 500 pixels of the window (or 1000 x 500 of 1000 x 800).
        const Vec2 reach{static_cast<float>(w) / 1000, static_cast<float>(h) / 500};
        const Vec2 low = quad.toClip.apply({0, 0}), high = quad.toClip.apply({1, 1});
        EXPECT_LE(low.x, -reach.x);
        EXPECT_LE(low.y, -reach.y);
        EXPECT_GE(high.x, reach.x);
        EXPECT_GE(high.y, reach.y);
        EXPECT_LT(high.x, reach.x * 1.05f) << "no more than the window";
        // What the host draws over the game (the test ads' dim) covers the same.
        expectNear(list.wholeWindow.apply({0, 0}), low);
        expectNear(list.wholeWindow.apply({1, 1}), high);
        EXPECT_EQ(hitTestUI(engine, edge, scratch).image, &dim);
    }
}

// The guide tests many points of one moment through a hit tester prepared once: at every
// point it must give what a hit test of its own gives, over overlapping canvases, a nested
// one, turned and scaled images, an image with no area, images that catch nothing, an
// inactive branch, a whole-window dim and buttons above the images they own.
TEST_F(RenderModelTest, APreparedHitTesterGivesWhatEachHitTestGives) {
    camera->setAspect(2);
    // At aspect 2 the view is 1200x600 with 50 pixels spare on each side. The canvases then differ
    // in scale, 1.2 for Back and 1.5 for Front, so a tester that mixed them up would disagree.
    engine.module<Screen>().resize(1300, 600);
    GameObject& back = engine.createObject("Back", *scene);
    back.addComponent<Canvas>().referenceResolution = {1000, 500};
    GameObject& front = engine.createObject("Front", *scene);
    Canvas& frontCanvas = front.addComponent<Canvas>();
    frontCanvas.referenceResolution = {800, 400};
    frontCanvas.sortingOrder = 2;

    UIImage& board = uiImage("board", back);
    board.size = {600, 300};
    board.gameObject().addComponent<UIButton>();
    UIImage& turned = uiImage("turned", board.gameObject());
    turned.size = {200, 80};
    turned.transform().setLocalEulerAngles({0, 0, 30});
    turned.transform().setLocalScale({1.5f, 0.5f, 1});
    turned.transform().setLocalPosition({120, -40, 0});
    turned.pivot = {0.2f, 0.9f};
    UIImage& flat = uiImage("flat", back);
    flat.size = {400, 100};
    // Zero width collapses the image to a line, so its transform cannot be inverted to bring a
    // point back into it.
    flat.transform().setLocalScale({0, 1, 1});
    UIImage& deaf = uiImage("deaf", back);
    // Large on purpose, like "off" and "inHidden": if one of them caught touches by mistake, the
    // result would change at many points.
    deaf.size = {900, 400};
    deaf.raycastTarget = false;
    UIImage& off = uiImage("off", back);
    off.size = {900, 400};
    off.setEnabled(false);
    GameObject& hidden = engine.createObject("Hidden", *scene, &back);
    uiImage("inHidden", hidden).size = {900, 400};
    hidden.setActive(false);
    GameObject& nested = engine.createObject("Nested", *scene, &back);
    nested.addComponent<Canvas>().referenceResolution = {500, 250};
    uiImage("inNested", nested).size = {300, 100};
    UIImage& chip = uiImage("chip", front);
    chip.size = {150, 150};
    chip.transform().setLocalPosition({-200, 60, 0});
    UIImage& label = uiImage("label", chip.gameObject());
    label.size = {60, 40};
    chip.gameObject().addComponent<UIButton>();

    std::vector<Canvas*> canvases;
    for (const bool dim : {false, true}) {
        SCOPED_TRACE(dim ? "with a whole-window dim" : "without");
        // Added in the second pass, before the canvases are collected and a new tester is
        // prepared, so the preparation sees the changed scene.
        if (dim) uiImage("dim", front).wholeWindow = true;
        collectCanvases(engine, canvases);
        ASSERT_GE(canvases.size(), 3u);
        UIHitTester tester;
        tester.prepare(engine, canvases, camera);
        int hits = 0;
        // The grid starts 20 pixels outside the window and runs past its far edges, so misses and
        // the bars are compared too: 179 columns by 99 rows, 17721 points.
        for (float x = -20; x <= 1320; x += 7.5f)
            for (float y = -20; y <= 620; y += 6.5f) {
                const UIHit want = hitTestUI(engine, {x, y}, canvases, camera);
                const UIHit got = tester.hit({x, y});
                // ASSERT stops at the first mismatch, whose point is printed, instead of reporting
                // thousands of them.
                ASSERT_EQ(got.image, want.image) << x << ", " << y;
                ASSERT_EQ(got.button, want.button) << x << ", " << y;
                hits += want.image != nullptr;
            }
        // Two testers that found nothing would agree everywhere, so this makes sure that the
        // comparison covered real hits.
        EXPECT_GT(hits, 100) << "the points reach the images";
    }
}

TEST_F(RenderModelTest, TheFeedbackPoseIsDrawnOverTheAnimatorPose) {
    Sprite& s = sprite("button", 0);
    s.transform().pose().scale = {2, 2};
    s.transform().feel().scale = {1, 0.5f};
    // The scales multiply, 2 * 1 by 2 * 0.5, but this offset is not doubled by the pose's scale.
    // If it were, the sprite would be centred at x = 2 and span clip 0.1 to 0.3.
    s.transform().feel().position = {1, 0, 0};
    const DrawQuad& q = build().world.at(0);
    // 2 x 1 units, centred at (1, 0): clip x from 0 to 0.2, y from -0.1 to 0.1.
    expectNear(q.toClip.apply({0, 0}), {0.0f, -0.1f});
    expectNear(q.toClip.apply({1, 1}), {0.2f, 0.1f});
}

}  // namespace
}  // namespace rt
