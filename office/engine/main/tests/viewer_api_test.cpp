// The viewer's C API on documents opened through the scripted UI: refusals without a
// document, rotation, zoom and its levels, the arrow keys' page turns and row wraps, cached
// pages outside the cache, and thumbnails sent as PNG files judged by Pillow.
#include <gtest/gtest.h>

#include <cstring>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/engine_properties.h"
#include "engine/ev_comp_obj.h"
#include "engine/gui_event_builders.h"
#include "engine/long_process.h"
#include "engine/painter_link.h"
#include "engine/results.h"
#include "engine/viewer_api.h"
#include "ebase/tq_paths.h"
#include "ebase/tq_units.h"
#include "engine_fixture.h"
#include "model/kdw_page.h"
#include "painter/document_globals.h"
#include "painter/screen_buffers.h"
#include "ev_comp_operations.h"
#include "painter/document_globals.h"
#include "painter/page_cache.h"
#include "painter/thumbnails.h"
#include "rt/mem_pool_seams.h"
#include "scratch_folder.h"

namespace engine_testing {
namespace {

constexpr uint32_t kThumbnailSent = 23;

class ViewerApiTest : public EngineTest {
protected:
    void OpenPages(int pages)
    {
        ASSERT_EQ(Start(), 1);
        const std::string path = WritePageStream("doc.kdw", pages);
        ASSERT_EQ(Open(path), 1);
        RunTimer();
        ASSERT_NE(gpPaint, nullptr);
        ASSERT_EQ(B_GetPageCount(), pages);
    }
    // The thumbnail results of the last run: page, kind and file name (or "" without one).
    struct Sent {
        int32_t page;
        int32_t kind;
        std::string name;
    };
    static std::vector<Sent> gThumbnails;
    static void RecordThumbnail(void* record)
    {
        const auto* result = static_cast<const _tagFENNIKEVENTPROCESS*>(record);
        if (result->type != kThumbnailSent) {
            return;
        }
        struct Payload {
            const void* data;
            int32_t width, height, page, kind;
        };
        const auto* payload = static_cast<const Payload*>(result->payload);
        const bool named = payload->kind != 0 && payload->data != nullptr;
        gThumbnails.push_back({payload->page, payload->kind, named ? static_cast<const char*>(payload->data) : ""});
    }
};

std::vector<ViewerApiTest::Sent> ViewerApiTest::gThumbnails;

TEST_F(ViewerApiTest, WithoutADocumentGuardedCallsRefuse)
{
    ASSERT_EQ(Start(), 1);
    BPoint moved{7, 7};
    uint32_t position = 9;
    EXPECT_EQ(B_GetRotateAngle(), -1);
    EXPECT_EQ(B_Rotate(90), -1);
    EXPECT_EQ(B_RotateClockwise(), -1);
    EXPECT_EQ(B_GetScrollMax(0), -1);
    EXPECT_EQ(B_GetScrollInfo(), 0);
    EXPECT_EQ(B_ZoomInfo(), 0);
    EXPECT_EQ(B_GetCurPage(), 0);
    EXPECT_EQ(B_Zoom(kZoomToPercent, 0, 200, 0), 0);
    EXPECT_EQ(B_Scroll(kScrollByOffset, 0, 0, 10, 10, &moved), 0);
    EXPECT_EQ(moved.x, 7);
    EXPECT_EQ(B_SetPage(2, 0, 0, &position), 0);
    EXPECT_EQ(position, 9U);
    EXPECT_EQ(B_InputCharMode(276, 0, 0, 0, 0), 0);
    EXPECT_EQ(B_LoadCachePage(1, RecordResult), 0);
    EXPECT_EQ(B_ScrollByPageMapMove(1, 1, nullptr), 0);
    EXPECT_EQ(B_IsImageFile(), 0);
    _tagEV_CONFIG_INFO config{};
    EXPECT_EQ(TqGetConfig(&config), 1);
    _tagEV_SCREEN_INFO screen{1, 1, 1, 1, 1, 1, 1, 1};
    TqGetScreenPos(&screen);
    EXPECT_EQ(screen.pageWidth, 0);
    EXPECT_EQ(screen.mapHeight, 0);
}

TEST_F(ViewerApiTest, RotationTakesQuarterTurnsAndRefusesTheAngleItHas)
{
    OpenPages(3);
    const struct {
        int angle;
        int result;
    } rows[] = {{360, -1}, {0, -1}, {361, -1}, {45, -1}, {90, 90}, {90, -1}, {360, 0}, {270, 270}};
    for (const auto& row : rows) {
        EXPECT_EQ(B_Rotate(row.angle), row.result) << row.angle;
    }
    EXPECT_EQ(B_GetRotateAngle(), 270);
    EXPECT_EQ(B_RotateClockwise(), 0);
    EXPECT_EQ(B_RotateCounterClockwise(), 270);
    // The text player on: nothing turns.
    gpPaint->viewFlags |= kViewTextPlayer;
    EXPECT_EQ(B_Rotate(90), -1);
    EXPECT_EQ(B_GetRotateAngle(), 270);
    gpPaint->viewFlags &= ~kViewTextPlayer;
}

TEST_F(ViewerApiTest, ZoomIsLimitedAndFromTheTopStillZoomsOut)
{
    OpenPages(3);
    int32_t lowest = 0;
    int32_t highest = 0;
    getMinMaxZoom_Painter(gpPaint, &lowest, &highest);
    ASSERT_GT(highest, 100);
    EXPECT_EQ(B_Zoom(kZoomToPercent, 0, 1000, 0), highest);
    EXPECT_EQ(gpPaint->zoom, highest);
    EXPECT_EQ(g_FennikThreadAtom.viewChange, highest);
    EXPECT_EQ(g_FennikThreadAtom.loadState, 4100);
    EXPECT_EQ(B_Zoom(kZoomToPercent, 0, 1000, 0), 0);
    EXPECT_EQ(B_Zoom(kZoomToPercent, 0, highest, 0), 0);
    // From the highest zoom a zoom out and a fit-page zoom are taken.
    EXPECT_EQ(B_Zoom(kZoomToPercent, 0, 150, 0), 150);
    EXPECT_EQ(B_Zoom(kZoomToPercent, 0, 1000, 0), highest);
    EXPECT_NE(B_Zoom(kZoomToFit, 0, 0, 0), 0);
    EXPECT_EQ(gpPaint->zoom, getPageZoomScale_Painter(gpPaint, 0));
    EXPECT_EQ(B_Zoom(7, 0, 120, 0), 0);
    EXPECT_EQ(g_FennikThreadAtom.viewChange, 0);
}

TEST_F(ViewerApiTest, ZoomLevelsMapTheZoomOntoTheUisSteps)
{
    OpenPages(2);
    Tqcontext.documentMinZoom = 50;
    Tqcontext.documentMaxZoom = 400;
    gpPaint->zoomStep = 44;
    const struct {
        int levels;
        int zoom;
        int level;
    } rows[] = {{8, 50, 0},  {8, 92, 0},  {8, 93, 0},  {8, 94, 1}, {8, 138, 2}, {8, 356, 6},
                {8, 357, 7}, {8, 400, 7}, {0, 200, 0}, {1, 50, 0}, {1, 400, 0}};
    for (const auto& row : rows) {
        Tqcontext.viewer.zoomStepCount = row.levels;
        gpPaint->zoom = static_cast<int16_t>(row.zoom);
        _tagEV_CONFIG_INFO config{};
        ASSERT_EQ(TqGetConfig(&config), 1);
        // The snapshot's limits are the engine's; the level follows its zoom.
        Tqcontext.documentMinZoom = 50;
        Tqcontext.documentMaxZoom = 400;
        EXPECT_EQ(GetZoomLevel(), row.level) << row.levels << " levels, zoom " << row.zoom;
        EXPECT_EQ(config.zoom, row.zoom);
    }
}

TEST_F(ViewerApiTest, ArrowKeysTurnPagesAndWrapRows)
{
    OpenPages(5);
    ASSERT_NE(B_SetPage(3, 0, 0, nullptr), 0);
    ASSERT_EQ(gpPaint->curPage, 3U);
    const int32_t screenHeight = gpPaint->getScreenHeight();

    // Vertical page turn, at the top of page 3: page 2, shown at its bottom.
    Tqcontext.container.scrollType = 4;
    gpPaint->ptView = {0, 0};
    EXPECT_NE(B_InputCharMode(276, 0, 0, 0, 0), 0);
    EXPECT_EQ(gpPaint->curPage, 2U);
    const int32_t height = getDocZoomHeight(gpPaint, gpPaint->zoom, 0);
    EXPECT_EQ(gpPaint->ptView.y, std::max(height - screenHeight, 0));
    // In the middle of a page (made taller than the screen) the key scrolls one step.
    EXPECT_NE(B_Zoom(kZoomToPercent, 0, 300, 0), 0);
    gpPaint->ptView = {0, 100};
    EXPECT_EQ(B_InputCharMode(276, 0, 0, 0, 0), 1);
    EXPECT_EQ(gpPaint->curPage, 2U);
    EXPECT_EQ(gpPaint->ptView.y, 60);
    // Without page turns the top of a page stays put.
    Tqcontext.container.scrollType = 0;
    gpPaint->ptView = {0, 0};
    EXPECT_EQ(B_InputCharMode(276, 0, 0, 0, 0), 1);
    EXPECT_EQ(gpPaint->curPage, 2U);
    // Down at the bottom of the last page: nowhere to go.
    Tqcontext.container.scrollType = 4;
    ASSERT_NE(B_SetPage(5, 0, 0, nullptr), 0);
    gpPaint->ptView = {0, std::max(getDocZoomHeight(gpPaint, gpPaint->zoom, 0) - screenHeight, 0)};
    EXPECT_EQ(B_InputCharMode(277, 0, 0, 0, 0), 1);
    EXPECT_EQ(gpPaint->curPage, 5U);
    // Keys outside the arrows are not this call's.
    EXPECT_EQ(B_InputCharMode(280, 0, 0, 0, 0), 0);

    // Row wrap: left at the left edge with room above goes to the far right, a key step up.
    Tqcontext.container.scrollType = 2;
    gpPaint->ptView = {0, 100};
    const int32_t width = getDocZoomWidth(gpPaint, gpPaint->zoom, 0);
    ASSERT_GT(width, gpPaint->getScreenWidth());
    EXPECT_EQ(B_InputCharMode(278, 0, 0, 0, 0), 1);
    EXPECT_EQ(gpPaint->ptView.x, width - gpPaint->getScreenWidth());
    EXPECT_EQ(gpPaint->ptView.y, 60);
    // Right at the right edge with room below: the far left, a step down.
    EXPECT_EQ(B_InputCharMode(279, 0, 0, 0, 0), 1);
    EXPECT_EQ(gpPaint->ptView.x, 0);
    EXPECT_EQ(gpPaint->ptView.y, 100);
}

TEST_F(ViewerApiTest, ScrollsReportWhatMovedAndLeaveTheLoadStateEnded)
{
    OpenPages(2);
    EXPECT_NE(B_Zoom(kZoomToPercent, 0, 300, 0), 0);
    gpPaint->ptView = {0, 0};
    BPoint moved{9, 9};
    const struct {
        int dx, dy;
        int32_t mx, my;
    } rows[] = {{10, 20, 10, 20}, {-100, -100, -10, -20}, {INT_MIN, INT_MIN, 0, 0}};
    for (const auto& row : rows) {
        g_FennikThreadAtom.viewChange = 0;
        EXPECT_EQ(B_Scroll(kScrollByOffset, 0, 0, row.dx, row.dy, &moved), 1);
        EXPECT_EQ(moved.x, row.mx) << row.dx;
        EXPECT_EQ(moved.y, row.my) << row.dy;
        EXPECT_EQ(g_FennikThreadAtom.viewChange, 1);
        EXPECT_EQ(g_FennikThreadAtom.loadState, 4100);
    }
    EXPECT_EQ(B_Scroll(kScrollByKey, 12, 0, 0, 0, &moved), 1);
    EXPECT_EQ(moved.y, 40);
}

TEST_F(ViewerApiTest, ACachedPageOutsideTheCacheIsRefusedUnread)
{
    ASSERT_EQ(Start(), 1);
    ASSERT_EQ(Open(WriteTestDocument("pages.doc", 4)), 1);
    RunTimer();
    ASSERT_NE(gpPaint, nullptr);
    ASSERT_EQ(gpPaint->pageCacheCount, 4);
    g_results.clear();
    for (int page : {-1, 5, 1000, INT_MAX, INT_MIN}) {
        EXPECT_EQ(B_LoadCachePage(page, RecordResult), 0) << page;
    }
    EXPECT_TRUE(g_results.empty());
    EXPECT_EQ(B_LoadCachePage(2, RecordResult), 2);
    EXPECT_EQ(gpPaint->cachedPage, 2);
}

TEST_F(ViewerApiTest, ThumbnailsOfARunAreSentAsPngFilesOrWithoutOne)
{
    ASSERT_EQ(Start(), 1);
    ASSERT_EQ(Open(WriteTestDocument("pages.doc", 6)), 1);
    RunTimer();
    ASSERT_NE(gpPaint, nullptr);
    _tagEV_PROPERTIES properties{};
    TqGetViewerProperties(&properties);
    properties.thumbnailsEnabled = 1;
    TqSetViewerProperties(&properties);
    g_FennikThreadAtom.thumbnailWidth = 60;
    g_FennikThreadAtom.thumbnailHeight = 80;
    // Each page's thumbnail made as the cache fiber makes it when it reads the page.
    for (int page = 1; page <= 6; ++page) {
        ASSERT_NE(B_SetPage(page, 0, 0, nullptr), 0);
        makeThumbnailImage_Painter(gpPaint, gpPaint->page, static_cast<uint32_t>(page));
        ASSERT_NE(CacheEntryOf(gpPaint, static_cast<uint32_t>(page))->thumbnail, nullptr) << page;
    }
    ASSERT_NE(B_SetPage(3, 0, 0, nullptr), 0);
    FennikThumbnailState* state = EngineThumbnailState();
    const auto run = [&](const std::string& into) {
        gThumbnails.clear();
        g_FennikThreadAtom.thumbnailMode = 1;
        state->count = 5;
        state->value16 = 1;
        std::snprintf(state->text, sizeof state->text, "%s", into.c_str());
        B_SendThumbnail(0, RecordThumbnail);
    };
    run("");
    ASSERT_EQ(gThumbnails.size(), 5U);
    std::string files;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(gThumbnails[i].page, i + 1);
        EXPECT_EQ(gThumbnails[i].kind, 1) << "page " << i + 1;
        if (gThumbnails[i].kind == 1) {
            char expected[64];
            std::snprintf(expected, sizeof expected, "/thumb_img%03d.png", i + 1);
            EXPECT_EQ(gThumbnails[i].name, TqGetTempPath() + std::string(expected));
            files += " '" + gThumbnails[i].name + "'";
        }
    }
    EXPECT_EQ(state->started, 0);
    if (!files.empty()) {
        // Each file is a PNG as Pillow reads it.
        const std::string verdict = base_testing::CheckedShell(
            std::string(VORN_SYSTEM_PYTHON) +
            " -c 'import sys; from PIL import Image\nfor f in sys.argv[1:]: print(Image.open(f).format)'" + files);
        EXPECT_EQ(verdict.find("PNG"), 0U) << verdict;
        EXPECT_EQ(verdict.find_first_not_of("PNG\n"), std::string::npos) << verdict;
    }

