// The renderer's cost for a busy scene: 500 sprites from 10 textures, drawn
// offscreen at 1280x720. "Submit" is the CPU side (vertex building, one buffer
// upload, draw calls); "Finish" waits for the GPU too (with Mesa's llvmpipe
// that is software rasterisation, far slower than a phone's GPU); "Culled"
// draws outside the view, leaving only the CPU side of renderer and driver.
#include <GLES2/gl2.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/backends/gles2/renderer.h"
#include "platform/backends/sdl/gl_context.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

struct Setup {
    std::unique_ptr<rt::GlContext> context;
    std::unique_ptr<rt::Renderer> renderer;
    std::vector<std::string> names;
};

Setup& setup() {
    static Setup s = [] {
        Setup r;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        std::string why;
        r.context = rt::GlContext::create({.width = kWidth, .height = kHeight}, why);
        if (!r.context) {
            std::fprintf(stderr, "no GL context: %s\n", why.c_str());
            std::exit(1);
        }
        r.renderer = std::make_unique<rt::Renderer>(
            [](std::string_view, std::string&) -> std::optional<rt::Image> {
                rt::Image image{64, 64, std::vector<std::uint8_t>(64 * 64 * 4, 200)};
                return image;
            });
        for (int t = 0; t < 10; ++t) r.names.push_back("texture" + std::to_string(t));
        return r;
    }();
    return s;
}

// Sprites of about 100x100 pixels spread over the view, turned and tinted.
// Grouped: drawn texture by texture (one draw call each), as sprites sorted
// into layers per station mostly are. Interleaved: every sprite switches.
rt::DrawList busyScene(bool grouped, bool culled = false) {
    Setup& s = setup();
    rt::DrawList list;
    const float sx = 100.0f / kWidth * 2, sy = 100.0f / kHeight * 2;
    for (int i = 0; i < 500; ++i) {
        const int texture = grouped ? i / 50 : i % 10;
        rt::DrawQuad q;
        q.image = s.names[static_cast<std::size_t>(texture)];
        // Culled: outside the view, so the GPU rasterises nothing and what is
        // left is our CPU side and the driver's per-call overhead.
        const float x = static_cast<float>(i % 25) / 12.5f - 1 + (culled ? 4.0f : 0.0f);
        const float y = static_cast<float>(i / 25) / 10 - 1;
        q.toClip = rt::Affine2::trs({x, y}, static_cast<float>(i * 7), {sx, sy}) *
                   rt::Affine2{1, 0, 0, 1, -0.5f, -0.5f};
        q.color = {1, 1, 1, 0.9f};
        list.world.push_back(q);
    }
    return list;
}

void drawLoop(benchmark::State& state, bool grouped, bool finish, bool culled = false) {
    Setup& s = setup();
    const rt::DrawList list = busyScene(grouped, culled);
    s.renderer->draw(list, kWidth, kHeight);  // loads the textures
    glFinish();
    for (auto _ : state) {
        s.renderer->draw(list, kWidth, kHeight);
        if (finish) glFinish();
    }
    // Keep the GPU's backlog out of the next benchmark.
    glFinish();
    state.counters["drawCalls"] = s.renderer->lastFrame().drawCalls;
    state.counters["uploadKiB"] = static_cast<double>(s.renderer->lastFrame().uploadedBytes) / 1024;
}

void BM_Submit500Sprites10TexturesGrouped(benchmark::State& st) {
    drawLoop(st, true, false);
}
void BM_Submit500Sprites10TexturesInterleaved(benchmark::State& st) {
    drawLoop(st, false, false);
}
void BM_Finish500Sprites10TexturesGrouped(benchmark::State& st) {
    drawLoop(st, true, true);
}
void BM_Submit500Sprites10TexturesCulled(benchmark::State& st) {
    drawLoop(st, true, true, true);
}
BENCHMARK(BM_Submit500Sprites10TexturesGrouped);
BENCHMARK(BM_Submit500Sprites10TexturesInterleaved);
BENCHMARK(BM_Finish500Sprites10TexturesGrouped);
BENCHMARK(BM_Submit500Sprites10TexturesCulled);

}  // namespace

BENCHMARK_MAIN();
