// Code page 949 and the UTF-8 converters, judged by iconv.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "base/le_bytes.h"
#include "fs/ess_unicode.h"
#include "fs/qtl4_bootloader.h"
#include "fs/testing/disk_image.h"

namespace {
using Bytes = std::vector<uint8_t>;

// iconv's conversion of the bytes, or nothing with false when iconv refuses them.
bool Iconv(const std::string& from, const std::string& to, const Bytes& in, Bytes* out)
{
    // CTest runs each test in a process of its own, side by side: the file is this process's.
    std::string path = ::testing::TempDir() + "vorn_iconv_" + std::to_string(getpid()) + ".in";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(in.data()), static_cast<std::streamsize>(in.size()));
    std::string text;
    bool ok = RunCommand("iconv -f " + from + " -t " + to + " '" + path + "' 2>/dev/null", &text);
    std::remove(path.c_str());
    out->assign(text.begin(), text.end());
    return ok;
}

Bytes Utf16Le(const std::u16string& s)
{
    Bytes b(2 * s.size());
    for (size_t i = 0; i < s.size(); ++i)
        le16_put(&b[2 * i], s[i]);
    return b;
}

std::u16string FromUtf16Le(const Bytes& b)
{
    std::u16string s;
    for (size_t i = 0; i + 1 < b.size(); i += 2)
        s.push_back(le16_get(&b[i]));
    return s;
}

class Cp949Test : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(Unicode_Init(), 0); }
};

// Every character the table maps, in one string each way, against iconv.
TEST_F(Cp949Test, WholeTableAgreesWithIconv)
{
    Bytes pairs;
    std::u16string ours;
    for (uint32_t lead = 0x81; lead <= 0xFE; ++lead)
        for (uint32_t trail = 1; trail <= 0xFF; ++trail) {
            uint8_t mb[3] = {static_cast<uint8_t>(lead), static_cast<uint8_t>(trail), 0};
            wchar16 wc = 0;
            if (uni_mbtowc(&wc, mb, 2) != 2)
                continue;
            pairs.insert(pairs.end(), mb, mb + 2);
            ours.push_back(wc);
        }
    EXPECT_EQ(ours.size(), 17048u);  // 8822 unified-Hangul extension + 8226 KS X 1001 characters
    Bytes theirs;
    ASSERT_TRUE(Iconv("CP949", "UTF-16LE", pairs, &theirs));
    EXPECT_EQ(FromUtf16Le(theirs), ours);

    std::u16string chars;
    Bytes codes;
    for (uint32_t c = 0x01; c <= 0xFFFF; ++c) {
        if (c == 0x80 || (c >= 0xD800 && c <= 0xDFFF))
            continue;  // 0x80 is ours alone, see the generator
        uint8_t mb[2] = {0, 0};
        int32_t n = uni_wctomb(mb, static_cast<wchar16>(c));
        if (n < 0)
            continue;
        chars.push_back(static_cast<char16_t>(c));
        codes.insert(codes.end(), mb, mb + n);
    }
    ASSERT_TRUE(Iconv("UTF-16LE", "CP949", Utf16Le(chars), &theirs));
    EXPECT_EQ(theirs, codes);
}

TEST_F(Cp949Test, HangulSyllablesBothWays)
{
    std::u16string text;
    for (char16_t c = 0xAC00; c <= 0xD7A3; ++c)
        text.push_back(c);
    text += u"A\\ \u3000\u20AC\uFF3C";
    Bytes expected;
    ASSERT_TRUE(Iconv("UTF-16LE", "CP949", Utf16Le(text), &expected));
    std::vector<uint8_t> mbs(expected.size() + 1, 0xEE);
    ASSERT_EQ(uni_wcstombs(mbs.data(), text.c_str(), static_cast<int32_t>(mbs.size())),
              static_cast<int32_t>(expected.size()));
    EXPECT_EQ(Bytes(mbs.begin(), mbs.end() - 1), expected);
    EXPECT_EQ(mbs.back(), 0);
    std::u16string back(text.size() + 1, u'\xEEEE');
    ASSERT_EQ(uni_mbstowcs(back.data(), mbs.data(), static_cast<int32_t>(back.size())),
              static_cast<int32_t>(text.size()));
    EXPECT_EQ(back, text + u'\0');
    EXPECT_EQ(uni_mbscch(mbs.data()), static_cast<int32_t>(text.size()));
    EXPECT_EQ(uni_wcstombs(nullptr, text.c_str(), 0), static_cast<int32_t>(expected.size()));
}

