// A drawing device for the view's tests, kept out of their files: the device context's
// header and the sheet model's cells name a text-run record alike. A white RGB565 target,
// its pixels, and the glyphs drawn into it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TqDC;

namespace view_testing {

// Colours as the 16-bit target keeps them (0x00RRGGBB).
constexpr uint32_t kWhite = 0xF8FCF8;
constexpr uint32_t kGrid = 0xD0D0D0;
constexpr uint32_t kRed = 0xF80000;
constexpr uint32_t kBlue = 0x0000F8;

struct GlyphMark {
    int32_t x;  // the glyph bitmap's first column
    int32_t y;
    int32_t width;
    uint32_t shape;  // a hash of its bits: equal characters of one font give equal shapes
};

class DeviceTarget {
public:
    DeviceTarget(int32_t width, int32_t height);
    ~DeviceTarget();
    DeviceTarget(const DeviceTarget&) = delete;
    DeviceTarget& operator=(const DeviceTarget&) = delete;

    TqDC* dc();
    // The pen and brush the device has selected, to compare.
    const void* SelectedPen() const;
    const void* SelectedBrush() const;
    // 0x00RRGGBB, each channel widened from the target's 5 or 6 bits.
    uint32_t Pixel(int32_t x, int32_t y) const;
    // Every pixel, row after row.
    std::vector<uint32_t> Pixels() const;
    void Clear();
    // Glyphs drawn since the last Clear, in drawing order (clipped ones included).
    const std::vector<GlyphMark>& Glyphs() const;
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int32_t width_;
    int32_t height_;
};

// The engine's font manager over DejaVu Sans for every face name.
// The platform's fonts: DejaVu Sans, or the files given.
void StartFonts(const std::vector<std::string>& files = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"});
void EndFonts();

}  // namespace view_testing
