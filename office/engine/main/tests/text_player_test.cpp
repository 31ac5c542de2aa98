// The text player on a page stream through the scripted UI: the view it fixes and gives
// back, the strip's scroll tick by tick, the steps of speed and size and their limits, the
// line steps, a start by region, and what every call answers with the player off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/painter_link.h"
#include "engine/results.h"
#include "engine_fixture.h"
#include "page_judge.h"
#include "painter/document_globals.h"
#include "painter/draw_objects.h"
#include "painter/screen_buffers.h"
#include "graphics/dib.h"
#include "graphics/tq_dc.h"
#include "model/kdw_doc.h"
#include "model/kdw_text.h"
#include "painter/text_player.h"
#include "painter/zoom.h"
#include "rt/engine_context.h"
#include "rt/mem_pool_seams.h"

namespace engine_testing {
namespace {

class TextPlayerTest : public EngineTest {
protected:
    // Page 1: "hello world", a blank line, a bullet "second line", an object, "end"; page 2
    // nothing but an object.
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_EQ(Start(), 1);
        std::ofstream described(folder + "/player.txt");
        described << "case 0 0 text -\n"
                     "page\n"
                     "line t 68.65.6c.6c.6f|20.77.6f.72.6c.64\n"
                     "line t 20.20\n"
                     "line b 73.65.63.6f.6e.64.20.6c.69.6e.65\n"
                     "line o -\n"
                     "line t 20.65.6e.64.20\n"
                     "page\n"
                     "line o -\n";
        described.close();
        painter_testing::Judge("texts '" + folder + "/player.txt' '" + folder + "'");
        ASSERT_EQ(Open(folder + "/case0.kdw"), 1);
        RunTimer();
        ASSERT_NE(gpPaint, nullptr);
        ASSERT_EQ(gpPaint->curPage, 1U);
    }

