// The scripted UI drives opens, page moves, cancels and closes through TqSetGUIEvent and the
// UI timer on the virtual clock.
#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/event_loop.h"
#include "engine/gui_event_builders.h"
#include "engine/long_process.h"
#include "engine/painter_link.h"
#include "engine_fixture.h"
#include "painter/page_composition.h"
#include "common/porting.h"
#include "porting/host_seams.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_layout.h"
#include "rt/mem_pool_seams.h"
#include "rt/thread_manager.h"

namespace engine_testing {
namespace {

class EventLoopTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_EQ(Start(), 1);
        g_results.clear();
    }

    // Opens a page stream and runs the timer until it is shown (or the timer stops).
    void OpenShown(int pages)
    {
        ASSERT_EQ(Open(WritePageStream("doc.kdw", pages)), 1);
        RunTimer();
        ASSERT_NE(gpPaint, nullptr);
        ASSERT_EQ(gpPaint->documentShown, 1);
        g_results.clear();
    }

    // A search: the consumer fiber runs until the timer lets it take its events. Its text is
    // empty, so that it ends at once: page moves are refused while a search runs.
    void StartSearchOnTheConsumer()
    {
        FennikSearchRequest search{};
        search.requestCode = 45;
        search.text = "";
        ASSERT_EQ(TqSetGUIEvent(reinterpret_cast<const FennikRequest*>(&search), RecordResult), 1);
        ASSERT_EQ(B_IsThreadRunning(0), 1) << "a search runs on the consumer fiber";
    }

    int PagesLoaded() const { return gpPaint != nullptr ? gpPaint->loadedPages : 0; }

    // The page-move results, in order, and the page shown at the end.
    static void ExpectPageMovesTo(const std::vector<int32_t>& pages)
    {
        std::vector<int32_t> moved;
        for (const Recorded& result : ResultsOfType(kResultPageMove)) {
            moved.push_back(result.values[1]);
        }
        EXPECT_EQ(moved, pages);
        ASSERT_NE(gpPaint, nullptr);
        EXPECT_EQ(gpPaint->curPage, pages.back());
    }
};

std::vector<int> ProgressPercents()
{
    std::vector<int> percents;
    for (const Recorded& result : g_results) {
        if (result.type == kResultProgressStart || result.type == kResultProgress) {
            percents.push_back(result.values[1]);
        }
    }
    return percents;
}

// The long process's relay of its page under the timer's request is the frame the render
// stage sent, marked unchanged and not composed again; once another frame has been composed,
// a relay composes its own.
TEST_F(EventLoopTest, TheTimersRelayOfAPageIsTheFrameAlreadySent)
{
    ASSERT_EQ(Open(WriteTestDocument("doc.doc", 8)), 1);
    RunTimer();
    const auto bitmaps = ResultsOfType(kResultBitmap);
    ASSERT_GE(bitmaps.size(), 2u);
    const auto relay =
        std::find_if(bitmaps.begin(), bitmaps.end(), [](const Recorded& r) { return r.request == kRequestTimer; });
    ASSERT_NE(relay, bitmaps.end());
    ASSERT_NE(relay, bitmaps.begin());
    const Recorded& sent = *(relay - 1);
    EXPECT_EQ(sent.request, kRequestOpen);
    EXPECT_EQ(sent.unchanged, 0);
    EXPECT_EQ(relay->unchanged, 1);
    EXPECT_EQ(relay->bitmap, sent.bitmap);
    EXPECT_EQ(relay->values[0], sent.values[0]);
    EXPECT_EQ(relay->values[1], sent.values[1]);
    const uint32_t composed = ComposedFrames();
    const _tagBASEEVENTTYPE timer{0, sizeof(_tagBASEEVENTTYPE), kRequestTimer, 0, RecordResult};
    g_results.clear();
    Send_Fennik_DrawBitmapAgain(&timer);
    ASSERT_EQ(g_results.size(), 1u);
    EXPECT_EQ(g_results[0].unchanged, 1);
    EXPECT_EQ(ComposedFrames(), composed) << "sent again without composing";
    int width = 0;
    int height = 0;
    ASSERT_NE(B_GetImageBufferFrame(&width, &height), nullptr);  // another frame composed
    g_results.clear();
    Send_Fennik_DrawBitmapAgain(&timer);
    ASSERT_EQ(g_results.size(), 1u);
    EXPECT_EQ(g_results[0].unchanged, 0);
    EXPECT_EQ(ComposedFrames(), composed + 2) << "the relay composed its own frame";
    EXPECT_EQ(g_results[0].values[0], width);
}

