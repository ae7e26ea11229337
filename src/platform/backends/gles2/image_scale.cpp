// Shrinking by areas, one output row at a time: each source row that meets the row is
// resampled across (each output column the weighted sum of the source columns its span
// covers) and added with the share of its height inside the row. Three resampled rows are
// kept, each source row resampled once, so shrinking a page costs little more than the page.
// A pixel's four channels are one short vector: the same sums in the same order as one
// channel at a time, four at once.
#include "platform/backends/gles2/image_scale.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <string>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/backends/gles2/image_file.h"
#include "platform/backends/gles2/palette_rows.h"
#include "platform/core/content.h"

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

using Float4 = float __attribute__((vector_size(16)));

// One pixel's channels as floats, and four pixels' floats back to bytes (each already within
// 0 and 255): with SSE2 in a few instructions, elsewhere channel by channel.
Float4 pixelAt(const std::uint8_t* p) {
#if defined(__SSE2__)
    std::int32_t word;
    std::memcpy(&word, p, sizeof word);
    const __m128i zero = _mm_setzero_si128();
    const __m128i wide = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(word), zero), zero);
    return Float4(_mm_cvtepi32_ps(wide));
#else
    return Float4{static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]),
                  static_cast<float>(p[3])};
#endif
}

void storeBytes(const Float4 v[4], std::uint8_t* dst) {
#if defined(__SSE2__)
    const __m128i a =
        _mm_packs_epi32(_mm_cvttps_epi32(__m128(v[0])), _mm_cvttps_epi32(__m128(v[1])));
    const __m128i b =
        _mm_packs_epi32(_mm_cvttps_epi32(__m128(v[2])), _mm_cvttps_epi32(__m128(v[3])));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(a, b));
#else
    for (int p = 0; p < 4; ++p)
        for (int c = 0; c < 4; ++c) dst[p * 4 + c] = static_cast<std::uint8_t>(v[p][c]);
#endif
}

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
        // Most of a page is clear or opaque: nothing to work out there.
        if (a == 255) continue;
        for (std::size_t c = 0; c < 3; ++c)
            image.rgba[i + c] =
                a == 0 ? 0 : static_cast<std::uint8_t>((image.rgba[i + c] * a + 127) / 255);
    }
    image.premultiplied = true;
}

// One source row resampled across into `out` (four floats an output pixel).
void across(const std::uint8_t* src, const std::vector<Taps>& taps, float* out) {
    for (const Taps& t : taps) {
        const std::uint8_t* s = src + static_cast<std::size_t>(t.first) * 4;
        const Float4 v =
            t.weight[0] * pixelAt(s) + t.weight[1] * pixelAt(s + 4) + t.weight[2] * pixelAt(s + 8);
        std::memcpy(out, &v, sizeof v);
        out += 4;
    }
}

// Three resampled rows added with their weights into one row of pixels.
void down(const float* const line[kTaps], const float weight[kTaps], std::uint8_t* dst,
          std::size_t floats) {
    const auto pixel = [&](std::size_t i) {
        Float4 a, b, c;
        std::memcpy(&a, line[0] + i, sizeof a);
        std::memcpy(&b, line[1] + i, sizeof b);
        std::memcpy(&c, line[2] + i, sizeof c);
        Float4 v = weight[0] * a + weight[1] * b + weight[2] * c + 0.5f;
        v = v < 0.0f ? Float4{} : v;
        return v > 255.0f ? Float4{} + 255.0f : v;
    };
    std::size_t i = 0;
    for (; i + 16 <= floats; i += 16) {
        const Float4 four[4] = {pixel(i), pixel(i + 4), pixel(i + 8), pixel(i + 12)};
        storeBytes(four, dst + i);
    }
    for (; i < floats; i += 4) {
        const Float4 v = pixel(i);
        for (int c = 0; c < 4; ++c)
            dst[i + static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(v[c]);
    }
}

}  // namespace

