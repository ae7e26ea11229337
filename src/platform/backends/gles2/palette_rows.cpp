// The PNG's chunks are walked once (IHDR first, PLTE and tRNS before the image data, the
// IDAT chunks joined), the data inflated to its exact size, every row's filter byte checked,
// and the palette premultiplied as the full decoder's pixels are at upload; a row is then
// unfiltered (none, sub, up, average, Paeth on one byte a pixel) and looked up when asked.
#include "platform/backends/gles2/palette_rows.h"

#include <cstring>

#include "platform/backends/gles2/image_file.h"

namespace rt {

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

std::uint32_t bigEndian(const unsigned char* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 |
           std::uint32_t{p[3]};
}

std::uint8_t premultiplied(unsigned c, unsigned a) {
    return static_cast<std::uint8_t>((c * a + 127) / 255);
}

}  // namespace

std::optional<PaletteRows> PaletteRows::open(std::span<const unsigned char> png) {
    if (png.size() < sizeof kSignature || std::memcmp(png.data(), kSignature, 8) != 0)
        return std::nullopt;
    PaletteRows rows;
    unsigned char rgb[256][3] = {};
    unsigned char alpha[256];
    std::memset(alpha, 255, sizeof alpha);
    int colours = 0;
    bool header = false, ended = false;
    std::vector<unsigned char> data;
    constexpr std::size_t kFrame = 12;  // length, type, CRC
    for (std::size_t at = sizeof kSignature; !ended;) {
        if (png.size() - at < kFrame) return std::nullopt;
        const std::uint32_t n = bigEndian(&png[at]);
        if (n > png.size() - at - kFrame) return std::nullopt;
        const unsigned char* type = &png[at + 4];
        const unsigned char* body = &png[at + 8];
        const auto is = [&](const char* name) { return std::memcmp(type, name, 4) == 0; };
        if (!header) {
            // Width, height, 8 bits, palette, deflate, standard filters, not interlaced.
            if (!is("IHDR") || n != 13 || body[8] != 8 || body[9] != 3 || body[10] != 0 ||
                body[11] != 0 || body[12] != 0)
                return std::nullopt;
            const std::uint32_t w = bigEndian(body), h = bigEndian(body + 4);
            if (w == 0 || h == 0 || w > kMaxPictureSide || h > kMaxPictureSide) return std::nullopt;
            rows.width_ = static_cast<int>(w);
            rows.height_ = static_cast<int>(h);
            header = true;
        } else if (is("PLTE")) {
            if (colours || !data.empty() || n % 3 != 0 || n == 0 || n > 768) return std::nullopt;
            colours = static_cast<int>(n / 3);
            std::memcpy(rgb, body, n);
        } else if (is("tRNS")) {
            if (!colours || !data.empty() || n > static_cast<std::uint32_t>(colours))
                return std::nullopt;
            std::memcpy(alpha, body, n);
        } else if (is("IDAT")) {
            if (!colours) return std::nullopt;
            data.insert(data.end(), body, body + n);
        } else if (is("IEND")) {
            ended = true;
        } else if (!(type[0] & 0x20)) {
            return std::nullopt;  // a critical chunk this reader does not know
        }
        at += kFrame + n;
    }
    if (!colours || data.empty()) return std::nullopt;

    const std::size_t stride = static_cast<std::size_t>(rows.width_) + 1;
    const std::size_t size = stride * static_cast<std::size_t>(rows.height_);
    std::size_t inflated = 0;
    rows.raw_.reset(inflateZlib(data, size, inflated));
    if (!rows.raw_ || inflated < size) return std::nullopt;
    for (int y = 0; y < rows.height_; ++y)
        if (rows.raw_.get()[static_cast<std::size_t>(y) * stride] > 4) return std::nullopt;

    for (int i = 0; i < 256; ++i) {
        // An index past the palette is black, as no colour was given for it.
        const unsigned a = i < colours ? alpha[i] : 255;
        const unsigned char px[4] = {premultiplied(rgb[i][0], a), premultiplied(rgb[i][1], a),
                                     premultiplied(rgb[i][2], a), static_cast<unsigned char>(a)};
        std::memcpy(&rows.palette_[i], px, sizeof px);
    }
    rows.rgba_.resize(static_cast<std::size_t>(rows.width_) * 4);
    return rows;
}

void PaletteRows::unfilter(int y) {
    const std::size_t w = static_cast<std::size_t>(width_), stride = w + 1;
    std::uint8_t* line = raw_.get() + static_cast<std::size_t>(y) * stride;
    const std::uint8_t filter = line[0];
    std::uint8_t* x = line + 1;
    // The row above, unfiltered already; the first row's is all zeros.
    const std::uint8_t* up = y > 0 ? x - stride : nullptr;
    const auto above = [&](std::size_t i) -> unsigned { return up ? up[i] : 0; };
    switch (filter) {
        case 1:
            for (std::size_t i = 1; i < w; ++i) x[i] = static_cast<std::uint8_t>(x[i] + x[i - 1]);
            break;
        case 2:
            if (up)
                for (std::size_t i = 0; i < w; ++i) x[i] = static_cast<std::uint8_t>(x[i] + up[i]);
            break;
        case 3:
            for (std::size_t i = 0; i < w; ++i) {
                const unsigned left = i > 0 ? x[i - 1] : 0;
                x[i] = static_cast<std::uint8_t>(x[i] + ((left + above(i)) >> 1));
            }
            break;
        case 4:
            for (std::size_t i = 0; i < w; ++i) {
                const int a = i > 0 ? x[i - 1] : 0, b = static_cast<int>(above(i));
                const int c = i > 0 ? static_cast<int>(above(i - 1)) : 0;
                const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b),
                          pc = std::abs(p - c);
                const int predicted = pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
                x[i] = static_cast<std::uint8_t>(x[i] + predicted);
            }
            break;
        default:  // 0: as it is
            break;
    }
}

const std::uint8_t* PaletteRows::row(int y) {
    while (unfiltered_ <= y) unfilter(unfiltered_++);
    const std::uint8_t* index =
        raw_.get() + static_cast<std::size_t>(y) * (static_cast<std::size_t>(width_) + 1) + 1;
    std::uint8_t* out = rgba_.data();
    for (int i = 0; i < width_; ++i, out += 4) std::memcpy(out, &palette_[index[i]], 4);
    return rgba_.data();
}

}  // namespace rt
