#include <gtest/gtest.h>

#include "yx/base/error_string.h"

namespace {

TEST(ResultNames, NamesCodesAsLogsShowThem)
{
    struct Case {
        YxResult code;
        const char* text;
    };
    // clang-format off
    const Case cases[] = {
        {0, "OK (0x0)"},
        {0xC0010005, "Not found (0xc0010005)"},
        {0xC005FF41, "Transport NACK (0x41) (0xc005ff41)"},
        {0xC005FF00, "Transport nack code space (0xc005ff00)"},
        {0xC0050005, "Unknown result (0xc0050005)"},
        {0xC0FF0001, "Unknown result (0xc0ff0001)"},
        {0x00030001, "End of stream (0x30001)"},
        {0xC0030001, "End of stream (0xc0030001)"},
        {0xC00A0002, "Invalid character data (0xc00a0002)"},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_STREQ(getYxErrorString(c.code).c_str(), c.text) << std::hex << c.code;
}

TEST(ResultNames, InformationalCodesAreSuccesses)
{
    EXPECT_TRUE(yx::succeeded(0x00010003));
    EXPECT_TRUE(yx::succeeded(0x00030001));
    EXPECT_TRUE(yx::failed(0x40000000));
    EXPECT_TRUE(yx::failed(0x80000000));
    EXPECT_TRUE(yx::failed(0xC0030001));
}

}  // namespace
