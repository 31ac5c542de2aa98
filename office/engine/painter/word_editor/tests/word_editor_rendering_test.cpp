// The editor's screen and thumbnails: a scroll shift redraws only the uncovered band and
// ends with the screen a whole draw gives; each page's thumbnail is the exported page as the
// painter draws it, shrunk by Pillow; a refused heap request at any step of a thumbnail
// report leaves nothing behind and reports no pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <vector>

#include "base_fixture.h"
#include "dib_rows.h"
#include "engine/results.h"
#include "graphics/brgn2.h"
#include "graphics/dib.h"
#include "graphics/tq_dc.h"
#include "images/png_codec.h"
#include "model/kdw_composer.h"
#include "model/kdw_page.h"
#include "painter/page_cache.h"
#include "painter/word_editor_commands.h"
#include "painter/word_editor_rendering.h"
#include "painter/word_editor_view.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "tools_common/run_command.h"
#include "scratch_folder.h"
#include "viewer_page_paint.h"
#include "wordproc/kdw_export.h"
#include "wordproc/viewer_request.h"
#include "word_editor_fixture.h"

namespace word_editor_testing {
namespace {

struct Reported {
    uint32_t type = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t page = 0;
    std::vector<uint16_t> pixels;
    bool hadPixels = false;
};
Reported g_thumbnail;

void CaptureThumbnail(void* record)
{
    const auto* result = static_cast<const _tagFENNIKEVENTPROCESS*>(record);
    const auto* report = static_cast<const PageThumbnailReport*>(result->payload);
    g_thumbnail = Reported{result->type, report->width, report->height, report->page, {}, report->pixels != nullptr};
    g_thumbnail.pixels = DibRows(report->pixels, report->width, report->height);
}

class WordEditorRendering : public WordEditorTest {
protected:
    void SetUp() override
    {
        WordEditorTest::SetUp();
        savedThumbnails = Tqcontext.viewer.makeThumbnails;
        Tqcontext.viewer.makeThumbnails = 1;
        g_FennikThreadAtom.thumbnailWidth = 150;
        g_FennikThreadAtom.thumbnailHeight = 220;
    }
    void TearDown() override
    {
        Tqcontext.viewer.makeThumbnails = savedThumbnails;
        g_FennikThreadAtom.thumbnailWidth = g_FennikThreadAtom.thumbnailHeight = 0;
        WordEditorTest::TearDown();
    }
    std::vector<uint16_t> Screen() const
    {
        DibLayout layout;
        EXPECT_TRUE(ReadDibLayout(painter.drawBitmap, &layout));
        std::vector<uint16_t> out;
        for (int32_t y = 0; y < layout.height; ++y) {
            const auto* row = reinterpret_cast<const uint16_t*>(layout.pixels + layout.rowSize * y);
            out.insert(out.end(), row, row + layout.width);
        }
        return out;
    }
    int Thumbnail(int32_t page, int32_t width, int32_t height)
    {
        g_thumbnail = Reported{};
        PageThumbnailRequest request;
        request.page = page;
        request.width = width;
        request.height = height;
        request.callback = CaptureThumbnail;
        return DezizEvavido_GetPageThumbnailEx_ZAD(&painter, request);
    }
    // The reported thumbnail as a PNG file.
    bool SaveReported(const std::string& path)
    {
        _tBITMAPINFOHEADER* dib = MakeDeviceDIB(g_thumbnail.width, g_thumbnail.height, 16);
        DibLayout layout;
        const bool made = dib != nullptr && ReadDibLayout(dib, &layout);
        if (made) {
            for (int32_t y = 0; y < layout.height; ++y) {
                std::memcpy(layout.pixels + layout.rowSize * y,
                            &g_thumbnail.pixels[static_cast<size_t>(y * layout.width)],
                            static_cast<size_t>(layout.width) * 2);
            }
        }
        const bool saved = made && SavePNG(path.c_str(), dib, kNoTransparentColor) == 1;
        TqFree(dib);
        return saved;
    }