    // A folder whose names do not fit the path area, or cannot be written: no file, no cut.
    // The long one is the scratch folder spelt out with "/." steps, one byte too long for
    // "<folder>/thumb_img001.png": a name cut to the area would be written there as
    // "thumb_img001.pn".
    const size_t cutName = std::strlen("/thumb_img001.pn");
    std::string spelt = folder;
    while (spelt.size() + 2 + cutName <= kEnginePathLength - 1) {
        spelt += "/.";
    }
    spelt.append(kEnginePathLength - 1 - cutName - spelt.size(), '/');
    for (const std::string& into : {spelt, std::string("/proc/no-such-folder")}) {
        run(into);
        ASSERT_EQ(gThumbnails.size(), 5U) << into.size();
        for (const Sent& sent : gThumbnails) {
            EXPECT_EQ(sent.kind, 0);
            EXPECT_EQ(sent.name, "");
        }
    }
    for (int page = 1; page <= 5; ++page) {
        char cut[32];
        std::snprintf(cut, sizeof cut, "/thumb_img%03d.pn", page);
        EXPECT_FALSE(std::filesystem::exists(folder + cut)) << cut;
    }
    // A heap request refused at each step of a run: the pages sent stay in order, each
    // with a file or none, and the run's state is cleared however it ends.
    // CI takes every fifth step; VORN_THUMBNAIL_FAULTS_FULL=1 every one.
    const long stride = FaultSweepStride("VORN_THUMBNAIL_FAULTS_FULL");
    for (long step = 1; step < 400; step += stride) {
        gThumbnails.clear();
        g_FennikThreadAtom.thumbnailMode = 5;
        state->count = 5;
        state->value16 = 1;
        state->text[0] = '\0';
        rt::RefuseHeapPoolRequest(step);
        B_SendThumbnail(0, RecordThumbnail);
        const bool refused = !rt::HeapPoolRefusalPending();
        rt::RefuseHeapPoolRequest(0);
        EXPECT_EQ(state->started, 0) << "step " << step;
        EXPECT_EQ(g_FennikThreadAtom.thumbnailMode, 0) << "step " << step;
        EXPECT_LE(gThumbnails.size(), 5U) << "step " << step;
        for (size_t i = 0; i < gThumbnails.size(); ++i) {
            EXPECT_EQ(gThumbnails[i].page, static_cast<int32_t>(i) + 1) << "step " << step;
            EXPECT_EQ(gThumbnails[i].kind == 1, !gThumbnails[i].name.empty()) << "step " << step;
        }
        if (!refused) {
            EXPECT_EQ(gThumbnails.size(), 5U);
            break;
        }
        g_FennikThreadAtom.errorCode = 0;
    }
    // Mode 5 is one-shot: its state is cleared after the run.
    g_FennikThreadAtom.thumbnailMode = 5;
    state->count = 2;
    gThumbnails.clear();
    B_SendThumbnail(4, RecordThumbnail);
    ASSERT_EQ(gThumbnails.size(), 1U);
    EXPECT_EQ(gThumbnails[0].page, 4);
    EXPECT_EQ(g_FennikThreadAtom.thumbnailMode, 0);
    EXPECT_EQ(state->count, 0);
}

// The interface object over the real entry: started, a document opened and moved through.
TEST_F(ViewerApiTest, TheInterfaceObjectDrivesTheEngine)
{
    evCompObj* object = evCompFactory::CreateInstance(evcomp::kInterfaceClass);
    ASSERT_NE(object, nullptr);
    object->AddRef();
    EXPECT_EQ(object->IInitialize(320, 480, 0, 1, 0, 16, 0, RecordResult), evcomp::kOk);
    const std::string path = WritePageStream("doc.kdw", 4);
    EXPECT_EQ(object->IOpen(path.c_str(), 320, 480, 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0), evcomp::kOk);
    int sent = 0;
    while (sent++ < 1000 && TimerRunning()) {
        g_tick += 20;
        object->ITimer(0);
    }
    ASSERT_NE(gpPaint, nullptr);
    EXPECT_EQ(object->IMovePage(7, 3), evcomp::kOk);
    RunTimer();
    EXPECT_EQ(gpPaint->curPage, 3U);
    _tagEV_CONFIG_INFO config{};
    EXPECT_EQ(object->IGetConfig(&config), evcomp::kOk);
    EXPECT_EQ(config.currentPage, 3);
    EXPECT_EQ(config.pageCount, 4);
    EXPECT_EQ(object->IRotate(0, 90), evcomp::kOk);
    RunTimer();
    EXPECT_EQ(B_GetRotateAngle(), 90);
    _tagEV_SCREEN_INFO screen{};
    EXPECT_EQ(object->IGetScreenPos(&screen), evcomp::kOk);
    EXPECT_GT(screen.pageWidth, 0);
    EXPECT_EQ(object->IFinalize(), evcomp::kOk);
    EXPECT_EQ(object->Release(), evcomp::kDestroyed);
}

}  // namespace
}  // namespace engine_testing

