// The browser host (plan in web_host.h): the page's events are turned into fingers and
// the back key as they come; each animation frame syncs the canvas size, runs one engine
// frame (or only draws while the overlay holds the game) and saves what it wrote.
#include "platform/backends/web/web_host.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/audio/audio.h"
#include "platform/backends/common/frame_drawer.h"
#include "platform/backends/common/screen_overlay.h"
#include "platform/backends/gles2/image_file.h"
#include "platform/backends/web/web_storage.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/input/touch_point.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/services/device.h"

namespace rt {

namespace {
// Frames whose work time is kept for the figures (ten seconds at 60 Hz).
constexpr std::size_t kWorkRing = 600;
}  // namespace

// The callbacks Emscripten calls, each handed the host as the plain pointer given at registration.
// For the events, returning EM_TRUE also prevents the browser's default action.
struct WebHostEvents {
    static EM_BOOL mouse(int type, const EmscriptenMouseEvent* e, void* self) {
        static_cast<WebHost*>(self)->mouse(type, e->button, static_cast<double>(e->clientX),
                                           static_cast<double>(e->clientY));
        return EM_TRUE;
    }
    static EM_BOOL touch(int type, const EmscriptenTouchEvent* e, void* self) {
        auto* host = static_cast<WebHost*>(self);
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            // The list also holds fingers that did not change in this event. Without this check,
            // lifting one finger would lift the others too.
            if (!t.isChanged) continue;
            host->touch(type, t.identifier, static_cast<double>(t.clientX),
                        static_cast<double>(t.clientY));
        }
        return EM_TRUE;  // no scrolling, zooming or mouse events made up from the touch
    }
    static EM_BOOL key(int type, const EmscriptenKeyboardEvent* e, void* self) {
        if (std::string_view(e->key) != "Escape") return EM_FALSE;
        // A held key repeats its keydown; the repeats are swallowed so that one press reaches
        // back() once.
        if (type == EMSCRIPTEN_EVENT_KEYDOWN && e->repeat) return EM_TRUE;
        static_cast<WebHost*>(self)->back(type == EMSCRIPTEN_EVENT_KEYDOWN);
        return EM_TRUE;
    }
    static EM_BOOL visibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
        static_cast<WebHost*>(self)->setHidden(e->hidden != 0);
        return EM_FALSE;
    }
    static EM_BOOL contextLost(int, const void*, void* self) {
        auto* host = static_cast<WebHost*>(self);
        // From here on step() returns before it runs or draws a frame.
        host->contextLost_ = true;
        host->engine_.log().error("web: the WebGL context was lost; reload the page");
        return EM_TRUE;
    }
    static void frame(void* self) { static_cast<WebHost*>(self)->step(); }
};

// The order matters: the drawer needs a current context and a canvas size, and the callbacks use
// `drawer_`, `input_` and `pointers_`, so they are registered last. On failure `error` is filled
// and null returned, and the host's destructor clears up what was made so far.
std::unique_ptr<WebHost> WebHost::create(Engine& engine, WebHostOptions options,
                                         std::string& error) {
    std::unique_ptr<WebHost> host(new WebHost(engine, std::move(options)));
    const char* canvas = host->options_.canvas;

    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_TRUE;  // sprite masks
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_TRUE;
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    host->context_ = emscripten_webgl_create_context(canvas, &attributes);
    // Emscripten reports a failure as zero or a negative code, which goes into the message.
    if (host->context_ <= 0) {
        error =
            "WebGL is not available in this browser (code " + std::to_string(host->context_) + ")";
        return nullptr;
    }
    emscripten_webgl_make_context_current(host->context_);

    host->syncCanvasSize();
    host->drawer_ =
        std::make_unique<FrameDrawer>(engine, host->options_.images, host->options_.overlay);
    if (!host->drawer_->renderer().ready()) {
        error = "the WebGL shaders could not be built";
        return nullptr;
    }
    // glGetString may answer null, hence the plain name as a fallback below.
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    engine.log().info(std::string("web: drawing with ") + (renderer ? renderer : "WebGL"));

    host->input_ = &engine.module<Input>();
    host->pointers_ = std::make_unique<PointerRouter>(*host->input_, host->options_.overlay);

    WebHost* self = host.get();
    emscripten_set_mousedown_callback(canvas, self, EM_TRUE, WebHostEvents::mouse);
    // Moves and releases are followed on the whole window, so a drag that leaves the
    // canvas still ends.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE,
                                      WebHostEvents::mouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE,
                                    WebHostEvents::mouse);
    emscripten_set_touchstart_callback(canvas, self, EM_TRUE, WebHostEvents::touch);
    emscripten_set_touchmove_callback(canvas, self, EM_TRUE, WebHostEvents::touch);
    emscripten_set_touchend_callback(canvas, self, EM_TRUE, WebHostEvents::touch);
    emscripten_set_touchcancel_callback(canvas, self, EM_TRUE, WebHostEvents::touch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE,
                                    WebHostEvents::key);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE,
                                  WebHostEvents::key);
    emscripten_set_visibilitychange_callback(self, EM_FALSE, WebHostEvents::visibility);
    emscripten_set_webglcontextlost_callback(
        canvas, self, EM_FALSE,
        reinterpret_cast<em_webgl_context_callback>(WebHostEvents::contextLost));

    // The callback tells only of later changes, so a page opened in a background tab has to be
    // asked about once here.
    EmscriptenVisibilityChangeEvent visibility;
    if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS)
        host->hidden_ = host->away_ = visibility.hidden != 0;

    // The engine calls this at the end of each of its frames; `drawThisFrame_` lets step() run
    // several frames and draw only the last.
    engine.setFrameEndHook([self] {
        if (self->drawThisFrame_) self->drawNow();
    });
    // Without a start value the first frame's `dt` would be the whole time on the page's clock.
    host->last_ = emscripten_get_now() / 1000.0;
    return host;
}

