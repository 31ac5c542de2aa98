// The trace facility: masks decide, lines end in CR LF and stay within their buffer, and a
// message longer than the porting API's 1,024 bytes is cut, not written past its buffer, and
// no format stores through its argument.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/pl_std.h"
#include "common/pl_trace.h"
#include "porting/host_seams.h"
#include "xba/xbaObject.h"

namespace {

std::vector<std::string> g_lines;
void Catch(const char* line) { g_lines.emplace_back(line); }

tqResult Formatted(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const tqResult result = pl_ITrace_VPrintF(format, arguments);
    va_end(arguments);
    return result;
}

int Printed(char* buffer, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int result = pl_IStd_VSPrintF(buffer, format, arguments);
    va_end(arguments);
    return result;
}

class Trace : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_lines.clear();
        porting::SetTraceSink(Catch);
        XTRACE_Initialize(587, 0x1C0004, 63, "xtrace.log");
    }
    void TearDown() override
    {
        XTRACE_Finalize();
        porting::SetTraceSink(nullptr);
    }
};

TEST_F(Trace, LinesFollowTheMasksAndTheirFormats)
{
    XTRACE_Line(1, 0x40000, 8, nullptr, nullptr, 12, nullptr);
    XTRACE_Line(1, 0x40000, 8, "a.cpp", "Run", 7, "text");
    XTRACE(4, 0x40000, 8, "%s", "masked out");
    ASSERT_EQ(g_lines.size(), 2u);
    EXPECT_EQ(g_lines[0], "L: 12\r\n");
    EXPECT_EQ(g_lines[1], "F: a.cpp\tP: Run\tL: 7\ttext\r\n");
}

TEST_F(Trace, LongMessagesAreCutNotOverrun)
{
    const std::string longText(5000, 'x');
    EXPECT_EQ(Formatted("%s%s", longText.c_str(), "tail"), 0x40300000u);
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_EQ(g_lines[0], std::string(1023, 'x') + "\r\n") << "cut to the message buffer";
    XTRACE(1, 0x100000, 8, "%s", longText.c_str());
    EXPECT_EQ(g_lines[1], std::string(2044, 'x') + "\r\n") << "a line keeps 2,044 characters";
}

// A format that stores through its argument is refused whole by the trace and by the porting
// API's print: nothing is written where the argument points, nothing traced.
TEST_F(Trace, FormatsStoringThroughAnArgumentAreRefused)
{
    for (const char* format :
         {"%n", "%d%n", "%hhn", "%1$n", "%-5ln", "%%%n", "%d%5.2n", "%Zn", "%lln", "%jn", "%qn", "%*n"}) {
        int stored = -7;
        g_lines.clear();
        EXPECT_EQ(Formatted(format, 1, &stored, &stored, &stored), 0x80300000u) << format;
        XTRACE(1, 0x100000, 8, format, 1, &stored, &stored, &stored);
        char text[32] = "untouched";
        EXPECT_EQ(Printed(text, format, 1, &stored, &stored, &stored), -1) << format;
        EXPECT_STREQ(text, "") << format;
        EXPECT_EQ(stored, -7) << format;
        EXPECT_TRUE(g_lines.empty()) << format;
    }
    EXPECT_EQ(Formatted("%%n %d", 5), 0x40300000u) << "a literal '%' before an n stores nothing";
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_EQ(g_lines[0], "%n 5\r\n");
    char text[16];
    EXPECT_EQ(Printed(text, "%%n%d", 12), 4);
    EXPECT_STREQ(text, "%n12");
}

}  // namespace