// The memory the UI hands over for the screen is where the relay's frame is composed, and
// once it changes hands no frame sent before is relayed as unchanged: the relay composes
// anew into the memory handed last, never into the UI's former memory, now its caller's;
// taken back, the frames are the engine's own again.
TEST_F(EventLoopTest, AfterEachHandOverOfTheScreensMemoryTheRelayComposesAnew)
{
    ASSERT_EQ(Open(WriteTestDocument("doc.doc", 8)), 1);
    RunTimer();
    int width = 0;
    int height = 0;
    const void* own = B_GetImageBufferFrame(&width, &height);
    ASSERT_NE(own, nullptr);
    const size_t pixels = static_cast<size_t>(width) * height;
    const std::vector<uint16_t> page(static_cast<const uint16_t*>(own), static_cast<const uint16_t*>(own) + pixels);
    const _tagBASEEVENTTYPE timer{0, sizeof(_tagBASEEVENTTYPE), kRequestTimer, 0, RecordResult};
    const auto relay = [&] {
        g_results.clear();
        Send_Fennik_DrawBitmapAgain(&timer);
        EXPECT_EQ(g_results.size(), 1u);
        return g_results.empty() ? Recorded{} : g_results[0];
    };
    std::vector<uint16_t> first(20 + pixels, 0x1234);
    std::vector<uint16_t> second(20 + pixels, 0x4321);
    const struct {
        const char* why;
        std::vector<uint16_t>* memory;
    } handOvers[] = {{"the first memory", &first}, {"the second", &second}, {"taken back", nullptr}};
    for (const auto& handOver : handOvers) {
        SCOPED_TRACE(handOver.why);
        const std::vector<uint16_t> firstBefore = first;
        if (handOver.memory != nullptr) {
            B_HandScreenMemory(handOver.memory->data(), handOver.memory->size() * sizeof(uint16_t));
        } else {
            B_HandScreenMemory(nullptr, 0);
        }
        const void* screen = handOver.memory != nullptr ? handOver.memory->data() + 20 : own;
        const uint32_t composed = ComposedFrames();
        const Recorded anew = relay();
        EXPECT_EQ(anew.unchanged, 0);
        EXPECT_EQ(ComposedFrames(), composed + 1);
        EXPECT_EQ(anew.bitmap, screen);
        const Recorded again = relay();
        EXPECT_EQ(again.unchanged, 1) << "nothing changed hands since";
        EXPECT_EQ(again.bitmap, screen);
        if (handOver.memory != nullptr) {
            EXPECT_EQ(std::vector<uint16_t>(handOver.memory->begin() + 20, handOver.memory->end()), page);
        }
        if (handOver.memory != &first) {
            EXPECT_EQ(first, firstBefore) << "the memory handed before is not written again";
        }
    }
}

TEST_F(EventLoopTest, OpenReportsProgressOpenPageAndBitmapOnTheMainFiber)
{
    ASSERT_EQ(Open(WriteTestDocument("doc.doc", 8)), 1);
    ASSERT_FALSE(g_results.empty());
    EXPECT_EQ(g_results[0].type, kResultTimerStart);
    RunTimer();
    EXPECT_FALSE(TimerRunning()) << "the timer stops once nothing is left to do";

    const std::vector<int> percents = ProgressPercents();
    ASSERT_GE(percents.size(), 3u);
    EXPECT_EQ(percents.front(), 0);
    EXPECT_EQ(percents.back(), 100);
    EXPECT_TRUE(std::adjacent_find(percents.begin(), percents.end(), std::greater_equal<>()) == percents.end())
        << "progress must rise without repeats";

    const auto opened = ResultsOfType(kResultOpened);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].request, kRequestOpen);
    EXPECT_EQ(opened[0].values[0], 1);
    const auto moved = ResultsOfType(kResultPageMove);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].values[0], 1);
    EXPECT_EQ(moved[0].values[1], 1);
    EXPECT_EQ(moved[0].values[2], 8);
    const auto bitmaps = ResultsOfType(kResultBitmap);
    ASSERT_FALSE(bitmaps.empty());
    EXPECT_EQ(bitmaps[0].request, kRequestOpen);
    EXPECT_EQ(bitmaps[0].values[0], 320);
    EXPECT_EQ(bitmaps[0].values[1], 480);

    auto index = [](uint32_t type) {
        return std::find_if(g_results.begin(), g_results.end(), [type](const Recorded& r) { return r.type == type; }) -
               g_results.begin();
    };
    EXPECT_LT(index(kResultOpened), index(kResultPageMove));
    EXPECT_LT(index(kResultPageMove), index(kResultBitmap));
    for (const Recorded& result : g_results) {
        EXPECT_TRUE(result.onMainFiber) << "result type " << result.type << " reached the UI on an engine fiber";
    }
    EXPECT_EQ(g_FennikThreadAtom.loadState, kLoadEnded);
    EXPECT_EQ(gOpenParameters.memoryAllowance, BGetAvailableMemSize() / 10) << "the filter's share";
}

// An open that asks for no drawing reads the document and reports it as any open does, but
// composes and sends no frame, for a page stream and a word processor's document alike; the
// first request to show a page draws it.
TEST_F(EventLoopTest, AnOpenWithoutDrawingSendsNoFrameUntilAPageIsAsked)
{
    const std::string documents[] = {WritePageStream("doc.kdw", 4), WriteTestDocument("doc.doc", 4)};
    for (const std::string& document : documents) {
        g_results.clear();
        const uint32_t composed = ComposedFrames();
        ASSERT_EQ(Open(document, kOpenWithoutDrawing), 1) << document;
        RunTimer();
        ASSERT_EQ(ResultsOfType(kResultOpened).size(), 1u) << document;
        const auto moved = ResultsOfType(kResultPageMove);
        ASSERT_EQ(moved.size(), 1u) << document;
        EXPECT_EQ(moved[0].values[1], 1) << document;
        EXPECT_TRUE(ResultsOfType(kResultBitmap).empty()) << document;
        EXPECT_EQ(ComposedFrames(), composed) << document << ": a frame was composed";
        ASSERT_NE(gpPaint, nullptr);
        EXPECT_EQ(gpPaint->documentShown, 1) << document;
        EXPECT_EQ(g_FennikThreadAtom.loadState, kLoadEnded) << document;

        ASSERT_EQ(SendWords(11, {2}), 1) << document;  // to page 2
        RunTimer();
        EXPECT_FALSE(ResultsOfType(kResultBitmap).empty()) << document << ": the page asked for is drawn";
        EXPECT_GT(ComposedFrames(), composed) << document;
        Send(kRequestClose);
        RunTimer();
    }
}