float textureScaleFor(int lines) {
    if (lines <= 0) return 1;
    return std::clamp(static_cast<float>(lines) / kCookedLines, 0.5f, 1.0f);
}

namespace {

// The shrink itself, from the premultiplied rows `rowAt` gives (each asked for once, top
// down, and read before the next is asked for) to `width` × `height`.
template <class RowAt>
Image shrinkRows(int fromWidth, int fromHeight, int width, int height, RowAt rowAt) {
    const std::vector<Taps> cols = tapsOf(fromWidth, width), rows = tapsOf(fromHeight, height);
    Image out;
    out.width = width;
    out.height = height;
    out.premultiplied = true;
    const std::size_t rowFloats = static_cast<std::size_t>(width) * 4;
    out.rgba.resize(rowFloats * static_cast<std::size_t>(height));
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
                across(rowAt(r), cols, &lines[slot * rowFloats]);
                held[slot] = r;
            }
            line[i] = &lines[slot * rowFloats];
        }
        down(line, t.weight, &out.rgba[static_cast<std::size_t>(y) * rowFloats], rowFloats);
    }
    return out;
}

// What `width` × `height` shrinks to at `scale`: never below a half (smaller goes in
// halves), never above the image; false when that leaves it as it is.
bool shrunkSize(int width, int height, int& toWidth, int& toHeight) {
    toWidth = std::clamp(toWidth, std::max(1, (width + 1) / 2), width);
    toHeight = std::clamp(toHeight, std::max(1, (height + 1) / 2), height);
    return !(toWidth == width && toHeight == height) && width >= kTaps && height >= kTaps;
}

int scaled(int size, float scale) {
    return std::max(1, static_cast<int>(std::lround(static_cast<double>(size) * scale)));
}

// A cooked PNG shrunk as it decodes: a palette page row by row from its palette, anything
// else decoded whole first.
std::optional<Image> shrunkPng(const PngFileLoader& png, std::string_view name, float scale,
                               std::string& why) {
    const std::string file = png.fileOf(name);
    ContentError error;
    const auto bytes = png.cooked->read(file, error, static_cast<std::size_t>(kMaxPngFileBytes));
    if (!bytes) return png(name, why);  // says why as the loader does
    const std::span data(reinterpret_cast<const unsigned char*>(bytes->data()), bytes->size());
    if (auto rows = PaletteRows::open(data)) {
        int w = scaled(rows->width(), scale), h = scaled(rows->height(), scale);
        if (shrunkSize(rows->width(), rows->height(), w, h))
            return shrinkRows(rows->width(), rows->height(), w, h,
                              [&](int r) { return rows->row(r); });
    }
    std::optional<Image> image = decodePng(data, png.cooked->where(file), &why);
    if (!image || !image->valid()) return image;
    const int w = scaled(image->width, scale), h = scaled(image->height, scale);
    return shrink(std::move(*image), w, h);
}

}  // namespace

Image shrink(Image image, int width, int height) {
    if (!image.premultiplied) premultiply(image);
    if (!shrunkSize(image.width, image.height, width, height)) return image;
    const std::size_t srcRow = static_cast<std::size_t>(image.width) * 4;
    return shrinkRows(image.width, image.height, width, height,
                      [&](int r) { return &image.rgba[static_cast<std::size_t>(r) * srcRow]; });
}

ImageLoader scaledLoader(ImageLoader loader, float scale) {
    if (!(scale < 1.0f)) return loader;
    if (const PngFileLoader* png = loader.target<PngFileLoader>())
        return [png = *png, scale](std::string_view name, std::string& why) {
            return shrunkPng(png, name, scale, why);
        };
    return [loader = std::move(loader), scale](std::string_view name,
                                               std::string& why) -> std::optional<Image> {
        std::optional<Image> image = loader(name, why);
        if (!image || !image->valid()) return image;
        const int w = scaled(image->width, scale), h = scaled(image->height, scale);
        return shrink(std::move(*image), w, h);
    };
}

}  // namespace rt