namespace engine_testing {
namespace {

TEST_F(ViewerApiTest, PageMapSettingsTakeOnlyWhatFitsTheScreen)
{
    OpenPages(2);
    const int32_t width = gpPaint->getScreenWidth();
    const int32_t height = gpPaint->getScreenHeight();
    const struct {
        int margin;
        int32_t leftRight;
        int32_t topBottom;
    } rows[] = {{0, 8, 8},    {-5, 8, 8},       {width, 8, width},
                {20, 20, 20}, {height, 20, 20}, {width - 1, width - 1, width - 1}};
    for (const auto& row : rows) {
        EXPECT_EQ(B_SetThumbnailLRMargin(row.margin), 1);
        EXPECT_EQ(B_SetThumbnailTBMargin(row.margin), 1);
        EXPECT_EQ(gpPaint->pageMapMarginLR, row.leftRight) << row.margin;
        EXPECT_EQ(gpPaint->pageMapMarginTB, row.topBottom) << row.margin;
    }
    EXPECT_EQ(B_SetThumbnailDraw(0), 1);
    EXPECT_EQ(gpPaint->pageMapDraw, 1);
    EXPECT_EQ(B_SetThumbnailDraw(5), 1);
    EXPECT_EQ(gpPaint->pageMapDraw, 0);
    EXPECT_EQ(B_FiexdZoomInThumbnail(7), 1);
    EXPECT_EQ(gpPaint->pageMapFixedZoom, 1);
    // The text player on: nothing changes, still 1.
    gpPaint->viewFlags |= kViewTextPlayer;
    EXPECT_EQ(B_SetThumbnailLRMargin(30), 1);
    EXPECT_EQ(B_SetThumbnailPos(3), 1);
    EXPECT_EQ(gpPaint->pageMapMarginLR, width - 1);
    EXPECT_EQ(B_CheckScreenViewInfo(width, height), 0);
    gpPaint->viewFlags &= ~kViewTextPlayer;
    EXPECT_EQ(B_CheckScreenViewInfo(320, 480), 1);
    EXPECT_EQ(B_CheckScreenViewInfo(480, 320), 0);
    EXPECT_EQ(B_IsReflowMode(), 0);
    EXPECT_EQ(B_IsTextOnlyMode(), 0);
    EXPECT_EQ(B_SetPageMoveEnd(9), 9);
    EXPECT_EQ(B_CheckPageCaching(), 1);
    EXPECT_EQ(B_RemoveBookmark(0, nullptr), 0);
    const std::string tooLong(2000, 'p');
    EXPECT_EQ(B_RemoveBookmark(0, tooLong.c_str()), 0);
}

TEST_F(ViewerApiTest, PrintAndLoadPercentsStayWithinTheirRange)
{
    ASSERT_EQ(Start(), 1);
    FennikThreadAtom& atom = g_FennikThreadAtom;
    const struct {
        int32_t first, last, current, done, total;
        int percent;
    } rows[] = {
        {1, 10, 5, 50, 100, 25},  {5, 1, 3, 50, 100, 0},   {1, 10, 5, 50, 0, 0},
        {1, 1, 9, 100, 100, 100}, {1, 10, 1, -50, 100, 0}, {INT32_MIN, INT32_MAX, 0, 100, 100, 50},
    };
    for (const auto& row : rows) {
        atom.printFirstPage = row.first;
        atom.printLastPage = row.last;
        atom.printCurrentPage = row.current;
        atom.progressDone = row.done;
        atom.progressTotal = row.total;
        int32_t page = -1;
        EXPECT_EQ(B_GetPrintPercent(&page), row.percent) << row.first << ".." << row.last;
        EXPECT_EQ(page, row.current);
    }
    atom.progressDone = 300;
    atom.progressTotal = 200;
    EXPECT_EQ(B_GetLoadPercent(), 100);
    atom.progressTotal = 0;
    EXPECT_EQ(B_GetLoadPercent(), 0);
    atom.progressDone = 0;
}

TEST_F(ViewerApiTest, ViewCommandsRefuseWithoutADocument)
{
    ASSERT_EQ(Start(), 1);
    int32_t width = -7;
    int32_t height = -7;
    int32_t length = -7;
    EXPECT_EQ(B_ChangeReflowMode(), 0);
    EXPECT_EQ(B_ChangeTextOnly(), 0);
    EXPECT_EQ(B_SetRegionZoom(0, 0, 10, 10), 0);
    EXPECT_EQ(B_ViewThumbnail(2), 0);
    EXPECT_EQ(B_StartAutomap(), 0);
    EXPECT_EQ(B_SetScreenCapture(1), 0);
    EXPECT_EQ(B_GetScreenCaptureImage(), nullptr);
    EXPECT_EQ(TqSaveScreenCaptureEx("x.png", 1, 0, 0, 5, 5), 0);
    EXPECT_EQ(B_SetHyperLink(1, 1), 0);
    EXPECT_EQ(B_HyperLink(1, 1, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(TqGetHyperLinkInfo(1, 1, nullptr, nullptr, nullptr, nullptr, RecordResult), 0);
    EXPECT_STREQ(B_ReturnString(&length), "");
    EXPECT_EQ(length, -7) << "the length is left alone when refused";
    B_InitReturnString();
    EXPECT_EQ(B_EndSearchMode(), 0);
    EXPECT_EQ(B_PivotScreen(1, 1), 0);
    EXPECT_EQ(B_GetImageBufferFrame_Temp(&width, &height), nullptr);
    EXPECT_EQ(B_GetImageBufferActionScrollFrame(1, 1, &width, &height), nullptr);
    EXPECT_EQ(B_GetImageBufferActionZoomFrame(150, &width, &height, 0), nullptr);
    EXPECT_EQ(width, -7);
    EXPECT_EQ(B_HidePlayText(), 0);
    EXPECT_EQ(B_GetSavePercent(&length), 0);
    EXPECT_EQ(length, -7);
    EXPECT_EQ(B_GetImageBufferFrameProgress_Painter(), 0);
    int32_t x = 5;
    int32_t y = 5;
    EXPECT_EQ(TqGetTouchInfo(&x, &y, &length, 1), 0);
    // Without the animation flag the call answers its argument and asks for no timer.
    g_results.clear();
    EXPECT_EQ(TqPlayAniGif(1, RecordResult), 1);
    EXPECT_EQ(TqPlayAniGif(0, RecordResult), 0);
    EXPECT_TRUE(g_results.empty());
}

// In the reflow view a page read through the interface object is reflowed to the screen:
// as wide as the rotated screen at the zoom, with its reflow marks; outside it the next
// page read keeps its printed size.
TEST_F(ViewerApiTest, PagesReadInTheReflowViewTakeTheScreensWidth)
{
    OpenPages(3);
    const int32_t printedWidth = gpPaint->page->property.width;
    ASSERT_EQ(B_ChangeReflowMode(), 2);
    ASSERT_NE(B_SetPage(2, 0, 0, nullptr), 0);
    KDWPage* page = gpPaint->page;
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->reflowed, 1);
    EXPECT_EQ(page->reflowZoom, gpPaint->zoom);
    EXPECT_EQ(page->reflowScreenWidth, getRotateDeviceScreenWidth(1, gpPaint->rotation));
    EXPECT_EQ(page->property.width, Device2twips(page->reflowScreenWidth, gpPaint->zoom, gpPaint->dpiX));
    ASSERT_EQ(B_ChangeReflowMode(), 1);
    ASSERT_NE(B_SetPage(3, 0, 0, nullptr), 0);
    EXPECT_EQ(gpPaint->page->reflowed, 0);
    EXPECT_EQ(gpPaint->page->property.width, printedWidth);
}

TEST_F(ViewerApiTest, ViewModesToggleAndTheCaptureGivesTheViewBack)
{
    OpenPages(3);
    EXPECT_EQ(B_ChangeReflowMode(), 2);
    EXPECT_EQ(B_IsReflowMode(), 1);
    EXPECT_EQ(B_ChangeReflowMode(), 1);
    EXPECT_EQ(B_IsReflowMode(), 0);
    EXPECT_EQ(B_ChangeTextOnly(), 2);
    EXPECT_EQ(B_IsTextOnlyMode(), 1);
    EXPECT_EQ(B_ChangeTextOnly(), 1);
    EXPECT_EQ(B_IsTextOnlyMode(), 0);

    // The capture keeps the view; a mode change waits until it ends.
    const int16_t zoom = gpPaint->zoom;
    const BPoint view = gpPaint->ptView;
    EXPECT_EQ(B_SetScreenCapture(1), 1);
    EXPECT_EQ(B_ChangeReflowMode(), 0) << "no mode change while the screen is captured";
    EXPECT_EQ(B_GetScreenCaptureImage(), screenCapture_Painter(gpPaint));
    gpPaint->zoom = static_cast<int16_t>(zoom + 50);
    gpPaint->ptView = BPoint(view.x + 3, view.y + 4);
    EXPECT_EQ(B_SetScreenCapture(0), 1);
    EXPECT_EQ(gpPaint->zoom, zoom);
    EXPECT_EQ(gpPaint->ptView, view);
    EXPECT_EQ(gpPaint->screenCapture, 0);

    // The page map: mode 2 at the fit-page zoom answers 1, mode 1 there 0; off, 1.
    ASSERT_NE(B_Zoom(kZoomToFit, 0, 0, 0), 0);
    EXPECT_EQ(B_ViewThumbnail(2), 1);
    EXPECT_EQ(B_ViewThumbnail(1), 0);
    EXPECT_EQ(B_ViewThumbnail(0), 1);
    EXPECT_EQ(gpPaint->viewFlags & kViewPageMap, 0);

    // The return string is the shared empty one until the painter gives one back.
    int32_t length = -7;
    EXPECT_STREQ(B_ReturnString(&length), "");
    EXPECT_EQ(B_EndSearchMode(), 1);
    EXPECT_EQ(g_FennikThreadAtom.searchState, kSearchIdle);
    // The pivot waits for the painter's later parts: refused.
    EXPECT_EQ(B_PivotScreen(1, 1), 0);
    // Gesture frames are the screen's size.
    int32_t width = 0;
    int32_t height = 0;
    EXPECT_NE(B_GetImageBufferActionZoomFrame(gpPaint->zoom + 25, &width, &height, 0), nullptr);
    EXPECT_EQ(width, gpPaint->getScreenWidth());
    EXPECT_EQ(height, gpPaint->getScreenHeight());
    width = height = 0;
    EXPECT_NE(B_GetImageBufferActionScrollFrame(0, 10, &width, &height), nullptr);
    EXPECT_EQ(width, gpPaint->getScreenWidth());
}

// Screen points and page twips: a point on the page goes there and back; off the page it is
// refused unless the hit test is widened; page points land on the page's screen rectangle.
TEST_F(ViewerApiTest, TouchPointsGoBetweenTheScreenAndThePage)
{
    int32_t x = 5;
    int32_t y = 5;
    int32_t page = -1;
    OpenPages(3);
    ASSERT_EQ(B_SetPage(2, 0, 0, nullptr), 1);
    ASSERT_NE(B_Zoom(kZoomToPercent, 0, 50, 0), 0);
    const BRect onScreen = getPageScreenRect(gpPaint);
    ASSERT_LT(onScreen.left, onScreen.right);
    const struct {
        const char* what;
        int32_t x, y;
        int mode;
        int result;
    } rows[] = {
        {"the page's top-left", onScreen.left, onScreen.top, 1, 1},
        {"inside", onScreen.left + 37, onScreen.top + 55, 1, 1},
        {"left of the page", onScreen.left - 1, onScreen.top + 5, 1, 0},
        {"below the page", onScreen.left + 5, onScreen.bottom, 1, 0},
        {"left of the page, widened", onScreen.left - 1, onScreen.top + 5, 0x11, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        x = row.x;
        y = row.y;
        page = -1;
        ASSERT_EQ(TqGetTouchInfo(&x, &y, &page, row.mode), row.result);
        if (row.result == 0) {
            EXPECT_EQ(x, row.x) << "a refused point is left as it was";
            EXPECT_EQ(page, -1);
            continue;
        }
        EXPECT_EQ(page, 2);
        EXPECT_EQ(x, Device2twips(row.x - onScreen.left, gpPaint->zoom, gpPaint->dpiX));
        // And back: within a pixel of where it came from.
        ASSERT_EQ(TqGetTouchInfo(&x, &y, &page, 0), 1);
        EXPECT_NEAR(x, row.x, 1);
        EXPECT_NEAR(y, row.y, 1);
    }
    EXPECT_EQ(TqGetTouchInfo(nullptr, &y, &page, 1), 0);
}

TEST_F(ViewerApiTest, SlideNotesAreHandedOutWithinTheCallersBuffer)
{
    OpenPages(3);
    const uint16_t units[] = {'n', 'o', 't', 'e', ' ', 0xE9};  // "note é"
    BString note;
    note.setUnicodeCodes(units, 6);
    gpPaint->SetSlideNoteString(2, note);
    EXPECT_EQ(TqGetSlideNoteStringLength(2), 6);
    EXPECT_EQ(TqGetSlideNoteStringLength(3), 0);
    int32_t length = -1;
    EXPECT_EQ(TqGetSlideNoteStringLen_editor(&length, 2), 1);
    EXPECT_EQ(length, 6);
    EXPECT_EQ(TqGetSlideNoteStringLen_editor(&length, 3), 0);
    EXPECT_EQ(length, 0);
    uint16_t wide[8];
    std::fill(std::begin(wide), std::end(wide), 0xFFFF);
    EXPECT_EQ(TqGetSlideNoteString_Editor(wide, 2), 1);
    EXPECT_EQ(std::vector<uint16_t>(wide, wide + 7), std::vector<uint16_t>({'n', 'o', 't', 'e', ' ', 0xE9, 0}));
    EXPECT_EQ(wide[7], 0xFFFF) << "nothing written past the note";
    const struct {
        int size;
        std::string text;
    } rows[] = {{64, "note \xC3\xA9"}, {8, "note \xC3\xA9"}, {4, "not"}, {1, ""}};
    for (const auto& row : rows) {
        char buffer[80];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(TqGetSlideNoteString(buffer, row.size, 2), 1) << row.size;
        EXPECT_EQ(std::string(buffer), row.text) << row.size;
        EXPECT_EQ(buffer[row.size], 'x') << "nothing written past the buffer of " << row.size;
    }
    char buffer[8] = {};
    EXPECT_EQ(TqGetSlideNoteString(buffer, sizeof buffer, 3), 0) << "no note";
    EXPECT_EQ(TqGetSlideNoteString(buffer, 0, 2), 0);
    EXPECT_EQ(B_BookClip(nullptr, nullptr, RecordResult), 0);
}

TEST_F(ViewerApiTest, SavePercentSharesTheSaveAmongItsParts)
{
    OpenPages(1);
    FennikThreadAtom& atom = g_FennikThreadAtom;
    const struct {
        int32_t parts, page, done, total;
        int percent;
    } rows[] = {
        {0, 1, 50, 100, 50},   // one part: the plain percentage
        {1, 2, 50, 100, 75},   // the second of two parts, half done
        {1, 1, 100, 100, 50},  // the first of two, done
        {3, 4, 0, 100, 75},    // the last of four, begun
        {1, 2, 50, 0, 50},     // no total: the part's share is 0
        {-1, 1, 40, 100, 40},  // no parts to share: the plain percentage, not a division by 0
        {INT32_MAX, INT32_MAX, 100, 100, 100},
    };
    for (const auto& row : rows) {
        atom.savePages[0] = row.parts;
        atom.savePages[1] = row.page;
        atom.progressDone = row.done;
        atom.progressTotal = row.total;
        int32_t page = -1;
        EXPECT_EQ(B_GetSavePercent(&page), row.percent) << row.parts << " parts, page " << row.page;
        EXPECT_EQ(page, row.page);
    }
    atom.savePages[0] = atom.savePages[1] = 0;
    atom.progressDone = atom.progressTotal = 0;
}

// Every operation through the real entry with the engine started and no document, then
// with a document open and the viewer suspended: each answers a result word, none crashes
// or leaves the engine unusable.
TEST_F(ViewerApiTest, EveryOperationAnswersWithoutADocumentAndWhileSuspended)
{
    evCompObj* object = evCompFactory::CreateInstance(evcomp::kInterfaceClass);
    ASSERT_NE(object, nullptr);
    object->AddRef();
    ASSERT_EQ(object->IInitialize(320, 480, 0, 1, 0, 16, 0, RecordResult), evcomp::kOk);
    const auto operations = AllOperations();
    // Skipped: the finalize (0) and the close (3) end the state under test, the caller's own
    // record (44, a start request when zeroed) restarts the engine, and with a document the
    // opens (1, 2) would replace it.
    const auto callAll = [&](const char* state, std::initializer_list<size_t> skipped) {
        for (size_t i = 0; i < operations.size(); ++i) {
            if (std::find(skipped.begin(), skipped.end(), i) != skipped.end()) {
                continue;
            }
            const tqResult result = operations[i](*object);
            EXPECT_TRUE(result == evcomp::kOk || result == evcomp::kFailed || result == evcomp::kNullArgument)
                << state << ", operation " << i << ": " << std::hex << result;
        }
    };
    callAll("no document", {0, 3, 44});
    RunTimer();
    EXPECT_EQ(gpPaint, nullptr);
    EXPECT_EQ(object->IThreadSuspend(0), evcomp::kOk);
    const std::string path = WritePageStream("doc.kdw", 3);
    EXPECT_EQ(object->IOpen(path.c_str(), 320, 480, 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0), evcomp::kOk);
    RunTimer();
    ASSERT_NE(gpPaint, nullptr);
    EXPECT_EQ(object->IThreadSuspend(1), evcomp::kOk);
    callAll("suspended", {0, 1, 2, 3, 44});
    EXPECT_EQ(object->IThreadSuspend(0), evcomp::kOk);
    RunTimer();
    EXPECT_EQ(object->IMovePage(7, 2), evcomp::kOk);
    RunTimer();
    EXPECT_EQ(gpPaint->curPage, 2U);
    EXPECT_EQ(object->IFinalize(), evcomp::kOk);
    object->Release();
}

}  // namespace
}  // namespace engine_testing