// The open result flags an image document: a picture is one, a page stream is not, and a
// file named as a picture that holds none fails.
TEST_F(EventLoopTest, OpenResultTellsAnImageDocument)
{
    ASSERT_EQ(Open(WritePageStream("doc.kdw", 2)), 1);
    RunTimer();
    auto opened = ResultsOfType(kResultOpened);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].values[2], 0);
    Send(kRequestClose);
    RunTimer();
    g_results.clear();
    ASSERT_FALSE(WritePicture("picture.jpg", 1, 30, 20).empty());
    ASSERT_EQ(Open("picture.jpg"), 1);
    RunTimer();
    opened = ResultsOfType(kResultOpened);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].values[2], 1);
    Send(kRequestClose);
    RunTimer();
    g_results.clear();
    ASSERT_EQ(Open(WriteTestDocument("words.jpg", 1)), 1);
    RunTimer();
    const auto failed = ResultsOfType(kResultOpenFailed);
    ASSERT_FALSE(failed.empty());
    EXPECT_EQ(failed[0].values[0], -1);
}

TEST_F(EventLoopTest, TimerBudgets)
{
    struct Case {
        uint32_t elapsed;
        bool progress;
        int budget;
    } cases[] = {
        {0, false, 20},   {3000, false, 20}, {0, true, 20},     {99, true, 20},    {100, true, 40},
        {500, true, 120}, {501, true, 100},  {2999, true, 200}, {3000, true, 250}, {100000, true, 250},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimerBudget(c.elapsed, c.progress), c.budget) << c.elapsed << " ms, progress " << c.progress;
    }
}

// The budget decides how much work one timer request lets the open do: pages take 30 ms, and
// the fibers run until the budget is over, so a budget of b ms reads b / 30 + 1 pages.
TEST_F(EventLoopTest, TimerRequestLendsTheBudgetOfTheVirtualClock)
{
    ASSERT_EQ(Open(WriteTestDocument("doc.doc", 200)), 1);
    while (Tqcontext.container.progressActive == 0 && TimerRunning()) {
        Send(kRequestTimer);
    }
    struct Case {
        uint32_t elapsed;
        int pages;
    } cases[] = {{500, 5}, {501, 4}, {3000, 9}, {4000, 9}};
    for (const Case& c : cases) {
        g_tick = nStartTime + c.elapsed;
        const int before = PagesLoaded();
        Send(kRequestTimer);
        EXPECT_EQ(PagesLoaded() - before, c.pages) << "at " << c.elapsed << " ms";
    }
}

// A document whose pages are not all read by the open: the idle timer queues one background
// page load after another until the count is known, and the count reaches the UI.
TEST_F(EventLoopTest, IdleTimerLoadsTheRemainingPagesInTheBackground)
{
    ASSERT_EQ(Open(WriteTestDocument("doc.doc", 6, 0, 2)), 1);
    RunTimer();
    ASSERT_NE(gpPaint, nullptr);
    EXPECT_EQ(gpPaint->loadedPages, 6);
    EXPECT_EQ(B_GetPageCount(), 6);
    EXPECT_EQ(B_IsPageBgLoad(), 0) << "the background load ends with the last page";
    const auto moved = ResultsOfType(kResultPageMove);
    ASSERT_GE(moved.size(), 2u);
    EXPECT_EQ(moved.front().values[2], kPageCountUnknown) << "the open does not know the count yet";
    EXPECT_EQ(moved.back().request, kRequestTimer);
    EXPECT_EQ(moved.back().values[2], 6);
    EXPECT_EQ(Tqcontext.config.totalPages, 6) << "the context's count follows the filter's";
    EXPECT_FALSE(TimerRunning());
    for (const Recorded& result : g_results) {
        EXPECT_TRUE(result.onMainFiber) << "result type " << result.type;
    }
}

// A page the background load cannot read ends the document there: the UI hears the final
// count with the error, and the timer stops instead of asking for that page for ever.
TEST_F(EventLoopTest, UnreadableBackgroundPageEndsTheDocument)
{
    ASSERT_EQ(Open(WriteTestDocument("doc.doc", 6, 0, 2, 4)), 1);
    EXPECT_LT(RunTimer(), 1000) << "the timer stops";
    EXPECT_EQ(B_GetPageCount(), 4);
    EXPECT_EQ(B_IsPageBgLoad(), 0);
    const auto moved = ResultsOfType(kResultPageMove);
    ASSERT_GE(moved.size(), 2u);
    EXPECT_EQ(moved.back().values[0], -2);
    EXPECT_EQ(moved.back().values[2], 4);
    EXPECT_EQ(SendWords(10, {}), 1) << "the last page is the last one read";
    RunTimer();
    EXPECT_EQ(gpPaint->curPage, 4);
}

TEST_F(EventLoopTest, FailedOpenIsReportedThenClosedByTheTimer)
{
    struct Case {
        int error;
        size_t reports;
    } cases[] = {{-10, 2}, {-5, 1}, {-22, 1}};
    for (const Case& c : cases) {
        g_results.clear();
        ASSERT_EQ(Open(WriteTestDocument("bad.doc", 2, c.error)), 1);
        RunTimer();
        const auto failed = ResultsOfType(kResultOpenFailed);
        ASSERT_EQ(failed.size(), c.reports) << "error " << c.error;
        for (const Recorded& report : failed) {
            EXPECT_EQ(report.request, kRequestOpen);
            EXPECT_EQ(report.values[0], c.error);
        }
        EXPECT_TRUE(ResultsOfType(kResultOpened).empty());
        EXPECT_EQ(gpPaint, nullptr) << "the timer closes the failed document";
        EXPECT_EQ(Tqcontext.openFailurePending, 0);
        EXPECT_FALSE(TimerRunning());
    }
}

