// The shared UTF-16 string: blocks shared up to 255 holders and copied beyond, null apart
// from length 0, the searches' rules, the new strings each operation builds, and a refused
// block leaving the string as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/component_heap.h"
#include "common/tqWString.h"
#include "heap_blocks_fixture.h"

namespace {

std::u16string U(const char* text)
{
    std::u16string out;
    for (; *text != 0; ++text) {
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*text)));
    }
    return out;
}

const uint16_t* P(const std::u16string& s) { return reinterpret_cast<const uint16_t*>(s.c_str()); }

tqWString W(const char* text) { return tqWString(P(U(text))); }

std::string Text(const tqWString& s)
{
    if (s.IsNull()) {
        return "(null)";
    }
    std::string out;
    for (uint32_t k = 0; k < s.SizeOf(); ++k) {
        out.push_back(static_cast<char>(s.GetWStr()[k]));
    }
    return out;
}

class WString : public ComponentHeapTest {};

TEST_F(WString, SharingNullAndEquality)
{
    const tqWString a = W("abc");
    const tqWString b = W("abc");
    EXPECT_NE(a.GetID(), b.GetID()) << "two blocks";
    EXPECT_TRUE(a == b);
    const tqWString none;
    const tqWString zero(P(U("")));
    EXPECT_TRUE(none == tqWString());
    EXPECT_FALSE(none == zero) << "null is not length 0";
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_TRUE(zero.IsEmpty());
    EXPECT_FALSE(zero.IsNull());
    EXPECT_FALSE(a == P(U("abcd"))) << "the given text must end where the string does";
    EXPECT_TRUE(a == P(U("abc")));
    EXPECT_FALSE(none == P(U("")));
    EXPECT_EQ(Text(tqWString(uint16_t{0})), std::string(1, '\0')) << "a block of one unit 0";

    std::vector<tqWString> holders(254, a);  // a's block now held 255 times
    for (const tqWString& h : holders) {
        ASSERT_EQ(h.GetID(), a.GetID());
    }
    const tqWString next(a);
    EXPECT_NE(next.GetID(), a.GetID()) << "the 256th holder gets a copy";
    EXPECT_TRUE(next == a);
    unsigned long id = a.GetID();
    tqWString::AddRef(id);
    EXPECT_NE(id, a.GetID()) << "a bare ID takes a copy too";
    tqWString::ReleaseRef(id);
    holders.clear();
    tqWString adopted;
    adopted.SetID(a.GetID());
    EXPECT_EQ(adopted.GetID(), a.GetID()) << "shared again once the count fell";
    adopted.SetID(0);
    EXPECT_TRUE(adopted.IsNull());
}

TEST_F(WString, OperationsBuildNewStrings)
{
    tqWString s = W("ab");
    const unsigned long before = s.GetID();
    s += W("cd");
    EXPECT_EQ(Text(s), "abcd");
    EXPECT_NE(s.GetID(), before);
    tqWString none;
    none += s;
    EXPECT_EQ(none.GetID(), s.GetID()) << "+= onto null shares";
    common::RefuseComponentHeapRequest(1);
    s += W("x");  // the W block itself is the refused one: nothing to append
    common::RefuseComponentHeapRequest(0);
    const tqWString x = W("x");
    common::RefuseComponentHeapRequest(1);
    s += x;
    common::RefuseComponentHeapRequest(0);
    EXPECT_EQ(Text(s), "abcd") << "a refused block leaves the string as it was";
    EXPECT_EQ(Text(s + x), "abcdx");

    const tqWString lower = W("abc");
    EXPECT_EQ(lower.ToLower().GetID(), lower.GetID()) << "nothing to lower: shared";
    EXPECT_EQ(Text(W("AbC").ToLower()), "abc");
    EXPECT_NE(lower.ToUpper().GetID(), lower.GetID());
    EXPECT_EQ(Text(lower.ToUpper()), "ABC");
    EXPECT_EQ(Text(W("abc").Reverse()), "cba");
    EXPECT_TRUE(tqWString(P(U(""))).Reverse().IsNull());

    const tqWString messy = W(" a\tb ");
    EXPECT_EQ(Text(messy.CompressWhitespace()), "ab");
    EXPECT_EQ(Text(messy.Trim()), "a\tb");
    EXPECT_EQ(lower.Trim().GetID(), lower.GetID());
    EXPECT_TRUE(W(" \t\r\n").Trim().IsNull());
    const tqWString blanks = W(" \t").CompressWhitespace();
    EXPECT_FALSE(blanks.IsNull());
    EXPECT_EQ(blanks.SizeOf(), 0u);
    EXPECT_EQ(Text(W("a\bb").CompressWhitespace()), "a\bb") << "backspace stays";
}

