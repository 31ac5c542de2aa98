// Page objects drawn into the page bitmap: ink judged against cairo masks of the objects'
// geometry at three zooms and a view origin, the quarter turn against numpy, the picture
// placements' special cases and hostile records.
#include <gtest/gtest.h>

#include <algorithm>

#include <functional>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "graphics/tq_dc.h"
#include "model/kdw_image.h"
#include "model/kdw_page.h"
#include "page_frame_fixture.h"
#include "painter/draw_objects.h"
#include "painter/page_composition.h"
#include "painter/screen_buffers.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_seams.h"
#include "rt/try_frame.h"

namespace {

using painter_testing::HexWords;
using painter_testing::PageFrameTest;
using painter_testing::Px;

constexpr int32_t kBlack = 0;
constexpr int32_t kNone = -1;

std::string Box(int32_t l, int32_t t, int32_t r, int32_t b)
{
    return "[" + std::to_string(l) + ", " + std::to_string(t) + ", " + std::to_string(r) + ", " + std::to_string(b) +
           "]";
}

std::string Points(const std::vector<KDWPoint32>& points, int zoom, BPoint origin)
{
    std::string list = "[";
    for (size_t i = 0; i < points.size(); ++i) {
        list += (i > 0 ? ", [" : "[") + std::to_string(Px(points[i].x, zoom) - origin.x) + ", " +
                std::to_string(Px(points[i].y, zoom) - origin.y) + "]";
    }
    return list + "]";
}

class PageObjects : public PageFrameTest {};

// Each object group alone on its page, at zooms 50, 100 and 200 with the view origin away
// from the page's corner: its ink must be cairo's mask of its geometry at the converted
// positions less the origin.
TEST_F(PageObjects, InkMatchesCairoMasksOfTheGeometryAtEachZoom)
{
    const BPoint origin(30, 20);
    const std::vector<KDWPoint32> clipTriangle = {{1440, 1440}, {5040, 1440}, {1440, 4320}};
    const std::vector<KDWPoint32> square = {{2160, 2160}, {4320, 2160}, {4320, 3600}, {2160, 3600}};
    const std::vector<KDWPoint32> afterRestore = {{720, 4680}, {2880, 4680}, {1800, 5400}};
    const std::vector<InkGroup> groups = {
        {"a filled rectangle and ellipse",
         [this] {
             const int16_t f = AddFormat(kNone, kBlack);
             AddGraph(1, 720, 720, 2160, 1440, f);
             AddGraph(2, 3600, 720, 1800, 1440, f);
         },
         [&](int z) {
             return "{\"rect\": " +
                    Box(Px(720, z) - origin.x, Px(720, z) - origin.y, Px(2880, z) - origin.x, Px(2160, z) - origin.y) +
                    "}, {\"ellipse\": " +
                    Box(Px(3600, z) - origin.x, Px(720, z) - origin.y, Px(5400, z) - origin.x, Px(2160, z) - origin.y) +
                    "}";
         }},
        {"save, clip, polygon, restore, then a polygon unclipped",
         [&] {
             const int16_t f = AddFormat(kNone, kBlack);
             AddPoly(2, f, {});
             AddPoly(1, f, {clipTriangle});
             AddPoly(0, f, {square});
             AddPoly(3, f, {});
             AddPoly(0, f, {afterRestore});
         },
         [&](int z) {
             return "{\"poly\": " + Points(square, z, origin) + ", \"clip\": " + Points(clipTriangle, z, origin) +
                    "}, {\"poly\": " + Points(afterRestore, z, origin) + "}";
         }},
        {"an 8-bit DIB picture", [this] { AddPicture(1440, 1080, 2880, 1800, AddBareDib(12, 9, 0x000000)); },
         [&](int z) {
             const int32_t x = Px(1440, z) - origin.x;
             const int32_t y = Px(1080, z) - origin.y;
             const int32_t w = Px(2880, z) + (Px(2880, z) & 1);
             const int32_t h = Px(1800, z) + (Px(1800, z) & 1);
             return "{\"rect\": " + Box(x, y, x + w, y + h) + "}";
         }},
    };
    ExpectInkMatchesAtEachZoom(groups, origin);
}

TEST_F(PageObjects, QuarterTurnedPageEqualsNumpysRotationOfTheUprightOne)
{
    const int16_t f = AddFormat(0x0000FF, 0x00FF00);
    AddGraph(1, 720, 720, 2160, 1440, f);
    AddGraph(2, 2400, 2000, 1800, 900, f);
    AddGraph(20, 300, 3000, 3800, 600, f);
    _tBITMAPINFOHEADER* upright = DrawAt(100, BPoint(0, 0), 360, 480);
    painter.rotation = 90;
    // Turned in place with the screen bitmap as scratch, and through a copy without one.
    _tBITMAPINFOHEADER* withoutScreen = DrawAt(100, BPoint(0, 0), 360, 480);
    ASSERT_EQ(setScreenBuffer(&painter, 1, 0, 0), 1);
    _tBITMAPINFOHEADER* turned = DrawAt(100, BPoint(0, 0), 360, 480);
    ASSERT_EQ(DibWidth(turned), 480);
    ASSERT_EQ(DibWidth(withoutScreen), 480);
    dib_testing::JudgeTable judge = painter_testing::InkJudge();
    for (const _tBITMAPINFOHEADER* dib : {turned, withoutScreen}) {
        judge.Add("{\"kind\": \"rot90\", \"width\": 360, \"height\": 480, \"upright\": \"" + HexWords(upright) +
                  "\", \"turned\": \"" + HexWords(dib) + "\"}");
    }
    // The half turn and the three-quarter turn, through the screen bitmap.
    for (int32_t rotation : {180, 270}) {
        painter.rotation = rotation;
        _tBITMAPINFOHEADER* dib = DrawAt(100, BPoint(0, 0), 360, 480);
        ASSERT_EQ(DibWidth(dib), rotation == 180 ? 360 : 480);
        judge.Add("{\"kind\": \"rot90\", \"width\": 360, \"height\": 480, \"upright\": \"" + HexWords(upright) +
                  "\", \"turned\": \"" + HexWords(dib) + "\", \"quarters\": " + std::to_string(rotation / 90) + "}");
    }
    const auto verdicts = judge.Judge(testing::TempDir());
    ASSERT_EQ(verdicts.size(), 4U);
    EXPECT_EQ(verdicts[0], std::vector<long>{1}) << "in place";
    EXPECT_EQ(verdicts[1], std::vector<long>{1}) << "through a copy";
    EXPECT_EQ(verdicts[2], std::vector<long>{1}) << "half turn";
    EXPECT_EQ(verdicts[3], std::vector<long>{1}) << "three-quarter turn";
}

// A placement whose picture is missing shows a light grey outline and nothing else; the
// text-only view draws no picture but still draws graphs.
TEST_F(PageObjects, MissingPictureOutlineAndTextOnlyView)
{
    AddPicture(720, 720, 2880, 1440, -1);
    const uint16_t grey = ColorWordTo565(0xF0F0F0);
    _tBITMAPINFOHEADER* dib = DrawAt(100, BPoint(0, 0), 600, 400);
    int outline = 0;
    for (uint16_t w : dib_testing::Pixels16(dib)) {
        EXPECT_TRUE(w == 0xFFFF || w == grey) << std::hex << w;
        outline += w == grey ? 1 : 0;
    }
    EXPECT_GT(outline, 2 * (Px(2880, 100) + Px(1440, 100)) - 8);
    EXPECT_EQ(dib_testing::Pixels16(dib)[static_cast<size_t>(Px(1440, 100)) * 600 + Px(2160, 100)], 0xFFFF)
        << "inside the outline stays white";

    painter.page->Clear();
    AddPicture(720, 720, 1440, 1440, AddBareDib(4, 4, 0x000000));
    AddGraph(1, 2880, 720, 720, 720, AddFormat(kNone, kBlack));
    painter.viewFlags |= kViewReflow | kViewTextOnly;
    dib = DrawAt(100, BPoint(0, 0), 600, 400);
    const std::vector<uint16_t> words = dib_testing::Pixels16(dib);
    EXPECT_EQ(words[static_cast<size_t>(Px(1440, 100)) * 600 + Px(1440, 100)], 0xFFFF) << "no picture";
    EXPECT_EQ(words[static_cast<size_t>(Px(1080, 100)) * 600 + Px(3240, 100)], 0x0000) << "the graph";
}

// Counts come from the page: a negative one takes no points (the record holds points for
// the others only, so walking back or past them reads outside the list; ASan sees it).
TEST_F(PageObjects, NegativeSubPolygonCountsTakeNoPoints)
{
    const int16_t f = AddFormat(kNone, kBlack);
    KDWPolyData* record = AddPoly(0, f, {{{720, 720}, {2160, 720}, {1440, 1800}}});
    const struct {
        const char* why;
        std::vector<int16_t> counts;
    } rows[] = {
        {"a negative count before the triangle", {-7, 3}},
        {"the most negative count before it", {-32768, 3}},
        {"negative counts after it", {3, -1, -2}},
        {"an empty polygon before it", {0, 3}},
    };
    for (const auto& row : rows) {
        TqFree(record->pointCounts);
        record->pointCounts = static_cast<int16_t*>(TqMalloc(static_cast<int>(row.counts.size() * sizeof(int16_t))));
        std::copy(row.counts.begin(), row.counts.end(), record->pointCounts);
        record->polygonCount = static_cast<int16_t>(row.counts.size());
        ASSERT_EQ(record->TotalPoints(), 3U) << row.why;
        _tBITMAPINFOHEADER* dib = DrawAt(100, BPoint(0, 0), 400, 400);
        const uint16_t centre = dib_testing::Pixels16(dib)[static_cast<size_t>(Px(1100, 100)) * 400 + Px(1440, 100)];
        EXPECT_EQ(centre, 0x0000) << row.why;
    }
}

// A graph line strokes its format's dash style: a dashed style inks clearly less of a slanted
// line than the solid one does.
TEST_F(PageObjects, AGraphLineStrokesItsFormatsDashes)
{
    const int8_t penTypes[] = {1, 2, 4, 5, 6, 8};
    size_t solid = 0;
    for (int8_t penType : penTypes) {
        SCOPED_TRACE(int{penType});
        const int16_t f = AddFormat(0x000000, -1, 40);
        painter.doc->formats[static_cast<uint32_t>(f)]->penType = penType;
        KDWGraph* line = AddGraph(20, 720, 720, 2160, 1440, f);
        _tBITMAPINFOHEADER* dib = DrawAt(100, BPoint(0, 0), 400, 400);
        const std::vector<uint16_t> pixels = dib_testing::Pixels16(dib);
        TqFree(dib);
        // Dark where the stroke covers the pixel (its green field under half).
        const auto inked = static_cast<size_t>(
            std::count_if(pixels.begin(), pixels.end(), [](uint16_t p) { return ((p >> 5) & 0x3F) < 32; }));
        if (penType == 1) {
            solid = inked;
            EXPECT_GT(solid, 100u);
        } else {
            EXPECT_LT(inked * 100, solid * 85) << inked << " of the solid line's " << solid;
            EXPECT_GT(inked, 0u);
        }
        painter.page->dataObjects.resize(painter.page->dataObjects.count() - 1);
        KDWDelete(line);
    }
}

// A bare DIB is used in place only when the record's bytes hold its whole block.
TEST_F(PageObjects, BareDibCutShortOfItsBlockIsNotDrawn)
{
    const int16_t id = AddBareDib(40, 30, 0x000000);
    AddPicture(720, 720, 1440, 1440, id);
    KDWImage* image = painter.page->GetImage(id);
    const int32_t whole = image->length;
    for (int32_t length : {0, 39, 40, whole - 1, whole}) {
        image->length = length;
        _tBITMAPINFOHEADER* dib = DrawAt(100, BPoint(0, 0), 400, 400);
        const uint16_t inside = dib_testing::Pixels16(dib)[static_cast<size_t>(Px(1440, 100)) * 400 + Px(1440, 100)];
        EXPECT_EQ(inside == 0x0000, length == whole) << "record of " << length << " bytes";
    }
    image->length = whole;
}

// Clip records whose region cannot be had disable the polygon records or clear the stack;
// with every heap request refused in turn nothing leaks and the stack ends empty.
TEST_F(PageObjects, EveryRefusedRequestOfAClippedPageLeaksNothing)
{
    const int16_t f = AddFormat(kNone, kBlack);
    AddPoly(1, f, {{{720, 720}, {5040, 720}, {720, 4320}}});
    AddPoly(2, f, {});
    AddPoly(1, f, {{{1440, 1440}, {2880, 1440}, {1440, 2880}}});
    AddPoly(0, f, {{{0, 0}, {4000, 0}, {4000, 4000}, {0, 4000}}});
    AddPoly(3, f, {});
    AddGraph(2, 3600, 720, 1800, 1440, f);
    _tBITMAPINFOHEADER* dib = MakeDeviceDIB(300, 300, 16);
    made.push_back(dib);
    ASSERT_EQ(bindContext(paintContext_Painter(&painter), dib), 1);
    painter.paintRect = BRect(0, 0, 300, 300);
    // The drawing context meets some refusals itself (its rasterizer, the clip map) and
    // draws less: those are not reported, so this sweep checks what it promises, nothing
    // left behind, not the report.
    bool refused = true;
    long n = 1;
    for (; refused && n < 400; ++n) {
        const long before = rt::HeapPoolBlocksInUse();
        rt::RefuseHeapPoolRequest(n);
        FennikEscapePoint(0, [&] {
            makePagePixmap_Painter2(&painter, dib);
            return 1;
        });
        refused = !rt::HeapPoolRefusalPending();
        rt::RefuseHeapPoolRequest(0);
        g_FennikThreadAtom.errorCode = 0;
        Tqcontext.fatalErrorPending = 0;
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), before) << "request " << n << " refused";
        EXPECT_EQ(painter.clipStack, nullptr) << "request " << n << " refused";
        EXPECT_EQ(painter.clipFailed, 0) << "request " << n << " refused";
    }
    EXPECT_FALSE(refused) << "the page still asked for memory after " << n << " requests";
    EXPECT_GT(n, 4);
}

}  // namespace

