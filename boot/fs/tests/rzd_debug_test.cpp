#include <gtest/gtest.h>

#include <cstring>

#include "fs/rzd_debug.h"

namespace {
TEST(RzdDebug, TheBaseZoneCannotBeSwitchedOff)
{
    uint32_t saved = RzdGetDebugZoneMask();
    EXPECT_EQ(saved, 0x0037FF7Bu);
    EXPECT_EQ(RzdSetDebugZoneMask(0), 0x2u);
    EXPECT_EQ(RzdGetDebugZoneMask(), 0x2u);
    EXPECT_EQ(RzdSetDebugZoneMask(eRZD_DZM_BCACHE), 0x10002u);
    RzdSetDebugZoneMask(saved);
}

TEST(RzdDebug, LastOccurrenceNamesTheSourceFile)
{
    const char* path = "vfs\\parvo\\rz_path.c";
    EXPECT_STREQ(RzdGetStrRchrT(path, '\\'), "rz_path.c");
    EXPECT_STREQ(RzdGetStrRchrT("dir\\", '\\'), "\\");
    EXPECT_STREQ(RzdGetStrRchrT("a/b/c", '/'), "/c");
    EXPECT_STREQ(RzdGetStrRchrT("abc", '\\'), "NULL");
}

TEST(RzdDebug, ABreakWithoutConsoleInputContinues)
{
    RzdEnterDebugBreak();
    EXPECT_EQ(RzdGetTimeSec(), 0u);
    EXPECT_EQ(RzdGetLastError(), 0u);
}
}  // namespace