TEST_F(WString, SubstringsAndSearches)
{
    const tqWString s = W("abcdef");
    struct Row {
        int start;
        int n;
        const char* want;
    };
    for (const Row& row : {Row{1, 3, "bcd"}, Row{-2, 4, "ab"}, Row{4, 100, "ef"}, Row{2, -5, "(null)"},
                           Row{6, 1, "(null)"}, Row{0, 0, "(null)"}, Row{-3, 3, "(null)"}, Row{3, 0x7FFFFFFF, "def"}}) {
        EXPECT_EQ(Text(s.SubStr(row.start, row.n)), row.want) << row.start << " " << row.n;
    }
    EXPECT_EQ(s.StrStr(P(U("cd")), -1), 1);
    EXPECT_EQ(s.StrStr(P(U("ce")), -1), 0);
    EXPECT_EQ(s.StrStr(P(U("a")), 1), 1) << "one unit: the first alone";
    EXPECT_EQ(s.StrStr(P(U("af")), 2), 0);
    EXPECT_EQ(W("axxf").StrStr(P(U("af")), 2), 0);
    EXPECT_EQ(W("abf").StrStr(P(U("af")), 2), 0);
    EXPECT_EQ(W("af").StrStr(P(U("af")), 2), 1) << "two units: first and last";
    EXPECT_EQ(s.StrStr(P(U("defg")), -1), 0) << "past the end is not tried";
    EXPECT_EQ(s.StrStr(P(U("")), -1), 0);
    EXPECT_EQ(s.StrStr(tqWString()), 0);
    EXPECT_EQ(s.StrIStr(P(U("ab")), 1, -1), 0) << "from unit 1";
    EXPECT_EQ(s.StrIStr(P(U("ef")), 4, -1), 1);
    EXPECT_EQ(s.StrIStr(P(U("ef")), 6, -1), 0);
    EXPECT_EQ(s.StrIStr(P(U("AB")), 0, -1), 0) << "not folded";

    EXPECT_EQ(W("ABC").StrICmp(P(U("abc"))), 1);
    EXPECT_EQ(W("ABC").StrICmp(P(U("abcd"))), 0);
    EXPECT_EQ(W("ABC").StrICmp(W("aBc")), 1);
    EXPECT_EQ(s.StrNCmp(P(U("abc")), 3), 1);
    EXPECT_EQ(s.StrNCmp(P(U("abc")), 4), 0) << "the string's d against the text's end";
    EXPECT_EQ(W("abc").StrNCmp(P(U("abc")), 10), 1) << "both end together";
    EXPECT_EQ(s.StrNCmp(P(U("abcdef")), -1), 1);
    EXPECT_EQ(s.StrChr('e', 2), 1);
    EXPECT_EQ(s.StrChr('a', 1), 0);
    EXPECT_EQ(s.StrChr('a', 6), 0);
    EXPECT_EQ(s.StrNChr('e', 1, 3), 0) << "units 1 to 3";
    EXPECT_EQ(s.StrNChr('e', 1, 4), 1);
    EXPECT_EQ(s.StrNChr('f', 5, 0x7FFFFFFF), 1) << "the end held to the length";
}

}  // namespace
