// The byte string: inline storage up to three bytes, growth to 8k - 1, and its edits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/component_heap.h"
#include "common/tqcCString.h"

namespace {

TEST(CString, StorageGrowsToCapacitiesOfEightKMinusOne)
{
    const long blocks = common::ComponentHeapBlocksInUse();
    {
        tqcCString s("abc");
        EXPECT_EQ(s.Capacity(), 3u) << "three bytes stay inline";
        EXPECT_EQ(common::ComponentHeapBlocksInUse(), blocks);
        s.Append("defghi");
        EXPECT_EQ(s.GetLength(), 9);
        EXPECT_EQ(s.Capacity(), 15u);
        EXPECT_STREQ(s.GetBuffer(), "abcdefghi");
        s.Empty();
        EXPECT_EQ(s.Capacity(), 15u) << "emptying keeps the buffer";
        s = "xy";
        EXPECT_STREQ(s, "xy");
        tqcCString copy(s);
        copy.SetAt('Z', 0);
        EXPECT_STREQ(s, "xy") << "copies never share";
        EXPECT_EQ(copy.SetAt('q', 2), 0) << "not at the length";
        EXPECT_EQ(copy.CharAt(2), '\0');
        EXPECT_EQ(tqcCString(static_cast<char>(0)).GetLength(), 0);
        EXPECT_STREQ(tqcCString(-123L), "-123");
    }
    EXPECT_EQ(common::ComponentHeapBlocksInUse(), blocks);
}

TEST(CString, EditsOfTheRows)
{
    tqcCString out("x");
    const tqcCString text("abcdef");
    EXPECT_EQ(text.Mid(out, 2, 100), 4);
    EXPECT_STREQ(out, "xcdef") << "added to, not replaced";
    EXPECT_EQ(text.Mid(out, 7, 1), 0);
    EXPECT_STREQ(text.Mid(1, 2), "bc");

    tqcCString spaces("\ta  b\b");
    spaces.WhitespaceCompress();
    EXPECT_STREQ(spaces, " a b ");
    EXPECT_EQ(spaces.GetLength(), 5);

    tqcCString trimmed("  mid \r\n");
    trimmed.Trim();
    EXPECT_STREQ(trimmed, "mid");
    EXPECT_EQ(trimmed.GetLength(), 3);
    EXPECT_EQ(tqcCString("0042").IsDecimal(), 42);
    EXPECT_EQ(tqcCString("4a").IsDecimal(), -1);
    EXPECT_EQ(tqcCString("").IsDecimal(), 0);
    char bytes[] = "a.b.c";
    EXPECT_EQ(tqcCString::Replace(bytes, '.', '/'), 2);
    EXPECT_STREQ(bytes, "a/b/c");
    tqcCString mixed("MiXeD\xC9");
    mixed.ToLowerCase();
    EXPECT_STREQ(mixed, "mixed\xC9") << "bytes above 127 stay";
    EXPECT_EQ(text.Find("cd", 0), 2);
    EXPECT_TRUE(text == "abcdef");
    EXPECT_STREQ(text + "gh", "abcdefgh");
    tqcCString self("loop");
    self.Append(self);
    EXPECT_STREQ(self, "looploop");
    tqcCString sized;
    sized.SetCapacity(9);
    EXPECT_EQ(sized.GetLength(), 9);
    EXPECT_EQ(sized.Capacity(), 15u);
}

TEST(CString, ARefusedBufferLeavesTheStringEmpty)
{
    tqcCString s("ab");
    common::RefuseComponentHeapRequest(1);
    s.Assign("longer than three");
    common::RefuseComponentHeapRequest(0);
    EXPECT_EQ(s.GetLength(), 0);
    EXPECT_EQ(s.Capacity(), 3u);
}

}  // namespace

namespace {

TEST(CStringFormat, RowsOfTheLanguage)
{
    tqcCString s;
    s.Format("%s (%d)%s", "a", 5, "b");
    EXPECT_STREQ(s, "a (5)b");
    EXPECT_EQ(s.GetLength(), 6);
    s.Format("%d.%02d.%02d", 2011, 7, 3);
    EXPECT_STREQ(s, "2011.07.03");
    s.Format("%05d|", 42);
    EXPECT_STREQ(s, "00042|");
    s.Format("[%ld]", 9);
    EXPECT_STREQ(s, "[d]") << "an l vanishes and takes no argument";
    s.Format("%s|%5s|%x|%%", static_cast<const char*>(nullptr), "ab", 255);
    EXPECT_STREQ(s, "(NULL)|   ab|ff|%");
    s.Format("%.2f", 3.14159);
    EXPECT_STREQ(s, "3.14");
    EXPECT_GE(s.GetLength(), 4) << "the bound, zero bytes after the text";
    EXPECT_EQ(std::strlen(s.GetBuffer()), 4u);
    const std::string longText(20000, 't');
    s.Format("<%5s>", longText.c_str());
    EXPECT_EQ(std::string(s.GetBuffer()), "<" + longText + ">") << "a text longer than any width is kept whole";
    s.Format("%*d|%.*f", -6, 1, -3, 1.5);
    EXPECT_LE(std::strlen(s.GetBuffer()), static_cast<size_t>(s.GetLength())) << "never past the bound";
}

}  // namespace