namespace {

class AnimatedPlacement : public PageFrameTest {
protected:
    // A placement of 40 x 20 pixels at (10, 20) showing a red 40 x 20 frame.
    KDWImageInfo* Placement(int32_t widthTwips = 288)
    {
        const int16_t id = AddBareDib(4, 4, 0);
        frame = MakeDeviceDIB(40, 20, 16);
        made.push_back(frame);
        FillColorDDB(frame, 0x0000FF, 255);
        painter.page->GetImage(id)->bitmap = frame;
        KDWImageInfo* placement = AddPicture(72, 144, widthTwips, 144, id);
        placement->firstFrame = 0;
        placement->lastFrame = 1;
        return placement;
    }
    void TearDown() override
    {
        for (int i = 0; i < painter.page->GetImageSize(); ++i) {
            painter.page->GetImage(i)->bitmap = nullptr;
        }
        PageFrameTest::TearDown();
    }
    _tBITMAPINFOHEADER* frame = nullptr;
};

TEST_F(AnimatedPlacement, FrameDrawnAtItsPlaceOrReportedWithoutSize)
{
    KDWImageInfo* placement = Placement();
    _tBITMAPINFOHEADER* dib = DrawAt(100, BPoint(0, 0), 100, 100);
    EXPECT_EQ(At(dib, 30, 30), ColorWordTo565(0x0000FF));
    EXPECT_EQ(At(dib, 55, 30), 0xFFFF);
    EXPECT_EQ(Tqcontext.container.animationFlag, 1);
    placement->width = 0;
    EXPECT_EQ(drawAGIFImage(&painter, placement, painter.page, BPoint(0, 0), 0), 0);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, 16);
    g_FennikThreadAtom.errorCode = 0;
}

