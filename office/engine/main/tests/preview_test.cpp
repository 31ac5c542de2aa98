// The preview mode: one PDF rendered into a page image at twice the asked size without the
// viewer, judged by pdftoppm; a second preview while one runs, a GUI request during it, the
// refused sizes, and the engine stopped afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "ebase/tq_units.h"
#include "engine/ev_comp_obj.h"
#include "engine/preview_mode.h"
#include "engine_fixture.h"
#include "judge_pdf.h"
#include "painter/document_globals.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_filter.h"
#include "porting/host_seams.h"
#include "rt/mem_pool_layout.h"
#include "rt/mem_pool_seams.h"
#include "scratch_folder.h"

extern "C" int TqSetGUIEvent(const FennikRequest* request, FennikResultCallback callback);

namespace engine_testing {
namespace {

using base_testing::CheckedShell;

struct PreviewLog {
    std::vector<uint32_t> types;  // every result type but the UI timer's
    int32_t width = 0;
    int32_t height = 0;
    int32_t resolution = 0;
    BRect page{0, 0, 0, 0};
    std::vector<uint8_t> pagePixels;  // the page's rectangle of the image, rows top first
};
PreviewLog g_preview;

void PreviewRecorder(void* record)
{
    const auto& result = *static_cast<const _tagFENNIKEVENTPROCESS*>(record);
    if (result.type == kResultTimerStart || result.type == kResultTimerStop) {
        RecordResult(record);
        return;
    }
    g_preview.types.push_back(result.type);
    if (result.type == kResultBitmap && gpPaint != nullptr) {
        const auto& bitmap = *static_cast<const FennikBitmapPayload*>(result.payload);
        g_preview.width = bitmap.width;
        g_preview.height = bitmap.height;
        g_preview.resolution = getResolution();
        const BRect page = getPageScreenRect(gpPaint);
        const BRect shown(std::max(page.left, 0), std::max(page.top, 0), std::min(page.right, bitmap.width),
                          std::min(page.bottom, bitmap.height));
        g_preview.page = shown;
        const auto* bytes = static_cast<const uint8_t*>(bitmap.bitmap);
        const int32_t stride = (bitmap.width * 2 + 3) / 4 * 4;
        const int32_t outStride = ((shown.right - shown.left) * 2 + 3) / 4 * 4;
        g_preview.pagePixels.assign(static_cast<size_t>(outStride) * (shown.bottom - shown.top), 0);
        for (int32_t y = shown.top; y < shown.bottom; ++y) {
            std::memcpy(g_preview.pagePixels.data() + static_cast<size_t>(y - shown.top) * outStride,
                        bytes + static_cast<size_t>(y) * stride + shown.left * 2,
                        static_cast<size_t>(shown.right - shown.left) * 2);
        }
    }
    RecordResult(record);
}

class PreviewTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE(RegisterPdfDocumentFilter());
        g_preview = PreviewLog{};
    }
    void TearDown() override
    {
        TqExitPreview(0);
        EngineTest::TearDown();
        DezizEvavido_Close_Pdf();
    }
    std::string MakePdf(int pages)
    {
        const std::string path = folder + "/preview.pdf";
        CopyJudgePdf(pages, false, path);
        return path;
    }
    std::string Judge(const std::string& arguments)
    {
        return CheckedShell(std::string(VORN_SYSTEM_PYTHON) + " " + ENGINE_TESTS_DIR + "/print_judge.py " + arguments);
    }
    static FennikPreviewRequest Request(const std::string& path, int32_t width, int32_t height)
    {
        FennikPreviewRequest request{};
        request.width = width;
        request.height = height;
        std::snprintf(request.path, sizeof request.path, "%s", path.c_str());
        return request;
    }
    // The UI's timer ticks while it runs.
    void Tick()
    {
        for (int i = 0; i < 2000 && TimerRunning(); ++i) {
            g_tick += 20;
            TqPreviewTimerCB(PreviewRecorder);
        }
    }
};