TEST_F(EventLoopTest, FailingFileCallsFailTheOpen)
{
    for (porting::FileCall call : {porting::FileCall::Open, porting::FileCall::Read}) {
        g_results.clear();
        const std::string path = WriteTestDocument("doc.doc", 3);
        porting::FailFileCall(call, 1);
        ASSERT_EQ(Open(path), 1);
        RunTimer();
        porting::FailFileCall(call, 0);
        const auto failed = ResultsOfType(kResultOpenFailed);
        ASSERT_FALSE(failed.empty());
        EXPECT_EQ(failed[0].values[0], -2);
        EXPECT_EQ(gpPaint, nullptr);
    }
}

// With no editor to make new documents, each type the new-document request names closes the
// open document and is answered as a failed open of request 261, the engine's code for a type
// it cannot handle, and nothing is written.
TEST_F(EventLoopTest, ANewDocumentIsRefusedAsAFailedOpenAndWritesNothing)
{
    for (const char* name : {"Untitled.docx", "Untitled.doc", "Untitled.xlsx", "Untitled.ppt"}) {
        OpenShown(2);
        const std::string path = folder + "/" + name;
        FennikNewDocumentRequest request{};
        request.requestCode = kEventNewDocument;
        request.path = path.c_str();
        request.screenWidth = 480;
        request.screenHeight = 700;
        TqSetGUIEvent(reinterpret_cast<const FennikRequest*>(&request), RecordResult);
        RunTimer();
        const auto failed = ResultsOfType(kResultOpenFailed);
        ASSERT_EQ(failed.size(), 1u) << name;
        EXPECT_EQ(failed[0].request, kEventNewDocument) << name;
        EXPECT_EQ(failed[0].values[0], kErrorNotSupported) << name;
        EXPECT_TRUE(failed[0].onMainFiber) << name;
        EXPECT_EQ(gpPaint, nullptr) << name << ": the open document was closed";
        EXPECT_EQ(g_FennikThreadAtom.loadState, kLoadEnded) << name;
        EXPECT_FALSE(std::filesystem::exists(path)) << name;
    }
}

TEST_F(EventLoopTest, OnlyCloseFinalizeAndResumePassWhileSuspended)
{
    OpenShown(3);
    EXPECT_EQ(Send(kRequestSuspend), 1);
    EXPECT_FALSE(TimerRunning());
    for (uint16_t code : {2, 5, 12, 21, 46, 47, 49, 50, 54}) {
        EXPECT_EQ(Send(code), -258) << "request " << code;
    }
    EXPECT_EQ(Send(kRequestResume), 1);
    EXPECT_TRUE(TimerRunning());
    EXPECT_EQ(g_FennikThreadAtom.viewerSuspended, 0);

    EXPECT_EQ(Send(kRequestSuspend), 1);
    EXPECT_EQ(Send(kRequestClose), 1);
    EXPECT_EQ(g_FennikThreadAtom.viewerSuspended, 0) << "a close ends the suspension";
    EXPECT_EQ(gpPaint, nullptr);
}

// While the consumer fiber runs, a queued request is left to it (-257) and carried out in
// turn after the events before it.
TEST_F(EventLoopTest, RequestsQueuedBehindTheConsumerRunInOrder)
{
    OpenShown(8);
    StartSearchOnTheConsumer();
    for (int32_t page : {3, 5}) {
        FennikPageEvent move{{kEventPage, sizeof(FennikPageEvent), 11, 0, RecordResult}, page, 64, 0, 0};
        ASSERT_EQ(TqSetEvent(&move.header), 1);
    }
    EXPECT_EQ(Send(kRequestRedraw), -257) << "a redraw behind the consumer";
    EXPECT_EQ(TqFindEvent(kEventRedraw), 1) << "it stays queued for the consumer";
    RunTimer();
    ExpectPageMovesTo({3, 5});
    EXPECT_EQ(B_IsThreadRunning(0), 0);
    EXPECT_EQ(TqFindEvent(kEventRedraw), 0) << "the consumer took it";
}

TEST_F(EventLoopTest, SecondPageMoveWhileTheConsumerRunsIsLeftToIt)
{
    OpenShown(8);
    StartSearchOnTheConsumer();
    EXPECT_EQ(SendWords(11, {3}), -257);
    EXPECT_EQ(SendWords(11, {6}), -257);
    RunTimer();
    ExpectPageMovesTo({3, 6});
}

// The page map asked for while an action runs is applied at once: nothing is queued, so a
// busy consumer does not make it busy.
TEST_F(EventLoopTest, PageMapDuringAnActionIsAppliedAtOnce)
{
    OpenShown(3);
    gActionHelper.currentAction = 22;
    EXPECT_EQ(SendWords(42, {1, 2}), 1);

    StartSearchOnTheConsumer();
    gActionHelper.currentAction = 22;
    EXPECT_EQ(SendWords(42, {1, 2}), 1) << "nothing was queued behind the consumer";
    EXPECT_EQ(TqFindEvent(kEventPageMap), 0);
    gActionHelper.Clear();
    RunTimer();
}

TEST_F(EventLoopTest, PageMoveReadsThePageAndSendsItsBitmap)
{
    OpenShown(4);
    EXPECT_EQ(SendWords(11, {4}), 1);
    RunTimer();
    const auto moved = ResultsOfType(kResultPageMove);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].values[1], 4);
    EXPECT_EQ(moved[0].values[2], 4);
    EXPECT_EQ(gpPaint->curPage, 4);
    EXPECT_FALSE(ResultsOfType(kResultBitmap).empty());
    for (const Recorded& result : g_results) {
        EXPECT_TRUE(result.onMainFiber) << "result type " << result.type;
    }
}