// Turned straight onto the rotated screen with the screen bitmap lent as scratch: its
// header comes back whether the turn succeeds or fails.
TEST_F(AnimatedPlacement, DirectFrameOnTheTurnedScreenGivesTheScreenBack)
{
    KDWImageInfo* placement = Placement();
    ASSERT_EQ(setScreenBuffer(&painter, 1, 0, 0), 1);
    _tBITMAPINFOHEADER* screen = painter.screenBitmap;
    FillColorDDB(screen, 0xFFFFFF, 255);
    ASSERT_EQ(bindContext(paintContext_Painter(&painter), screen), 1);
    painter.rotation = 90;
    EXPECT_EQ(drawAGIFImage(&painter, placement, painter.page, BPoint(0, 0), 1), 1);
    EXPECT_EQ(DibWidth(screen), 480);
    EXPECT_EQ(DibHeight(screen), 800);
    EXPECT_EQ(At(screen, 445, 30), ColorWordTo565(0x0000FF)) << "at (480 - 20 - 20, 10), 20 x 40";
    EXPECT_EQ(At(screen, 435, 30), 0xFFFF);
    rt::RefuseHeapPoolRequest(1, true);
    const int drawn = drawAGIFImage(&painter, placement, painter.page, BPoint(0, 0), 1);
    rt::RefuseHeapPoolRequest(0);
    g_FennikThreadAtom.errorCode = 0;
    Tqcontext.fatalErrorPending = 0;
    EXPECT_EQ(drawn, 0) << "no memory for the turned frame";
    EXPECT_EQ(DibWidth(screen), 480);
    EXPECT_EQ(DibHeight(screen), 800);
}

}  // namespace