TEST_F(PreviewTest, SendsOnePageImageAtTwiceTheSizeAndTheOpenResultThenStops)
{
    const std::string pdf = MakePdf(2);
    FennikPreviewRequest request = Request(pdf, 300, 400);
    TqSetPreviewEvent(&request, PreviewRecorder);
    EXPECT_EQ(Tqcontext.previewActive, 1);
    Tick();
    const std::vector<uint32_t> expected{kResultOpened, kResultBitmap, kResultFinalize};
    EXPECT_EQ(g_preview.types, expected) << "the page image, the open result and the end alone";
    EXPECT_EQ(g_preview.width, 600);
    EXPECT_EQ(g_preview.height, 800);
    EXPECT_EQ(g_preview.resolution, 200);
    const BRect page = g_preview.page;
    ASSERT_GT(page.right - page.left, 100);
    const std::string raw = folder + "/preview.raw";
    std::ofstream(raw, std::ios::binary)
        .write(reinterpret_cast<const char*>(g_preview.pagePixels.data()),
               static_cast<std::streamsize>(g_preview.pagePixels.size()));
    const double share =
        std::stod(Judge("match '" + pdf + "' 1 '" + raw + "' " + std::to_string(page.right - page.left) + " " +
                        std::to_string(page.bottom - page.top)));
    EXPECT_GE(share, 0.97);
    EXPECT_EQ(Tqcontext.previewActive, 0);
    EXPECT_EQ(gpMemPool, nullptr) << "the engine is stopped after the preview";
}

TEST_F(PreviewTest, ASecondPreviewWhileOneRunsIsIgnored)
{
    const std::string pdf = MakePdf(1);
    FennikPreviewRequest first = Request(pdf, 300, 400);
    TqSetPreviewEvent(&first, PreviewRecorder);
    FennikPreviewRequest second = Request(pdf, 100, 100);
    TqSetPreviewEvent(&second, PreviewRecorder);
    Tick();
    EXPECT_EQ(g_preview.width, 600) << "the first preview's size";
    int bitmaps = 0;
    for (uint32_t type : g_preview.types) {
        bitmaps += type == kResultBitmap ? 1 : 0;
    }
    EXPECT_EQ(bitmaps, 1);
}

TEST_F(PreviewTest, AGuiRequestEndsThePreviewFirst)
{
    const std::string pdf = MakePdf(1);
    FennikPreviewRequest request = Request(pdf, 300, 400);
    TqSetPreviewEvent(&request, PreviewRecorder);
    ASSERT_EQ(Tqcontext.previewActive, 1);
    // The viewer starts again with its own start request.
    FennikInitRequest start{};
    start.screenWidth = 320;
    start.screenHeight = 480;
    EXPECT_EQ(TqSetGUIEvent(reinterpret_cast<const FennikRequest*>(&start), RecordResult), 1);
    EXPECT_EQ(Tqcontext.previewActive, 0);
    EXPECT_EQ(gEngineScreen.width, 320) << "the viewer's screen, not the preview's";
    int bitmaps = 0;
    for (uint32_t type : g_preview.types) {
        bitmaps += type == kResultBitmap ? 1 : 0;
    }
    EXPECT_EQ(bitmaps, 0) << "the preview's page never came";
}

TEST_F(PreviewTest, RefusesSizesNoScreenCanHave)
{
    const std::string pdf = MakePdf(1);
    const int32_t sizes[][2] = {{0, 400}, {300, -1}, {INT32_MAX, 400}, {300, 1 << 30}, {4097, 10}};
    for (const auto& size : sizes) {
        FennikPreviewRequest request = Request(pdf, size[0], size[1]);
        TqSetPreviewEvent(&request, PreviewRecorder);
        EXPECT_EQ(Tqcontext.previewActive, 0) << size[0] << " x " << size[1];
        EXPECT_EQ(gpMemPool, nullptr) << "no engine started";
    }
    EXPECT_TRUE(g_preview.types.empty());
}

TEST_F(PreviewTest, AnEngineThatCannotStartEndsThePreviewAtOnce)
{
    const std::string pdf = MakePdf(1);
    // The viewer's engine runs: the preview's own start is refused.
    ASSERT_EQ(Start(), 1);
    FennikPreviewRequest request = Request(pdf, 300, 400);
    TqSetPreviewEvent(&request, PreviewRecorder);
    EXPECT_EQ(g_preview.types, std::vector<uint32_t>{kResultFinalize});
    EXPECT_EQ(Tqcontext.previewActive, 0);
    EXPECT_NE(gpMemPool, nullptr) << "the running engine is left as it is";
}

TEST_F(PreviewTest, AFailedOpenEndsThePreviewAtTheNextTick)
{
    FennikPreviewRequest request = Request(folder + "/missing.pdf", 300, 400);
    TqSetPreviewEvent(&request, PreviewRecorder);
    Tick();
    const std::vector<uint32_t> expected{kResultOpenFailed, kResultFinalize};
    EXPECT_EQ(g_preview.types, expected);
    EXPECT_EQ(Tqcontext.previewActive, 0);
    EXPECT_EQ(Tqcontext.openFailurePending, 0);
    EXPECT_EQ(gpMemPool, nullptr);
}

