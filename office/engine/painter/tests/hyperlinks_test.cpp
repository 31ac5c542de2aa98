// Links on a page: the first tap selects, the second opens, a tap beside clears; link
// indexes the document's table does not hold are no links; targets are cut to the caller's
// buffer; the selected link is framed over the frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "model/kdw_doc.h"
#include "model/kdw_image.h"
#include "model/kdw_link.h"
#include "model/kdw_text.h"
#include "page_frame_fixture.h"
#include "painter/hyperlinks.h"
#include "painter/link_icon.h"
#include "painter/document_globals.h"
#include "painter/page_composition.h"
#include "rt/mem_pool.h"
#include "scratch_folder.h"

namespace {

using painter_testing::Px;

class Hyperlinks : public painter_testing::PageFrameTest {
protected:
    void SetUp() override
    {
        PageFrameTest::SetUp();
        auto* link = KDWNew<KDWHyperLink>();
        link->target = BString("http://example.org/page");
        painter.doc->hyperlinks.Add(link);
        graph = AddGraph(1, 1440, 1440, 1440, 720, AddFormat(-1, 0));
        graph->linkId = 0;
        painter.hyperlinkMode = 1;
    }
    void TearDown() override
    {
        freeHyperlinkText(&painter);
        PageFrameTest::TearDown();
    }
    // The screen point of a page twips position.
    BPoint At(int32_t x, int32_t y) const
    {
        const BRect page = PageScreenRect(&painter);
        return BPoint(page.left + Px(x, 100) - painter.ptView.x, page.top + Px(y, 100) - painter.ptView.y);
    }
    bool Tap(BPoint p, char* display, char* target, int targetSize = 64)
    {
        return processHyperLink(&painter, p.x, p.y, &found, display, 64, target, targetSize, nullptr);
    }

