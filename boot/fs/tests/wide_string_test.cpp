// UTF-16 and byte-string routines of the code-page library and the runtime, as tables run
// at an even and at an odd address.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fs/ess_ctype.h"
#include "fs/ess_unicode.h"
#include "fs/rz_misc.h"

namespace {
// A UTF-16 string placed at an even or an odd address, in the machine's byte order.
class Placed {
public:
    Placed(const std::u16string& s, bool odd, size_t room = 32) : odd_(odd)
    {
        std::memset(buf_, 0xEE, sizeof buf_);
        EXPECT_LE((room + 1) * 2, sizeof buf_);
        std::memcpy(bytes(), s.c_str(), (s.size() + 1) * 2);
    }
    wchar16* get() { return reinterpret_cast<wchar16*>(bytes()); }
    // The first n units, read byte by byte.
    std::u16string units(size_t n)
    {
        std::u16string out(n, 0);
        std::memcpy(out.data(), bytes(), n * 2);
        return out;
    }
    std::u16string str()
    {
        size_t n = 0;
        while (units(n + 1)[n] != 0)
            ++n;
        return units(n);
    }

private:
    uint8_t* bytes() { return buf_ + (odd_ ? 1 : 0); }
    alignas(4) uint8_t buf_[80];
    bool odd_;
};

class WideStringTest : public ::testing::TestWithParam<bool> {
protected:
    bool odd() const { return GetParam(); }
};

TEST_P(WideStringTest, LengthCopyAndAppend)
{
    Placed a(u"ab\uAC00", odd());
    EXPECT_EQ(uni_wcslen(a.get()), 3u);
    EXPECT_EQ(RtlWcsLen(a.get()), 3u);
    Placed empty(u"", odd());
    EXPECT_EQ(RtlWcsLen(empty.get()), 0u);

    Placed dst(u"xyz", !odd());
    EXPECT_EQ(RtlWcsCpy(dst.get(), a.get()), dst.get());
    EXPECT_EQ(dst.str(), u"ab\uAC00");
    RtlWcsCat(dst.get(), a.get());
    EXPECT_EQ(dst.str(), u"ab\uAC00ab\uAC00");
    RtlWcsCat(dst.get(), empty.get());
    EXPECT_EQ(dst.str(), u"ab\uAC00ab\uAC00");
    uni_wcscpy(dst.get(), empty.get());
    EXPECT_EQ(dst.str(), u"");
}

TEST_P(WideStringTest, BoundedCopyPadsOrTruncates)
{
    struct Row {
        std::u16string src;
        uint32_t cch;
        std::u16string written;  // the cch units written
    };
    const Row rows[] = {
        {u"ab", 5, std::u16string(u"ab\0\0\0", 5)},
        {u"abcdef", 3, u"abc"},  // no terminator
        {u"abc", 3, u"abc"},
        {u"", 2, std::u16string(2, u'\0')},
        {u"abc", 0, u""},
    };
    for (const Row& r : rows) {
        Placed src(r.src, odd());
        Placed dst(u"", !odd());
        std::memset(dst.get(), 0x77, 20);
        RtlWcsNCpy(dst.get(), src.get(), r.cch);
        EXPECT_EQ(dst.units(r.cch), r.written) << r.cch;
        EXPECT_EQ(static_cast<int32_t>(dst.units(r.cch + 1)[r.cch]), 0x7777) << "nothing past cch is written";
    }
}

TEST_P(WideStringTest, Comparisons)
{
    struct Row {
        std::u16string a, b;
        uint32_t cch;
        int32_t cmp, ncmp, icmp;
    };
    const Row rows[] = {
        {u"abc", u"abc", 9, 0, 0, 0},
        {u"abc", u"abd", 2, -1, 0, -1},
        {u"ab", u"abc", 9, -u'c', -u'c', -u'c'},
        {u"", u"", 0, 0, 0, 0},
        {u"\uFFFF", u"a", 1, 0xFFFF - u'a', 0xFFFF - u'a', 0xFFFF - u'a'},  // unsigned units
        {u"ABC", u"abd", 9, u'A' - u'a', u'A' - u'a', u'c' - u'd'},
        {u"\u00C9t\u00C9", u"\u00E9t\u00E9", 9, -0x20, -0x20, 0},
        {u"\u0130", u"i", 9, 0x0130 - u'i', 0x0130 - u'i', 0},  // the runtime lowers U+0130 to i
    };
    for (const Row& r : rows) {
        Placed a(r.a, odd()), b(r.b, false);
        EXPECT_EQ(RtlWcsCmp(a.get(), b.get()), r.cmp);
        EXPECT_EQ(RtlCompareString(a.get(), b.get()), r.cmp);
        EXPECT_EQ(uni_wcscmp(a.get(), b.get(), false), r.cmp);
        EXPECT_EQ(RtlWcsNCmp(a.get(), b.get(), r.cch), r.ncmp);
        EXPECT_EQ(RtlWcsICmp(a.get(), b.get()), r.icmp);
    }
    Placed a(u"abc", odd()), b(u"xyz", false);
    EXPECT_EQ(RtlWcsNCmp(a.get(), b.get(), 0), 0);
}

// The code-page library lowers only letters of the opposite case below U+0100 and reads odd
// strings in the byte order asked for.
TEST_P(WideStringTest, CodePageComparisonsAndByteOrder)
{
    Placed a(u"Hello\u00C0", odd()), b(u"hELLO\u00E0", false);
    EXPECT_EQ(uni_wcsicmp(a.get(), b.get(), false), 0);
    EXPECT_EQ(uni_wcsncmp(a.get(), b.get(), 0, false), 0);
    EXPECT_EQ(uni_wcsncmp(a.get(), b.get(), 1, false), u'H' - u'h');

    // Aligned strings are read natively whatever the flag says; with either one odd, both are
    // read in the order asked, so U+3012 and U+1230 trade places. Neither has a case.
    Placed x(u"\u3012", odd()), y(u"\u1230", false);
    int32_t natural = 0x3012 - 0x1230, swapped = 0x1230 - 0x3012;
    EXPECT_EQ(uni_wcscmp(x.get(), y.get(), false), natural);
    EXPECT_EQ(uni_wcscmp(x.get(), y.get(), true), odd() ? swapped : natural);
    EXPECT_EQ(uni_wcsicmp(x.get(), y.get(), true), odd() ? swapped : natural);
}

TEST_P(WideStringTest, Search)
{
    Placed s(u"a/b/c", odd());
    const wchar16* base = s.get();
    EXPECT_EQ(RtlWcsChar(base, u'/'), base + 1);
    EXPECT_EQ(RtlWcsrChar(base, u'/'), base + 3);
    EXPECT_EQ(RtlWcsChar(base, 0), base + 5);  // the terminator
    EXPECT_EQ(RtlWcsrChar(base, 0), nullptr);
    EXPECT_EQ(RtlWcsChar(base, u'x'), nullptr);
    EXPECT_EQ(RtlWcsrChar(base, u'x'), nullptr);
    EXPECT_EQ(RtlWcsrChar(base, u'a'), base);
    Placed empty(u"", odd());
    EXPECT_EQ(RtlWcsrChar(empty.get(), u'a'), nullptr);
    // Byte-swapped reading finds U+2F00 where the machine's order sees "/".
    EXPECT_EQ(uni_wcschr(base, 0x2F00, true), odd() ? base + 1 : nullptr);
}

TEST_P(WideStringTest, NumbersAndChecksumAtAnyAddress)
{
    Placed name(u"ms12", odd());
    uint32_t count = 0;
    EXPECT_EQ(RtlGetLastNumeric(name.get(), 4, &count), 12);
    EXPECT_EQ(count, 2u);
    Placed a(u"A", odd());
    EXPECT_EQ(RtlCalculateCrc(a.get(), 1), 0x00410041u);
    Placed n(u"  -\u0661\u0032x", odd());
    EXPECT_EQ(uni_wtoi(n.get()), -12);
}

INSTANTIATE_TEST_SUITE_P(Addresses, WideStringTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Odd" : "Even"; });

TEST(ByteStringTest, RuntimeRoutines)
{
    char buf[16] = "xxxxxxxxxxxxxxx";
    EXPECT_EQ(RtlStrCpy(buf, "ab"), buf);
    EXPECT_STREQ(RtlStrCat(buf, "cd"), "abcd");
    EXPECT_EQ(RtlStrLen(buf), 4u);
    EXPECT_EQ(RtlStrLen(""), 0u);
    RtlStrNCpy(buf, "xyz", 2);
    EXPECT_STREQ(buf, "xycd");
    EXPECT_EQ(RtlStrCmp("ab", "ab"), 0);
    EXPECT_LT(RtlStrCmp("ab", "ac"), 0);
    EXPECT_EQ(RtlStrNCmp("abX", "abY", 2), 0);

    struct Row {
        const char *a, *b;
        int32_t rtl, ess;
    };
    const Row rows[] = {
        {"MMC0", "mmc0", 0, 0}, {"a", "b", 1, -1}, {"b", "a", 1, 1},         {"ab", "abc", 1, 1},
        {"abc", "ab", 1, 1},    {"", "", 0, 0},    {"[", "{", 1, '[' - '{'},  // no folding outside letters
    };
    for (const Row& r : rows) {
        EXPECT_EQ(RtlStrICmp(r.a, r.b), r.rtl) << r.a << " " << r.b;
        EXPECT_EQ(ESS_Stricmp(r.a, r.b), r.ess) << r.a << " " << r.b;
    }
    EXPECT_EQ(RtlToLower('Q'), 'q');
    EXPECT_EQ(RtlToLower('q'), 'q');
    EXPECT_EQ(RtlToLower('@'), '@');
    EXPECT_EQ(RtlToUpper('z'), 'Z');
    EXPECT_EQ(RtlToUpper('{'), '{');
    EXPECT_EQ(RtlToUpper(0xE0), 0xE0);

    uint8_t src[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9}, dst[10] = {};
    RtlBinCpy(dst + 1, src + 2, 6);
    EXPECT_EQ(std::memcmp(dst + 1, src + 2, 6), 0);
    EXPECT_EQ(dst[0], 0);
    EXPECT_EQ(dst[7], 0);
}

TEST(NumberTextTest, Conversions)
{
    ASSERT_EQ(Unicode_Init(), 0);
    struct Wtoi {
        std::u16string text;
        int32_t value;
    };
    // clang-format off
    const Wtoi wtoi[] = {
        {u"   -\u0661\u0032", -12}, {u"+7", 7},         {u"\u3000 42x", 42},        {u"", 0},
        {u"-", 0},                  {u"4294967297", 1}, {u"\uFF11\u0E59\u1819", 199}, {u"1 2", 1},
        {u"--1", 0},                {u"\u0669\u066A", 9},  // U+066A is past the run
    };
    // clang-format on
    for (const Wtoi& r : wtoi)
        EXPECT_EQ(uni_wtoi(r.text.c_str()), r.value);

    struct Itoa {
        int32_t value;
        const char* text;
    };
    const Itoa itoa[] = {{0, "0"}, {-5, "-5"}, {2147483647, "2147483647"}, {-2147483647 - 1, "-2147483648"}};
    for (const Itoa& r : itoa) {
        char text[16];
        EXPECT_STREQ(uni_itoa(r.value, text), r.text);
        EXPECT_STREQ(ESS_Itoa(r.value, text), r.text);
        wchar16 wide[16];
        uni_itow(r.value, wide);
        std::string narrow(r.text);
        EXPECT_EQ(std::u16string(wide), std::u16string(narrow.begin(), narrow.end()));
    }

    struct Atoi {
        const char* text;
        int32_t value;
    };
    const Atoi atoi[] = {{"0x1F", 31}, {"0XfF", 255}, {"017", 15},
                         {"123", 123}, {"0", 0},      {"", 0},
                         {"12a", 130}, {"0x", 0},     {"-5", ('-' - 'a' + 10) * 10 + 5}};
    for (const Atoi& r : atoi)
        EXPECT_EQ(ESS_Atoi(r.text), r.value) << r.text;

    EXPECT_TRUE(ESS_Isalnum('a'));
    EXPECT_TRUE(ESS_Isalnum('Z'));
    EXPECT_TRUE(ESS_Isalnum('5'));
    EXPECT_FALSE(ESS_Isalnum('_'));
    EXPECT_FALSE(ESS_Isalnum(0xC0));
}
}  // namespace
