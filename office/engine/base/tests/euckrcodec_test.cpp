// The CP949 helpers: character codes, whole strings, and round trips that iconv judges.
#include <gtest/gtest.h>
#include <iconv.h>

#include <random>
#include <string>

#include "base_fixture.h"
#include "ebase/euckrcodec.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_seams.h"

namespace {

class KoreanCodePage : public base_testing::EngineBase {};

std::string FromUnicode(const std::u16string& text)
{
    BString s =
        BString().setUnicodeCodes(reinterpret_cast<const uint16_t*>(text.data()), static_cast<uint32_t>(text.size()));
    int length = -1;
    char* bytes = fromUnicode(s, length);
    EXPECT_NE(bytes, nullptr);
    EXPECT_EQ(bytes[length], '\0');
    std::string result(bytes, static_cast<size_t>(length));
    TqFree(bytes);
    return result;
}

std::u16string Text(const BString& s)
{
    return std::u16string(reinterpret_cast<const char16_t*>(s.unicode()), s.length());
}

std::u16string ToUnicode(const std::string& bytes)
{
    return Text(toUnicode(bytes.data(), static_cast<int>(bytes.size())));
}

TEST_F(KoreanCodePage, CharacterCodes)
{
    EXPECT_EQ(B_UnicodeToKsc5601(0x41), 0x41u);
    EXPECT_EQ(B_UnicodeToKsc5601(0xA0), 0xA0u);
    EXPECT_EQ(B_UnicodeToKsc5601(0xAC00), 0xB0A1u);
    EXPECT_EQ(fromUnicode_toKsc5601(0xAC00), 0xB0A1);
    EXPECT_EQ(B_UnicodeToKsc5601(0x0100), kKscReplacementCode) << "unrepresentable: CP949's white square";
    EXPECT_EQ(B_Ksc5601ToUnicode(0x41), 0x41);
    EXPECT_EQ(B_Ksc5601ToUnicode(0xB0A1), 0xAC00);
    EXPECT_EQ(B_Ksc5601ToUnicode(0xA1E0), 0x25A1);
    EXPECT_EQ(B_Ksc5601ToUnicode(0xB020), kKscReplacementUnit) << "a pair without a character";
    EXPECT_TRUE(IsDBCSLeadByte(0xB0, 0xA1));
    EXPECT_FALSE(IsDBCSLeadByte(0x80, 0xA1));
    EXPECT_FALSE(IsDBCSLeadByte(0xB0, 0));
}

TEST_F(KoreanCodePage, Strings)
{
    EXPECT_EQ(FromUnicode(u"A\u00a0"), "A\xa0");
    EXPECT_EQ(FromUnicode(u"\u0100x"), "\xa1\xe0x") << "a white square, and the next character kept";
    EXPECT_EQ(FromUnicode(std::u16string(u"a\0b", 3)),
              "a\xa1"
              "b");
    EXPECT_EQ(FromUnicode(u""), "");

    const uint16_t chars[] = {0xAC00, 'b'};
    char buffer[4] = {'#', '#', '#', '#'};
    int n = 2;
    EXPECT_EQ(fromUnicodeSlim(chars, buffer, n), 1);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(std::string(buffer, 3),
              "\xb0\xa1"
              "b");
    EXPECT_EQ(fromUnicodeSlim(chars, nullptr, n), 0);

    uint16_t out[8] = {};
    EXPECT_EQ(toUnicodeSlim("\xb0\xa1", 8, out), 1);
    EXPECT_EQ(out[0], 0xAC00);
    EXPECT_EQ(toUnicodeSlimEDITOR("\xea\xb0\x80", 8, out), 1) << "UTF-8 first";
    EXPECT_EQ(out[0], 0xAC00);
}

TEST_F(KoreanCodePage, BytesToText)
{
    struct Case {
        std::string bytes;
        std::u16string text;
        const char* why;
    };
    const Case cases[] = {
        {"", u"", "nothing"},
        {"\xb0", u"\u00b0", "a lone lead byte at the end"},
        {"\xb0\xa1z", u"\uac00z", "a pair"},
        {"\x81\x41z", u"\uac02z", "an extension pair with a letter for its trail"},
        {"\xc8\x41z", u"\u25a1z", "a trail in range whose pair has no character: both bytes go"},
        {"\xad\xa1z", u"\u25a1z", "a pair of an unassigned row"},
        {"\xb0 z", u"\u00b0 z", "a byte outside the trail range is the next character"},
        {"\xb0\x80z", u"\u00b0\u0080z", "0x80 is no trail"},
        {"\xb0\xff", u"\u00b0\u00ff", "nor is 0xFF"},
        {std::string("\xb0\0z", 3), std::u16string(u"\u00b0\0z", 3), "a lead before a 0 stands alone"},
        {"a\x7f\x80", u"a\u007f\u0080", "bytes up to 0x80 are their own characters"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToUnicode(c.bytes), c.text) << c.why;
    }
    EXPECT_EQ(Text(toUnicode("\xb0\xa1", 1)), u"\u00b0") << "the length ends the input inside a pair";
    EXPECT_EQ(Text(toUnicode("x", -1)), u"");
}

TEST_F(KoreanCodePage, ARefusedBufferGivesNull)
{
    BString s("abc");
    int length = 5;
    rt::RefuseHeapPoolRequest(1);
    // A small request the pool refuses ends the operation; without an escape point the
    // call returns null.
    EXPECT_EQ(fromUnicode(&s, length), nullptr);
    rt::RefuseHeapPoolRequest(0);
    EXPECT_EQ(length, 0);
}

// Random Korean text converts to iconv's CP949 bytes and back.
TEST_F(KoreanCodePage, RandomKoreanTextRoundTripsWithIconvsBytes)
{
    std::mt19937 random(11);
    iconv_t cd = iconv_open("CP949", "UTF-16LE");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    for (int t = 0; t < 100; ++t) {
        std::u16string text;
        for (int i = 0, n = static_cast<int>(random() % 50); i < n; ++i) {
            switch (random() % 3) {
                case 0: text += static_cast<char16_t>(0xAC00 + random() % 11172); break;
                case 1: text += static_cast<char16_t>(0x20 + random() % 0x5F); break;
                default: text += static_cast<char16_t>(0x3131 + random() % 51); break;
            }
        }
        std::string judged(text.size() * 2 + 1, '\0');
        char* in = reinterpret_cast<char*>(text.data());
        size_t inLeft = text.size() * 2;
        char* out = judged.data();
        size_t outLeft = judged.size();
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(iconv(cd, &in, &inLeft, &out, &outLeft), static_cast<size_t>(-1));
        judged.resize(judged.size() - outLeft);
        EXPECT_EQ(FromUnicode(text), judged);
        EXPECT_EQ(ToUnicode(judged), text);
    }
    iconv_close(cd);
}

}  // namespace
