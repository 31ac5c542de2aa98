// The senders' rules: what is sent, what is suppressed, and what each payload carries.
#include "engine_fixture.h"
#include "painter/painter.h"

namespace engine_testing {
namespace {

using ResultsTest = EngineTest;

_tagBASEEVENTTYPE EventOf(uint16_t code, uint16_t request)
{
    return {code, sizeof(_tagBASEEVENTTYPE), request, 0, RecordResult};
}

TEST_F(ResultsTest, TimerStartIsSentOnceAndStopAlways)
{
    Send_Fennik_TimerRequest(1, 0, RecordResult, 0);
    Send_Fennik_TimerRequest(1, 0, RecordResult, 0);
    Send_Fennik_TimerRequest(0, 0, RecordResult, 0);
    Send_Fennik_TimerRequest(0, 0, RecordResult, 0);
    ASSERT_EQ(g_results.size(), 3u);
    EXPECT_EQ(g_results[0].type, kResultTimerStart);
    EXPECT_EQ(g_results[1].type, kResultTimerStop);
    EXPECT_EQ(g_results[2].type, kResultTimerStop);
}

TEST_F(ResultsTest, PrintResultWord)
{
    struct Case {
        int32_t flags;
        int ok;
        int32_t word;
    } cases[] = {
        {0, 0, 1 << 20},
        {0, 1, (1 << 20) | (1 << 16)},
        {0x1234, 0, (1 << 20) | 0x1234},
        {0x71234, 1, (1 << 20) | (1 << 16) | 0x1234},  // only the low 16 bits are flags
    };
    const _tagBASEEVENTTYPE event = EventOf(16, 40);
    for (const Case& c : cases) {
        g_results.clear();
        g_FennikThreadAtom.printFlags = c.flags;
        Send_Fennik_PrintResult(&event, c.ok);
        ASSERT_EQ(g_results.size(), 1u);
        EXPECT_EQ(g_results[0].request, 40u);
        EXPECT_EQ(g_results[0].type, kResultPrint);
        EXPECT_EQ(g_results[0].values[0], c.word) << std::hex << c.flags << " ok " << c.ok;
    }
}

TEST_F(ResultsTest, ProgressEqualToTheLastIsNotSentAgain)
{
    const _tagBASEEVENTTYPE event = EventOf(16, 40);
    B_SetProgress(1, 0);
    g_FennikThreadAtom.loadState = kLoadUnderWay;
    g_FennikThreadAtom.progressTotal = 4;
    for (int done : {0, 1, 1, 2, 2, 4, 5}) {
        g_FennikThreadAtom.progressDone = done;
        Send_Fennik_Progress(&event, 2, kResultProgress, -1);
    }
    std::vector<int> percents;
    for (const Recorded& result : g_results) {
        EXPECT_EQ(result.values[0], 2);
        percents.push_back(result.values[1]);
    }
    EXPECT_EQ(percents, (std::vector<int>{0, 25, 50, 100})) << "clamped to 100, no repeats";
}

TEST_F(ResultsTest, PreviewSuppressesAllButTheAlwaysSenders)
{
    Tqcontext.previewActive = 1;
    const _tagBASEEVENTTYPE move = EventOf(3, 8);
    Send_Fennik_PageMoveResult(&move, 1, 2, 3);
    Send_Fennik_CloseDoc(4, RecordResult);
    Send_Fennik_CancelResult(RecordResult);
    Send_Fennik_DrawBitmap(&move);
    Send_Fennik_OpenResult(&move, kResultOpened);
    Send_Fennik_InitComplete(1, RecordResult);
    Tqcontext.previewActive = 0;
    std::vector<uint32_t> types;
    for (const Recorded& result : g_results) {
        types.push_back(result.type);
    }
    EXPECT_EQ(types, (std::vector<uint32_t>{kResultBitmap, kResultOpened, kResultInitComplete}));
}

TEST_F(ResultsTest, PageBitmapDetailAndStatusFollowTheEvent)
{
    struct Case {
        uint16_t event;
        uint16_t request;
        uint32_t detail;
        int32_t status;  // 0: the engine's error code
    } cases[] = {
        {5, 16, 1, 0},    {5, 17, 2, 0}, {5, 18, 3, 0},  {5, 19, 4, 0},  {5, 20, 5, 0},  {5, 29, 6, 0},  {5, 12, 7, 0},
        {5, 15, 7, 0},    {3, 16, 0, 0}, {11, 42, 0, 1}, {14, 38, 0, 1}, {17, 50, 0, 1}, {21, 39, 0, 1}, {25, 50, 0, 1},
        {262, 262, 0, 1}, {6, 21, 0, 0}, {10, 46, 0, 0}, {18, 52, 0, 1}, {16, 40, 0, 0},
    };
    for (const Case& c : cases) {
        g_results.clear();
        g_FennikThreadAtom.errorCode = -7;  // an error is reported once
        g_FennikThreadAtom.errorReported = 0;
        const _tagBASEEVENTTYPE event = EventOf(c.event, c.request);
        Send_Fennik_DrawBitmap(&event);
        ASSERT_EQ(g_results.size(), 1u) << "event " << c.event;
        EXPECT_EQ(g_results[0].request, c.request) << "event " << c.event;
        EXPECT_EQ(g_results[0].detail, c.detail) << "event " << c.event << " request " << c.request;
        EXPECT_EQ(g_results[0].values[2], c.status != 0 ? c.status : -7) << "event " << c.event;
    }
}

TEST_F(ResultsTest, NoBitmapInThumbnailModeThree)
{
    const _tagBASEEVENTTYPE move = EventOf(3, 8);
    g_FennikThreadAtom.thumbnailMode = 3;
    Send_Fennik_DrawBitmap(&move);
    g_FennikThreadAtom.thumbnailMode = 0;
    EXPECT_TRUE(g_results.empty());
}

// A replace all's result (49) carries the Painter's replace count, which the UI tells as the
// number of cells replaced.
TEST_F(ResultsTest, AReplaceAllsResultCarriesTheReplaceCount)
{
    Painter painter;
    painter.replaceCount = 37;
    Painter* kept = gpPaint;
    gpPaint = &painter;
    const _tagBASEEVENTTYPE search = EventOf(kEventSearch, 45);
    Send_Fennik_SearchResult(&search, 49);
    gpPaint = kept;
    ASSERT_EQ(g_results.size(), 1u);
    EXPECT_EQ(g_results[0].type, static_cast<uint32_t>(kResultSearch));
    EXPECT_EQ(g_results[0].values[0], 49) << "the code first";
    EXPECT_EQ(g_results[0].values[1], 37) << "then the count";
}

TEST_F(ResultsTest, FailedOpenCarriesTheErrorCode)
{
    const _tagBASEEVENTTYPE open = EventOf(0, 2);
    g_FennikThreadAtom.errorCode = -7;
    g_FennikThreadAtom.errorReported = 0;
    Send_Fennik_OpenResult(&open, kResultOpenFailed);
    Send_Fennik_OpenResult(&open, kResultOpened);
    ASSERT_EQ(g_results.size(), 2u);
    EXPECT_EQ(g_results[0].values[0], -7);
    EXPECT_EQ(g_results[1].values[0], 1);
}

TEST_F(ResultsTest, OpenResultTellsAnImageDocumentByItsFilterMode)
{
    const _tagBASEEVENTTYPE open = EventOf(0, 2);
    for (const auto& [mode, image] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{16, 1}}) {
        g_results.clear();
        Tqcontext.config.filterMode = static_cast<uint16_t>(mode);
        Send_Fennik_OpenResult(&open, kResultOpened);
        ASSERT_EQ(g_results.size(), 1u);
        EXPECT_EQ(g_results[0].values[2], image) << "filter mode " << mode;
    }
}

TEST_F(ResultsTest, SheetEditorResultTypeFollowsTheEventCode)
{
    struct Case {
        uint16_t event;
        int32_t type;  // -1: nothing is sent
        int16_t second;
        int16_t third;
    } cases[] = {
        {30, 37, 0, 0},   {256, 256, 0, 0}, {257, 257, 0, 0}, {261, 512, 0, 0}, {262, 261, 0, 0}, {263, 262, 0, 0},
        {307, 262, 0, 0}, {264, 263, 0, 0}, {265, 264, 0, 0}, {271, 264, 0, 0}, {272, 265, 7, 0}, {273, 266, 7, 0},
        {274, -1, 0, 0},  {275, 268, 0, 0}, {283, 276, 0, 0}, {284, 277, 7, 0}, {285, 278, 0, 0}, {288, 281, 0, 0},
        {289, 282, 0, 0}, {306, 282, 0, 0}, {290, -1, 0, 0},  {294, 287, 0, 0}, {299, 293, 0, 0}, {309, 293, 0, 0},
        {302, 296, 0, 0}, {303, 297, 0, 0}, {768, 768, 0, 0}, {773, 773, 9, 0}, {777, 777, 7, 0}, {778, 778, 7, 5},
        {782, 782, 7, 6}, {792, 792, 0, 0}, {793, -1, 0, 0},  {1023, -1, 0, 0},
    };
    for (const Case& c : cases) {
        g_results.clear();
        // Parameters from position 12: a 16-bit 7, then the bytes 5 and 6 (the 16-bit 9 at 14).
        struct {
            _tagBASEEVENTTYPE header;
            uint16_t at12;
            uint8_t at14;
            uint8_t at15;
        } event{{c.event, 0, 777, 0, RecordResult}, 7, 5, 6};
        event.header.size = sizeof event;
        _tagFENNIKSHEETEDITORRESULT record{};
        if (c.event == 773) {
            event.at14 = 9;
            event.at15 = 0;
        }
        Send_Fennik_SheetEditorResult(&event.header, &record, 1);
        if (c.type < 0) {
            EXPECT_TRUE(g_results.empty()) << "event " << c.event;
            continue;
        }
        ASSERT_EQ(g_results.size(), 1u) << "event " << c.event;
        EXPECT_EQ(g_results[0].request, 777u);
        EXPECT_EQ(g_results[0].type, static_cast<uint32_t>(c.type)) << "event " << c.event;
        EXPECT_EQ(record.code, 1);
        EXPECT_EQ(record.second, c.second) << "event " << c.event;
        EXPECT_EQ(record.third, c.third) << "event " << c.event;
    }
}

TEST_F(ResultsTest, ChangeScreenResultForRequest44AndOthers)
{
    FennikScreenEvent screen{{8, sizeof(FennikScreenEvent), 44, 0, RecordResult}, 480, 320, 0, 1, 0};
    Send_Fennik_ChangeScreenResult(&screen.header, 1);
    screen.header.requestCode = 33;
    Send_Fennik_ChangeScreenResult(&screen.header, 1);
    ASSERT_EQ(g_results.size(), 2u);
    EXPECT_EQ(g_results[0].type, 11u);
    EXPECT_EQ(g_results[0].values[0], 1);
    EXPECT_EQ(g_results[0].values[1], 480);
    EXPECT_EQ(g_results[1].type, 12u);
    EXPECT_EQ(g_results[1].values[0], 480);
    EXPECT_EQ(g_results[1].values[2], 1);
}

}  // namespace
}  // namespace engine_testing