// The page-move builders see the open document through the hooks the start installs: its
// current page and page count decide the target, and the move's direction is kept.
TEST_F(EventLoopTest, PageMovesThroughTheEntryFollowTheOpenDocument)
{
    OpenShown(5);
    struct Step {
        const char* what;
        uint16_t request;
        int32_t page;
        int result;
        int32_t shown;
        bool forward;  // the direction kept (y positive)
    } steps[] = {
        {"next", 8, 0, 1, 2, true},
        {"last", 10, 0, 1, 5, true},
        {"next at the last page", 8, 0, -257, 5, true},
        {"previous", 6, 0, 1, 4, false},
        {"first", 5, 0, 1, 1, false},
        {"previous at the first page", 6, 0, -257, 1, false},
        {"to page 3", 11, 3, 1, 3, true},
        {"past the last page", 11, 9, -257, 3, true},
    };
    for (const Step& step : steps) {
        g_results.clear();
        EXPECT_EQ(SendWords(step.request, {step.page}), step.result) << step.what;
        RunTimer();
        EXPECT_EQ(gpPaint->curPage, step.shown) << step.what;
        EXPECT_EQ(Tqcontext.config.currentPage, step.shown) << step.what;
        EXPECT_EQ((EnginePainterState().directions.bits & 2) != 0, step.forward) << step.what;
        const auto moved = ResultsOfType(kResultPageMove);
        if (step.result == 1) {
            ASSERT_EQ(moved.size(), 1u) << step.what;
            EXPECT_EQ(moved[0].values[1], step.shown) << step.what;
            EXPECT_EQ(moved[0].values[2], 5) << step.what;
        } else {
            EXPECT_TRUE(moved.empty()) << step.what;
        }
    }
}

// The page map switched on is queued and shows the page; switched off, or on while an
// action runs, it is applied at once and nothing waits in the queue, so a running consumer
// does not make the request look busy.
TEST_F(EventLoopTest, PageMapQueuesOnlyWhatItSwitchesOn)
{
    OpenShown(3);
    EXPECT_EQ(SendWords(42, {1, 7, 1, 2, 0, 4, 5, 1}), 1);
    EXPECT_EQ(Tqcontext.container.thumbnailFlag, 1);
    EXPECT_EQ(EnginePainterState().pageMap.position, 7);
    const auto shown = ResultsOfType(kResultBitmap);
    ASSERT_EQ(shown.size(), 1u) << "the page map on shows the page";
    EXPECT_EQ(shown[0].request, 42u);

    StartSearchOnTheConsumer();
    struct Case {
        const char* what;
        int32_t on;
        int32_t action;
        int result;
        bool leftQueued;
    } cases[] = {
        {"off", 0, 0, 1, false},
        {"on while an action runs", 1, 21, 1, false},
        {"on behind the consumer", 1, 0, -257, true},
    };
    for (const Case& c : cases) {
        gActionHelper.currentAction = c.action;
        EXPECT_EQ(SendWords(43, {c.on, 9, 0, 0, 0, 1, 2, 0}), c.result) << c.what;
        EXPECT_EQ(TqFindEvent(kEventPageMap) != 0, c.leftQueued) << c.what;
        if (!c.leftQueued) {
            EXPECT_EQ(Tqcontext.container.thumbnailFlag, 0) << c.what;
            EXPECT_EQ(EnginePainterState().pageMap.position, 9) << c.what;
        }
        gActionHelper.Clear();
    }
    RunTimer();
    EXPECT_EQ(TqFindEvent(kEventPageMap), 0) << "the consumer took it";
    EXPECT_EQ(Tqcontext.container.thumbnailFlag, 1);
}

// While a continuous action is under way, the idle timer queues its next step rather than
// stopping; the key's release ends the action, and the timer then stops.
TEST_F(EventLoopTest, IdleTimerStepsAHeldKeyBeforeStopping)
{
    OpenShown(3);
    EXPECT_EQ(Send(kRequestResume), 1);
    ASSERT_TRUE(TimerRunning());
    gActionHelper.currentAction = 22;
    for (int tick = 0; tick < 3; ++tick) {
        EXPECT_EQ(Send(kRequestTimer), 1);
        EXPECT_EQ(gActionHelper.currentAction, 22) << "the held key steps on";
        EXPECT_TRUE(TimerRunning()) << "the tick that stepped the action does not stop the timer";
    }
    FennikScrollRequest release{};
    release.requestCode = 22;
    release.keyState = kKeyActionEnd;
    EXPECT_EQ(TqSetGUIEvent(reinterpret_cast<const FennikRequest*>(&release), RecordResult), 1);
    RunTimer(5);
    EXPECT_EQ(gActionHelper.currentAction, 0) << "the release ended the action";
    EXPECT_FALSE(TimerRunning());
}

TEST_F(EventLoopTest, CancelDuringAnOpenStopsTheLongProcess)
{
    ASSERT_EQ(Open(WriteTestDocument("doc.doc", 50)), 1);
    RunTimer(3);
    ASSERT_EQ(B_IsThreadRunning(2), 1);
    g_results.clear();
    EXPECT_EQ(Send(kRequestCancel), 1);
    EXPECT_EQ(B_IsThreadRunning(2), 0);
    const auto cancelled = ResultsOfType(kResultCancel);
    ASSERT_EQ(cancelled.size(), 1u);
    EXPECT_EQ(cancelled[0].request, kRequestCancel);
    EXPECT_EQ(cancelled[0].values[0], 1);
    EXPECT_TRUE(ResultsOfType(kResultOpened).empty());
    EXPECT_EQ(g_FennikThreadAtom.loadState, kLoadEnded) << "a cancelled open has ended";
    EXPECT_EQ(Send(kRequestClose), 1);
    EXPECT_FALSE(std::filesystem::exists(TqEngineTempDirectory())) << "so its close deletes the folder";
}

