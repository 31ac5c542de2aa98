// Progress percentages, numbers read from the UI's text, and the memo hooks.
#include <gtest/gtest.h>

#include <cstring>

#include "painter/painter_hooks.h"
#include "painter_fixture.h"
#include "rt/engine_context.h"

namespace {

using painter_testing::PainterTest;

class PainterHooks : public PainterTest {};

TEST_F(PainterHooks, LoadProgressIsReportedOnlyWhenItChanges)
{
    struct ProgressCase {
        int32_t state;
        int32_t done;
        int32_t total;
        int32_t percent;
        int changed;
    };
    const ProgressCase cases[] = {
        {kLoadUnderWay, 1, 4, 25, 1}, {kLoadUnderWay, 1, 4, 25, 0}, {kLoadStarted, 9, 4, 100, 1},
        {kLoadUnderWay, 3, 0, 0, 1},  {kLoadEnded, 0, 0, 100, 1},   {kLoadIdle, 1, 2, 100, 0},
    };
    Tqcontext.container.progressKind = 0;
    int32_t percent = 0;
    for (const ProgressCase& c : cases) {
        g_FennikThreadAtom.loadState = c.state;
        g_FennikThreadAtom.progressDone = c.done;
        g_FennikThreadAtom.progressTotal = c.total;
        int32_t value = 0;
        EXPECT_EQ(GetProgressValue(&percent, &value), c.changed) << c.state << " " << c.done << "/" << c.total;
        EXPECT_EQ(percent, c.percent);
    }
}

TEST_F(PainterHooks, PrintProgressCountsPagesOfTheRange)
{
    Tqcontext.container.progressKind = 2;
    g_FennikThreadAtom.printState = kPrintStarted;
    g_FennikThreadAtom.printFirstPage = 3;
    g_FennikThreadAtom.printLastPage = 6;  // four pages
    g_FennikThreadAtom.printCurrentPage = 4;
    g_FennikThreadAtom.progressDone = 50;
    g_FennikThreadAtom.progressTotal = 100;
    int32_t percent = -1;
    int32_t value = 0;
    EXPECT_EQ(GetProgressValue(&percent, &value), 1);
    EXPECT_EQ(value, 4);
    EXPECT_EQ(percent, 25);                // 2 x 50 x 100 / (4 x 100)
    g_FennikThreadAtom.printLastPage = 2;  // an empty range is no divisor
    EXPECT_EQ(GetProgressValue(&percent, &value), 1);
    EXPECT_EQ(percent, 0);
}

TEST_F(PainterHooks, NumbersAtTheStartOfTheText)
{
    struct NumberCase {
        const char* text;
        int32_t number;
    };
    const NumberCase cases[] = {{"  42 pages", 42}, {"-7", -7}, {"+3x", 3},
                                {"x9", 0},          {"", 0},    {"99999999999999", INT32_MAX}};
    for (const NumberCase& c : cases) {
        char buffer[32] = {};
        std::strcpy(buffer, c.text);
        buffer[20] = 'k';
        int32_t count = 5;
        EXPECT_EQ(getNumber(buffer, &count), c.number) << c.text;
        EXPECT_EQ(count, 0);
        EXPECT_EQ(buffer[0], '\0');
        EXPECT_EQ(buffer[15], '\0');
        EXPECT_EQ(buffer[20], 'k');
    }
}

TEST_F(PainterHooks, MemosAreNeverInUse)
{
    EXPECT_EQ(isUseMemo_Painter(&painter), 1);
    painter.rotation = 90;
    EXPECT_EQ(isUseMemo_Painter(&painter), 0);
    painter.rotation = 0;
    painter.viewFlags |= kViewReflow;
    EXPECT_EQ(isUseMemo_Painter(&painter), 0);
    EXPECT_EQ(getUseMemo_Painter(&painter), 0);
    EXPECT_EQ(scrollMemo_Painter(&painter, 12), 0);
    EXPECT_EQ(ProcessGetSnapShotImageCB(nullptr), 0);
    int snapshot = 0;
    EXPECT_EQ(ProcessGetSnapShotImageCB(&snapshot), 1);
}

}  // namespace
