// Opening documents in the Painter, the values carried between documents, and the view-mode
// switches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ebase/tq_units.h"
#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "painter/document_globals.h"
#include "painter/document_type.h"
#include "painter/page_reading.h"
#include "painter/painter_life.h"
#include "painter/word_editor_slots.h"
#include "painter/zoom.h"
#include "page_judge.h"
#include "painter_fixture.h"
#include "rt/engine_context.h"
#include "rt/mem_pool_seams.h"
#include "rt/try_frame.h"
#include "scratch_folder.h"

namespace {

using painter_testing::PainterTest;

using painter_testing::Judge;

constexpr uint16_t kFilterMode = 8;
int g_calls = 0;
int32_t g_width = 5000;  // a narrow portrait page by default
int32_t g_height = 16838;

int OnePageFilter(Painter*, const char*, uint32_t, KDWFilterInterfaceType* record)
{
    ++g_calls;
    KDWPage* page = record->page = KDWNew<KDWPage>();
    page->property.width = g_width;
    page->property.height = g_height;
    record->document->property.pageCount = 3;
    return 1;
}

// A Painter made by init_Painter, as the engine's open makes it.
class PainterLife : public PainterTest {
protected:
    void SetUp() override
    {
        PainterTest::SetUp();
        resetDoc_Painter(&painter);
        painter.layout = nullptr;
        setResolution(200);
        g_calls = 0;
        g_width = 5000;
        g_height = 16838;
        RegisterPageFilter(kFilterMode, OnePageFilter);
        ASSERT_EQ(checkDocumentFilename("/docs/narrow.pdf"), 1);
        ASSERT_EQ(init_Painter(&painter), 1);
    }
    void TearDown() override
    {
        free_Painter(&painter);
        UnregisterPageFilters();
        PainterTest::TearDown();
    }
    int Open(const std::string& path)
    {
        return OpenFilter_Painter(&painter, 0, path.c_str(), static_cast<int>(path.size()), nullptr);
    }
    base_testing::ScratchFolder folder;
};

TEST_F(PainterLife, DefaultsOfANewPainter)
{
    EXPECT_EQ(painter.dpiX, 200);
    EXPECT_EQ(painter.zoom, 100);
    EXPECT_EQ(painter.zoomStep, 25);
    EXPECT_EQ(painter.viewFlags, 9);
    EXPECT_EQ(painter.minZoom, 75);
    EXPECT_EQ(painter.filterMode, kFilterMode);
    EXPECT_EQ(painter.paintRect, BRect(-1, -1, -1, -1));
    EXPECT_EQ(painter.zoomCenterX, -1);
    EXPECT_FLOAT_EQ(painter.reflowPosRatio, -1.0F);
    ASSERT_NE(painter.layout, nullptr);
    EXPECT_EQ(painter.layout->screenRect, BRect(0, 0, 480, 800));
}

TEST_F(PainterLife, PortraitPageOpensAtLeastAtFitWidthAndAgainOpensNothing)
{
    ASSERT_EQ(Open("/docs/narrow.pdf"), 1);
    EXPECT_EQ(painter.curPage, 1U);
    EXPECT_EQ(getTotalPages(), 3U);
    // 5000 twips are 694 pixels: fit width 68, fit page 33.
    EXPECT_EQ(getPageZoomScale_Painter(&painter, kFitPage), 33);
    EXPECT_EQ(painter.zoom, 68);
    EXPECT_EQ(painter.savedZoom, 68);
    EXPECT_EQ(Open("/docs/narrow.pdf"), 1);
    EXPECT_EQ(g_calls, 1);
}

TEST_F(PainterLife, LandscapePageKeepsItsFitPageZoom)
{
    g_width = 16838;
    g_height = 11906;
    ASSERT_EQ(Open("/docs/narrow.pdf"), 1);
    EXPECT_EQ(painter.zoom, getPageZoomScale_Painter(&painter, kFitPage));
}

TEST_F(PainterLife, DefaultFontIsAddedOnce)
{
    ASSERT_EQ(Open("/docs/narrow.pdf"), 1);
    const uint32_t fonts = painter.doc->fonts.count();
    EXPECT_EQ(addDefaultFont_Painter(&painter), 1);
    EXPECT_EQ(addDefaultFont_Painter(&painter), 1);
    EXPECT_EQ(painter.doc->fonts.count(), fonts);
    const KDWFont& font = painter.doc->fonts[fonts - 1];
    EXPECT_EQ(font.faceName[0], 0xBC14);
    EXPECT_EQ(font.faceName[1], 0xD0D5);
    EXPECT_EQ(font.faceName[2], 0);
    EXPECT_EQ(font.size, 200);
    EXPECT_EQ(font.backColor, -1);
}

TEST_F(PainterLife, PlayerAndPageMapSettingsOutliveTheDocument)
{
    painter.playerFontHeight = 31;
    painter.playerSpeed = 5;
    painter.pageMapPos = 12;
    painter.pageMapDraw = 0;
    free_Painter(&painter);
    ASSERT_EQ(init_Painter(&painter), 1);
    EXPECT_EQ(painter.playerFontHeight, 31);
    EXPECT_EQ(painter.playerSpeed, 5);
    EXPECT_EQ(painter.pageMapPos, 12);
    EXPECT_EQ(painter.pageMapDraw, 0);
}

TEST_F(PainterLife, ViewModeSwitchesRestoreWhatTheyLeftAndKeepThePageMap)
{
    ASSERT_EQ(Open("/docs/narrow.pdf"), 1);
    painter.ptView = BPoint(10, 20);
    const int16_t zoom = painter.zoom;
    ASSERT_EQ(SetTextOnlyMode_Painter(&painter), 1);
    EXPECT_EQ(painter.viewFlags, kViewReflow | kViewTextOnly);
    EXPECT_EQ(painter.zoom, 100);
    // Reflow from text only keeps the flags of the view before text only.
    ASSERT_EQ(SetReflowMode_Painter(&painter), 1);
    EXPECT_EQ(painter.viewFlags, kViewReflow);
    painter.viewFlags |= kViewPageMap;
    ASSERT_EQ(SetReflowMode_Painter(&painter), 1);
    EXPECT_EQ(painter.viewFlags, kViewDefaultBits | kViewPageMap);
    EXPECT_EQ(painter.ptView, BPoint(10, 20));
    ASSERT_EQ(SetTextOnlyMode_Painter(&painter), 1);
    EXPECT_EQ(painter.viewFlags, kViewReflow | kViewTextOnly | kViewPageMap);
    ASSERT_EQ(SetTextOnlyMode_Painter(&painter), 1);
    EXPECT_EQ(painter.viewFlags, kViewDefaultBits | kViewPageMap);
    // Leaving reflow keeps its zoom, which text only then saved and gave back.
    EXPECT_EQ(painter.zoom, 100);
    EXPECT_NE(zoom, 100);
    EXPECT_EQ(setViewMode_Painter(&painter, 999, 0), 1);
    EXPECT_EQ(painter.viewFlags, kViewDefaultBits | kViewPageMap);
    painter.filterMode = 2;
    EXPECT_EQ(setViewMode_Painter(&painter, 256, 1), 0);
    EXPECT_EQ(painter.editorMode, kViewerMode);
}

// The editor's view switch: entering takes the editor the filter mode suits and drops the
// viewer's page, once; an editor that refuses leaves the viewer as it was; leaving drops the
// selection first, tells the editor and shows the editor's page in the viewer again.
TEST_F(PainterLife, TheEditorIsEnteredOnceAndLeftForItsPage)
{
    ASSERT_EQ(Open("/docs/narrow.pdf"), 1);
    const uint16_t viewerFilter = painter.filterMode;
    static std::vector<int> seen;
    static int answer = 1;
    seen.clear();
    WordEditorCommands editor;
    editor.DezizEvavido_ViewMode_ZAD = [](Painter*, int32_t code, uint8_t) {
        seen.push_back(code);
        return answer;
    };
    editor.DezizEvavido_SelectInfoMode_ZAD = [](Painter*, int32_t code, int32_t) {
        seen.push_back(code);
        return 1;
    };
    RegisterWordEditorCommands(&editor);

    painter.filterMode = 1;
    answer = 0;
    EXPECT_EQ(setViewMode_Painter(&painter, kViewModeEnterEditor, 0), 0);
    EXPECT_EQ(painter.editorMode, kViewerMode);
    EXPECT_NE(painter.page, nullptr) << "a refused editor leaves the viewer's page";

    answer = 1;
    EXPECT_EQ(setViewMode_Painter(&painter, kViewModeEnterEditor, 0), 1);
    EXPECT_EQ(painter.editorMode, kWordEditorMode);
    EXPECT_EQ(painter.page, nullptr);
    EXPECT_EQ(setViewMode_Painter(&painter, kViewModeEnterWebEditor, 0), 0) << "already in the editor";

    painter.filterMode = viewerFilter;
    painter.curPage = 1;
    EXPECT_EQ(setViewMode_Painter(&painter, kViewModeLeaveEditor, 0), 1);
    EXPECT_EQ(painter.editorMode, kViewerMode);
    EXPECT_NE(painter.page, nullptr) << "the viewer shows the editor's page";
    EXPECT_EQ(seen, (std::vector<int>{256, 256, 518, 257}));
    EXPECT_EQ(setViewMode_Painter(&painter, kViewModeLeaveEditor, 0), 0) << "no editor to leave";
    RegisterWordEditorCommands(nullptr);
}

TEST_F(PainterLife, BackgroundFillsJoinOnOneLine)
{
    painter.SetPrevBGColorInfo(50, 10);
    EXPECT_EQ(painter.prevBGColor, 50);
    EXPECT_EQ(painter.prevBGColorLine, 10);
    painter.SetPrevBGColorInfo(80, 10);
    EXPECT_EQ(painter.prevBGColor, 80);
    painter.SetPrevBGColorInfo(30, 40);  // a new line breaks the chain
    EXPECT_EQ(painter.prevBGColor, -1);
}

// Through a registered filter and from a page stream with master pages.
TEST_F(PainterLife, EachRefusedHeapPoolRequestOfAnOpenFailsLeakFree)
{
    const std::string stream = folder.path() + "/masters.kdw";
    Judge("make 3 '" + stream + "'");
    free_Painter(&painter);
    for (const std::string& path : {std::string("/docs/narrow.pdf"), stream}) {
        SCOPED_TRACE(path);
        base_testing::FailureSweep sweep;
        sweep.prepare = [&] {
            ASSERT_EQ(checkDocumentFilename(path.c_str()), 1);
            setTotalPages(0);
        };
        sweep.operation = [&] {
            if (init_Painter(&painter) == 1 && Open(path) == 1) {
                EXPECT_EQ(g_FennikThreadAtom.errorCode, 1);
                g_FennikThreadAtom.errorCode = 0;  // the floor's idle word, as the sweep expects
            }
        };
        sweep.check = [] {};
        sweep.release = [&] { free_Painter(&painter); };
        sweep.escape = true;  // refusals unwind, as on an engine fiber
        EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 2);
    }
    init_Painter(&painter);
}

