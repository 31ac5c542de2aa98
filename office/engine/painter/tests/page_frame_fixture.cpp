#include "page_frame_fixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <cstdio>

#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "graphics/tq_dc.h"
#include "model/kdw_data.h"
#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "model/kdw_text.h"
#include "painter/draw_objects.h"
#include "painter/page_composition.h"
#include "painter/screen_buffers.h"
#include "rt/mem_pool.h"

namespace painter_testing {

namespace {

template <class T>
T* Append(KDWPage* page, T* object)
{
    const int n = page->GetDataSize();
    page->DataReSize(n + 1);
    page->dataObjects[static_cast<uint32_t>(n)] = object;
    return object;
}

}  // namespace

void PageFrameTest::SetUp()
{
    PainterTest::SetUp();
    SetPage(kA4Width, kA4Height);
    painter.docWidthTwips = kA4Width;
    painter.docHeightTwips = kA4Height;
    painter.zoom = 100;
}

void PageFrameTest::TearDown()
{
    for (_tBITMAPINFOHEADER* dib : made) {
        TqFree(dib);
    }
    clearClipRegionState(&painter);
    SetScreenMemoryFromUI(nullptr, 0);  // a test's memory handed over is gone after it
    freeScreenBuffer_Painter(&painter);
    PainterTest::TearDown();
}

int16_t PageFrameTest::AddFormat(int32_t pen, int32_t fill, uint16_t penWidth)
{
    KDWDoc* doc = painter.doc;
    const int16_t n = static_cast<int16_t>(doc->GetFormatSize());
    doc->FormatReSize(static_cast<int16_t>(n + 1));
    auto* format = KDWNew<KDWFormat>();
    format->penColor = pen;
    format->penType = pen == -1 ? -1 : 1;
    format->fillColor = fill;
    format->penWidth = penWidth;
    doc->formats[static_cast<uint32_t>(n)] = format;
    return n;
}

int16_t PageFrameTest::AddLiberationFont(int16_t twips)
{
    KDWDoc* doc = painter.doc;
    const auto n = static_cast<int16_t>(doc->GetFontSize());
    doc->FontReSize(static_cast<int16_t>(n + 1));
    KDWFont& font = doc->fonts[static_cast<uint32_t>(n)];
    font = KDWFont{};
    const std::u16string face = u"Liberation Sans";
    std::copy(face.begin(), face.end(), font.faceName);
    font.size = twips;
    return n;
}

KDWGraph* PageFrameTest::AddGraph(int8_t kind, int32_t x, int32_t y, int32_t w, int32_t h, int16_t format)
{
    auto* graph = KDWNew<KDWGraph>();
    graph->kind = kind;
    graph->x = x;
    graph->y = y;
    graph->width = w;
    graph->height = h;
    graph->formatId = format;
    return Append(painter.page, graph);
}

KDWPolyData* PageFrameTest::AddPoly(int8_t type, int16_t format, const std::vector<std::vector<KDWPoint32>>& polygons)
{
    auto* record = KDWNew<KDWPolyData>();
    record->type = type;
    record->formatId = format;
    std::vector<int16_t> counts;
    std::vector<KDWPoint32> all;
    for (const auto& polygon : polygons) {
        counts.push_back(static_cast<int16_t>(polygon.size()));
        all.insert(all.end(), polygon.begin(), polygon.end());
    }
    if (!counts.empty()) {
        record->SetPolygons(counts.data(), static_cast<int16_t>(counts.size()), all.data());
    }
    return Append(painter.page, record);
}

KDWData* PageFrameTest::AddObject(KDWData* object) { return Append(painter.page, object); }

KDWImageInfo* PageFrameTest::AddPicture(int32_t x, int32_t y, int32_t w, int32_t h, int16_t imageId)
{
    auto* placement = KDWNew<KDWImageInfo>();
    placement->x = x;
    placement->y = y;
    placement->width = w;
    placement->height = h;
    placement->imageId = imageId;
    return Append(painter.page, placement);
}

int16_t PageFrameTest::AddBareDib(int32_t width, int32_t height, uint32_t colour)
{
    _tBITMAPINFOHEADER* dib = MakeDeviceDIB(width, height, 8);
    DibLayout dibLayout;
    ReadDibLayout(dib, &dibLayout);
    for (uint32_t i = 0; i < dibLayout.paletteEntries; ++i) {
        dibLayout.palette[4 * i] = static_cast<uint8_t>(colour >> 16);
        dibLayout.palette[4 * i + 1] = static_cast<uint8_t>(colour >> 8);
        dibLayout.palette[4 * i + 2] = static_cast<uint8_t>(colour);
        dibLayout.palette[4 * i + 3] = 0;
    }
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            dibLayout.pixels[dibLayout.rowSize * static_cast<size_t>(y) + static_cast<size_t>(x)] =
                static_cast<uint8_t>(x);
        }
    }
    KDWPage* page = painter.page;
    const int n = page->GetImageSize();
    page->ImageReSize(n + 1);
    auto* image = KDWNew<KDWImage>();
    image->SetData(reinterpret_cast<const char*>(dib), static_cast<int32_t>(dibLayout.blockSize));
    TqFree(dib);
    page->images[static_cast<uint32_t>(n)] = image;
    return static_cast<int16_t>(n);
}

