// A word document drawn by the editor: pages rendered into device bitmaps through the
// painter's drawing context at a zoom, and the pixels read back.
#pragma once

#include <string>
#include <vector>

#include "painter/painter.h"
#include "wordproc/draw_char_info.h"
#include "wordproc/draw_unit.h"
#include "wordproc_fixture.h"

struct _tBITMAPINFOHEADER;

namespace wordproc_testing {

// Colours 0x00BBGGRR the drawing tests ask for.
constexpr uint32_t kRedInk = 0x0000FF;
constexpr uint32_t kBlueInk = 0xFF0000;
constexpr uint32_t kYellowInk = 0x00FFFF;
constexpr uint32_t kBlackInk = 0x000000;

// One DIB, freed with the engine heap.
struct Bitmap {
    _tBITMAPINFOHEADER* dib = nullptr;
    Bitmap() = default;
    explicit Bitmap(_tBITMAPINFOHEADER* d) : dib(d) {}
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;
    Bitmap(Bitmap&& other) noexcept : dib(other.dib) { other.dib = nullptr; }
    Bitmap& operator=(Bitmap&& other) noexcept;
    ~Bitmap();
    int32_t width() const;
    int32_t height() const;
    // 0x00BBGGRR of the RGB565 pixel, low bits zero.
    uint32_t at(int32_t x, int32_t y) const;
    // RGB565 words, rows top first.
    std::vector<uint16_t> words() const;
};

class TextDrawing : public WordDoc {
protected:
    static constexpr int32_t kDpi = 200;
    void SetUp() override;
    void TearDown() override;
    // Page n of the body drawn whole at the zoom.
    Bitmap Page(int n, int zoom);
    // The drawing unit the editor draws page n with at the zoom (its origin the page's).
    CDrawUnit Unit(int zoom) const;
    TqDC* Context();

    Painter painter;

private:
    // The screen as the test found it: a later test's pictures are sized for its own.
    int32_t savedScreen[2] = {0, 0};
};

// How many pixels of the rectangle (inclusive) differ from white / are the colour.
int CountInk(const Bitmap& b, int32_t left, int32_t top, int32_t right, int32_t bottom);
int CountColour(const Bitmap& b, uint32_t colour, int32_t left, int32_t top, int32_t right, int32_t bottom);

}  // namespace wordproc_testing
