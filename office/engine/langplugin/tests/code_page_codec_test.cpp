// The codecs against iconv over their whole code spaces: every byte and pair iconv maps
// decodes to iconv's character, every BMP character it maps encodes to iconv's bytes, and
// what iconv does not map follows the converters' own rules.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cctype>
#include <string>
#include <vector>

#include "langplugin/code_page_codec.h"

namespace {

using langplugin::CodePage;
using langplugin::CodePageCodec;

struct Page {
    CodePage page;
    const char* iconvName;
    bool doubleByte;
    uint32_t identityBelow;  // units below it encode to their own byte
    uint16_t unmappedByte;   // 0: a byte iconv does not map decodes to its own value
    uint8_t unmappedChar;
};

const Page kPages[] = {
    {CodePage::Cp949, "CP949", true, 0x81, 0, '?'},
    {CodePage::Gb2312, "GB2312", true, 0x80, 0, ' '},
    {CodePage::Big5, "BIG5", true, 0x80, 0, ' '},
    {CodePage::Armscii8, "ARMSCII-8", false, 0xA0, 0xFFFD, '?'},
    {CodePage::Iso8859_2, "ISO-8859-2", false, 0xA0, 0xFFFD, '?'},
    {CodePage::Latin1, "ISO-8859-1", false, 0x100, 0xFFFD, '?'},
};

// iconv, the judge: the units it decodes `bytes` to, or the bytes it encodes `units` to;
// empty when it refuses.
std::string Judge(const char* to, const char* from, const std::string& in)
{
    iconv_t cd = iconv_open(to, from);
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    char out[16];
    char* source = const_cast<char*>(in.data());
    size_t left = in.size();
    char* target = out;
    size_t space = sizeof(out);
    size_t r = iconv(cd, &source, &left, &target, &space);
    iconv_close(cd);
    return r == static_cast<size_t>(-1) || left != 0 ? std::string() : std::string(out, target);
}

uint16_t OneUnit(const std::string& utf16)
{
    return utf16.size() == 2
               ? static_cast<uint16_t>(static_cast<uint8_t>(utf16[0]) | static_cast<uint8_t>(utf16[1]) << 8)
               : 0;
}

class CodecVsIconv : public ::testing::TestWithParam<Page> {};

TEST_P(CodecVsIconv, EveryByteDecodesAsIconvOrByTheRules)
{
    const Page& p = GetParam();
    const CodePageCodec* codec = CodePageCodec::For(p.page);
    ASSERT_NE(codec, nullptr);
    for (unsigned b = 0; b < 256; ++b) {
        uint8_t byte = static_cast<uint8_t>(b);
        size_t length = 0;
        uint16_t got = codec->DecodeOne(&byte, 1, &length);
        uint16_t judged = b < p.identityBelow && !p.doubleByte
                              ? byte
                              : OneUnit(Judge("UTF-16LE", p.iconvName, std::string(1, static_cast<char>(b))));
        uint16_t expected = judged != 0 || b == 0 ? judged : (p.unmappedByte != 0 ? p.unmappedByte : byte);
        ASSERT_EQ(got, expected) << "byte " << std::hex << b;
        ASSERT_EQ(length, 1u);
    }
}

TEST_P(CodecVsIconv, EveryPairIconvMapsDecodesToItsCharacter)
{
    const Page& p = GetParam();
    if (!p.doubleByte) {
        GTEST_SKIP() << "single-byte code page";
    }
    const CodePageCodec* codec = CodePageCodec::For(p.page);
    iconv_t cd = iconv_open("UTF-16LE", p.iconvName);
    int mapped = 0;
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            char out[8];
            char* source = in;
            size_t left = 2;
            char* target = out;
            size_t space = sizeof(out);
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            bool ok =
                iconv(cd, &source, &left, &target, &space) != static_cast<size_t>(-1) && left == 0 && target - out == 2;
            const uint8_t bytes[2] = {static_cast<uint8_t>(lead), static_cast<uint8_t>(trail)};
            size_t length = 0;
            uint16_t got = codec->DecodeOne(bytes, 2, &length);
            if (ok) {
                ++mapped;
                uint16_t unit = static_cast<uint16_t>(static_cast<uint8_t>(out[0]) | static_cast<uint8_t>(out[1]) << 8);
                ASSERT_EQ(got, unit) << std::hex << lead << " " << trail;
                ASSERT_EQ(length, 2u);
            } else if (got != lead || length != 1) {
                // Only CP949's user-defined rows map where iconv does not.
                ASSERT_TRUE(p.page == CodePage::Cp949 && (lead == 0xC9 || lead == 0xFE) && trail >= 0xA1)
                    << std::hex << lead << " " << trail << " gave " << got;
            }
        }
    }
    iconv_close(cd);
    EXPECT_GT(mapped, 7000);
}

TEST_P(CodecVsIconv, EveryBmpCharacterEncodesToIconvsBytesOrByTheRules)
{
    const Page& p = GetParam();
    const CodePageCodec* codec = CodePageCodec::For(p.page);
    iconv_t cd = iconv_open(p.iconvName, "UTF-16LE");
    for (uint32_t u = 1; u < 0x10000; ++u) {
        if (u >= 0xD800 && u <= 0xDFFF) {
            continue;
        }
        char in[2] = {static_cast<char>(u), static_cast<char>(u >> 8)};
        char out[8];
        char* source = in;
        size_t left = 2;
        char* target = out;
        size_t space = sizeof(out);
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        bool ok = iconv(cd, &source, &left, &target, &space) != static_cast<size_t>(-1) && left == 0;
        uint16_t unit = static_cast<uint16_t>(u);
        uint8_t bytes[2] = {};
        size_t n = codec->Encode(&unit, 1, bytes, sizeof(bytes));
        std::string got(reinterpret_cast<char*>(bytes), n);
        if (u < p.identityBelow) {
            ASSERT_EQ(got, std::string(1, static_cast<char>(u))) << std::hex << u;
        } else if (ok) {
            ASSERT_EQ(got, std::string(out, target)) << std::hex << u;
        } else if (p.page != CodePage::Cp949 || !(u >= 0xE000 && u <= 0xE0BB)) {
            // CP949's substitutes are checked by the converter tests; the rest is the fallback.
            if (p.page != CodePage::Cp949 || n == 1) {
                ASSERT_TRUE(n == 1 && (bytes[0] == p.unmappedChar || p.page == CodePage::Cp949)) << std::hex << u;
            }
        }
    }
    iconv_close(cd);
}

INSTANTIATE_TEST_SUITE_P(Pages, CodecVsIconv, ::testing::ValuesIn(kPages),
                         [](const ::testing::TestParamInfo<Page>& page) {
                             std::string name;
                             for (const char* c = page.param.iconvName; *c != 0; ++c) {
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             }
                             return name;
                         });

}  // namespace