TEST_F(PainterLife, StreamCutAtEveryBoundaryOpensOrFailsWithMinusFour)
{
    const std::string whole = folder.path() + "/whole.kdw";
    Judge("make 3 '" + whole + "'");
    const std::string bytes = folder.Read("whole.kdw");
    const std::string offsets =
        base_testing::CheckedShell(std::string("python3 '") + PAINTER_TESTS_DIR +
                                   "/../../../model/tests/kdw_codec.py' boundaries '" + whole + "'");
    std::vector<size_t> cuts;
    for (size_t at = 0, end; at < offsets.size(); at = end + 1) {
        end = offsets.find_first_of(" \n", at);
        if (end == std::string::npos) {
            end = offsets.size();
        }
        if (end > at) {
            cuts.push_back(std::stoul(offsets.substr(at, end - at)));
        }
    }
    ASSERT_GT(cuts.size(), 10U);
    free_Painter(&painter);
    int opened = 0;
    for (size_t cut : cuts) {
        SCOPED_TRACE(cut);
        const std::string path = folder.Write("cut.kdw", bytes.substr(0, cut));
        painter_testing::ResetEngineState();
        ASSERT_EQ(checkDocumentFilename(path.c_str()), 1);
        ASSERT_EQ(init_Painter(&painter), 1);
        g_FennikThreadAtom.errorCode = 1;
        const int result = FennikEscapePoint(-1, [&] { return Open(path); });
        if (result == 1) {
            ++opened;
            EXPECT_NE(painter.page, nullptr);
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(g_FennikThreadAtom.errorCode, -4);
        }
        free_Painter(&painter);
    }
    EXPECT_GT(opened, 0);
    ASSERT_EQ(checkDocumentFilename("/docs/narrow.pdf"), 1);
    init_Painter(&painter);
}

}  // namespace