    // The reported thumbnail of page `n` against the page exported and drawn by the painter,
    // shrunk by Pillow (files in `folder`).
    void ExpectReportedIsTheExportedPage(int n, const std::string& folder)
    {
        const std::string thumbnail = folder + "/thumbnail" + std::to_string(n) + ".png";
        ASSERT_TRUE(SaveReported(thumbnail));
        ViewerPageRequest request;
        ASSERT_EQ(GetKDWExport_ZAD()->DoPageSaveFile(3, n, &request, 0), 1);
        ASSERT_NE(request.page, nullptr);
        const std::string page = folder + "/page" + std::to_string(n) + ".png";
        const bool painted = wordproc_testing::PaintViewerPage(request.document, request.page, 50, page);
        KDWDelete(request.page);
        ASSERT_TRUE(painted);
        const vorn::tools::CommandOutcome judged =
            vorn::tools::run_command(std::string(VORN_SYSTEM_PYTHON) +
                                     " " WORD_EDITOR_TESTS_DIR "/thumbnail_judge.py " + thumbnail + " " + page);
        ASSERT_EQ(judged.exit_code, 0) << judged.out;
        std::istringstream out(judged.out);
        double difference = 0, blank = 0;
        out >> difference >> blank;
        EXPECT_LT(difference, 6.0) << "page " << n;
        EXPECT_GT(blank, 6.0) << "page " << n << ": the judge tells a blank thumbnail";
    }

