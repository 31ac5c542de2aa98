#include "base/debug.h"
#include "hw/local_board.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
#pragma GCC diagnostic ignored "-Wformat-extra-args"
#pragma GCC diagnostic ignored "-Wformat-security"  // the cases pass their formats through

// What one print leaves in the ring of printed characters.
template <typename... Args>
std::string printed(const char* format, Args... args)
{
    szSprintf_pos = 0;
    EdbgOutputDebugString(format, args...);
    return std::string(szSprintf, szSprintf_pos);
}

TEST(Formatter, ConversionsAsTheyPrint)
{
    vorn::hw::LocalBoard board;
    // Out of the optimiser's sight, so that it checks no null argument at compile time.
    const char* volatile no_text = nullptr;
    struct Case {
        std::string got;
        const char* want;
        const char* why;
    };
    const Case cases[] = {
        {printed("plain"), "plain", "text passes through"},
        {printed("100%%"), "100%", "a doubled percent"},
        {printed("%s|%s", "ab", no_text), "ab|(null)", "strings, null pointer"},
        {printed("%c%c", 'o', 'k'), "ok", "characters"},
        {printed("%d %d %d", 0, 42, -7), "0 42 -7", "signed decimal"},
        {printed("%u", 4294967295u), "4294967295", "unsigned decimal"},
        {printed("%x %X", 0xBEEFu, 0xBEEFu), "beef BEEF", "hexadecimal in both cases"},
        {printed("%lu %lx", 123ul, 0xABCul), "123 abc", "long forms"},
        {printed("%5d|", -3), "   -3|", "width pads with blanks before the sign"},
        {printed("%05d|", -3), "-0003|", "zero padding puts the sign first"},
        {printed("%-4x|", 10u), "a   |", "left alignment pads on the right"},
        {printed("%.2x", 0x1Fu), "1f", "a precision is ignored"},
        {printed("%08X", 0x12ABu), "000012AB", "zero-padded hexadecimal"},
        {printed("%3s|", "abcd"), "abcd|", "a string longer than its width"},
        {printed("%ld%d", 5, 6), "5", "d after l prints nothing and leaves its argument"},
        {printed("%q%d", 9), "9", "an unknown letter takes no argument"},
        {printed("%f", 12.75), "12", "f prints the whole part"},
        {printed("%d", -2147483647 - 1), "-2147483648", "the most negative value"},
        {printed("tail %"), "tail ", "a lone percent at the end stops"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << c.why;
}

#pragma GCC diagnostic pop

TEST(DebugOutput, RingOfPrintedCharactersWrapsToZero)
{
    vorn::hw::LocalBoard board;
    szSprintf_pos = SZ_SPRINTF_SIZE - 2;
    EdbgOutputDebugString("abcd");
    EXPECT_EQ(szSprintf_pos, 2u);
    EXPECT_EQ(szSprintf[SZ_SPRINTF_SIZE - 1], 'b');
    EXPECT_EQ(std::string(szSprintf, 2), "cd");
}

TEST(DebugOutput, LogKeepsItsHeaderAreaAndWrapsBackTo256)
{
    vorn::hw::LocalBoard board;
    // As after a reset, whatever the tests before this one printed.
    g_BootDebugBuffIndex = 0;
    std::memset(g_BootDebugBuff, 0, sizeof g_BootDebugBuff);
    EdbgOutputDebugString("x");
    EXPECT_EQ(g_BootDebugBuffIndex, BOOT_DEBUG_BUFF_START + 1);
    EXPECT_EQ(g_BootDebugBuff[BOOT_DEBUG_BUFF_START], 'x');
    EXPECT_EQ(BootDebugBuffGet(), g_BootDebugBuff + BOOT_DEBUG_BUFF_START - 1);

    const std::string chunk(BOOT_DEBUG_BUFF_SIZE - BOOT_DEBUG_BUFF_START - 1, 'y');
    EdbgOutputDebugString("%s", chunk.c_str());
    EXPECT_EQ(g_BootDebugBuffIndex, BOOT_DEBUG_BUFF_SIZE);
    EdbgOutputDebugString("z");
    EXPECT_EQ(g_BootDebugBuffIndex, BOOT_DEBUG_BUFF_START + 1);
    EXPECT_EQ(g_BootDebugBuff[BOOT_DEBUG_BUFF_START], 'z');
    EXPECT_EQ(g_BootDebugBuff[0], 0) << "the header area is never written";
}

TEST(DebugOutput, LevelledPrintsAboveTheDownloadLevelAreDropped)
{
    vorn::hw::LocalBoard board;
    for (uint32_t level : {0u, 1u, 2u, 3u, 7u}) {
        g_DloaDebug = level;
        szSprintf_pos = 0;
        EdbgOutputDebugStringA(3, "three");
        EdbgOutputDebugStringA(0, "zero");
        const std::string want = level >= 3 ? "threezero" : "zero";
        EXPECT_EQ(std::string(szSprintf, szSprintf_pos), want) << "download level " << level;
    }
}

TEST(DebugOutput, TheUartSendsOnlyWhileAJigIsAttached)
{
    vorn::hw::LocalBoard board;
    EdbgOutputDebugString("quiet");
    EXPECT_EQ(board->result().uart, "");
    g_bUartConnected = 1;
    EdbgOutputDebugString("heard\n");
    EXPECT_EQ(board->result().uart, "heard\n");
}

}  // namespace
