// User underlines stored in page twips, reported and drawn over the frame; the media objects
// of the page as the UI gets them; slide notes one per slide.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ebase/tq_units.h"
#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "model/kdw_link.h"
#include "model/kdw_page.h"
#include "model/kdw_painter_hooks.h"
#include "page_frame_fixture.h"
#include "painter/page_composition.h"
#include "painter/underlines_and_notes.h"
#include "rt/engine_context.h"
#include "rt/mem_pool_seams.h"
#include "rt/try_frame.h"

namespace {

struct NoticedReport {
    uint32_t request;
    uint32_t type;
    std::vector<int32_t> rect;
    std::vector<std::string> texts;
    std::vector<std::vector<int32_t>> boxes;
    uintptr_t count = 0;
    bool nullArray = false;
};
std::vector<NoticedReport> g_reports;

void NoteReport(FennikResultCallback, uint32_t request, uint32_t type, uint32_t, const void* payload)
{
    NoticedReport r{request, type, {}, {}, {}};
    if (request == kUnderlineReportRequest) {
        const auto* rect = static_cast<const int32_t*>(payload);
        r.rect.assign(rect, rect + 4);
    } else {
        const auto* words = static_cast<const uintptr_t*>(payload);
        const auto* const* links = reinterpret_cast<_tagMEDIALINK* const*>(words[0]);
        r.count = words[1];
        r.nullArray = links == nullptr;
        for (uintptr_t i = 0; i < r.count; ++i) {
            r.texts.push_back(links[i]->text != nullptr ? links[i]->text : "(null)");
            r.boxes.push_back({links[i]->left, links[i]->top, links[i]->right, links[i]->bottom, links[i]->kind});
        }
    }
    g_reports.push_back(r);
}

class UnderlinesAndNotes : public painter_testing::PageFrameTest {
protected:
    void SetUp() override
    {
        PageFrameTest::SetUp();
        g_reports.clear();
        RegisterPainterReport(NoteReport);
        painter.zoom = 100;
        painter.ptView = BPoint(0, 0);
    }
    void TearDown() override
    {
        RegisterPainterReport(nullptr);
        PageFrameTest::TearDown();
    }
};

TEST_F(UnderlinesAndNotes, UnderlinesAreStoredOnceInPageTwipsAndReported)
{
    const BRect page = PageScreenRect(&painter);
    // Dragged right to left: the same underline as left to right.
    EXPECT_EQ(
        setUnderline_Painter(&painter, 0, page.left + 300, page.top + 100, page.left + 100, 0, 2, 1, 0xFF, nullptr), 1);
    ASSERT_NE(painter.underlines, nullptr);
    ASSERT_EQ(painter.underlines->count(), 1U);
    const _tagUnderlineData u = (*painter.underlines)[0];
    EXPECT_EQ(u.left, Device2twips(100, 100, painter.dpiX));
    EXPECT_EQ(u.right, Device2twips(300, 100, painter.dpiX));
    EXPECT_EQ(u.top, Device2twips(100, 100, painter.dpiY));
    EXPECT_EQ(u.bottom, u.top);
    EXPECT_EQ(u.page, 1);
    ASSERT_EQ(g_reports.size(), 1U);
    EXPECT_EQ(g_reports[0].type, kUnderlineReportType);
    EXPECT_EQ(g_reports[0].rect, (std::vector<int32_t>{u.left, u.top, u.right, u.top}));
    EXPECT_EQ(g_FennikThreadAtom.underlineWidth, 2);
    EXPECT_EQ(g_FennikThreadAtom.underlineKind, 1);

    EXPECT_EQ(setUnderline_Painter(&painter, 0, page.left + 100, page.top + 100, page.left + 300, 0, 3, 0, 0, nullptr),
              0)
        << "the same underline again";
    EXPECT_EQ(painter.underlines->count(), 1U);
    EXPECT_EQ(g_FennikThreadAtom.underlineWidth, 3) << "the pen is set even so";

    // Word mode with bits 8 to 11 equal to 1: the values as given, no report, 0.
    EXPECT_EQ(setUnderline_Painter(&painter, 0x110, 7, 8, 5, 0, 1, 0, 0, nullptr), 0);
    ASSERT_EQ(painter.underlines->count(), 2U);
    EXPECT_EQ((*painter.underlines)[1].left, 5);
    EXPECT_EQ((*painter.underlines)[1].right, 7);
    EXPECT_EQ((*painter.underlines)[1].id, 1);
    EXPECT_EQ(g_reports.size(), 1U);

    KDWDelete(painter.page);
    painter.page = nullptr;
    EXPECT_EQ(setUnderline_Painter(&painter, 0, 1, 1, 2, 0, 1, 0, 0, nullptr), 0) << "no page";
}

TEST_F(UnderlinesAndNotes, UnderlinesAreDrawnOnTheirPageOnlyAndNeverTurned)
{
    const BRect page = PageScreenRect(&painter);
    ASSERT_EQ(
        setUnderline_Painter(&painter, 0, page.left + 20, page.top + 40, page.left + 120, 0, 1, 0, 0x0000FF, nullptr),
        1);
    _tBITMAPINFOHEADER* frame = MakeDeviceDIB(200, 200, 16);
    made.push_back(frame);
    // The ink: how much, and whether all of it lies along the stored line.
    const auto ink = [&](bool& alongTheLine) {
        int n = 0;
        alongTheLine = true;
        for (int32_t y = 0; y < 200; ++y) {
            for (int32_t x = 0; x < 200; ++x) {
                if (At(frame, x, y) == 0xFFFF) {
                    continue;
                }
                ++n;
                alongTheLine = alongTheLine && x >= page.left + 18 && x <= page.left + 122 && y >= page.top + 38 &&
                               y <= page.top + 42;
            }
        }
        return n;
    };
    struct Case {
        const char* why;
        uint32_t curPage;
        int32_t rotation;
        bool drawn;
    };
    for (const Case& c :
         {Case{"its page", 1, 0, true}, Case{"another page", 2, 0, false}, Case{"turned view", 1, 90, false}}) {
        FillColorDDB(frame, 0xFFFFFF, 255);
        painter.curPage = c.curPage;
        painter.rotation = c.rotation;
        drawUnderline_Painter(&painter, frame);
        bool along = false;
        const int n = ink(along);
        EXPECT_EQ(n >= 100, c.drawn) << c.why << ": " << n << " pixels";
        EXPECT_TRUE(along) << c.why;
    }
    painter.curPage = 1;
    painter.rotation = 0;
}

TEST_F(UnderlinesAndNotes, MediaLinksOfThePageReachTheUiInUtf8)
{
    EXPECT_EQ(sendMediaLink_Painter(&painter, nullptr), 1);
    ASSERT_EQ(g_reports.size(), 1U);
    EXPECT_TRUE(g_reports[0].nullArray);
    EXPECT_EQ(g_reports[0].count, 0U);

    auto* media = KDWNew<KDWMediaLink>();
    media->x = 100;
    media->y = 200;
    media->width = 300;
    media->height = 400;
    media->mediaKind = 3;
    const uint16_t units[] = {u'c', 0x00E9, u'.', u'm', u'p', u'4'};
    media->path.setUnicodeCodes(units, 6);
    AddObject(media);
    AddGraph(1, 0, 0, 10, 10, AddFormat(-1, 0));
    auto* second = KDWNew<KDWMediaLink>();
    AddObject(second);
    g_reports.clear();
    EXPECT_EQ(sendMediaLink_Painter(&painter, nullptr), 1);
    ASSERT_EQ(g_reports.size(), 1U);
    ASSERT_EQ(g_reports[0].count, 2U);
    EXPECT_EQ(g_reports[0].texts[0], "c\xC3\xA9.mp4");
    EXPECT_EQ(g_reports[0].boxes[0], (std::vector<int32_t>{100, 200, 400, 600, 3}));
    EXPECT_EQ(g_reports[0].texts[1], "");

    // Each request refused in turn: the report still goes, nothing is left behind, and a
    // refused text buffer shows as a null text.
    bool refused = true;
    bool sawNullText = false;
    for (long n = 1; refused && n < 50; ++n) {
        g_reports.clear();
        const long before = rt::HeapPoolBlocksInUse();
        rt::RefuseHeapPoolRequest(n);
        EXPECT_EQ(sendMediaLink_Painter(&painter, nullptr), 1);
        refused = !rt::HeapPoolRefusalPending();
        rt::RefuseHeapPoolRequest(0);
        ASSERT_EQ(g_reports.size(), 1U) << "request " << n;
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), before) << "request " << n;
        for (const std::string& text : g_reports[0].texts) {
            sawNullText = sawNullText || text == "(null)";
        }
    }
    EXPECT_FALSE(refused);
    EXPECT_TRUE(sawNullText);
}

