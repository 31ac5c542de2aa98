// The engine floor with the font manager made over Debian's fonts, a drawing target that
// records every glyph drawn, and the Python judges (fontTools, freetype-py).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base_fixture.h"
#include "fonts/font_api.h"

namespace fonts_testing {

constexpr const char* kDebianFonts = "/usr/share/fonts/truetype";
std::string DebianFont(const std::string& relative);

// A folder of platform fonts: Liberation and DejaVu Sans, NanumGothic and NanumMyeongjo.
std::vector<std::string> PlatformFontFolder();

struct DrawnGlyph {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t rows;
    int32_t left;
    uint32_t colour;
    uint16_t colour16;
    int32_t top;
    std::vector<uint8_t> bits;  // the record's rows, GlyphRowBytes each
};

class RecordingTarget : public TqTextTarget {
public:
    RecordingTarget(int32_t w = 2000, int32_t h = 2000) : width_(w), height_(h) {}
    int32_t targetWidth() const override { return width_; }
    int32_t targetHeight() const override { return height_; }
    void drawBitmapText(int32_t x, int32_t y, const FENNIK_BITMAP_FONT* glyph, uint32_t colour,
                        uint16_t colour16) override
    {
        const size_t n = static_cast<size_t>(GlyphRowBytes(*glyph)) * static_cast<size_t>(glyph->rows);
        drawn.push_back({x, y, glyph->width, glyph->rows, glyph->left, colour, colour16, glyph->top,
                         std::vector<uint8_t>(glyph->bits, glyph->bits + n)});
    }
    std::vector<DrawnGlyph> drawn;

private:
    int32_t width_;
    int32_t height_;
};

class FontEngine : public base_testing::EngineBase {
protected:
    void SetUp() override;
    void TearDown() override;
    // Makes the manager; platform fonts as given.
    void Start(const std::vector<std::string>& platformFonts = {});
    FennikFont& font() { return *manager->font; }
    int32_t SetName(const std::u16string& name);

    _TqFontManager* manager = nullptr;
};

// Runs a Python program with Debian's interpreter; its standard output. Fails the test
// when it exits non-zero.
std::string RunPython(const std::string& program);

}  // namespace fonts_testing