    KDWGraph* graph = nullptr;
    int found = -1;
};

TEST_F(Hyperlinks, TheFirstTapSelectsTheSecondOpensABesideClears)
{
    char display[64] = {};
    char target[64] = {};
    const BPoint on = At(2000, 1800);
    EXPECT_FALSE(Tap(on, display, target));
    EXPECT_EQ(found, 1);
    EXPECT_EQ(painter.hyperlinkIndex, 0) << "selected";
    EXPECT_TRUE(Tap(on, display, target));
    EXPECT_STREQ(target, "http://example.org/page");
    EXPECT_EQ(painter.hyperlinkIndex, -1);

    EXPECT_FALSE(Tap(on, display, target));
    EXPECT_FALSE(Tap(At(200, 200), display, target)) << "beside every link";
    EXPECT_EQ(found, 0);
    EXPECT_EQ(painter.hyperlinkIndex, -1) << "the selection cleared";

    // Without a display buffer the tap opens at once and keeps the target.
    EXPECT_TRUE(processHyperLink(&painter, on.x, on.y, nullptr, nullptr, 0, nullptr, 0, nullptr));
    ASSERT_NE(painter.hyperlinkText, nullptr);
    EXPECT_STREQ(painter.hyperlinkText, "http://example.org/page");
    EXPECT_EQ(painter.hyperlinkTextSize, 23);

    painter.hyperlinkMode = 0;
    EXPECT_FALSE(processHyperLink(&painter, on.x, on.y, nullptr, nullptr, 0, nullptr, 0, nullptr)) << "link mode off";
}

TEST_F(Hyperlinks, IndexesOutsideTheTableAreNoLinksAndTargetsAreCut)
{
    char display[64] = {};
    char target[8];
    std::memset(target, 'x', sizeof(target));
    const BPoint on = At(2000, 1800);
    for (int16_t bad : {int16_t{1}, int16_t{-2}, int16_t{32767}}) {
        graph->linkId = bad;
        EXPECT_FALSE(Tap(on, display, target, 8)) << bad;
        EXPECT_EQ(found, 0) << bad;
    }
    graph->linkId = 0;
    painter.hyperlinkIndex = 0;
    EXPECT_TRUE(Tap(on, display, target, 8));
    EXPECT_STREQ(target, "http://") << "seven bytes and the NUL";
}

// Hostile link indexes on an object and on a text run (selected or not), and buffers of
// every small size: no index outside the table is followed or marked, and nothing is
// written past the size the caller states.
TEST_F(Hyperlinks, HostileIndexesAndBufferSizesStayWithinTheirBounds)
{
    auto* line = static_cast<KDWTextLine*>(AddObject(KDWNew<KDWTextLine>()));
    line->TextReSize(1);
    auto* run = KDWNew<KDWText>();
    line->runs[0] = run;
    for (char16_t c : std::u16string(u"link")) {
        run->chars.Add(static_cast<uint16_t>(c));
    }
    run->charCount = 4;
    run->ResizeMark();
    run->bounds = BRect(1440, 4000, 2880, 4320);
    const BPoint onGraph = At(2000, 1800);
    const BPoint onRun = At(2000, 4200);
    _tBITMAPINFOHEADER* frame = MakeDeviceDIB(480, 800, 16);
    made.push_back(frame);
    for (const int16_t bad : {int16_t{-1}, int16_t{-2}, int16_t{INT16_MIN}, int16_t{1}, int16_t{INT16_MAX}}) {
        SCOPED_TRACE(bad);
        graph->linkId = bad;
        run->linkId = bad;
        for (const BPoint on : {onGraph, onRun}) {
            for (const int32_t selected : {-1, 0, static_cast<int32_t>(bad)}) {
                painter.hyperlinkIndex = selected;
                char display[64] = {};
                char target[64] = {};
                EXPECT_FALSE(Tap(on, display, target));
                EXPECT_EQ(found, 0);
                EXPECT_EQ(painter.hyperlinkIndex, -1);
            }
        }
        FillColorDDB(frame, 0xFFFFFF, 255);
        painter.hyperlinkIndex = bad;
        drawHyperlink_Painter(&painter, frame);
        bool white = true;
        for (int32_t y = 0; y < 800 && white; ++y) {
            for (int32_t x = 0; x < 480 && white; ++x) {
                white = PageFrameTest::At(frame, x, y) == 0xFFFF;
            }
        }
        EXPECT_TRUE(white) << "no marker for an index outside the table";
    }
    graph->linkId = 0;
    run->linkId = 0;
    for (const BPoint on : {onGraph, onRun}) {
        for (const int size : {-1, 0, 1, 2, 5}) {
            SCOPED_TRACE(size);
            char display[16];
            char target[16];
            std::memset(display, 'x', sizeof(display));
            std::memset(target, 'x', sizeof(target));
            painter.hyperlinkIndex = 0;
            ASSERT_TRUE(processHyperLink(&painter, on.x, on.y, &found, display, size, target, size, nullptr));
            const size_t kept = static_cast<size_t>(std::max(size, 0));
            EXPECT_EQ(std::string(target + kept, sizeof(target) - kept), std::string(sizeof(target) - kept, 'x'));
            EXPECT_EQ(std::string(display + kept, sizeof(display) - kept), std::string(sizeof(display) - kept, 'x'));
            if (size > 0) {
                EXPECT_EQ(std::string(target), std::string("http://example.org/page").substr(0, kept - 1));
                EXPECT_EQ(std::string(display), on == onRun ? std::string("link").substr(0, kept - 1) : "");
            }
        }
    }
}

TEST_F(Hyperlinks, TheSelectedLinkIsFramedOverTheFrame)
{
    _tBITMAPINFOHEADER* frame = MakeDeviceDIB(480, 800, 16);
    made.push_back(frame);
    const uint16_t red = ColorWordTo565(0x0000FF);
    const auto reds = [&] {
        int n = 0;
        for (uint16_t w : dib_testing::Pixels16(frame)) {
            n += w == red ? 1 : 0;
        }
        return n;
    };
    FillColorDDB(frame, 0xFFFFFF, 255);
    drawHyperlink_Painter(&painter, frame);
    EXPECT_EQ(reds(), 0) << "not selected";
    painter.hyperlinkIndex = 0;
    drawHyperlink_Painter(&painter, frame);
    EXPECT_GT(reds(), 100) << "a red frame";
    FillColorDDB(frame, 0xFFFFFF, 255);
    painter.viewFlags |= kViewReflow;
    drawHyperlink_Painter(&painter, frame);
    EXPECT_EQ(reds(), 0) << "none in the reflow view";
}

// Object rectangles in page twips, and whether they reach into an area: lines of graphs
// either way, shapes of negative extent, text lines with their reach above, clip records
// everywhere; in the reflow view only some kinds count.
// The marker: the built-in PNG is a 16 x 16 picture with an alpha channel as Python's zlib
// and struct read it (chunks whole, CRCs right); drawn at the link's top-right corner, its
// blue badge shows there, its clear corners let the page through.
TEST_F(Hyperlinks, TheMarkerIconSitsAtTheLinksCorner)
{
    const std::string png = testing::TempDir() + "/link_icon.png";
    {
        std::ofstream out(png, std::ios::binary);
        out.write(reinterpret_cast<const char*>(pICO_HYPERLINK_PNG), kHyperlinkIconBytes);
    }
    const std::string judged = base_testing::CheckedShell(
        std::string(VORN_SYSTEM_PYTHON) +
        " -c \"import struct, sys, zlib\n"
        "d = open(sys.argv[1], 'rb').read()\n"
        "assert d[:8] == b'\\x89PNG\\r\\n\\x1a\\n'\n"
        "p = 8\n"
        "idat = b''\n"
        "while p < len(d):\n"
        "    n, = struct.unpack('>I', d[p:p + 4]); t = d[p + 4:p + 8]; body = d[p + 8:p + 8 + n]\n"
        "    assert struct.unpack('>I', d[p + 8 + n:p + 12 + n])[0] == zlib.crc32(t + body)\n"
        "    if t == b'IHDR': w, h, depth, kind = struct.unpack('>IIBB', body[:10])\n"
        "    if t == b'IDAT': idat += body\n"
        "    p += 12 + n\n"
        "raw = zlib.decompress(idat)\n"
        "print(w, h, depth, kind, len(raw))\" '" +
        png + "'");
    std::remove(png.c_str());
    EXPECT_EQ(judged, "16 16 8 6 1040\n") << "16 x 16, 8 bits, RGBA, every row";

    _tBITMAPINFOHEADER* frame = MakeDeviceDIB(480, 800, 16);
    made.push_back(frame);
    FillColorDDB(frame, 0xFFFFFF, 255);
    drawHyperlink_Painter(&painter, frame);
    const BRect page = PageScreenRect(&painter);
    // The graph's rectangle on the screen, widened as the marker places it.
    const int32_t right = page.left + Px(2880, 100) + 2;
    const int32_t top0 = page.top + Px(1440, 100) - 2;
    const int32_t top = static_cast<int32_t>(top0 - (page.top + Px(2160, 100) + 2 - top0) * 0.1);
    const auto pixelAt = [&](int32_t x, int32_t y) { return PageFrameTest::At(frame, x, y); };
    int blue = 0;
    for (int32_t y = top - 8; y < top + 8; ++y) {
        for (int32_t x = right - 8; x < right + 8; ++x) {
            const uint16_t p = pixelAt(x, y);
            blue += (p & 0x1F) > 20 && (p >> 11) < 8 ? 1 : 0;
        }
    }
    EXPECT_GT(blue, 60) << "the blue badge centred on the corner";
    EXPECT_EQ(pixelAt(right - 8, top - 8), 0xFFFF) << "its clear corner";
    EXPECT_EQ(pixelAt(right + 12, top), 0xFFFF) << "beside it";

    // A linked run the page has not drawn yet is measured first, and nothing of the
    // measuring lands on the frame.
    auto* line = static_cast<KDWTextLine*>(AddObject(KDWNew<KDWTextLine>()));
    line->x = 1440;
    line->y = 4320;
    line->width = 1440;
    line->height = 300;
    line->TextReSize(1);
    auto* run = KDWNew<KDWText>();
    line->runs[0] = run;
    for (char16_t c : std::u16string(u"link")) {
        run->chars.Add(static_cast<uint16_t>(c));
    }
    run->charCount = 4;
    run->ResizeMark();
    run->linkId = 0;
    run->bounds = BRect(-1, -1, -1, -1);
    FillColorDDB(frame, 0xFFFFFF, 255);
    drawHyperlink_Painter(&painter, frame);
    EXPECT_NE(run->bounds.left, -1) << "measured";
    EXPECT_EQ(run->bounds.bottom, 4320);
}

TEST_F(Hyperlinks, ObjectRectanglesAndTheirAreaTest)
{
    const BRect area(1000, 1000, 3000, 3000);
    KDWGraph* line = AddGraph(kGraphLineKind, 2500, 2600, 1200, 1100, AddFormat(0, -1));
    KDWGraph* shape = AddGraph(1, 500, 500, 200, 200, AddFormat(0, -1));
    auto* text = static_cast<KDWTextLine*>(AddObject(KDWNew<KDWTextLine>()));
    text->x = 1200;
    text->y = 3250;  // its top 3010: within 300 twips below the area
    text->width = 400;
    text->height = 240;
    auto* below = static_cast<KDWTextLine*>(AddObject(KDWNew<KDWTextLine>()));
    below->x = 1200;
    below->y = 3600;
    below->width = 400;
    below->height = 240;
    auto* clip = static_cast<KDWPolyData*>(AddObject(KDWNew<KDWPolyData>()));
    clip->type = 1;
    clip->x = 9000;
    clip->y = 9000;
    struct Row {
        const char* what;
        int kind;
        KDWData* object;
        BRect rect;
        int touches;
    } rows[] = {
        {"a graph in the area", kKDWGraph, graph, BRect(1440, 1440, 2880, 2160), 1},
        {"a line drawn up and left", kKDWGraph, line, BRect(1200, 1100, 2500, 2600), 1},
        {"a shape above and left", kKDWGraph, shape, BRect(500, 500, 700, 700), 0},
        {"a text line just below", kKDWTextLine, text, BRect(1200, 3010, 1600, 3250), 0},
        {"a text line further below", kKDWTextLine, below, BRect(1200, 3360, 1600, 3600), 0},
        {"a clip record far off", kKDWPolyData, clip, BRect(9000, 9000, 9000, 9000), 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        BRect r(-1, -1, -1, -1);
        EXPECT_EQ(getObjectRect(&painter, row.kind, row.object, &r, area), row.touches);
        EXPECT_EQ(r, row.rect);
    }
    BRect r;
    EXPECT_EQ(getObjectRect(&painter, kKDWTextLine, text, &r, BRect(1000, 1000, 3000, 3100)), 1)
        << "its top-left corner in the area";
    graph->width = -1440;  // a shape of negative extent reaches left of its x
    EXPECT_EQ(getObjectRect(&painter, kKDWGraph, graph, &r, BRect(100, 1500, 600, 1600)), 1);
    EXPECT_EQ(r, BRect(0, 1440, 1440, 2160));

    painter.viewFlags |= kViewReflow;
    EXPECT_EQ(getObjectRect(&painter, kKDWPolyData, clip, &r, area), 0) << "no clip records when reflowed";
    text->AddReflowData(1100, 1500, 600, 200);
    EXPECT_EQ(getObjectRect(&painter, kKDWTextLine, text, &r, area), 1) << "reflowed into the area";
    EXPECT_EQ(r, BRect(1100, 1300, 1700, 1500));
    text->AddReflowData(0, 0, 0, 0);
    EXPECT_EQ(getObjectRect(&painter, kKDWTextLine, text, &r, area), 0) << "not laid out when reflowed";
    painter.viewFlags &= static_cast<uint16_t>(~kViewReflow);
}

// A jump's bookmark: the page view keeps its place, held inside the document; the reflow view
// moves to the bookmark. The name is emptied found or not; a name not on the page leaves the
// view where it was.
TEST_F(Hyperlinks, AJumpMovesTheViewToItsBookmarkAndForgetsTheName)
{
    SetScreen(320, 480);
    auto* mark = static_cast<KDWBookMark*>(AddObject(KDWNew<KDWBookMark>()));
    mark->name = BString("chapter");
    mark->AddReflowData(1440, 7200, 0, 0);
    painter.zoom = 100;
    const struct {
        const char* what;
        const char* name;
        bool reflow;
        BPoint before;
        BPoint after;
    } rows[] = {
        {"another name", "preface", true, BPoint(40, 50), BPoint(40, 50)},
        {"the page view", "chapter", false, BPoint(100000, -7), BPoint(getDocZoomWidth(&painter, 100, 0) - 320, 0)},
        {"the reflow view", "chapter", true, BPoint(0, 0), BPoint(Px(1440, 100), Px(7200, 100))},
        {"an empty name", "", true, BPoint(3, 4), BPoint(3, 4)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        painter.viewFlags =
            static_cast<uint16_t>(row.reflow ? painter.viewFlags | kViewReflow : painter.viewFlags & ~kViewReflow);
        painter.ptView = row.before;
        painter.bookmarkName = KDWNew<BString>(row.name);
        moveToBookmarkPos_Painter(&painter);
        EXPECT_EQ(painter.ptView, row.after);
        EXPECT_EQ(painter.bookmarkName, nullptr);
    }
    painter.viewFlags &= static_cast<uint16_t>(~kViewReflow);
    painter.bookmarkName = KDWNew<BString>("kept to the end");
    freeBookmarkName(&painter);
    EXPECT_EQ(painter.bookmarkName, nullptr);
}

}  // namespace