    TextPlayer& Player() { return *gpPaint->player; }
};

TEST_F(TextPlayerTest, EndingRestoresTheViewThePlayerFixed)
{
    gpPaint->zoom = 150;
    gpPaint->rotation = 180;
    gpPaint->ptView = BPoint(10, 20);
    const uint16_t flags = gpPaint->viewFlags;
    ASSERT_EQ(B_InitPlayer(gpPaint), 1);
    EXPECT_EQ(B_InitPlayer(gpPaint), 0) << "a second start";
    // The fit zoom as the view at 150 % computes it; at the fit zoom itself it may round
    // one percent lower.
    EXPECT_LE(std::abs(gpPaint->zoom - getPageZoomScale_Painter(gpPaint, kFitPage)), 1);
    EXPECT_LT(gpPaint->zoom, 100);
    EXPECT_EQ(gpPaint->rotation, 0);
    EXPECT_EQ(gpPaint->ptView.x, 0);
    EXPECT_EQ(gpPaint->ptView.y, 0);
    EXPECT_EQ(gpPaint->viewFlags, 0x21);
    ASSERT_EQ(B_StartPausePlay(gpPaint), 1);
    ASSERT_EQ(B_OnGoingPlay(gpPaint), 1);
    ASSERT_EQ(B_EndPlayer(gpPaint), 1);
    EXPECT_EQ(gpPaint->zoom, 150);
    EXPECT_EQ(gpPaint->rotation, 180);
    EXPECT_EQ(gpPaint->ptView.x, 10);
    EXPECT_EQ(gpPaint->ptView.y, 20);
    EXPECT_EQ(gpPaint->viewFlags, flags);
    EXPECT_EQ(gpPaint->player, nullptr);
    EXPECT_EQ(B_EndPlayer(gpPaint), 0) << "already ended";
}

// Level 1 moves the strip 5 pixels a tick, level 5 one; a piece of n characters scrolls
// n + 1 average widths, then the next piece starts.
TEST_F(TextPlayerTest, APieceScrollsItsCharactersPlusOneAtTheSpeedsStep)
{
    for (const int16_t level : {kPlayerFastest, kPlayerSlowest}) {
        SCOPED_TRACE(level);
        ASSERT_EQ(B_InitPlayer(gpPaint), 1);
        gpPaint->playerSpeed = level;
        ASSERT_EQ(B_StartPausePlay(gpPaint), 1);
        ASSERT_STREQ(B_GetPlayText(gpPaint), "hello world");
        const int16_t average = Player().draw.averageWidth;
        ASSERT_GT(average, 6) << "the face measures the text";
        ASSERT_EQ(B_OnGoingPlay(gpPaint), 1);
        EXPECT_EQ(Player().stripX, 0);
        EXPECT_EQ(Player().stripY, gnLCDHeight - Player().stripHeight);
        ASSERT_EQ(B_OnGoingPlay(gpPaint), 1);
        EXPECT_EQ(Player().stripX, -(6 - level));
        int ticks = 2;
        while (Player().draw.charsLeft > 0 && ticks < 10000) {
            ASSERT_EQ(B_OnGoingPlay(gpPaint), 1);
            ++ticks;
        }
        EXPECT_EQ(Player().draw.scrolled, 12 * average) << "11 characters and one more";
        EXPECT_EQ(ticks, 12 * ((average + 5 - level) / (6 - level)));
        EXPECT_EQ(B_OnGoingPlay(gpPaint), 1) << "on to the next piece";
        EXPECT_EQ(Player().index, 1);
        EXPECT_STREQ(B_GetPlayText(gpPaint), "second line");
        ASSERT_EQ(B_EndPlayer(gpPaint), 1);
    }
}

TEST_F(TextPlayerTest, SpeedAndSizeStepWithinTheirLimits)
{
    ASSERT_EQ(B_InitPlayer(gpPaint), 1);
    ASSERT_EQ(B_StartPausePlay(gpPaint), 1);
    while (gpPaint->playerSpeed > kPlayerFastest) {
        ASSERT_EQ(B_FastPlay(gpPaint), 1);
    }
    EXPECT_EQ(B_FastPlay(gpPaint), 2);
    EXPECT_EQ(gpPaint->playerSpeed, kPlayerFastest);
    EXPECT_EQ(B_PlayInfo(gpPaint) & 0x30, 0x20);
    for (int16_t level = 2; level <= kPlayerSlowest; ++level) {
        ASSERT_EQ(B_SlowPlay(gpPaint), 1);
        EXPECT_EQ(B_PlayInfo(gpPaint) & 0x30, level < kPlayerSlowest ? 0x10 : 0);
    }
    EXPECT_EQ(B_SlowPlay(gpPaint), 2);
    EXPECT_EQ(gpPaint->playerSpeed, kPlayerSlowest);

    while (gpPaint->playerFontHeight > kPlayerSmallestFont) {
        ASSERT_EQ(B_SmallFontPlay(gpPaint), 1);
    }
    EXPECT_EQ(B_SmallFontPlay(gpPaint), 2);
    for (int16_t size = kPlayerSmallestFont; size <= kPlayerLargestFont; size += 2) {
        SCOPED_TRACE(size);
        EXPECT_EQ(gpPaint->playerFontHeight, size);
        EXPECT_EQ(Player().stripHeight, 2 * size);
        int32_t width = 0;
        int32_t height = 0;
        getSize_TqBitmap(&Player().draw.bitmap, &width, &height);
        EXPECT_EQ(height, 2 * size) << "the strip is laid out again";
        EXPECT_EQ(B_PlayInfo(gpPaint) & 0x300, size == kPlayerLargestFont ? 0x200 : (size > 20 ? 0x100 : 0));
        EXPECT_EQ(B_LargeFontPlay(gpPaint), size < kPlayerLargestFont ? 1 : 2);
    }
    EXPECT_EQ(gpPaint->playerFontHeight, kPlayerLargestFont);
}

TEST_F(TextPlayerTest, LineStepsRegionsAndTheEnd)
{
    ASSERT_EQ(B_InitPlayer(gpPaint), 1);
    EXPECT_EQ(B_NextLinePlay(gpPaint), 0) << "idle: no pieces yet";
    ASSERT_EQ(B_StartPausePlay(gpPaint), 1);
    EXPECT_EQ(B_PlayerStatus(gpPaint), 1);
    EXPECT_EQ(B_PrevLinePlay(gpPaint), 0) << "before the first";
    EXPECT_EQ(B_NextLinePlay(gpPaint), 1);
    EXPECT_EQ(B_NextLinePlay(gpPaint), 1);
    EXPECT_STREQ(B_GetPlayText(gpPaint), "end");
    EXPECT_EQ(B_NextLinePlay(gpPaint), 0) << "past the last";
    EXPECT_EQ(B_PlayerStatus(gpPaint), 1) << "still playing";
    EXPECT_EQ(B_StartPausePlay(gpPaint), 0);
    EXPECT_EQ(B_PlayerStatus(gpPaint), 2);

    // The band of the second piece's line: it becomes current, paused.
    const int32_t offset = std::max(0, (gnLCDHeight - getDocZoomHeight(gpPaint, gpPaint->zoom, 1)) / 2);
    KDWData* second = Player().sources[1];
    const int32_t bottom = DeviceY(gpPaint, second->y) + offset;
    EXPECT_EQ(B_StartByRegionPlay(gpPaint, bottom - 1, bottom), 1);
    EXPECT_EQ(Player().index, 1);
    EXPECT_EQ(B_PlayerStatus(gpPaint), 2);
    EXPECT_EQ(B_StartByRegionPlay(gpPaint, gnLCDHeight - 2, gnLCDHeight - 1), 0) << "blank space";
    EXPECT_EQ(Player().index, 1);

    EXPECT_EQ(B_CompletePlay(gpPaint), 1);
    EXPECT_EQ(B_PlayerStatus(gpPaint), -1);
    EXPECT_EQ(B_CompletePlay(gpPaint), -1);
    EXPECT_EQ(Player().stripX, -1);

    // A page change leaves the player idle; a page without text ends at the first tick.
    unsigned position = 0;
    ASSERT_EQ(setPage_Painter(gpPaint, 2, 0, &position), 1);
    EXPECT_EQ(Player().state, kPlayerIdle);
    EXPECT_EQ(B_StartPausePlay(gpPaint), 1);
    EXPECT_EQ(B_OnGoingPlay(gpPaint), 2);
    EXPECT_EQ(B_GetPlayText(gpPaint), nullptr);
}

// The red dot marks the current piece's place on the screen bitmap, raised by its font.
TEST_F(TextPlayerTest, TheDotMarksWhereThePieceComesFrom)
{
    ASSERT_EQ(B_InitPlayer(gpPaint), 1);
    ASSERT_EQ(B_StartPausePlay(gpPaint), 1);
    ASSERT_EQ(setScreenBuffer(gpPaint, 1, gnLCDWidth, gnLCDHeight), 1);
    ASSERT_NE(gpPaint->screenBitmap, nullptr);
    KDWData* source = Player().sources[0];
    const int32_t x =
        DeviceX(gpPaint, source->x) + std::max(0, (gnLCDWidth - getDocZoomWidth(gpPaint, gpPaint->zoom, 1)) / 2);
    const auto* line = static_cast<const KDWTextLine*>(source);
    const int32_t y = DeviceY(gpPaint, source->y) +
                      std::max(0, (gnLCDHeight - getDocZoomHeight(gpPaint, gpPaint->zoom, 1)) / 2) -
                      DeviceY(gpPaint, gpPaint->doc->fonts[static_cast<uint32_t>(line->runs[0]->fontId)].size);
    TqDC* dc = paintContext_Painter(gpPaint);
    ASSERT_EQ(bindContext(dc, gpPaint->screenBitmap), 1);
    dc->ncFillSolidRect(nullptr, 0, 0, gnLCDWidth - 1, gnLCDHeight - 1, 255, 255, 255);
    DrawPoint_Play(gpPaint);
    ASSERT_EQ(bindContext(dc, gpPaint->screenBitmap), 1);
    EXPECT_EQ(dc->getPixel16(x + 2, y + 2), 0xF800) << "red at the dot's centre";
    EXPECT_EQ(dc->getPixel16(x + 12, y + 2), 0xFFFF) << "white beside it";
    EXPECT_EQ(B_CompletePlay(gpPaint), 1);
    dc->ncFillSolidRect(nullptr, 0, 0, gnLCDWidth - 1, gnLCDHeight - 1, 255, 255, 255);
    DrawPoint_Play(gpPaint);
    EXPECT_EQ(dc->getPixel16(x + 2, y + 2), 0xFFFF) << "no dot once complete";
}

// The strip: black, white rules at rows 1 and height - 1, the text in yellow from x = the
// strip's height, as wide as the text plus the screen and 30 pixels.
TEST_F(TextPlayerTest, TheStripIsBlackWithWhiteRulesAndYellowText)
{
    ASSERT_EQ(B_InitPlayer(gpPaint), 1);
    ASSERT_EQ(B_StartPausePlay(gpPaint), 1);
    const PlayerDrawData& draw = Player().draw;
    int32_t width = 0;
    int32_t height = 0;
    getSize_TqBitmap(&draw.bitmap, &width, &height);
    ASSERT_EQ(height, Player().stripHeight);
    EXPECT_EQ(width, draw.textRect.right + gnLCDWidth + 30);
    TqDC* dc = paintContext_Painter(gpPaint);
    ASSERT_EQ(bindContext(dc, draw.bitmap.dib), 1);
    int yellow = 0;
    int other = 0;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const uint16_t pixel = dc->getPixel16(x, y);
            if (y == 1 || y == height - 1) {
                ASSERT_EQ(pixel, 0xFFFF) << x << "," << y;
            } else if (x < height || x >= height + draw.textRect.right + 2) {
                ASSERT_EQ(pixel, 0x0000) << x << "," << y;
            } else if (pixel == 0xFFE0) {
                ++yellow;
            } else if (pixel != 0x0000 && (pixel & 0x001F) > 4) {
                ++other;  // anti-aliased edges blend yellow into black: no blue in them
            }
        }
    }
    EXPECT_GT(yellow, 50) << "the text is drawn";
    EXPECT_EQ(other, 0) << "nothing but yellow on black";
}

