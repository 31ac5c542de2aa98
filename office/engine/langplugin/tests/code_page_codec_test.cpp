// The codecs against iconv over their whole code spaces: every byte and pair iconv maps
// decodes to iconv's character, every BMP character it maps encodes to iconv's bytes, and
// what iconv does not map follows the converters' own rules.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cctype>
#include <initializer_list>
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
    {CodePage::Iso8859_8, "ISO-8859-8", false, 0xA0, 0xFFFD, '?'},
};

// iconv, the judge, with one conversion descriptor for a whole sweep.
class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from))
    {
        EXPECT_NE(cd_, reinterpret_cast<iconv_t>(-1)) << from << " to " << to;
    }
    ~Iconv() { iconv_close(cd_); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // What iconv makes of all of `in`; empty when it refuses any of it.
    std::string operator()(const std::string& in)
    {
        char out[16];
        char* source = const_cast<char*>(in.data());
        size_t left = in.size();
        char* target = out;
        size_t space = sizeof(out);
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        size_t r = iconv(cd_, &source, &left, &target, &space);
        return r == static_cast<size_t>(-1) || left != 0 ? std::string() : std::string(out, target);
    }

private:
    iconv_t cd_;
};

// The unit of a 2-byte UTF-16LE text, or 0 for any other.
uint16_t OneUnit(const std::string& utf16)
{
    if (utf16.size() != 2) {
        return 0;
    }
    return static_cast<uint16_t>(static_cast<uint8_t>(utf16[0]) | static_cast<uint8_t>(utf16[1]) << 8);
}

std::string Bytes(std::initializer_list<unsigned> values)
{
    std::string bytes;
    for (unsigned v : values) {
        bytes += static_cast<char>(v);
    }
    return bytes;
}

class CodecVsIconv : public ::testing::TestWithParam<Page> {};

TEST_P(CodecVsIconv, EveryByteDecodesAsIconvOrByTheRules)
{
    const Page& p = GetParam();
    const CodePageCodec* codec = CodePageCodec::For(p.page);
    ASSERT_NE(codec, nullptr);
    Iconv decode("UTF-16LE", p.iconvName);
    for (unsigned b = 0; b < 256; ++b) {
        uint8_t byte = static_cast<uint8_t>(b);
        size_t length = 0;
        uint16_t got = codec->DecodeOne(&byte, 1, &length);
        uint16_t judged = b < p.identityBelow && !p.doubleByte ? byte : OneUnit(decode(Bytes({b})));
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
    Iconv decode("UTF-16LE", p.iconvName);
    int mapped = 0;
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            std::string pair = Bytes({lead, trail});
            uint16_t judged = OneUnit(decode(pair));
            size_t length = 0;
            uint16_t got = codec->DecodeOne(reinterpret_cast<const uint8_t*>(pair.data()), 2, &length);
            if (judged != 0) {
                ++mapped;
                ASSERT_EQ(got, judged) << std::hex << lead << " " << trail;
                ASSERT_EQ(length, 2u);
            } else if (got != lead || length != 1) {
                // Only CP949's user-defined rows map where iconv does not.
                ASSERT_TRUE(p.page == CodePage::Cp949 && (lead == 0xC9 || lead == 0xFE) && trail >= 0xA1)
                    << std::hex << lead << " " << trail << " gave " << got;
            }
        }
    }
    EXPECT_GT(mapped, 7000);
}

TEST_P(CodecVsIconv, EveryBmpCharacterEncodesToIconvsBytesOrByTheRules)
{
    const Page& p = GetParam();
    const CodePageCodec* codec = CodePageCodec::For(p.page);
    Iconv encode(p.iconvName, "UTF-16LE");
    for (uint32_t u = 1; u < 0x10000; ++u) {
        if (u >= 0xD800 && u <= 0xDFFF) {
            continue;
        }
        std::string judged = encode(Bytes({u & 0xFF, u >> 8}));
        uint16_t unit = static_cast<uint16_t>(u);
        uint8_t bytes[2] = {};
        size_t n = codec->Encode(&unit, 1, bytes, sizeof(bytes));
        std::string got(reinterpret_cast<char*>(bytes), n);
        if (u < p.identityBelow) {
            ASSERT_EQ(got, Bytes({u})) << std::hex << u;
        } else if (!judged.empty()) {
            ASSERT_EQ(got, judged) << std::hex << u;
        } else if (p.page != CodePage::Cp949) {
            // CP949's user rows and substitutes are the converter tests' cases.
            ASSERT_EQ(got, Bytes({p.unmappedChar})) << std::hex << u;
        }
    }
}

// Whatever a character encodes to, mapped, substituted or replaced, a reader gets the next
// character back whole: no encoding ends in a lead byte that takes the next as its trail.
TEST_P(CodecVsIconv, NoCharacterEncodesIntoTheNext)
{
    const CodePageCodec* codec = CodePageCodec::For(GetParam().page);
    for (uint32_t u = 1; u < 0x10000; ++u) {
        const uint16_t text[2] = {static_cast<uint16_t>(u), u'A'};
        uint8_t bytes[4] = {};
        size_t n = codec->Encode(text, 2, bytes, sizeof(bytes));
        uint16_t units[4] = {};
        size_t m = codec->Decode(bytes, n, units, 4);
        ASSERT_GE(m, 1u) << std::hex << u;
        ASSERT_EQ(units[m - 1], u'A') << std::hex << u;
    }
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