TEST_F(PreviewTest, StartsInLittleMemoryWithTheEnginesLeastBudget)
{
    const std::string pdf = MakePdf(1);
    // The budget a start with 1 MiB available gets, against a start with 600 KB.
    std::vector<int32_t> budgets;
    for (int available : {1048576, 600 * 1024}) {
        porting::SetAvailableMemory(available);
        FennikPreviewRequest request = Request(pdf, 30, 40);
        TqSetPreviewEvent(&request, PreviewRecorder);
        porting::SetAvailableMemory(0);
        EXPECT_EQ(Tqcontext.previewActive, 1) << available;
        ASSERT_NE(gpMemPool, nullptr) << available;
        budgets.push_back(gpMemPool->budget);
        EXPECT_NE(TqExitPreview(-5), -5) << "an active preview ends with its finalize result";
        EXPECT_EQ(Tqcontext.previewActive, 0);
        EXPECT_EQ(gpMemPool, nullptr);
    }
    EXPECT_EQ(budgets[1], budgets[0]);
    EXPECT_EQ(TqExitPreview(-5), -5) << "none active";
}

// However the preview ends (its engine start, its open or its page refused a heap request),
// the UI hears the end once and the engine is stopped. CI takes every fifth step,
// VORN_PRINT_FAULTS_FULL=1 every one.
TEST_F(PreviewTest, AHeapRefusalAtAnyStepEndsThePreviewAndStopsTheEngine)
{
    const std::string pdf = MakePdf(1);
    const long stride = FaultSweepStride("VORN_PRINT_FAULTS_FULL");
    bool reachedTheEnd = false;
    for (long step = 1; step < 4000 && !reachedTheEnd; step += stride) {
        g_preview = PreviewLog{};
        FennikPreviewRequest request = Request(pdf, 150, 200);
        rt::RefuseHeapPoolRequest(step, true);
        TqSetPreviewEvent(&request, PreviewRecorder);
        Tick();
        reachedTheEnd = rt::HeapPoolRefusalPending();
        rt::RefuseHeapPoolRequest(0);
        EXPECT_EQ(Tqcontext.previewActive, 0) << "step " << step;
        EXPECT_EQ(gpMemPool, nullptr) << "step " << step;
        ASSERT_FALSE(g_preview.types.empty()) << "step " << step;
        EXPECT_EQ(g_preview.types.back(), kResultFinalize) << "step " << step;
        EXPECT_EQ(std::count(g_preview.types.begin(), g_preview.types.end(), kResultFinalize), 1) << "step " << step;
        EXPECT_LE(std::count(g_preview.types.begin(), g_preview.types.end(), kResultBitmap), 1) << "step " << step;
        EXPECT_EQ(Tqcontext.fatalErrorPending, 0) << "step " << step;
        EXPECT_EQ(Tqcontext.openFailurePending, 0) << "step " << step;
    }
    EXPECT_TRUE(reachedTheEnd) << "the sweep ran past every heap request of a preview";
    EXPECT_EQ(std::count(g_preview.types.begin(), g_preview.types.end(), kResultBitmap), 1);
}

TEST_F(PreviewTest, TheInterfaceObjectRunsAPreview)
{
    const std::string pdf = MakePdf(1);
    evCompObj* object = evCompFactory::CreateInstance(evcomp::kInterfaceClass);
    ASSERT_NE(object, nullptr);
    object->AddRef();
    FennikPreviewRequest request = Request(pdf, 150, 200);
    EXPECT_EQ(object->ISetPreview(&request, PreviewRecorder), evcomp::kOk);
    for (int i = 0; i < 2000 && TimerRunning(); ++i) {
        g_tick += 20;
        object->ISetPreviewTimerCB(PreviewRecorder);
    }
    EXPECT_EQ(g_preview.width, 300);
    EXPECT_EQ(g_preview.height, 400);
    EXPECT_EQ(Tqcontext.previewActive, 0);
    EXPECT_EQ(object->IExitPreview(), evcomp::kFailed) << "none is active any more";
    EXPECT_EQ(object->Release(), evcomp::kDestroyed);
}

}  // namespace
}  // namespace engine_testing