TEST_F(Cp949Test, TellingRows)
{
    struct Row {
        Bytes code;
        char16_t wc;
    };
    const Row rows[] = {{{0x41}, 0x0041},       {{0x5C}, 0x005C},       {{0x80}, 0x0080},
                        {{0xB0, 0xA1}, 0xAC00}, {{0x81, 0x41}, 0xAC02}, {{0xA1, 0xA1}, 0x3000},
                        {{0xA2, 0xE6}, 0x20AC}, {{0xA1, 0xAC}, 0xFF3C}, {{0xC6, 0x52}, 0xD7A3}};
    for (const Row& r : rows) {
        wchar16 wc = 0;
        Bytes code = r.code;
        code.push_back(0);
        EXPECT_EQ(uni_mbtowc(&wc, code.data(), 2), static_cast<int32_t>(r.code.size()));
        EXPECT_EQ(wc, r.wc);
        uint8_t mb[2] = {};
        ASSERT_EQ(uni_wctomb(mb, r.wc), static_cast<int32_t>(r.code.size()));
        EXPECT_EQ(Bytes(mb, mb + r.code.size()), r.code);
    }
    const uint8_t ff[] = {0xFF, 0}, fea1[] = {0xFE, 0xA1, 0};
    wchar16 wc = 0;
    EXPECT_EQ(uni_mbtowc(&wc, ff, 1), -1);
    EXPECT_EQ(uni_mbtowc(&wc, fea1, 2), -1);
    uint8_t mb[2] = {};
    EXPECT_EQ(uni_wctomb(mb, 0xE000), -1);
    EXPECT_EQ(mb[0], '_');
}

TEST_F(Cp949Test, StringEdges)
{
    const uint8_t hangulA[] = {0xB0, 0xA1, 0x41, 0x00};
    wchar16 out[8];
    EXPECT_EQ(uni_mbstowcs(out, hangulA, 8), 2);
    EXPECT_EQ(std::u16string(out), u"\uAC00A");
    const uint8_t unmapped[] = {0xFF, 0x00};
    EXPECT_EQ(uni_mbstowcs(out, unmapped, 8), 1);
    EXPECT_EQ(out[0], u'_');
    EXPECT_EQ(uni_mbscch(unmapped), -1);
    const uint8_t cut[] = {0x41, 0xB0, 0x00};
    EXPECT_EQ(uni_mbstowcs(out, cut, 8), 2);
    EXPECT_EQ(std::u16string(out), u"A_");
    EXPECT_EQ(uni_mbstowcs(nullptr, cut, 0), -1);
    EXPECT_EQ(uni_mbstowcs(out, hangulA, 1), -1);  // a lead byte with one place left
    EXPECT_EQ(uni_mbstowcs(out, hangulA, 0), 0);

    uint8_t mbs[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(uni_wcstombs(mbs, u"\uAC00", 1), 0);
    EXPECT_EQ(mbs[0], 0xEE);
    EXPECT_EQ(uni_wcstombs(mbs, u"\uE000A", 4), 2);
    EXPECT_EQ(mbs[0], '_');
    EXPECT_EQ(uni_wcstombs(nullptr, u"\uE000", 0), -1);
    EXPECT_EQ(uni_wcstombs(mbs, u"", 4), 0);
    EXPECT_EQ(mbs[0], 0);
    // Surrogates have no code: each half becomes "_".
    const wchar16 pair[] = {0xD83D, 0xDE00, 0};
    EXPECT_EQ(uni_wcstombs(mbs, pair, 4), 2);
    EXPECT_EQ(mbs[0], '_');
    EXPECT_EQ(mbs[1], '_');
    EXPECT_EQ(uni_wcstombs(nullptr, pair, 0), -1);
}

struct Utf8Case {
    const char* what;
    std::u16string text;
};

class Utf8Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Test, BothWaysAsIconv)
{
    const std::u16string& text = GetParam().text;
    Bytes utf8;
    ASSERT_TRUE(Iconv("UTF-16LE", "UTF-8", Utf16Le(text), &utf8));
    std::vector<uint8_t> ours(4 * text.size() + 1, 0xEE);
    EXPECT_TRUE(WmConvert2LCode(ours.data(), static_cast<uint32_t>(ours.size()), text.c_str()));
    EXPECT_EQ(Bytes(ours.begin(), ours.begin() + static_cast<long>(utf8.size())), utf8);
    EXPECT_EQ(ours[utf8.size()], 0);

    Bytes terminated = utf8;
    terminated.push_back(0);
    std::u16string back(text.size() + 1, u'\xEEEE');
    EXPECT_TRUE(WmConvert2PCode(back.data(), static_cast<uint32_t>(back.size() * 2), terminated.data()));
    EXPECT_EQ(back, text + u'\0');
}

INSTANTIATE_TEST_SUITE_P(Texts, Utf8Test,
                         ::testing::Values(Utf8Case{"ascii", u"/a/Debug/PfsAddList.txt"},
                                           Utf8Case{"latin", u"caf\u00E9 \u00FF"},
                                           Utf8Case{"hangul", u"\uAC00\uAC02\uD7A3 \u3131"},
                                           Utf8Case{"two-byte edge", u"\u07FF\u0800"},
                                           Utf8Case{"four-byte", u"\U0001D11E \U0001F600 \U0010FFFF \U00010000"},
                                           Utf8Case{"mixed", u"x\U00020000\uAC00y"}),
                         [](const ::testing::TestParamInfo<Utf8Case>& testInfo) {
                             std::string name = testInfo.param.what;
                             for (char& c : name)
                                 if (c == ' ' || c == '-')
                                     c = '_';
                             return name;
                         });