TEST(FlickTest, VelocityIsTurnedWithTheViewAndSnappedToANearAxis)
{
    struct Case {
        const char* what;
        int32_t vx, vy, rotation;
        int32_t x, y;
    } cases[] = {
        {"15 degrees off horizontal", 300, 80, 0, 300, 0},  {"30 degrees off horizontal", 300, 173, 0, 300, 173},
        {"15 degrees off vertical", -80, -300, 0, 0, -300}, {"straight down, half turn", 0, 300, 180, 0, -300},
        {"right, quarter turn", 300, 40, 90, 0, -300},      {"no velocity", 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        int32_t x = c.vx;
        int32_t y = c.vy;
        SnapFlickVelocity(x, y, c.rotation);
        EXPECT_EQ(x, c.x) << c.what;
        EXPECT_EQ(y, c.y) << c.what;
    }
}

// A flick up or down turns the page when the UI allows page flipping (scroll type 8, the
// proxy's page-turn kind) and a page lies that way; any other flick only scrolls, which the
// stand-in cannot.
TEST_F(EventLoopTest, FlickTurnsThePageWhereOneLies)
{
    OpenShown(3);
    struct Step {
        const char* what;
        int32_t vx, vy;
        uint16_t scrollType;
        int32_t rotation;
        int32_t shown;
    } steps[] = {
        {"down", 0, 300, 8, 0, 2},
        {"down, 33 degrees aside", 200, 300, 8, 0, 3},
        {"down at the last page", 0, 300, 8, 0, 3},
        {"sideways", 300, 100, 8, 0, 3},
        {"up without page flipping", 0, -300, 0, 0, 3},
        {"up", 0, -300, 8, 0, 2},
        {"down on a half-turned view", 0, 300, 8, 180, 1},
        {"up at the first page", 0, -300, 8, 0, 1},
    };
    for (const Step& step : steps) {
        Tqcontext.container.scrollType = step.scrollType;
        gpPaint->rotation = step.rotation;
        EXPECT_EQ(SendWords(61, {step.vx, step.vy, 0}), 1) << step.what;
        RunTimer();
        EXPECT_EQ(gpPaint->curPage, step.shown) << step.what;
        EXPECT_EQ(gActionHelper.currentAction, 0) << step.what;
    }
}

TEST_F(EventLoopTest, RotateRequestsTurnTheView)
{
    OpenShown(2);
    struct Step {
        uint16_t request;
        int32_t angle;
        int32_t rotation;
        bool redrawn;
    } steps[] = {
        {30, 180, 180, true}, {31, 0, 270, true},   {31, 0, 0, true},
        {32, 0, 270, true},   {30, 45, 270, false}, {30, 0, 0, true},
    };
    for (const Step& step : steps) {
        g_results.clear();
        EXPECT_EQ(SendWords(step.request, {step.angle}), 1) << step.request << " " << step.angle;
        RunTimer();
        EXPECT_EQ(gpPaint->rotation, step.rotation) << step.request << " " << step.angle;
        EXPECT_EQ(!ResultsOfType(kResultBitmap).empty(), step.redrawn) << step.request << " " << step.angle;
    }
}

// A UI that answers a result by calling the entry again (closing on an open result, say)
// does so while the engine is still inside the work that sent it: a close or finalize waits
// until that work has returned, anything else is refused as busy.
struct Reentry {
    uint32_t onType;
    uint16_t request;
    bool done;
    int answer;
};
Reentry g_reentry{};

void ReenteringCallback(void* record)
{
    RecordResult(record);
    if (!g_reentry.done && static_cast<const _tagFENNIKEVENTPROCESS*>(record)->type == g_reentry.onType) {
        g_reentry.done = true;
        FennikHalvesRequest request{};
        request.requestCode = g_reentry.request;
        request.halves[0] = 1;  // a finalize closes the document first
        g_reentry.answer = TqSetGUIEvent(reinterpret_cast<const FennikRequest*>(&request), RecordResult);
    }
}

TEST_F(EventLoopTest, ARequestFromInsideACallbackWaitsForTheEngineToReturn)
{
    struct Case {
        const char* what;
        uint32_t onType;
        uint16_t request;
        bool pageMove;  // else an open
        int answer;
    } cases[] = {
        {"close on the open result (long-process fiber)", kResultOpened, kRequestClose, false, 1},
        {"finalize on the open result", kResultOpened, kRequestFinalize, false, 1},
        {"finalize on a progress report", kResultProgress, kRequestFinalize, false, 1},
        {"close on the page bitmap of an open", kResultBitmap, kRequestClose, false, 1},
        {"close on a page-move result (main fiber)", kResultPageMove, kRequestClose, true, 1},
        {"finalize on a page-move result", kResultPageMove, kRequestFinalize, true, 1},
        {"page move on the open result", kResultOpened, 11, false, -257},
        {"timer request on a page-move result", kResultPageMove, kRequestTimer, true, -257},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (gpMemPool == nullptr) {
            ASSERT_EQ(Start(), 1);
        }
        if (c.pageMove) {
            OpenShown(4);
        }
        g_results.clear();
        g_reentry = {c.onType, c.request, false, 0};
        if (c.pageMove) {
            FennikWordsRequest move{};
            move.requestCode = 11;
            move.words[0] = 3;
            ASSERT_EQ(TqSetGUIEvent(reinterpret_cast<const FennikRequest*>(&move), ReenteringCallback), 1);
        } else {
            FennikOpenRequest open{};
            open.requestCode = kRequestOpen;
            const std::string path = WriteTestDocument("doc.doc", 4);
            open.path = path.c_str();
            ASSERT_EQ(TqSetGUIEvent(reinterpret_cast<const FennikRequest*>(&open), ReenteringCallback), 1);
        }
        for (int i = 0; i < 1000 && TimerRunning(); ++i) {
            g_tick += 20;
            FennikWordsRequest timer{};
            timer.requestCode = kRequestTimer;
            TqSetGUIEvent(reinterpret_cast<const FennikRequest*>(&timer), ReenteringCallback);
        }
        ASSERT_TRUE(g_reentry.done);
        EXPECT_EQ(g_reentry.answer, c.answer);
        for (int thread = 0; thread < 3; ++thread) {
            EXPECT_EQ(B_IsThreadRunning(thread), 0) << thread;
        }
        if (c.request == kRequestFinalize) {
            EXPECT_EQ(gpMemPool, nullptr) << "finalized once the engine returned";
            EXPECT_EQ(ResultsOfType(kResultFinalize).size(), 1u);
        } else if (c.request == kRequestClose) {
            EXPECT_EQ(ResultsOfType(kResultCloseDoc).size(), 1u);
            EXPECT_EQ(gpPaint, nullptr) << "closed once the engine returned";
        } else {
            EXPECT_EQ(Send(kRequestClose), 1) << "the engine goes on";
        }
    }
}

TEST_F(EventLoopTest, NullRequestIsNotSupported)
{
    EXPECT_EQ(TqSetGUIEvent(nullptr, RecordResult), -259);
    EXPECT_TRUE(g_results.empty());
}

// A search or print is cancelled only while it runs; the states pass through cancelling to
// ended, and the long process goes with it.
TEST_F(EventLoopTest, CancelSearchingAndPrintingByState)
{
    struct Case {
        int32_t searchBefore;
        int32_t searchAfter;
    } searches[] = {{8192, 8192}, {8193, 8196}, {8194, 8196}, {8195, 8196}, {8196, 8196}};
    for (const Case& c : searches) {
        OpenShown(3);
        ASSERT_EQ(SendWords(11, {2}), 1);
        ASSERT_EQ(B_IsThreadRunning(2), 1) << "the page move's long process";
        g_FennikThreadAtom.searchState = c.searchBefore;
        EXPECT_EQ(Send(kResultRequestSearchStop), 1);
        EXPECT_EQ(g_FennikThreadAtom.searchState, c.searchAfter) << c.searchBefore;
        const bool stopped = c.searchBefore != 8192 && c.searchBefore != 8196;
        EXPECT_EQ(B_IsThreadRunning(2), stopped ? 0 : 1) << c.searchBefore;
        g_FennikThreadAtom.searchState = 8192;
        RunTimer();
    }
    ASSERT_EQ(SendWords(11, {3}), 1);
    ASSERT_EQ(B_IsThreadRunning(2), 1);
    g_FennikThreadAtom.printState = 12290;
    B_CancelPrinting();
    EXPECT_EQ(g_FennikThreadAtom.printState, 12292);
    EXPECT_EQ(B_IsThreadRunning(2), 0);
}

TEST_F(EventLoopTest, CloseMidOpenEndsTheThreadsKeepsTheFolderAndDropsTheHeap)
{
    ASSERT_EQ(Open(WriteTestDocument("doc.doc", 50)), 1);
    RunTimer(3);
    ASSERT_EQ(B_IsThreadRunning(2), 1);
    ASSERT_NE(g_FennikThreadAtom.loadState, kLoadEnded);
    ASSERT_TRUE(std::filesystem::is_directory(TqEngineTempDirectory()));
    g_results.clear();
    EXPECT_EQ(Send(kRequestClose), 1);
    for (int id = 0; id <= 2; ++id) {
        EXPECT_EQ(B_IsThreadRunning(id), 0) << "thread " << id;
    }
    EXPECT_TRUE(std::filesystem::is_directory(TqEngineTempDirectory())) << "a load that did not end keeps it";
    EXPECT_EQ(gpPaint, nullptr);
    EXPECT_EQ(rt::HeapPoolBlocksInUse(), 0);
    EXPECT_FALSE(TimerRunning());
    const auto closed = ResultsOfType(kResultCloseDoc);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].request, kRequestClose);
}