_tBITMAPINFOHEADER* PageFrameTest::DrawAt(int16_t zoom, BPoint origin, int32_t width, int32_t height)
{
    painter.zoom = zoom;
    painter.ptView = origin;
    painter.paintRect = BRect(0, 0, width, height);
    _tBITMAPINFOHEADER* dib = MakeDeviceDIB(width, height, 16);
    FillColorDDB(dib, 0xFFFFFF, 255);
    EXPECT_EQ(bindContext(paintContext_Painter(&painter), dib), 1);
    makePagePixmap_Painter2(&painter, dib);
    made.push_back(dib);
    return dib;
}

std::vector<uint16_t> PageFrameTest::Frame(int swap)
{
    EXPECT_EQ(setScreenBuffer(&painter, 1, 0, 0), 1);
    EXPECT_EQ(makePagePixmapWithPageMap_Painter2(&painter), 1);
    int32_t width = 0;
    int32_t height = 0;
    const uint8_t* pixels = GetImageBufferFrame_Painter(&painter, swap, &width, &height);
    std::vector<uint16_t> words;
    for (int32_t i = 0; pixels != nullptr && i < width * height; ++i) {
        words.push_back(static_cast<uint16_t>(pixels[2 * i] | (pixels[2 * i + 1] << 8)));
    }
    return words;
}

uint16_t PageFrameTest::At(const _tBITMAPINFOHEADER* dib, int32_t x, int32_t y)
{
    return LoadPixel16(DibPixelAddress(dib, x, y));
}

int32_t Px(int32_t twips, int zoom) { return static_cast<int32_t>(std::lround(twips * 200.0 * zoom / 144000.0)); }

std::string HexWords(const _tBITMAPINFOHEADER* dib)
{
    std::string hex;
    for (uint16_t w : dib_testing::Pixels16(dib)) {
        char pair[5];
        std::snprintf(pair, sizeof(pair), "%02x%02x", w & 0xFF, w >> 8);
        hex += pair;
    }
    return hex;
}

void PageFrameTest::ExpectInkMatchesAtEachZoom(const std::vector<InkGroup>& groups, BPoint origin)
{
    dib_testing::JudgeTable judge = InkJudge();
    std::vector<std::string> whys;
    for (const InkGroup& group : groups) {
        painter.page->Clear();
        group.build();
        for (int z : {50, 100, 200}) {
            _tBITMAPINFOHEADER* dib = DrawAt(static_cast<int16_t>(z), origin, 400, 420);
            judge.Add("{\"kind\": \"ink\", \"width\": 400, \"height\": 420, \"ours\": \"" + HexWords(dib) +
                      "\", \"ops\": [" + group.ops(z) + "]}");
            whys.push_back(std::string(group.why) + " at zoom " + std::to_string(z));
        }
    }
    const auto verdicts = judge.Judge(testing::TempDir());
    ASSERT_EQ(verdicts.size(), whys.size());
    for (size_t i = 0; i < verdicts.size(); ++i) {
        ASSERT_EQ(verdicts[i].size(), 1U) << whys[i];
        EXPECT_GE(verdicts[i][0], 990000) << whys[i];
    }
}

dib_testing::JudgeTable InkJudge() { return dib_testing::JudgeTable("frame_ink_judge.py", PAINTER_TESTS_DIR); }

}  // namespace painter_testing