TEST(Utf8InvalidTest, FallbacksForBytesIconvRefuses)
{
    struct Case {
        Bytes in;
        std::u16string wm, qtl4;
    };
    // An unrecognised byte never becomes ASCII: an overlong "/" or "." or a stray byte
    // would otherwise pass a check of the bytes as something else.
    const Case cases[] = {
        {{0xC3, 0x28}, u"\uFFFD(", u"\u00C3("},
        {{0xFF, 0x41}, u"\uFFFDA", u"\u00FFA"},
        {{0x80}, u"\uFFFD", u"\u0080"},
        {{0xAF}, u"\uFFFD", u"\u00AF"},
        {{0xDC, 0x41}, u"\uFFFDA", u"\u00DCA"},                                                // not "\\A"
        {{0xC0, 0xAF}, u"\uFFFD\uFFFD", u"\u00C0\u00AF"},                                      // overlong "/"
        {{0xC0, 0xAE}, u"\uFFFD\uFFFD", u"\u00C0\u00AE"},                                      // overlong "."
        {{0xE0, 0x80, 0xAF}, u"\uFFFD\uFFFD\uFFFD", u"\u00E0\u0080\u00AF"},                    // overlong "/"
        {{0xF0, 0x80, 0x80, 0xAF}, u"\uFFFD\uFFFD\uFFFD\uFFFD", u"\u00F0\u0080\u0080\u00AF"},  // overlong "/"
        {{0xED, 0xA0, 0x80}, u"\uFFFD\uFFFD\uFFFD", u"\u00ED\u00A0\u0080"},                    // a surrogate
        {{0xF0, 0x9F, 0x98}, u"\uFFFD\uFFFD\uFFFD", u"\u00F0\u009F\u0098"},                    // a cut 4-byte sequence
        {{0xF4, 0x90, 0x80, 0x80}, u"\uFFFD\uFFFD\uFFFD\uFFFD", u"\u00F4\u0090\u0080\u0080"},  // beyond U+10FFFF
        {{0xF1, 0x80, 0x80}, u"\uFFFD\uFFFD\uFFFD", u"\u00F1\u0080\u0080"},                    // cut, not U+1000
        {{0xF8, 0x88, 0x80}, u"\uFFFD\uFFFD\uFFFD", u"\u00F8\u0088\u0080"},                    // no such lead
        {{0xC3, 0xC3, 0xA9}, u"\uFFFD\u00E9", u"\u00C3\u00E9"},                                // a lead is no tail
        {{0xE2, 0xC2, 0xA9}, u"\uFFFD\u00A9", u"\u00E2\u00A9"},
    };
    for (const Case& c : cases) {
        Bytes refused;
        EXPECT_FALSE(Iconv("UTF-8", "UTF-16LE", c.in, &refused));
        wchar16 out[8] = {};
        Bytes in = c.in;
        in.push_back(0);
        uint32_t n = WmLngUTF2Unicode(out, in.data(), static_cast<uint32_t>(c.in.size()));
        EXPECT_EQ(std::u16string(out, n), std::u16string(c.wm.c_str()));
        int32_t m = Qtl4UTF2Unicode(out, in.data(), -1);
        EXPECT_EQ(std::u16string(out, static_cast<size_t>(m)), c.qtl4);
    }
}

TEST(Utf8BoundsTest, OutputSizeIsHonoured)
{
    uint8_t utf8[8];
    std::fill(std::begin(utf8), std::end(utf8), 0xEE);
    // "a" + U+AC00 + U+1F600 needs 1 + 3 + 4 bytes and the terminator.
    EXPECT_FALSE(WmConvert2LCode(utf8, 6, u"a\uAC00\U0001F600"));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(utf8)), "a\xEA\xB0\x80");
    EXPECT_EQ(utf8[5], 0xEE);
    EXPECT_FALSE(WmConvert2LCode(utf8, 0, u"a"));
    EXPECT_EQ(utf8[0], 'a');
    EXPECT_TRUE(WmConvert2LCode(utf8, 1, u""));
    EXPECT_EQ(utf8[0], 0);

    wchar16 wide[5];
    std::fill(std::begin(wide), std::end(wide), u'\xEEEE');
    const uint8_t text[] = {'a', 0xF0, 0x9F, 0x98, 0x80, 'b', 0};
    EXPECT_FALSE(WmConvert2PCode(wide, 3 * sizeof(wchar16), text));  // the pair needs two units
    EXPECT_EQ(std::u16string(wide), u"a");
    EXPECT_EQ(wide[2], u'\xEEEE');
    EXPECT_TRUE(WmConvert2PCode(wide, sizeof wide, text));
    EXPECT_EQ(std::u16string(wide), u"a\U0001F600b");
}

TEST(Utf8BoundsTest, LoneSurrogatesKeepTheThreeByteForm)
{
    uint8_t utf8[8] = {};
    EXPECT_EQ(WmLngUnicode2UTF(utf8, u"\xD800x", 2), 4u);
    EXPECT_EQ(Bytes(utf8, utf8 + 4), (Bytes{0xED, 0xA0, 0x80, 'x'}));
    EXPECT_EQ(WmStrlen(u"abc"), 3u);
}
}  // namespace