// The frame output copies the strip onto the screen's bottom rows, moved left by how far it
// has scrolled, once a tick has placed it; with the player off it copies nothing.
TEST_F(TextPlayerTest, TheScreenShowsTheStripAtItsBottomAsItScrolls)
{
    ASSERT_EQ(setScreenBuffer(gpPaint, 1, gnLCDWidth, gnLCDHeight), 1);
    TqDC* dc = paintContext_Painter(gpPaint);
    ASSERT_EQ(bindContext(dc, gpPaint->screenBitmap), 1);
    dc->ncFillSolidRect(nullptr, 0, 0, gnLCDWidth - 1, gnLCDHeight - 1, 0, 0, 255);
    EXPECT_EQ(drawPlayData_Painter(gpPaint), 0) << "the player off";
    ASSERT_EQ(B_InitPlayer(gpPaint), 1);
    ASSERT_EQ(B_StartPausePlay(gpPaint), 1);
    EXPECT_EQ(drawPlayData_Painter(gpPaint), 1);
    ASSERT_EQ(bindContext(dc, gpPaint->screenBitmap), 1);
    EXPECT_EQ(dc->getPixel16(5, gnLCDHeight - 2), 0x001F) << "not placed before a tick";
    for (int tick = 0; tick < 4; ++tick) {
        B_OnGoingPlay(gpPaint);
    }
    const TextPlayer& player = Player();
    ASSERT_NE(player.stripX, -1);
    ASSERT_LT(player.stripX, 0) << "scrolled";
    const _tBITMAPINFOHEADER* strip = player.draw.bitmap.dib;
    const int32_t top = gnLCDHeight - DibHeight(strip);
    EXPECT_EQ(drawPlayData_Painter(gpPaint), 1);
    for (int32_t y = top; y < gnLCDHeight; ++y) {
        for (int32_t x = 0; x < gnLCDWidth; x += 7) {
            ASSERT_EQ(LoadPixel16(DibPixelAddress(gpPaint->screenBitmap, x, y)),
                      LoadPixel16(DibPixelAddress(strip, x - player.stripX, y - top)))
                << x << "," << y;
        }
    }
    ASSERT_EQ(bindContext(dc, gpPaint->screenBitmap), 1);
    EXPECT_EQ(dc->getPixel16(5, top - 1), 0x001F) << "nothing above the strip";
}

