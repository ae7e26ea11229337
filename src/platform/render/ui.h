#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/render/camera.h"

namespace rt {

class ImageCatalog;

// Where a canvas sits in the window: its area (the camera's viewport) and the
// window pixels per canvas unit.
struct CanvasPlacement {
    PixelRect area;
    float scale = 1;

    Vec2 toScreen(Vec2 canvasPoint) const;
    Vec2 toCanvas(Vec2 screenPixel) const;
    // Canvas units → the area's clip space.
    Affine2 toClip() const;
};

// The UI canvas: its children are laid out in canvas units (reference pixels,
// origin at the canvas centre, y up), through their transforms below the
// canvas; the canvas object's own transform is not used.
//
// Match rule: the canvas keeps its shape and is scaled uniformly by
// min(viewportWidth / referenceWidth, viewportHeight / referenceHeight), centred
// in the main camera's viewport (the whole window without a camera). So the
// reference rectangle is always wholly visible; when the shapes differ the
// spare room is split evenly on both sides.
//
// Canvases draw on top of the world, by sortingOrder, then hierarchy order;
// their elements in hierarchy order (parents below children).
class Canvas final : public Component {
  public:
    Canvas();
    ~Canvas() override;

    Vec2 referenceResolution{1280, 723};
    int sortingOrder = 0;

    // Placement in the main camera's viewport (one camera lookup), or in the
    // given camera's (the whole window when it is null).
    CanvasPlacement placement() const;
    CanvasPlacement placement(const Camera* camera) const;
    // Window pixels per canvas unit.
    float scale() const { return placement().scale; }
    // Canvas units → window pixels (origin top-left) and back.
    Vec2 canvasToScreen(Vec2 canvasPoint) const { return placement().toScreen(canvasPoint); }
    Vec2 screenToCanvas(Vec2 screenPixel) const { return placement().toCanvas(screenPixel); }
    // Canvas units → the viewport's clip space.
    Affine2 canvasToClip() const { return placement().toClip(); }
    // The canvas an object belongs to (itself or its nearest ancestor with one), or null.
    static Canvas* of(const GameObject& object);
    // The transform of `element` in the units of `canvas` (which must be an ancestor
    // or the object itself); drawn includes animator poses.
    static Affine2 elementToCanvas(const Transform& element, const Transform& canvas, bool drawn);
};

// A UI image: a rectangle of `size` canvas units placed by its pivot at the
// object's position in its canvas, drawn with a horizontal fill from the left.
class UIImage final : public Component {
  public:
    std::string image;  // empty: a solid rectangle of `color`
    Color color{1, 1, 1, 1};
    Vec2 size{100, 100};  // 0,0: the image's own pixels
    Vec2 pivot{0.5f, 0.5f};
    float fillAmount = 1;  // 0..1, horizontal from the left
    // Whether the image catches touches: it then takes them from everything
    // below it, UI and world alike.
    bool raycastTarget = true;
    // Drawn over the whole window and catching touches anywhere in it, whatever its
    // rectangle: the dim behind a panel, so a wide or tall screen's edges dim too.
    bool wholeWindow = false;

    Vec2 localSize(const ImageCatalog& catalog) const;
    // Whether a window pixel lies on the image's whole rectangle (the fill does
    // not matter), through its canvas and transform; anywhere, for a whole-window image.
    bool containsScreenPoint(Vec2 screenPixel) const;
    // The same for a point in the units of `canvas`, the image's canvas.
    bool containsCanvasPoint(Vec2 canvasPoint, const Canvas& canvas,
                             const ImageCatalog& catalog) const;
};

// A clickable UI element: a press and a release over the object's UIImage (or
// over an image below it in the hierarchy that catches touches) send `handler`
// to `target` as a named message, with `argument` when hasArgument.
class UIButton final : public Component {
  public:
    Ref<GameObject> target;
    std::string handler;
    int argument = 0;
    bool hasArgument = false;
    // A button that is not interactable still catches touches, but never clicks.
    bool interactable = true;

    // Dispatches like a named message; called by the input module on a click.
    void click();
};

// What a touch at a window pixel meets on the canvases: the topmost image
// that catches touches, and the button it belongs to (the image's object or
// its nearest ancestor within the canvas that has one), if any.
struct UIHit {
    UIImage* image = nullptr;
    UIButton* button = nullptr;
    // Whether the button takes the press: enabled, on an active object, interactable.
    bool buttonTakesPress() const;
};

// Canvases that draw, in draw order: active and enabled, by sortingOrder, then
// hierarchy order. `out` is cleared and reused, so this allocates nothing once
// it has grown.
void collectCanvases(Engine& engine, std::vector<Canvas*>& out);
// Hit-tests every canvas; `scratch` is reused for the canvas list.
UIHit hitTestUI(Engine& engine, Vec2 screenPixel, std::vector<Canvas*>& scratch);
// The same over canvases already collected, placed in `camera`'s viewport (a caller that
// tests many points in one state collects them once).
UIHit hitTestUI(Engine& engine, Vec2 screenPixel, std::span<Canvas* const> canvases,
                const Camera* camera);

// Many hit tests of one unchanged moment (the guide asks where each of a scene's buttons
// and items would be pressed): each canvas's placement and each image's rectangle are
// worked out once, in one walk, and every test gives what hitTestUI gives then. Valid
// until anything moves, shows, hides or goes; it keeps its room between moments.
class UIHitTester {
  public:
    void prepare(Engine& engine, std::span<Canvas* const> canvases, const Camera* camera);
    UIHit hit(Vec2 screenPixel) const;
    // Room for this many objects' images and canvases, so preparing allocates nothing.
    void reserve(std::size_t objects) {
        layers_.reserve(objects);
        targets_.reserve(objects);
    }

  private:
    struct Target {
        UIImage* image;
        UIButton* button;    // the one a hit on it gives
        Affine2 fromCanvas;  // canvas units → the image's unit square
        bool whole;          // the whole window catches it
        bool flat;           // no area: nothing hits it
    };
    struct Layer {
        CanvasPlacement placement;
        std::size_t first, end;  // its targets
    };
    std::vector<Layer> layers_;
    std::vector<Target> targets_;
};

}  // namespace rt