// The engine's calls: refused without a Painter or while the engine loads; otherwise the
// Painter's answer (two underlines over the same stretch: 1, then 0), and 0 when an engine
// stop ends the call (here the UI's callback stops it), nothing left behind.
TEST_F(UnderlinesAndNotes, TheEngineCallsRunWhileIdleAndEndOnAStop)
{
    AddObject(KDWNew<KDWMediaLink>());
    const int32_t underline[8] = {0, 10, 40, 90, 0, 2, 1, 0x0000FF};
    EXPECT_EQ(B_DrawUnderline(nullptr, underline, nullptr), 0);
    EXPECT_EQ(B_SendMediaLink(nullptr, nullptr), 0);
    g_FennikThreadAtom.loadState = kLoadUnderWay;
    EXPECT_EQ(B_DrawUnderline(&painter, underline, nullptr), 0) << "while loading";
    EXPECT_EQ(B_SendMediaLink(&painter, nullptr), 0) << "while loading";
    EXPECT_TRUE(g_reports.empty());
    g_FennikThreadAtom.loadState = 0;

    EXPECT_EQ(B_DrawUnderline(&painter, underline, nullptr), 1);
    EXPECT_EQ(B_DrawUnderline(&painter, underline, nullptr), 0) << "the same stretch again";
    EXPECT_EQ(painter.underlineCount, 1);
    EXPECT_EQ(g_FennikThreadAtom.underlineWidth, 2);
    EXPECT_EQ(B_SendMediaLink(&painter, nullptr), 1);
    ASSERT_EQ(g_reports.size(), 2U);
    EXPECT_EQ(g_reports[1].count, 1U);

    RegisterPainterReport([](FennikResultCallback, uint32_t, uint32_t, uint32_t, const void*) { TqTerminate(); });
    const long before = rt::HeapPoolBlocksInUse();
    const int32_t another[8] = {0, 10, 60, 90, 0, 2, 1, 0x0000FF};
    EXPECT_EQ(B_DrawUnderline(&painter, another, nullptr), 0) << "stopped in the report";
    EXPECT_EQ(B_SendMediaLink(&painter, nullptr), 0) << "stopped in the report";
    EXPECT_EQ(rt::HeapPoolBlocksInUse() - before, 0) << "the media records freed as the stop passes";
    Tqcontext.fatalErrorPending = 0;
}

TEST_F(UnderlinesAndNotes, SlideNotesKeepOneEntryPerSlideInFirstOrder)
{
    InstallPainterModelHooks();
    BString first("first");
    BString second("second");
    painter.page->SetSlideNote(first, 3);
    painter.SetSlideNoteString(5, BString("five"));
    painter.SetSlideNoteString(3, second);
    ASSERT_NE(painter.slideNotes, nullptr);
    ASSERT_EQ(painter.slideNotes->count(), 2U);
    EXPECT_EQ((*painter.slideNotes)[0]->slide, 3) << "slide 3 keeps its first position";
    EXPECT_TRUE(painter.GetSlideNoteString(3) == second);
    EXPECT_TRUE(painter.GetSlideNoteString(5) == BString("five"));
    EXPECT_TRUE(painter.GetSlideNoteString(4).isEmpty());
    gKDWPainterHooks.setSlideNoteString = nullptr;
}

}  // namespace
