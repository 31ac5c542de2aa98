// The language object's own UTF conversions: every 16-bit character but the surrogates goes to
// UTF-8 and to big-endian UTF-16 as Python's codecs encode it and comes back whole; the UTF-8
// decoder's forms beyond well-formed UTF-8 and its one-byte answers for broken ones; lengths,
// limits and refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "pal/palCLanguageEx.h"
#include "python_codecs.h"
#include "testing/case_sample.h"
#include "tools_common/run_command.h"

namespace utf_conversions {

using vorn::tools::run_command;
using vorn::tools::shell_quoted;

constexpr tqResult kDone = palCLanguageEx::kDone;
constexpr tqResult kRefused = palCLanguageEx::kRefused;

// Every unit from 1 to FFFF but the surrogates, zero-terminated.
std::vector<uint16_t> EveryCharacter()
{
    std::vector<uint16_t> units;
    for (uint32_t c = 1; c <= 0xFFFF; ++c) {
        if (c < 0xD800 || c > 0xDFFF) {
            units.push_back(static_cast<uint16_t>(c));
        }
    }
    units.push_back(0);
    return units;
}

std::string PythonEncodes(const char* codec)
{
    const auto run =
        run_command(std::string(VORN_SYSTEM_PYTHON) + " -c " +
                    shell_quoted("import sys\nsys.stdout.buffer.write(''.join(chr(c) for c in range(1, 0x10000) "
                                 "if not 0xD800 <= c <= 0xDFFF).encode(sys.argv[1]))") +
                    " " + codec);
    EXPECT_EQ(run.exit_code, 0) << codec;
    return run.out;
}

TEST(UtfConversions, EveryCharacterAsPythonsUtf8)
{
    const std::vector<uint16_t> units = EveryCharacter();
    const uint32_t count = static_cast<uint32_t>(units.size() - 1);
    const std::string python = PythonEncodes("utf-8");
    uint32_t length = 0;
    ASSERT_EQ(palCLanguageEx::GetMultibyteLengthForUTF8(units.data(), &length), kDone);
    EXPECT_EQ(length, python.size());
    std::string bytes(3 * units.size() + 1, '\x7F');
    ASSERT_EQ(palCLanguageEx::UnicodeToUTF8(units.data(), bytes.data(), count), kDone);
    EXPECT_EQ(bytes[python.size()], '\0') << "a zero byte follows";
    EXPECT_TRUE(bytes.compare(0, python.size(), python) == 0);
    ASSERT_EQ(palCLanguageEx::GetUnicodeLengthForUTF8(python.c_str(), &length), kDone);
    EXPECT_EQ(length, count);
    std::vector<uint16_t> back(units.size(), 0xFFFF);
    ASSERT_EQ(palCLanguageEx::UTF8ToUnicode(python.c_str(), back.data(), count), kDone);
    back[count] = 0;
    EXPECT_TRUE(back == units);
}

// The characters beyond 16 bits in blocks of 0x400 (one high surrogate each): a sample of the
// blocks in CI, all 1,024 with VORN_EVERY_CASE. Python's codecs give both the UTF-8 bytes and
// the surrogate pairs; each converts to the other and back exactly.
TEST(UtfConversions, CharactersBeyondSixteenBitsAreSurrogatePairsAsPythonsCodecs)
{
    const case_sample::Sample sample("SupplementaryBlocks", 1024, 64, {0, 0x3D, 1023});
    std::string blocks;
    for (size_t block : sample.cases()) {
        blocks += " " + std::to_string(block);
    }
    auto python = [&](const char* codec) {
        const auto run =
            run_command(std::string(VORN_SYSTEM_PYTHON) + " -c " +
                        shell_quoted("import sys\nsys.stdout.buffer.write(''.join(chr(0x10000 + b * 0x400 + k) "
                                     "for b in map(int, sys.argv[2:]) for k in range(0x400)).encode(sys.argv[1]))") +
                        " " + codec + blocks);
        EXPECT_EQ(run.exit_code, 0) << codec;
        return run.out;
    };
    const std::string utf8 = python("utf-8");
    std::vector<uint16_t> units = Utf16LeUnits(python("utf-16-le"));
    ASSERT_EQ(units.size(), sample.count() * 0x800);
    const auto count = static_cast<uint32_t>(units.size());
    units.push_back(0);

    uint32_t length = 0;
    ASSERT_EQ(palCLanguageEx::GetMultibyteLengthForUTF8(units.data(), &length), kDone);
    EXPECT_EQ(length, utf8.size());
    std::string bytes(4 * units.size() + 1, '\x7F');
    ASSERT_EQ(palCLanguageEx::UnicodeToUTF8(units.data(), bytes.data(), count), kDone);
    EXPECT_EQ(bytes[utf8.size()], '\0');
    EXPECT_TRUE(bytes.compare(0, utf8.size(), utf8) == 0) << "four bytes a pair, never two halves of three";

    ASSERT_EQ(palCLanguageEx::GetUnicodeLengthForUTF8(utf8.c_str(), &length), kDone);
    EXPECT_EQ(length, count);
    std::vector<uint16_t> back(units.size(), 0xBEEF);
    ASSERT_EQ(palCLanguageEx::UTF8ToUnicode(utf8.c_str(), back.data(), count), kDone);
    back[count] = 0;
    EXPECT_TRUE(back == units) << "each four-byte form its pair";
}

TEST(UtfConversions, LoneSurrogatesBecomeTheReplacementCharacter)
{
    struct Case {
        const char* what;
        std::vector<uint16_t> units;
        const char* utf8;
    };
    const Case cases[] = {
        {"a high surrogate alone",
         {'a', 0xD83D, 'b'},
         "a\xEF\xBF\xBD"
         "b"},
        {"a high surrogate at the end", {'a', 0xD83D}, "a\xEF\xBF\xBD"},
        {"a low surrogate alone", {0xDE00, 'z'}, "\xEF\xBF\xBDz"},
        {"a pair the wrong way round", {0xDE00, 0xD83D}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"two highs and a low: the second pairs", {0xD83D, 0xD83D, 0xDE00}, "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases) {
        std::vector<uint16_t> units = c.units;
        units.push_back(0);
        uint32_t length = 0;
        ASSERT_EQ(palCLanguageEx::GetMultibyteLengthForUTF8(units.data(), &length), kDone) << c.what;
        EXPECT_EQ(length, std::strlen(c.utf8)) << c.what;
        std::string bytes(4 * units.size() + 1, '\x7F');
        ASSERT_EQ(palCLanguageEx::UnicodeToUTF8(units.data(), bytes.data(), static_cast<uint32_t>(c.units.size())),
                  kDone);
        EXPECT_STREQ(bytes.c_str(), c.utf8) << c.what;
    }
    // A count that ends between the halves leaves the high one alone.
    const uint16_t pair[] = {0xD83D, 0xDE00, 0};
    char bytes[8] = {};
    ASSERT_EQ(palCLanguageEx::UnicodeToUTF8(pair, bytes, 1), kDone);
    EXPECT_STREQ(bytes, "\xEF\xBF\xBD");
}

TEST(UtfConversions, EveryCharacterAsPythonsUtf16BigEndian)
{
    const std::vector<uint16_t> units = EveryCharacter();
    const uint32_t count = static_cast<uint32_t>(units.size() - 1);
    const std::string python = PythonEncodes("utf-16-be");
    std::vector<uint16_t> swapped(units.size(), 0);
    ASSERT_EQ(palCLanguageEx::UnicodeToUTF16BE(units.data(), swapped.data(), count), kDone);
    std::string bytes(python.size(), '\0');
    for (uint32_t i = 0; i < count; ++i) {
        // The units as stored on this little-endian host.
        bytes[2 * i] = static_cast<char>(swapped[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(swapped[i] >> 8);
    }
    EXPECT_TRUE(bytes == python);
    std::vector<uint16_t> back(units.size(), 0);
    ASSERT_EQ(palCLanguageEx::UTF16BEToUnicode(swapped.data(), back.data(), count), kDone);
    EXPECT_TRUE(back == units);
    uint32_t length = 0;
    ASSERT_EQ(palCLanguageEx::GetLengthForUTF16(units.data(), &length), kDone);
    EXPECT_EQ(length, count);
}

TEST(UtfConversions, DecoderForms)
{
    struct Case {
        const char* what;
        const char* bytes;
        std::vector<uint16_t> units;
    };
    const Case cases[] = {
        {"an overlong two-byte form is two characters", "\xC0\x80", {0xC0, 0x80}},
        {"E0 needs A0 or more", "\xE0\x80\x80", {0xE0, 0x80, 0x80}},
        {"a three-byte form", "\xE2\x82\xAC", {0x20AC}},
        {"four bytes give a surrogate pair", "a\xF0\x9F\x98\x80", {'a', 0xD83D, 0xDE00}},
        {"the last character", "\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}},
        {"four bytes beyond the code space keep the low 16 bits", "\xF7\xBF\xBF\xBF", {0xFFFF}},
        {"F0 needs 90 or more", "\xF0\x8F\x80\x80", {0xF0, 0x8F, 0x80, 0x80}},
        {"a five-byte form", "\xF8\x88\x80\x80\x81", {0x0001}},
        {"a six-byte form", "\xFC\x84\x80\x80\x80\x82", {0x0002}},
        {"four bytes past the code space with zero low bits", "\xF4\x90\x80\x80z", {0xF4, 0x90, 0x80, 0x80, 'z'}},
        {"a five-byte form with zero low bits", "\xF8\x88\x80\x80\x80z", {0xF8, 0x88, 0x80, 0x80, 0x80, 'z'}},
        {"a six-byte form with zero low bits", "\xFC\x84\x80\x80\x80\x80", {0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}},
        {"a lead cut by the terminator", "a\xE2\x82", {'a', 0xE2, 0x82}},
        {"a lost continuation", "\xA9z", {0xA9, 'z'}},
        {"FE and FF stand alone", "\xFE\xFF", {0xFE, 0xFF}},
    };
    for (const Case& c : cases) {
        uint32_t length = 0;
        ASSERT_EQ(palCLanguageEx::GetUnicodeLengthForUTF8(c.bytes, &length), kDone) << c.what;
        EXPECT_EQ(length, c.units.size()) << c.what;
        std::vector<uint16_t> got(c.units.size() + 1, 0xBEEF);
        palCLanguageEx::UTF8ToUnicode(c.bytes, got.data(), static_cast<uint32_t>(got.size()));
        EXPECT_EQ(got.back(), 0xBEEF) << c.what << ": nothing past the last character";
        got.pop_back();
        EXPECT_EQ(got, c.units) << c.what;
    }
}

// Each buffer is allocated at its exact length, so that a read past it is the sanitizer's.
TEST(UtfConversions, UtfSixteenLengthsStayWithinTheirBytes)
{
    struct Case {
        const char* what;
        std::string bytes;
        uint32_t units;
    };
    const Case cases[] = {
        {"a zero unit at an odd offset is no terminator", std::string("A\0B\0\0", 5), 2},
        {"an odd last byte is no unit", std::string("A\0B", 3), 1},
        {"one byte", std::string("A", 1), 0},
        {"zero bytes across two units go on",
         std::string("A\0\0\x4E"
                     "C",
                     5),
         2},
        {"the zero unit ends the text first", std::string("A\0\0\0B\0", 6), 1},
        {"no bytes", std::string(), 0},
    };
    for (__ENET_MIMECHARSET charset : {kMimeUtf16, kMimeUtf16BigEndian}) {
        for (const Case& c : cases) {
            const auto exact = std::make_unique<char[]>(c.bytes.size());
            std::memcpy(exact.get(), c.bytes.data(), c.bytes.size());
            uint32_t length = 99;
            ASSERT_EQ(palCLanguageEx::GetUnicodeLengthForUTF(charset, exact.get(), &length, c.bytes.size()), kDone)
                << c.what;
            EXPECT_EQ(length, c.units) << c.what << " in " << charset;
        }
    }
    uint32_t length = 0;
    EXPECT_EQ(palCLanguageEx::GetUnicodeLengthForUTF(kMimeUtf16, nullptr, &length, 4), kRefused);
    EXPECT_EQ(palCLanguageEx::GetUnicodeLengthForUTF(kMimeUtf8, "ab\0cd", &length, 1), kDone);
    EXPECT_EQ(length, 2u) << "UTF-8 ends at its zero byte";
}

TEST(UtfConversions, LimitsAndRefusals)
{
    uint16_t units[4] = {0xBEEF, 0xBEEF, 0xBEEF, 0xBEEF};
    EXPECT_EQ(palCLanguageEx::UTF8ToUnicode("abc", units, 2), kDone);
    EXPECT_EQ(units[1], 'b');
    EXPECT_EQ(units[2], 0xBEEF) << "at most count characters, no terminator";
    std::fill(units, units + 4, 0xBEEF);
    EXPECT_EQ(palCLanguageEx::UTF8ToUnicode("a\xF0\x9F\x98\x80", units, 2), kDone);
    EXPECT_EQ(units[0], 'a');
    EXPECT_EQ(units[1], 0xBEEF) << "a pair the room would cut is left out whole";
    const uint16_t euro[] = {0x20AC, 'x', 0};
    char bytes[8];
    std::memset(bytes, 0x7F, sizeof bytes);
    EXPECT_EQ(palCLanguageEx::UnicodeToUTF8(euro, bytes, 1), kDone);
    EXPECT_EQ(std::string(bytes, 4), std::string("\xE2\x82\xAC\0", 4));
    uint16_t swapped[3] = {0, 0, 0xBEEF};
    EXPECT_EQ(palCLanguageEx::UnicodeToUTF16BE(euro, swapped, 5), kDone);
    EXPECT_EQ(swapped[0], 0xAC20);
    EXPECT_EQ(swapped[2], 0xBEEF) << "the zero unit ends the text";
    const uint16_t empty[] = {0};
    uint32_t length = 7;
    EXPECT_EQ(palCLanguageEx::GetMultibyteLengthForUTF8(empty, &length), kRefused);
    EXPECT_EQ(palCLanguageEx::UTF8ToUnicode(nullptr, units, 1), kRefused);
    EXPECT_EQ(palCLanguageEx::UnicodeToUTF8(euro, nullptr, 1), kRefused);
    EXPECT_EQ(palCLanguageEx::GetUnicodeLengthForUTF8("a", nullptr), kRefused);
    EXPECT_EQ(palCLanguageEx::GetLengthForUTF16(nullptr, &length), kRefused);
    EXPECT_EQ(palCLanguageEx::UTF16BEToUnicode(euro, nullptr, 1), kRefused);
}

TEST(UtfConversions, CharsetNames)
{
    struct Case {
        int32_t charset;
        const char* name;
    };
    const Case cases[] = {
        {1, "QRV:Lang:ISO_2022_JP"},
        {13, "QRV:Lang:EUC_KR"},
        {47, "QRV:Lang:US_ASCII"},
        {51, "QRV:Lang:UTF_8"},
        {52, "QRV:Lang:WINDOWS_1250"},
        {60, "QRV:Lang:WINDOWS_1258"},
        {61, "QRV:Lang:WINDOWS_874"},
        {69, "QRV:Lang:X_SJIS"},
        {0, nullptr},
        {48, nullptr},
        {62, nullptr},
        {70, nullptr},
        {71, nullptr},
        {72, nullptr},
        {-1, nullptr},
    };
    for (const Case& c : cases) {
        char name[32] = "";
        const auto charset = static_cast<__ENET_MIMECHARSET>(c.charset);
        EXPECT_EQ(palCLanguageEx::GetCharsetString(charset, name), c.name != nullptr ? 1 : 0) << c.charset;
        if (c.name != nullptr) {
            EXPECT_STREQ(name, c.name);
        }
    }
    EXPECT_EQ(palCLanguageEx::GetCharsetString(static_cast<__ENET_MIMECHARSET>(13), nullptr), 0);
    for (int32_t charset = 0; charset < kMimeCharsetCount; ++charset) {
        EXPECT_EQ(palCLanguageEx::IsUTFCharset(static_cast<__ENET_MIMECHARSET>(charset)),
                  charset == 48 || charset == 49 || charset == 51)
            << charset;
    }
}

}  // namespace utf_conversions
