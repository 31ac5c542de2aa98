// A page of drawn objects (graphs, polygon records, pictures) built in twips on the
// Painter's page, drawn directly or through the frame output, and the judge of the ink.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "dib_fixture.h"
#include "ebase/tq_dib.h"
#include "model/kdw_image.h"
#include "painter_fixture.h"

namespace painter_testing {

class PageFrameTest : public PainterTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A format: pen colour and fill colour 0x00BBGGRR (-1 none); its index.
    int16_t AddFormat(int32_t pen, int32_t fill, uint16_t penWidth = 20);
    KDWGraph* AddGraph(int8_t kind, int32_t x, int32_t y, int32_t w, int32_t h, int16_t format);
    KDWPolyData* AddPoly(int8_t type, int16_t format, const std::vector<std::vector<KDWPoint32>>& polygons);
    // Appends any data object to the page (the page owns it).
    KDWData* AddObject(KDWData* object);
    // A font record of "Liberation Sans" at `twips` in the document's table; its index.
    int16_t AddLiberationFont(int16_t twips);
    KDWImageInfo* AddPicture(int32_t x, int32_t y, int32_t w, int32_t h, int16_t imageId);
    // A bare 8-bit DIB record of the page, every pixel palette entry `colour`; its index.
    int16_t AddBareDib(int32_t width, int32_t height, uint32_t colour);
    // The page drawn directly at `zoom` with view origin `origin` into a new bitmap of
    // width x height (white first); the caller frees it.
    _tBITMAPINFOHEADER* DrawAt(int16_t zoom, BPoint origin, int32_t width, int32_t height);
    // Objects `build` puts on the page, and the judge's drawing of them at a zoom
    // (tests/frame_ink_judge.py ops).
    struct InkGroup {
        const char* why;
        std::function<void()> build;
        std::function<std::string(int)> ops;
    };
    // Each group alone on the page, drawn at zooms 50, 100 and 200 into 400 x 420 from
    // `origin`: its ink must be the judge's mask of its ops (overlap at least 0.99).
    void ExpectInkMatchesAtEachZoom(const std::vector<InkGroup>& groups, BPoint origin);
    // A screen buffer made afresh, the tiles drawn and the frame composed.
    std::vector<uint16_t> Frame(int swap = 0);

    // The RGB565 word at (x, y).
    static uint16_t At(const _tBITMAPINFOHEADER* dib, int32_t x, int32_t y);

    std::vector<_tBITMAPINFOHEADER*> made;
};

// The device pixel of a twips value: round(twips × 200 × zoom / 144000).
int32_t Px(int32_t twips, int zoom);
// RGB565 words as little-endian hex, rows top first.
std::string HexWords(const _tBITMAPINFOHEADER* dib);
// Cases of tests/frame_ink_judge.py.
dib_testing::JudgeTable InkJudge();

}  // namespace painter_testing
