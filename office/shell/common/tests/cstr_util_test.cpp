// The byte-string helpers against their rows.
#include <gtest/gtest.h>

#include <cstring>

#include "common/tqcCStrUtil.h"

namespace {

using namespace tqcCStrUtil;

TEST(CStrUtil, TrimFindHashAndDigits)
{
    char right[] = "ab \t\r\n";
    int len = static_cast<int>(std::strlen(right));
    TrimRight(right, len);
    EXPECT_STREQ(right, "ab");
    EXPECT_EQ(len, 2);
    char left[] = " \t x y";
    len = static_cast<int>(std::strlen(left));
    TrimLeft(left, len);
    EXPECT_STREQ(left, "x y");
    EXPECT_EQ(len, 3);
    EXPECT_EQ(FindString("abcabc", "ca", 0), 2);
    EXPECT_EQ(FindString("abcabc", "ab", 1), 3);
    EXPECT_EQ(FindString("abc", "x", 0), -1);
    EXPECT_EQ(FindString("abc", "a", 4), -1) << "a start past the text";
    EXPECT_EQ(GetStringHashCode("abc", 0), 96354u);
    EXPECT_EQ(GetStringHashCode(nullptr, 0), 0u);
    EXPECT_EQ(HexCharToInt('g'), -1);
    EXPECT_EQ(HexCharToInt('F'), 15);
    EXPECT_TRUE(IsWhiteSpace('\b'));
    EXPECT_FALSE(IsEngAscii('1'));
    EXPECT_EQ(IsBadStringPtr("abc", -1), 1);
    EXPECT_EQ(IsBadStringPtr("abc", 3), 1);
    EXPECT_EQ(IsValidString(nullptr, -1), 0);
    char text[] = "MiXeD 9";
    LowerToUpper(text);
    EXPECT_STREQ(text, "MIXED 9");
    UpperToLower(text);
    EXPECT_STREQ(text, "mixed 9");
    char cut[] = "abcdef";
    EXPECT_EQ(AddNullTerminator(cut, 3), 3);
    EXPECT_STREQ(cut, "abc");
    EXPECT_EQ(AddNullTerminator(cut, -1), 3);
}

}  // namespace
