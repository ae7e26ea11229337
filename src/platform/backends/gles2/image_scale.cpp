// Shrinking by areas, one output row at a time: each source row that meets the row is
// resampled across (each output column the weighted sum of the source columns its span
// covers) and added with the share of its height inside the row. Three resampled rows are
// kept, each source row resampled once, so shrinking a page costs little more than the page.
#include "platform/backends/gles2/image_scale.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace rt {

namespace {

constexpr int kCookedLines = 1080;

// At a scale of a half or more, an output pixel's span covers at most three source pixels:
// each output position takes three (the unused ones weighted 0), which keeps the inner loop
// free of branches.
constexpr int kTaps = 3;
struct Taps {
    int first;
    float weight[kTaps];
};

// The source pixels and their shares (summing to 1) of each of `to` output positions.
std::vector<Taps> tapsOf(int from, int to) {
    std::vector<Taps> taps(static_cast<std::size_t>(to));
    const double step = static_cast<double>(from) / to;
    for (int o = 0; o < to; ++o) {
        const double lo = o * step, hi = std::min<double>(from, (o + 1) * step);
        Taps& t = taps[static_cast<std::size_t>(o)];
        // The last output's taps may start before its span so that all three stay inside.
        t.first = std::min(static_cast<int>(std::floor(lo)), std::max(0, from - kTaps));
        for (int i = 0; i < kTaps; ++i) {
            const int at = t.first + i;
            const double cover = std::min<double>(hi, at + 1) - std::max<double>(lo, at);
            t.weight[i] = at < from && cover > 0 ? static_cast<float>(cover / step) : 0.0f;
        }
    }
    return taps;
}

void premultiply(Image& image) {
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
        const unsigned a = image.rgba[i + 3];
        for (std::size_t c = 0; c < 3; ++c)
            image.rgba[i + c] = static_cast<std::uint8_t>((image.rgba[i + c] * a + 127) / 255);
    }
    image.premultiplied = true;
}

// One source row resampled across into `out` (four floats an output pixel).
void across(const std::uint8_t* src, const std::vector<Taps>& taps, float* out) {
    for (const Taps& t : taps) {
        const std::uint8_t* s = src + static_cast<std::size_t>(t.first) * 4;
        for (int c = 0; c < 4; ++c)
            out[c] = t.weight[0] * s[c] + t.weight[1] * s[4 + c] + t.weight[2] * s[8 + c];
        out += 4;
    }
}

}  // namespace

float textureScaleFor(int lines) {
    if (lines <= 0) return 1;
    return std::clamp(static_cast<float>(lines) / kCookedLines, 0.5f, 1.0f);
}

Image shrink(Image image, int width, int height) {
    if (!image.premultiplied) premultiply(image);
    // Below a half a span would cover more than three pixels; such a shrink goes in halves.
    width = std::clamp(width, std::max(1, (image.width + 1) / 2), image.width);
    height = std::clamp(height, std::max(1, (image.height + 1) / 2), image.height);
    if (width == image.width && height == image.height) return image;
    if (image.width < kTaps || image.height < kTaps) return image;

    const std::vector<Taps> cols = tapsOf(image.width, width), rows = tapsOf(image.height, height);
    Image out;
    out.width = width;
    out.height = height;
    out.premultiplied = true;
    const std::size_t rowFloats = static_cast<std::size_t>(width) * 4;
    out.rgba.resize(rowFloats * static_cast<std::size_t>(height));
    const std::size_t srcRow = static_cast<std::size_t>(image.width) * 4;
    // The three source rows of an output row, resampled across; neighbouring output rows
    // share source rows, so each is resampled about once.
    std::vector<float> lines(rowFloats * kTaps);
    int held[kTaps] = {-1, -1, -1};
    for (int y = 0; y < height; ++y) {
        const Taps& t = rows[static_cast<std::size_t>(y)];
        const float* line[kTaps];
        for (int i = 0; i < kTaps; ++i) {
            const int r = t.first + i;
            const std::size_t slot = static_cast<std::size_t>(r % kTaps);
            if (held[slot] != r) {
                across(&image.rgba[static_cast<std::size_t>(r) * srcRow], cols,
                       &lines[slot * rowFloats]);
                held[slot] = r;
            }
            line[i] = &lines[slot * rowFloats];
        }
        std::uint8_t* dst = &out.rgba[static_cast<std::size_t>(y) * rowFloats];
        for (std::size_t i = 0; i < rowFloats; ++i) {
            const float v = t.weight[0] * line[0][i] + t.weight[1] * line[1][i] +
                            t.weight[2] * line[2][i] + 0.5f;
            dst[i] = static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
        }
    }
    return out;
}

ImageLoader scaledLoader(ImageLoader loader, float scale) {
    if (!(scale < 1.0f)) return loader;
    return [loader = std::move(loader), scale](std::string_view name,
                                               std::string& why) -> std::optional<Image> {
        std::optional<Image> image = loader(name, why);
        if (!image || !image->valid()) return image;
        const int w =
            std::max(1, static_cast<int>(std::lround(static_cast<double>(image->width) * scale)));
        const int h =
            std::max(1, static_cast<int>(std::lround(static_cast<double>(image->height) * scale)));
        return shrink(std::move(*image), w, h);
    };
}

}  // namespace rt
