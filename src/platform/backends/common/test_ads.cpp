#include "platform/backends/common/test_ads.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/render/draw_list.h"
#include "platform/render/image_catalog.h"

namespace rt {

namespace {

// Shapes of the art in assets/sprites/ads, for when the catalogue lacks them.
constexpr float kBannerShape = 640.0f / 100.0f;
constexpr float kCardShape = 800.0f / 560.0f;

// Heights as parts of the view's clip height (2): a slim banner that stays
// below the scenes' bottom buttons (a real 50-point banner on a phone is about
// twice as tall), a card that leaves the dimmed game showing around it, and a
// close button as large as the game's own round buttons.
constexpr float kBannerHeight = 0.15f;
constexpr float kCardHeight = 1.56f;
constexpr float kCardMaxWidth = 1.84f;
constexpr float kCloseHeight = 0.28f;
// The close button answers a little outside its art: small fingers miss.
constexpr float kCloseSlop = 1.5f;

const Color kDim{0.16f, 0.10f, 0.07f, 0.6f};
const Color kCountdown{0.36f, 0.77f, 0.64f, 1};

DrawQuad quadOver(const TestAds::Box& box, std::string_view image, Color color = {}) {
    DrawQuad q;
    q.image = image;
    q.toClip = {box.max.x - box.min.x, 0, 0, box.max.y - box.min.y, box.min.x, box.min.y};
    q.color = color;
    return q;
}

TestAds::Box grown(const TestAds::Box& box, float factor) {
    const Vec2 c = box.centre();
    const Vec2 half = (box.max - box.min) * (0.5f * factor);
    return {c - half, c + half};
}

}  // namespace

TestAds::TestAds(const Settings& settings, Log& log, const ImageCatalog& catalog)
    : Ads(settings), log_(log), catalog_(catalog) {}

float TestAds::imageAspect(std::string_view image, float fallback) const {
    if (!catalog_.contains(image)) return fallback;
    const Vec2 px = catalog_.pixelSize(image);
    return px.y > 0 ? px.x / px.y : fallback;
}

TestAds::Box TestAds::bannerBox(float aspect) const {
    const float shape = imageAspect(kBannerImage, kBannerShape);
    float h = kBannerHeight;
    float w = h * shape / aspect;
    if (w > 2) {
        w = 2;
        h = w * aspect / shape;
    }
    return {{-w / 2, -1}, {w / 2, -1 + h}};
}

TestAds::Box TestAds::cardBox(float aspect) const {
    const float shape = imageAspect(kCardImage, kCardShape);
    float h = kCardHeight;
    float w = h * shape / aspect;
    if (w > kCardMaxWidth) {
        w = kCardMaxWidth;
        h = w * aspect / shape;
    }
    return {{-w / 2, -h / 2}, {w / 2, h / 2}};
}

TestAds::Box TestAds::closeButtonBox(float aspect) const {
    const Box card = cardBox(aspect);
    const float h = kCloseHeight;
    const float w = h / aspect;
    // On the card's top-right corner, a little inside it.
    const Vec2 c{card.max.x - w * 0.3f, card.max.y - h * 0.3f};
    return {{c.x - w / 2, c.y - h / 2}, {c.x + w / 2, c.y + h / 2}};
}

void TestAds::onInitialise(const Request& request) {
    if (initialised_) return;
    initialised_ = true;
    log_.info(std::string("ads: test ads ready (") +
              (request.nonPersonalised ? "non-personalised" : "personalised") + " requests)");
}

void TestAds::onShowBanner(const Request&) {
    if (initialised_) bannerShown_ = true;
}

void TestAds::onHideBanner(const Request&) {
    bannerShown_ = false;
}

void TestAds::onShowInterstitial(const Request& request) {
    if (!interstitialReady()) return;
    covering_ = true;
    closePressed_ = false;
    shownFor_ = 0;
    log_.info(std::string("ads: test interstitial shown (") +
              (request.nonPersonalised ? "non-personalised" : "personalised") + " request)");
}

void TestAds::close(const char* how) {
    covering_ = false;
    closePressed_ = false;
    reloadIn_ = kReloadAfter;
    log_.info(std::string("ads: test interstitial closed ") + how);
}

void TestAds::advance(float realSeconds) {
    if (covering_) {
        shownFor_ += realSeconds;
        if (shownFor_ >= kAutoCloseAfter) close("by itself");
    } else if (reloadIn_ > 0) {
        reloadIn_ = std::max(0.0f, reloadIn_ - realSeconds);
    }
}

bool TestAds::pointerDown(Vec2 clip, float viewAspect) {
    if (covering_) {
        closePressed_ =
            closeButtonShown() && grown(closeButtonBox(viewAspect), kCloseSlop).contains(clip);
        return true;  // the card takes every touch while it is up
    }
    // A tap on the banner opens nothing here, but must not reach the game below it either.
    return bannerVisible() && bannerBox(viewAspect).contains(clip);
}

void TestAds::pointerUp(Vec2 clip, float viewAspect) {
    if (!covering_ || !closePressed_) return;
    closePressed_ = false;
    if (grown(closeButtonBox(viewAspect), kCloseSlop).contains(clip)) close("by its button");
}

void TestAds::backPressed() {
    if (closeButtonShown()) close("by the back key");
}

void TestAds::appendTo(DrawList& list) const {
    const float aspect = list.aspect;
    if (bannerVisible()) list.overlay.push_back(quadOver(bannerBox(aspect), kBannerImage));
    if (!covering_) return;
    // The dim covers the whole window, the edges of a wide one too, as the game's panels do.
    DrawQuad dim;
    dim.toClip = list.wholeWindow;
    dim.color = kDim;
    dim.clipped = false;
    list.overlay.push_back(dim);
    const Box card = cardBox(aspect);
    list.overlay.push_back(quadOver(card, kCardImage));
    if (closeButtonShown()) {
        list.overlay.push_back(quadOver(closeButtonBox(aspect), kCloseImage));
    } else {
        // A bar along the card's foot fills up until the close button comes.
        const float f = std::clamp(shownFor_ / kCloseAfter, 0.0f, 1.0f);
        const float inset = (card.max.x - card.min.x) * 0.08f;
        const float y = card.min.y + (card.max.y - card.min.y) * 0.05f;
        const float h = (card.max.y - card.min.y) * 0.025f;
        const float x0 = card.min.x + inset;
        const float x1 = x0 + (card.max.x - card.min.x - 2 * inset) * f;
        if (f > 0) list.overlay.push_back(quadOver({{x0, y}, {x1, y + h}}, {}, kCountdown));
    }
}

}  // namespace rt