TEST_F(EventLoopTest, CloseAfterAnEndedLoadDeletesTheFolder)
{
    OpenShown(2);
    ASSERT_TRUE(std::filesystem::is_directory(TqEngineTempDirectory()));
    const std::filesystem::path inside = std::filesystem::path(TqEngineTempDirectory()) / "part";
    std::filesystem::create_directory(inside);
    ASSERT_FALSE(WriteTestDocument((inside / "left.doc").string(), 1).empty()) << "a filter's file left behind";
    EXPECT_EQ(Send(kRequestClose), 1);
    EXPECT_FALSE(std::filesystem::exists(TqEngineTempDirectory()));
    EXPECT_TRUE(std::filesystem::exists(folder)) << "only the engine's own folder goes";
}

// A heap request refused at each step of an open ends the long process through TqTerminate;
// the next entry then cleans up and reports it, and the engine is usable again.
TEST_F(EventLoopTest, RefusedHeapRequestAtEachStepOfAnOpen)
{
    for (const std::string& path : {WriteTestDocument("doc.doc", 3), WritePageStream("doc.kdw", 3)}) {
        SCOPED_TRACE(path);
        for (long step = 1;; ++step) {
            g_results.clear();
            ASSERT_EQ(Open(path), 1);
            rt::RefuseHeapPoolRequest(step);
            RunTimer();
            const bool refused = !rt::HeapPoolRefusalPending();
            rt::RefuseHeapPoolRequest(0);
            if (!refused) {
                EXPECT_EQ(ResultsOfType(kResultOpened).size(), 1u) << "step " << step;
                Send(kRequestClose);
                RunTimer();
                break;
            }
            const auto fatal = ResultsOfType(kResultFatalError);
            if (fatal.empty()) {
                // A large block refused (the page pixmap) gives null, and the open goes on.
                EXPECT_EQ(ResultsOfType(kResultOpened).size(), 1u) << "step " << step;
                continue;
            }
            ASSERT_EQ(fatal.size(), 1u) << "step " << step;
            EXPECT_EQ(fatal[0].request, kRequestTimer);
            // A refusal while the first page is drawn comes after the open was reported:
            // never an open reported after the failure.
            const auto opened = std::find_if(g_results.begin(), g_results.end(),
                                             [](const Recorded& r) { return r.type == kResultOpened; });
            const auto failed = std::find_if(g_results.begin(), g_results.end(),
                                             [](const Recorded& r) { return r.type == kResultFatalError; });
            EXPECT_TRUE(opened == g_results.end() || opened < failed) << "step " << step;
            EXPECT_EQ(gpPaint, nullptr) << "step " << step;
            EXPECT_EQ(rt::HeapPoolBlocksInUse(), 0) << "step " << step;
            EXPECT_FALSE(std::filesystem::exists(TqEngineTempDirectory())) << "step " << step;
            EXPECT_EQ(Tqcontext.fatalErrorPending, 0);
            EXPECT_FALSE(TimerRunning());
            ASSERT_LT(step, 1000);
        }
    }
}

