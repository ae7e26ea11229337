#pragma once
// A cooked page's pixels a row at a time, straight from its PNG. The cook writes pages as
// 8-bit palette PNGs, whose inflated rows are a byte a pixel: each row is unfiltered in
// place as it is first reached and looked up in the palette premultiplied once, so a page
// can be shrunk as it decodes without a full-size RGBA copy of it ever being made.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace rt {

class PaletteRows {
  public:
    // Nothing when `png` is not a whole, plain 8-bit palette PNG (not interlaced, every row's
    // filter known, enough data for every row): such a file is for the full decoder, which
    // says what is wrong with it.
    static std::optional<PaletteRows> open(std::span<const unsigned char> png);

    int width() const { return width_; }
    int height() const { return height_; }
    // Row `y` (0 to height - 1) as premultiplied RGBA, valid until the next call.
    const std::uint8_t* row(int y);

  private:
    struct Free {
        void operator()(void* p) const { std::free(p); }
    };
    PaletteRows() = default;
    void unfilter(int y);

    int width_ = 0, height_ = 0;
    std::uint32_t palette_[256] = {};          // premultiplied RGBA as it lies in memory
    std::unique_ptr<std::uint8_t, Free> raw_;  // inflated: a filter byte, then the row
    int unfiltered_ = 0;                       // rows before this one are unfiltered
    std::vector<std::uint8_t> rgba_;
};

}  // namespace rt