TEST_F(TextPlayerTest, EveryCallRefusesWithThePlayerOff)
{
    EXPECT_EQ(B_StartPausePlay(gpPaint), 0);
    EXPECT_EQ(B_OnGoingPlay(gpPaint), 0);
    EXPECT_EQ(B_FastPlay(gpPaint), 0);
    EXPECT_EQ(B_LargeFontPlay(gpPaint), 0);
    EXPECT_EQ(B_NextLinePlay(gpPaint), 0);
    EXPECT_EQ(B_StartByRegionPlay(gpPaint, 0, 100), 0);
    EXPECT_EQ(B_CompletePlay(gpPaint), 0);
    EXPECT_EQ(B_GetPlayText(gpPaint), nullptr);
    EXPECT_EQ(B_PlayerStatus(gpPaint), 0);
    EXPECT_EQ(B_PlayInfo(gpPaint), -1);
    EXPECT_EQ(B_EndPlayer(gpPaint), 0);
    EXPECT_EQ(B_InitPlayer(nullptr), 0);
}

// Every heap request of a player's run refused in turn, and all after it: each call ends
// with its refusal, the pieces and their sources stay in step, and the player still ends
// with the view restored.
TEST_F(TextPlayerTest, ARefusedHeapRequestAtAnyStepLeavesAPlayerThatEnds)
{
    const int16_t zoom = gpPaint->zoom;
    int refusals = 0;
    for (long step = 1; step < 400; ++step) {
        rt::RefuseHeapPoolRequest(step, true);
        B_InitPlayer(gpPaint);
        B_StartPausePlay(gpPaint);
        for (int tick = 0; tick < 20; ++tick) {
            B_OnGoingPlay(gpPaint);
        }
        B_LargeFontPlay(gpPaint);
        B_NextLinePlay(gpPaint);
        B_GetPlayText(gpPaint);
        const bool refused = !rt::HeapPoolRefusalPending();
        rt::RefuseHeapPoolRequest(0);
        if (gpPaint->player != nullptr) {
            EXPECT_LE(Player().sources.count(), Player().pieces.count()) << step;
            EXPECT_EQ(B_EndPlayer(gpPaint), 1) << step;
        }
        EXPECT_EQ(gpPaint->player, nullptr) << step;
        EXPECT_EQ(gpPaint->zoom, zoom) << step;
        EXPECT_EQ(gpPaint->viewFlags & kViewTextPlayer, 0) << step;
        if (!refused) {
            break;
        }
        ++refusals;
    }
    EXPECT_GT(refusals, 3) << "the run asks the heap several times";
}

}  // namespace
}  // namespace engine_testing