WebHost::WebHost(Engine& engine, WebHostOptions options)
    : engine_(engine), options_(std::move(options)), work_(kWorkRing, 0.0f) {
    // The starting point for `firstFrameMs_`.
    created_ = emscripten_get_now();
}

WebHost::~WebHost() {
    // The listeners and the hook hold a raw pointer to this host, so they go first. The drawer
    // goes before the context, so that it still has one while it is torn down.
    emscripten_html5_remove_all_event_listeners();
    engine_.setFrameEndHook({});
    drawer_.reset();
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

void WebHost::start() {
    // 0: the browser's own rate (requestAnimationFrame); no simulated infinite loop, so
    // main() returns and nothing on its stack is needed later.
    emscripten_set_main_loop_arg(WebHostEvents::frame, this, 0, EM_FALSE);
}

// One animation frame. A quit is handled before anything else, and after it `stopped_` turns away
// both later calls and new presses.
void WebHost::step() {
    if (stopped_) return;
    Device* device = engine_.findService<Device>();
    if (device && device->quitRequested()) {
        stopped_ = true;
        pointers_->releaseGame();
        engine_.module<Audio>().hold(SoundHold::Ended, true);
        emscripten_cancel_main_loop();
        engine_.log().info("web: the game has ended");
        EM_ASM({
            if (Module.tbGameEnded) Module.tbGameEnded();
        });
        return;
    }
    if (device) input_->setMultiTouch(device->multiTouchEnabled());
    // This runs even while the game is away, so the canvas already has the right size when it
    // comes back.
    syncCanvasSize();

    const double startMs = emscripten_get_now();
    const double t = startMs / 1000.0;
    const double dt = t - last_;
    // Moved on before the return below, so skipped frames do not pile up into one long `dt`.
    last_ = t;
    if (away_ || contextLost_) return;

    ScreenOverlay* overlay = options_.overlay;
    if (overlay) overlay->advance(static_cast<float>(dt));
    const bool held = overlay && overlay->holdsGame();
    // Fingers are released only at the moment the overlay takes hold, not on each held frame, or
    // the game would keep them down behind the card.
    if (held && !heldByOverlay_) pointers_->releaseGame();
    heldByOverlay_ = held;
    // The card holds the music and every sound with the game, and lets them go with it.
    engine_.module<Audio>().hostPass(held);
    if (held) {
        // Finger 0 is the mouse and 1 to kMaxFingers are touches, so the loop includes its upper
        // end. With no engine frames to spread them over, waiting moves go straight to where they
        // end.
        for (int f = 0; f <= PointerRouter::kMaxFingers; ++f) flushMove(f);
        drawNow();
    } else {
        const int frames = std::max(1, options_.framesPerAnimationFrame);
        // With 4 frames the moves are applied at 0.25, 0.5, 0.75 and 1 of their way, and only the
        // fourth frame draws. Each frame gets the full `dt`, so the game runs four times as fast.
        for (int i = 0; i < frames; ++i) {
            applyMoves(static_cast<float>(i + 1) / static_cast<float>(frames));
            drawThisFrame_ = i == frames - 1;
            engine_.frame(static_cast<float>(dt));  // draws in the frame-end hook
        }
        // Set back so that an engine frame run outside this loop draws too.
        drawThisFrame_ = true;
        // Counts animation frames: four engine frames in one pass add 1.
        ++framesRun_;
    }
    web_storage::flushIfWritten();  // what this frame wrote is saved before the tab can close

    // A ring of the last kWorkRing times: `workNext_` wraps round and overwrites the oldest, while
    // `workCount_` stops at the ring's size. The time includes the save above.
    work_[workNext_] = static_cast<float>(emscripten_get_now() - startMs);
    workNext_ = (workNext_ + 1) % kWorkRing;
    workCount_ = std::min(workCount_ + 1, kWorkRing);
}

void WebHost::syncCanvasSize() {
    double w = 0, h = 0;
    emscripten_get_element_css_size(options_.canvas, &w, &h);
    // An element that is not laid out has no size. The last good size is kept, and the division
    // below never meets a zero.
    if (w <= 0 || h <= 0) return;
    // The browser's pixel ratio, lowered to stay within `maxPixels` but never below 1. For 1000 by
    // 500 CSS pixels and a budget of 2000000, the root is 2, so a ratio of 3 becomes 2 and the
    // canvas 2000 by 1000. On a very large page the floor of 1 wins over the budget.
    const double ratio = std::max(1.0, std::min(emscripten_get_device_pixel_ratio(),
                                                std::sqrt(options_.maxPixels / (w * h))));
    const int pw = static_cast<int>(std::lround(w * ratio));
    const int ph = static_cast<int>(std::lround(h * ratio));
    // Stored before the early return, because the ratio can change while the pixel size does not:
    // 1000 at ratio 2 and 2000 at ratio 1 are both 2000 pixels.
    cssWidth_ = w;
    cssHeight_ = h;
    pixelsPerCss_ = ratio;
    Screen& screen = engine_.module<Screen>();
    // Setting a canvas's size clears it, even to the same numbers, so it is done only on a change.
    if (screen.width == pw && screen.height == ph) return;
    emscripten_set_canvas_element_size(options_.canvas, pw, ph);
    screen.resize(pw, ph);
}

void WebHost::setHidden(bool hidden) {
    hidden_ = hidden;
    updateAway(hidden ? "the page is hidden" : "the page is back");
}

void WebHost::setUpright(bool upright) {
    upright_ = upright;
    updateAway(upright ? "the device is held upright" : "the device is on its side");
}

// There are two reasons to be away, and only a change of their sum acts. If the page is hidden and
// the device then turned upright, the game pauses once; showing the page again does not resume it
// until the device is on its side.
void WebHost::updateAway(const char* why) {
    const bool away = hidden_ || upright_;
    if (away == away_) return;
    away_ = away;
    if (away) {
        pointers_->releaseGame();
        engine_.module<Audio>().hold(SoundHold::Away, true);
        engine_.log().info(std::string("web: ") + why + "; game and sound paused");
    } else {
        engine_.module<Audio>().hold(SoundHold::Away, false);
        last_ = emscripten_get_now() / 1000.0;  // the time away is not the game's
        engine_.log().info(std::string("web: ") + why + "; game and sound resumed");
    }
}

// Uses the aspect of the list drawn last, so a touch is measured against the picture it was aimed
// at.
PixelRect WebHost::view() const {
    const Screen& screen = engine_.module<Screen>();
    return fittedViewport(drawer_->lastList().aspect, screen.width, screen.height);
}

// At a ratio of 2 the CSS point (100, 50) becomes pixel (200, 100).
Vec2 WebHost::toPixel(double cssX, double cssY) const {
    return {static_cast<float>(cssX * pixelsPerCss_), static_cast<float>(cssY * pixelsPerCss_)};
}

void WebHost::mouse(int type, int button, double cssX, double cssY) {
    // Only the main button presses and releases; moves pass whatever the button.
    if (button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return;
    const Vec2 pixel = toPixel(cssX, cssY);
    const float aspect = drawer_->lastList().aspect;
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            // A move still waiting belongs before the press. Delivered after it, the way to the
            // button would count as a drag.
            flushMove(0);
            if (!away_ && !stopped_) pointers_->down(0, pixel, view(), aspect);
            lastPixel_[0] = pixel;
            break;
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            queueMove(0, pixel);
            break;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            flushMove(0);
            // Unlike a press, a release is passed on even while away or stopped.
            pointers_->up(0, pixel, view(), aspect);
            lastPixel_[0] = pixel;
            break;
        default:
            break;
    }
}

// Maps the browser's touch ids, which can be any numbers, to fingers 1 to kMaxFingers. Ids 7 and
// 12 become fingers 1 and 2; when 7 lifts, the next new touch gets 1 and 12 keeps 2. Known ids are
// looked up first, so one touch never takes two places. -1 means not followed.
int WebHost::fingerFor(long touchId, bool create) {
    for (int f = 1; f <= PointerRouter::kMaxFingers; ++f)
        if (touchUsed_[f] && touchIds_[f] == touchId) return f;
    if (!create) return -1;
    for (int f = 1; f <= PointerRouter::kMaxFingers; ++f)
        if (!touchUsed_[f]) {
            touchUsed_[f] = true;
            touchIds_[f] = touchId;
            return f;
        }
    return -1;  // more fingers than we follow
}

void WebHost::releaseFinger(long touchId) {
    const int f = fingerFor(touchId, false);
    if (f > 0) touchUsed_[f] = false;
}

void WebHost::touch(int type, long id, double cssX, double cssY) {
    const Vec2 pixel = toPixel(cssX, cssY);
    const float aspect = drawer_->lastList().aspect;
    switch (type) {
        case EMSCRIPTEN_EVENT_TOUCHSTART: {
            // The place is taken even when the press is not passed on, and it is given back when
            // the touch ends.
            const int finger = fingerFor(id, true);
            if (finger > 0 && !away_ && !stopped_) {
                flushMove(finger);
                pointers_->down(finger, pixel, view(), aspect);
                lastPixel_[finger] = pixel;
            }
            break;
        }
        case EMSCRIPTEN_EVENT_TOUCHMOVE:
            if (const int finger = fingerFor(id, false); finger > 0) queueMove(finger, pixel);
            break;
        case EMSCRIPTEN_EVENT_TOUCHEND:
        case EMSCRIPTEN_EVENT_TOUCHCANCEL:
            if (const int finger = fingerFor(id, false); finger > 0) {
                // The last move goes first, so the finger is lifted after its whole path was seen.
                flushMove(finger);
                pointers_->up(finger, pixel, view(), aspect);
                lastPixel_[finger] = pixel;
            }
            // Comes last because the lookup above still needs the finger's place.
            releaseFinger(id);
            break;
        default:
            break;
    }
}

// Moves that come between two frames are joined into one: `from` stays where the finger last was
// and `to` follows the newest. From x = 10, moves to 14 and then 20 leave 10 to 20, which two
// engine frames see as 15 and 20.
void WebHost::queueMove(int finger, Vec2 pixel) {
    Move& m = moves_[static_cast<std::size_t>(finger)];
    if (!m.pending) m.from = lastPixel_[static_cast<std::size_t>(finger)];
    m.to = pixel;
    m.pending = true;
}

void WebHost::applyMoves(float along) {
    for (int f = 0; f <= PointerRouter::kMaxFingers; ++f) {
        Move& m = moves_[static_cast<std::size_t>(f)];
        if (!m.pending) continue;
        pointers_->move(f, m.from + (m.to - m.from) * along);
        // The last engine frame passes exactly 1, a number divided by itself, so the move always
        // ends there and the next one starts from its end.
        if (along >= 1) {
            m.pending = false;
            lastPixel_[static_cast<std::size_t>(f)] = m.to;
        }
    }
}

// Delivers a waiting move at once, at its end point, so that a press, a release or a held frame
// does not overtake it.
void WebHost::flushMove(int finger) {
    Move& m = moves_[static_cast<std::size_t>(finger)];
    if (!m.pending) return;
    pointers_->move(finger, m.to);
    m.pending = false;
    lastPixel_[static_cast<std::size_t>(finger)] = m.to;
}

void WebHost::back(bool down) {
    // A release always reaches the input, so a key pressed before the overlay came up or the page
    // went away does not stay down.
    if (!down) {
        input_->keyUp(Key::Back);
        return;
    }
    // While the overlay holds the game it gets the press instead of the game, even if the page is
    // away.
    if (options_.overlay && options_.overlay->holdsGame())
        options_.overlay->backPressed();
    else if (!away_ && !stopped_)
        input_->keyDown(Key::Back);
}

void WebHost::drawNow() {
    const Screen& screen = engine_.module<Screen>();
    drawer_->draw(screen.width, screen.height);
    // Pixels are read right after the drawing, as the browser may clear a WebGL canvas's buffer
    // once it has shown it.
    if (sampleColumns_ > 0 && sampleRows_ > 0) {
        samples_.clear();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        for (int r = 0; r < sampleRows_; ++r)
            for (int c = 0; c < sampleColumns_; ++c) {
                // The middle of each cell: 4 columns over a width of 800 give x = 100, 300, 500
                // and 700. GL counts y from the bottom, so the first row of samples is the lowest.
                const int x = (2 * c + 1) * screen.width / (2 * sampleColumns_);
                const int y = (2 * r + 1) * screen.height / (2 * sampleRows_);
                unsigned char rgba[4] = {0, 0, 0, 0};
                glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
                // Packed as 0xRRGGBB, so red 255, green 128 and blue 0 give ff8000, the form
                // status() prints.
                samples_.push_back((std::uint32_t{rgba[0]} << 16) | (std::uint32_t{rgba[1]} << 8) |
                                   rgba[2]);
            }
        // A request is good for one drawing; the samples stay for status() until the next request
        // is served.
        sampleColumns_ = sampleRows_ = 0;
    }
    // Below zero means nothing has been drawn yet, so the page is told once.
    if (firstFrameMs_ < 0) {
        firstFrameMs_ = emscripten_get_now() - created_;
        EM_ASM({
            if (Module.tbFirstFrame) Module.tbFirstFrame();
        });
    }
}

void WebHost::samplePixelsNextFrame(int columns, int rows) {
    // The limits keep at least one sample and at most 64 by 64, since each one is a separate read
    // that waits for the GPU.
    sampleColumns_ = std::clamp(columns, 1, 64);
    sampleRows_ = std::clamp(rows, 1, 64);
}

void WebHost::resetFrameStats() {
    // The old times stay in the ring, but with a count of 0 status() does not look at them.
    workNext_ = workCount_ = 0;
}

bool WebHost::touchPointOf(const std::string& path, double& x, double& y) const {
    GameObject* found = nullptr;
    // The active scene is searched first, so it wins when the kept scene has the same path. On
    // false, `x` and `y` are left as they were.
    if (Scene* scene = engine_.activeScene()) found = scene->findPath(path);
    if (!found) found = engine_.keptScene().findPath(path);
    if (!found || !found->activeInHierarchy()) return false;
    cssPointOf(*found, x, y);
    return true;
}

void WebHost::cssPointOf(const GameObject& object, double& x, double& y) const {
    const Vec2 pixel = touchPoint(engine_, object);
    // The reverse of toPixel().
    x = pixel.x / pixelsPerCss_;
    y = pixel.y / pixelsPerCss_;
}

std::string WebHost::status() const {
    // The ring fills from its start, also after a reset, so the first `workCount_` entries are the
    // valid ones. Once it has wrapped they are out of order in time, which the sorting makes
    // irrelevant.
    std::vector<float> work(work_.begin(), work_.begin() + static_cast<long>(workCount_));
    std::sort(work.begin(), work.end());
    // Picks the value at a share of the sorted times: of 600, 0.5 takes index 300 and 0.99 index
    // 594. The bound keeps a share of 1 inside the list, and an empty list gives 0.
    auto at = [&](double q) {
        return work.empty() ? 0.0
                            : static_cast<double>(work[std::min(
                                  work.size() - 1, static_cast<std::size_t>(q * work.size()))]);
    };
    const Screen& screen = engine_.module<Screen>();
    char head[640];
    std::snprintf(head, sizeof head,
                  "{\"frames\":%llu,\"scene\":%d,\"pendingLoad\":%s,\"hidden\":%s,\"upright\":%s,"
                  "\"firstFrameMs\":%.1f,\"width\":%d,\"height\":%d,\"pixelsPerCss\":%.3f,"
                  "\"workFrames\":%zu,\"workMedianMs\":%.3f,\"workP99Ms\":%.3f,"
                  "\"timeScale\":%.2f,\"gameTime\":%.3f,\"soundHeld\":%s,\"samples\":[",
                  static_cast<unsigned long long>(framesRun_), engine_.activeSceneIndex(),
                  engine_.hasPendingLoad() ? "true" : "false", hidden_ ? "true" : "false",
                  upright_ ? "true" : "false", firstFrameMs_, screen.width, screen.height,
                  pixelsPerCss_, work.size(), at(0.5), at(0.99),
                  static_cast<double>(engine_.time().timeScale), engine_.time().time,
                  engine_.module<Audio>().held() ? "true" : "false");
    std::string out = head;
    // Added outside the fixed buffer, because 4096 samples of about ten characters each would not
    // fit in it.
    for (std::size_t i = 0; i < samples_.size(); ++i) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%s\"#%06x\"", i ? "," : "", samples_[i]);
        out += hex;
    }
    out += "]}";
    return out;
}

}  // namespace rt