    uint8_t savedThumbnails = 0;
};

// The bands a shift uncovers, as the screen's rows and columns.
TEST_F(WordEditorRendering, ScrollShiftsInvalidateTheUncoveredBand)
{
    Open(Pages(2));
    struct Band {
        int32_t dx, dy;
        BRect band;
    };
    const Band cases[] = {
        {0, 5, BRect(0, kScreenHeight - 6, kScreenWidth, kScreenHeight)},
        {0, -5, BRect(0, 0, kScreenWidth, 6)},
        {7, 0, BRect(kScreenWidth - 8, 0, kScreenWidth, kScreenHeight)},
        {-7, 0, BRect(0, 0, 8, kScreenHeight)},
    };
    for (const Band& c : cases) {
        doc->invalidArea = BRect(1, 2, 3, 4);
        SetInvalidateRect_ZAD(c.dx, c.dy);
        EXPECT_TRUE(doc->invalidArea.EqualRect(c.band)) << c.dx << ", " << c.dy;
        EXPECT_FALSE(doc->hasInvalidArea());
    }
    doc->invalidArea = BRect(1, 2, 3, 4);
    SetInvalidateRect_ZAD(3, 4);
    EXPECT_TRUE(doc->invalidArea.EqualRect(BRect(1, 2, 3, 4))) << "a shift both ways leaves the area alone";
    BRect whole;
    GetClipRectForScroll(whole, 3, 4);
    EXPECT_TRUE(whole.EqualRect(WholeScreen()));
}

// The region of a shift is the recorded bands in whole pixels: fully in or fully out, so
// nothing drawn through it blends over the moved content at a band's border.
TEST_F(WordEditorRendering, TheScrollRegionIsTheRecordedBandsInWholePixels)
{
    Open(Pages(2));
    struct Case {
        int32_t dx, dy;
        bool horizontal, vertical;
    };
    for (const Case c :
         {Case{9, -6, true, true}, Case{-4, 11, true, true}, Case{0, 7, true, false}, Case{5, 0, false, true}}) {
        doc->drawFlags &= static_cast<uint8_t>(~(FennikDoc::kClipRect1 | FennikDoc::kClipRect2));
        SetClipRectForScroll(c.dx, c.dy);
        GetClipRgnForScroll(c.dx, c.dy);
        ASSERT_NE(doc->scrollClipRegion, nullptr);
        EXPECT_EQ(doc->scrollClipRegion->width, kScreenWidth);
        EXPECT_EQ(doc->scrollClipRegion->height, kScreenHeight);
        const uint8_t* mask = doc->scrollClipRegion->getClipMap();
        ASSERT_NE(mask, nullptr);
        int wrong = 0;
        for (int32_t y = 0; y < kScreenHeight; ++y) {
            for (int32_t x = 0; x < kScreenWidth; ++x) {
                const bool in = (c.horizontal && doc->clipRect1.PtInRect(BPoint(x, y))) ||
                                (c.vertical && doc->clipRect2.PtInRect(BPoint(x, y)));
                wrong += mask[y * kScreenWidth + x] != (in ? 255 : 0);
            }
        }
        EXPECT_EQ(wrong, 0) << c.dx << ", " << c.dy;
    }
}

// A shifted screen with only its band drawn is the screen a whole draw gives at that offset.
TEST_F(WordEditorRendering, AShiftedDrawIsTheWholeDrawAtTheNewOffset)
{
    Open(Pages(20));
    makePagePixmap_Painter_ZAD(&painter, 1, 1, nullptr, 0, 0, 0);
    ASSERT_NE(painter.drawBitmap, nullptr);
    const std::vector<uint16_t> first = Screen();
    for (const BPoint shift : {BPoint(0, 37), BPoint(0, -3), BPoint(0, 250), BPoint(0, -120), BPoint(30, 0),
                               BPoint(-12, 0), BPoint(25, 40), BPoint(-15, -30), BPoint(-20, 60), BPoint(12, 45)}) {
        painter.ptView.x += shift.x;
        painter.ptView.y += shift.y;
        makePagePixmap_Painter_ZAD(&painter, 1, 1, nullptr, 0, shift.x, shift.y);
        const std::vector<uint16_t> shifted = Screen();
        if (shift.x != 0 && shift.y != 0) {
            ASSERT_NE(doc->scrollClipRegion, nullptr);
            EXPECT_TRUE(doc->scrollClipRegion->hasShapes()) << "a shift both ways draws through the region";
        }
        makePagePixmap_Painter_ZAD(&painter, 1, 1, nullptr, 1, 0, 0);
        const std::vector<uint16_t> whole = Screen();
        int firstRow = -1, lastRow = -1, count = 0;
        for (size_t i = 0; i < whole.size(); ++i) {
            if (whole[i] != shifted[i]) {
                const int row = static_cast<int>(i / kScreenWidth);
                firstRow = firstRow < 0 ? row : firstRow;
                lastRow = row;
                ++count;
            }
        }
        EXPECT_EQ(count, 0) << "shift " << shift.x << ", " << shift.y << ": rows " << firstRow << " to " << lastRow;
    }
    EXPECT_NE(first, Screen()) << "the view moved";
}

// A finger drawn up the page pans it: the screen each move leaves is the page drawn whole at
// the view's new place (the pan once moved the view alone, and the screen sent kept the old
// page under handles and letters drawn where the view had gone).
TEST_F(WordEditorRendering, AFingersPanDrawsThePageWhereTheViewWent)
{
    Open(Pages(20));
    makePagePixmap_Painter_ZAD(&painter, 1, 1, nullptr, 0, 0, 0);
    ASSERT_NE(painter.drawBitmap, nullptr);
    const std::vector<uint16_t> before = Screen();
    const int16_t x = 240;
    int16_t y = 400;
    DezizEvavido_InputMouseEvent_ZAD(&painter, kPointerDown, x, y, 0, 0);
    for (const int16_t step : {80, 30, -25}) {
        const int32_t viewBefore = painter.ptView.y;
        y = static_cast<int16_t>(y - step);
        DezizEvavido_InputMouseEvent_ZAD(&painter, kPointerMove, x, y, 0, 0);
        EXPECT_EQ(painter.ptView.y, viewBefore + step);
        const std::vector<uint16_t> panned = Screen();
        makePagePixmap_Painter_ZAD(&painter, 1, 1, nullptr, 1, 0, 0);
        EXPECT_EQ(panned, Screen()) << "after a move of " << step;
    }
    DezizEvavido_InputMouseEvent_ZAD(&painter, kPointerUp, x, y, 0, 0);
    EXPECT_NE(before, Screen()) << "the view moved";
}

// Each page's thumbnail against the exported page as the painter draws it.
TEST_F(WordEditorRendering, ThumbnailsAreTheExportedPagesShrunk)
{
    Open(Pages(20));
    base_testing::ScratchFolder folder;
    const int pages = doc->getEditingTotalPage();
    ASSERT_GE(pages, 2);
    for (int n = 1; n <= pages; ++n) {
        ASSERT_EQ(Thumbnail(n, 150, 220), 1);
        ASSERT_TRUE(g_thumbnail.hadPixels) << "page " << n;
        EXPECT_EQ(g_thumbnail.type, kResultPageThumbnail);
        EXPECT_EQ(g_thumbnail.page, n);
        // A4 kept in proportion within 150 x 220: 150 wide.
        EXPECT_EQ(g_thumbnail.width, 150);
        EXPECT_NEAR(g_thumbnail.height, 212, 1);
        ExpectReportedIsTheExportedPage(n, folder.path());
    }
    EXPECT_EQ(Thumbnail(0, 150, 220), 0);
    EXPECT_EQ(Thumbnail(pages + 1, 150, 220), 0);
}

// The page's thumbnail as its cache holds it, inflated.
std::vector<uint8_t> HeldThumbnail(Painter* painter, uint32_t page)
{
    uint32_t size = 0;
    auto* bytes = static_cast<uint8_t*>(RetrieveThumbnailArray(painter, page, &size));
    std::vector<uint8_t> held(bytes, bytes + (bytes != nullptr ? size : 0));
    TqFree(bytes);
    return held;
}

// A page typed on has its thumbnail dropped and made again, as the page now is; a page the
// typing does not reach (the one before the typed page) keeps the one it has.
TEST_F(WordEditorRendering, AnEditedPagesThumbnailIsDroppedAndMadeAgain)
{
    const std::vector<std::u16string> body = Pages(20);
    Open(body);
    ASSERT_EQ(doc->getEditingTotalPage(), 2);
    ASSERT_EQ(DezizEvavido_GetPageThumbnail_ZAD(&painter, 1), 1);
    ASSERT_EQ(DezizEvavido_GetPageThumbnail_ZAD(&painter, 2), 1);
    const _OnePageThumbnailUnit* first = CacheEntryOf(&painter, 1)->thumbnail;
    const std::vector<uint8_t> before = HeldThumbnail(&painter, 2);
    ASSERT_FALSE(before.empty());
    // The last paragraph, on the last page.
    int lastParagraph = 0;
    for (size_t p = 0; p + 1 < body.size(); ++p) {
        lastParagraph += static_cast<int>(body[p].size()) + 1;
    }
    CaretAt(lastParagraph);
    ASSERT_EQ(DezizEvavido_InsertString_ZAD(&painter, 1, "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", 0, 30), 1);
    EXPECT_EQ(DezizEvavido_IsPageModified_ZAD(2), 1) << "the typing marks its page";
    EXPECT_EQ(DezizEvavido_IsPageModified_ZAD(1), 0) << "and not the page before it";
    ASSERT_EQ(DezizEvavido_GetPageThumbnail_ZAD(&painter, 1), 1);
    ASSERT_EQ(DezizEvavido_GetPageThumbnail_ZAD(&painter, 2), 1);
    EXPECT_TRUE(HeldThumbnail(&painter, 2) != before) << "the typed page's thumbnail is made again";
    EXPECT_EQ(DezizEvavido_IsPageModified_ZAD(2), 0);
    EXPECT_EQ(CacheEntryOf(&painter, 1)->thumbnail, first) << "the page not typed on keeps its thumbnail";
    ASSERT_EQ(Thumbnail(2, 150, 220), 1);
    base_testing::ScratchFolder folder;
    ExpectReportedIsTheExportedPage(2, folder.path());
}

// The characters of the first line of page `n`'s body.
std::u16string FirstLineOf(FennikDoc* doc, int n)
{
    std::u16string text;
    const CLine* line = doc->getEditingPage(n)->getFirstBasic()->getFirstLine();
    for (int i = 0; line != nullptr && i < line->getCharNum(); ++i) {
        text += static_cast<char16_t>(line->getCharSet(i)->code);
    }
    return text;
}

// An edit on page 1 that reflows page 2 changes page 2 too: typing that pushes a line onto
// it, a deletion that pulls its lines back. Its thumbnail is made again, as the page now is
// (only the edited page was once marked, and the next kept the thumbnail of the lines it had
// held).
TEST_F(WordEditorRendering, APageAnEditReflowsOntoHasItsThumbnailMadeAgain)
{
    const struct {
        const char* name;
        std::function<void()> edit;
    } rows[] = {
        {"typing pushes a line onto page 2",
         [this] { ASSERT_EQ(DezizEvavido_InsertString_ZAD(&painter, 1, std::string(90, 'W').c_str(), 0, 90), 1); }},
        {"a deletion pulls page 2's lines back",
         [this] {
             Select(5, 900);
             DezizEvavido_InputCharMode_ZAD(&painter, kEditDelete, 46, 1, 0, 0);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Open(Pages(20));
        ASSERT_GE(doc->getEditingTotalPage(), 2);
        ASSERT_EQ(DezizEvavido_GetPageThumbnail_ZAD(&painter, 2), 1);
        const std::vector<uint8_t> before = HeldThumbnail(&painter, 2);
        ASSERT_FALSE(before.empty());
        std::vector<std::u16string> starts;
        for (int n = 1; n <= doc->getEditingTotalPage(); ++n) {
            starts.push_back(FirstLineOf(doc, n));
            doc->getEditingPage(n)->setModifiedFlag(0);
        }
        const std::u16string secondStarts = FirstLineOf(doc, 2);
        row.edit();
        ASSERT_TRUE(FirstLineOf(doc, 2) != secondStarts) << "the edit reflowed page 2";
        for (int n = 2; n <= doc->getEditingTotalPage() && n <= static_cast<int>(starts.size()); ++n) {
            if (FirstLineOf(doc, n) != starts[static_cast<size_t>(n - 1)]) {
                EXPECT_EQ(DezizEvavido_IsPageModified_ZAD(n), 1) << "page " << n << " the text flowed onto is marked";
            }
        }
        ASSERT_EQ(DezizEvavido_GetPageThumbnail_ZAD(&painter, 2), 1);
        EXPECT_TRUE(HeldThumbnail(&painter, 2) != before) << "its thumbnail is made again";
        ASSERT_EQ(Thumbnail(2, 150, 220), 1);
        base_testing::ScratchFolder folder;
        ExpectReportedIsTheExportedPage(2, folder.path());
    }
}

// A request for 200 x 200 of a taller thumbnail keeps its proportions within it.
TEST_F(WordEditorRendering, TheReportTakesTheSmallerScale)
{
    Open(Pages(2));
    ASSERT_EQ(Thumbnail(1, 200, 200), 1);
    EXPECT_EQ(g_thumbnail.height, 200);
    EXPECT_NEAR(g_thumbnail.width, 141, 1);
}

// An edited page gets a new thumbnail; an untouched one is made once and dropped after each
// report, so the view and the cache are as they were.
TEST_F(WordEditorRendering, AReportLeavesTheViewAsItWas)
{
    Open(Pages(20));
    painter.ptView = BPoint(0, 300);
    const int32_t zoom = engine().zoom;
    ASSERT_EQ(Thumbnail(2, 150, 220), 1);
    EXPECT_EQ(painter.ptView.y, 300);
    EXPECT_EQ(engine().zoom, zoom);
    EXPECT_EQ(engine().drawState, 0);
    EXPECT_EQ(CacheEntryOf(&painter, 2)->thumbnail, nullptr) << "the report drops the thumbnail";
    EXPECT_EQ(CacheEntryOf(&painter, 2)->cachedThumbnail, nullptr) << "and the inflated one it kept";
    doc->getEditingPage(2)->setModifiedFlag(1);
    ASSERT_EQ(DezizEvavido_GetPageThumbnail_ZAD(&painter, 2), 1);
    EXPECT_NE(CacheEntryOf(&painter, 2)->thumbnail, nullptr);
    EXPECT_EQ(DezizEvavido_IsPageModified_ZAD(2), 0) << "the new thumbnail is current";
    Tqcontext.viewer.makeThumbnails = 0;
    EXPECT_EQ(setThumbnailImage(&painter, 2, painter.drawBitmap), 0);
}

TEST_F(WordEditorRendering, ARefusedRequestAtAnyStepReportsNoPixelsAndLeavesNothing)
{
    Open(Pages(2));
    base_testing::FailureSweep sweep;
    sweep.prepare = [] {};
    sweep.operation = [this] { Thumbnail(1, 150, 220); };
    sweep.check = [] {
        if (g_thumbnail.hadPixels) {
            EXPECT_EQ(g_thumbnail.width, 150) << "pixels reported are the whole thumbnail";
        }
    };
    sweep.release = [this] { DeleteThumbnailArray(&painter, 1, 1); };
    EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 3);
}

}  // namespace
}  // namespace word_editor_testing

namespace word_editor_testing {
namespace {

// Thumbnail requests and thumbnail boxes from the far ends of their numbers: a request too
// big for memory answers with no pixels; any pixels reported fit inside the request.
TEST_F(WordEditorRendering, ThumbnailSizesFromTheEndsOfTheirRange)
{
    Open(Pages(2));
    const int32_t sides[] = {INT32_MIN, -1, 0, 1, 65535, INT32_MAX};
    for (const int32_t box : {0, 1, INT32_MAX}) {
        g_FennikThreadAtom.thumbnailWidth = g_FennikThreadAtom.thumbnailHeight = box;
        for (const int32_t width : sides) {
            for (const int32_t height : sides) {
                SCOPED_TRACE(testing::Message() << "box " << box << ", request " << width << " x " << height);
                Thumbnail(1, width, height);
                Tqcontext.fatalErrorPending = 0;
                g_FennikThreadAtom.errorCode = 0;
                if (g_thumbnail.hadPixels) {
                    EXPECT_GE(g_thumbnail.width, 1);
                    EXPECT_LE(g_thumbnail.width, width);
                    EXPECT_LE(g_thumbnail.height, height);
                }
            }
        }
    }
}

}  // namespace
}  // namespace word_editor_testing
