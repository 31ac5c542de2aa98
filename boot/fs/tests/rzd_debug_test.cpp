#include <gtest/gtest.h>

#include <cstring>

#include "fs/rzd_debug.h"

namespace {
TEST(RzdDebug, TheBaseZoneCannotBeSwitchedOff) {
    uint32_t saved = _RzdGetDebugZoneMask();
    EXPECT_EQ(saved, 0x0037FF7Bu);
    EXPECT_EQ(_RzdSetDebugZoneMask(0), 0x2u);
    EXPECT_EQ(_RzdGetDebugZoneMask(), 0x2u);
    EXPECT_EQ(_RzdSetDebugZoneMask(eRZD_DZM_BCACHE), 0x10002u);
    _RzdSetDebugZoneMask(saved);
}

TEST(RzdDebug, LastOccurrenceNamesTheSourceFile) {
    const char* path = "vfs\\parvo\\rz_path.c";
    EXPECT_STREQ(_RzdGetStrRchrT(path, '\\'), "rz_path.c");
    EXPECT_STREQ(_RzdGetStrRchrT("dir\\", '\\'), "\\");
    EXPECT_STREQ(_RzdGetStrRchrT("a/b/c", '/'), "/c");
    EXPECT_STREQ(_RzdGetStrRchrT("abc", '\\'), "NULL");
}

TEST(RzdDebug, ABreakWithoutConsoleInputContinues) {
    _RzdEnterDebugBreak();
    EXPECT_EQ(_RzdGetTimeSec(), 0u);
    EXPECT_EQ(_RzdGetLastError(), 0u);
}
}  // namespace