// The region of queued events and fiber objects so full that the open event is queued but
// its long-process fiber cannot be made: the open fails and says so.
TEST_F(EventLoopTest, OpenWithoutRoomForItsFiberIsReportedFailed)
{
    const std::string path = WriteTestDocument("doc.doc", 3);
    std::vector<void*> taken;
    for (int size : {static_cast<int>(sizeof(FennikOpenEvent)), 16}) {
        while (void* block = TqThreadMalloc(size)) {
            taken.push_back(block);
        }
    }
    // Room for the queued copy of the open event only: the first block is of its size.
    ASSERT_FALSE(taken.empty());
    TqThreadFree(taken.front());
    taken.erase(taken.begin());

    EXPECT_EQ(Open(path), 1);
    RunTimer();
    const auto failed = ResultsOfType(kResultOpenFailed);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].request, kRequestOpen);
    EXPECT_EQ(failed[0].values[0], kErrorOutOfMemory);
    EXPECT_EQ(g_FennikThreadAtom.loadState, kLoadEnded);
    EXPECT_EQ(Tqcontext.openFailurePending, 0);
    EXPECT_FALSE(TimerRunning());

    for (void* block : taken) {
        TqThreadFree(block);
    }
    g_results.clear();
    EXPECT_EQ(Open(path), 1);
    RunTimer();
    EXPECT_EQ(ResultsOfType(kResultOpened).size(), 1u) << "the engine opens once there is room";
}

// The same for the background load of the pages the open left: a refusal at any of its
// steps ends it through TqTerminate, and the next entry cleans up and reports it.
TEST_F(EventLoopTest, RefusedHeapRequestAtEachStepOfABackgroundLoad)
{
    const std::string path = WriteTestDocument("doc.doc", 6, 0, 2);
    int stopped = 0;
    for (long step = 1;; ++step) {
        g_results.clear();
        ASSERT_EQ(Open(path), 1);
        while (TimerRunning() && ResultsOfType(kResultOpened).empty()) {
            g_tick += 20;
            Send(kRequestTimer);
        }
        ASSERT_EQ(ResultsOfType(kResultOpened).size(), 1u) << "step " << step;
        rt::RefuseHeapPoolRequest(step);
        RunTimer();
        const bool refused = !rt::HeapPoolRefusalPending();
        rt::RefuseHeapPoolRequest(0);
        if (!refused) {
            EXPECT_EQ(B_GetPageCount(), 6) << "step " << step;
            break;
        }
        const auto fatal = ResultsOfType(kResultFatalError);
        if (fatal.empty()) {
            // The filter's refused page is read again by the next background load.
            EXPECT_EQ(B_GetPageCount(), 6) << "step " << step;
            continue;
        }
        ASSERT_EQ(fatal.size(), 1u) << "step " << step;
        ++stopped;
        EXPECT_EQ(gpPaint, nullptr) << "step " << step;
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), 0) << "step " << step;
        EXPECT_FALSE(std::filesystem::exists(TqEngineTempDirectory())) << "step " << step;
        EXPECT_FALSE(TimerRunning()) << "step " << step;
        for (int id = 0; id <= 2; ++id) {
            EXPECT_EQ(B_IsThreadRunning(id), 0) << "step " << step << " thread " << id;
        }
        ASSERT_LT(step, 1000);
    }
    EXPECT_GE(stopped, 4) << "each background page's record was refused once";
}

TEST_F(EventLoopTest, OpenRefusesPathsItCannotKeep)
{
    const std::string tooLong = std::string(1100, 'a') + ".doc";
    struct Case {
        const char* why;
        std::string path;
        int error;
    } cases[] = {
        {"a path longer than the document name", tooLong, -4},
        {"an empty path, which has no extension", "", -3},
        {"no extension", "document", -3},
        {"a type outside the extension map", "document.vtd", -3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(B_Open(c.path.c_str(), nullptr, RecordResult), 0) << c.why;
        EXPECT_EQ(g_FennikThreadAtom.errorCode, c.error) << c.why;
        EXPECT_EQ(g_FennikThreadAtom.loadResult, c.error) << c.why;
        EXPECT_EQ(g_FennikThreadAtom.loadState, kLoadEnded) << c.why;
        EXPECT_EQ(Tqcontext.config.documentFileName[0], '\0') << c.why;
        B_CloseDoc();
    }
}

}  // namespace
}  // namespace engine_testing
