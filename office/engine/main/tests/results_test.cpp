// The senders' rules: what is sent, what is suppressed, and what each payload carries.
#include "engine_fixture.h"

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
    B_SetProgress(1, 2);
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

TEST_F(ResultsTest, NoBitmapInThumbnailModeThree)
{
    const _tagBASEEVENTTYPE move = EventOf(3, 8);
    g_FennikThreadAtom.thumbnailMode = 3;
    Send_Fennik_DrawBitmap(&move);
    g_FennikThreadAtom.thumbnailMode = 0;
    EXPECT_TRUE(g_results.empty());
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

}  // namespace
}  // namespace engine_testing
