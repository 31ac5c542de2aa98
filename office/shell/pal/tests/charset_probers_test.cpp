// Guessing a text's character set: texts Python's codecs encode in each escape-sequence set are
// recognised by their own machine only, the UTF-8 prober answers for any byte string what
// Python's incremental UTF-8 decoder makes of its high-bit bytes, and the filter keeps exactly
// those bytes.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "pal/palCCharsetProbers.h"
#include "tools_common/run_command.h"

namespace charset_probers {

using vorn::tools::run_command;
using vorn::tools::shell_quoted;

// Python's encoding of `text` (UTF-8) in `codec`.
std::string Encoded(const std::string& text, const std::string& codec)
{
    const auto run = run_command(std::string(VORN_SYSTEM_PYTHON) + " -c " +
                                 shell_quoted("import sys\nsys.stdout.buffer.write(sys.argv[1].encode(sys.argv[2]))") +
                                 " " + shell_quoted(text) + " " + codec);
    EXPECT_EQ(run.exit_code, 0) << codec;
    return run.out;
}

struct Probed {
    uint8_t state;
    int32_t charset;
};

Probed Escape(const std::string& bytes)
{
    palCEscCharsetProber prober;
    prober.Reset();
    const uint8_t state = prober.HandleData(bytes.data(), bytes.size());
    return {state, prober.DetectedCharset()};
}

TEST(EscapeProber, EachSetIsRecognisedByItsOwnMachine)
{
    struct Case {
        const char* text;
        const char* codec;
        int32_t charset;
    };
    const Case cases[] = {
        {"\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 text", "iso2022_kr", kCharsetIso2022Kr},      // 한국어
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E and more", "iso2022_jp", kCharsetIso2022Jp},  // 日本語
        {"plain \xE6\x97\xA5\xE6\x9C\xAC", "iso2022_jp_2", kCharsetIso2022Jp},
        {"\xE4\xB8\xAD\xE6\x96\x87 ~ tilde", "hz", kCharsetHz},  // 中文
    };
    for (const Case& c : cases) {
        const Probed got = Escape(Encoded(c.text, c.codec));
        EXPECT_EQ(got.state, kFoundIt) << c.codec;
        EXPECT_EQ(got.charset, c.charset) << c.codec;
    }
}

TEST(EscapeProber, DesignationsAndTextsNoMachineTakes)
{
    struct Case {
        const char* what;
        std::string bytes;
        uint8_t state;
        int32_t charset;
    };
    const Case cases[] = {
        {"Korean designation once the others failed", "~x\x1B$)C", kFoundIt, kCharsetIso2022Kr},
        {"a return to ASCII is no Korean text", "\x1B(B\x1B$)C", kProbing, 0},
        {"Chinese GB2312 to G1", "x\x1B$)A\x0E\x30\x21\x0F", kFoundIt, kCharsetIso2022Cn},
        {"Chinese plane 2 to G2", "\x1B$*H", kFoundIt, kCharsetIso2022Cn},
        {"Japanese two-byte set from ESC $ ( D", "\x1B$(D", kFoundIt, kCharsetIso2022Jp},
        {"an unknown escape", "\x1B%G", kProbing, 0},
        {"a high-bit byte ends every machine", "\xA1\xA1", kNotMe, 0},
        {"HZ never closed", "~{<:", kProbing, 0},
        {"nothing but text", "abc", kProbing, 0},
    };
    for (const Case& c : cases) {
        const Probed got = Escape(c.bytes);
        EXPECT_EQ(got.state, c.state) << c.what;
        EXPECT_EQ(got.charset, c.charset) << c.what;
    }
    palCEscCharsetProber prober;
    const std::string korean = "\x1B$)C";
    ASSERT_EQ(prober.HandleData("\xA1", 1), kNotMe);
    EXPECT_EQ(prober.HandleData(korean.data(), korean.size()), kNotMe) << "a verdict stands until Reset";
    prober.Reset();
    EXPECT_EQ(prober.HandleData(korean.data(), korean.size()), kFoundIt);
}

TEST(Utf8Prober, ConfidenceGrowsWithMultibyteCharacters)
{
    struct Case {
        const char* what;
        std::string bytes;
        uint8_t found, tested;
    };
    const Case cases[] = {
        {"one two-byte character is not enough", "caf\xC3\xA9", kProbing, kFoundIt},
        {"two are", "\xC3\xA9t\xC3\xA9", kFoundIt, kFoundIt},
        {"an overlong form", "\xC0\x80\xC3\xA9\xC3\xA9", kNotMe, kNotMe},
        {"a surrogate", "\xED\xA0\x80\xC3\xA9\xC3\xA9", kNotMe, kNotMe},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", kNotMe, kNotMe},
        {"a character cut at the end", "\xC3\xA9\xC3\xA9\xE2\x82", kFoundIt, kFoundIt},
        {"ASCII only", "plain", kProbing, kFoundIt},
    };
    for (const Case& c : cases) {
        palCUTF8Prober prober;
        EXPECT_EQ(prober.HandleData(c.bytes.data(), c.bytes.size(), 0), c.found) << c.what;
        prober.Reset();
        EXPECT_EQ(prober.HandleData(c.bytes.data(), c.bytes.size(), 1), c.tested) << c.what;
    }
    palCUTF8Prober prober;
    EXPECT_FLOAT_EQ(prober.GetConfidence(), 0.01f);
    prober.HandleData("\xC3\xA9", 2, 0);
    EXPECT_NEAR(prober.GetConfidence(), 0.703f, 1e-6);
    prober.HandleData("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 10, 0);
    EXPECT_FLOAT_EQ(prober.GetConfidence(), 0.99f);
}

// Byte strings leaning on the high half, each judged by Python's incremental UTF-8 decoder
// over its high-bit bytes (a character cut at the end is not an error there either).
TEST(Utf8Prober, AnswersAsPythonsDecoderForAnyBytes)
{
    std::mt19937 random(155);
    std::vector<std::string> samples;
    std::string lines;
    const uint8_t leads[] = {0xC2, 0xDF, 0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xC0};
    for (int i = 0; i < 400; ++i) {
        std::string bytes;
        const int length = 1 + static_cast<int>(random() % 9);
        for (int j = 0; j < length; ++j) {
            const uint32_t pick = random() % 4;
            bytes += static_cast<char>(pick == 0   ? leads[random() % sizeof leads]
                                       : pick == 1 ? 'a' + random() % 26
                                                   : 0x80 + random() % 0x40);
        }
        samples.push_back(bytes);
        for (const char b : bytes) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02x", static_cast<uint8_t>(b));
            lines += hex;
        }
        lines += "\n";
    }
    const auto judged = run_command(
        "printf %s " + shell_quoted(lines) + " | " + std::string(VORN_SYSTEM_PYTHON) + " -c " +
        shell_quoted("import codecs, sys\nfor line in sys.stdin:\n    b = bytes(x for x in bytes.fromhex(line.strip()) "
                     "if x & 0x80)\n    try:\n        codecs.getincrementaldecoder('utf-8')().decode(b, final=False)\n"
                     "        print(1)\n    except UnicodeDecodeError:\n        print(0)\n"));
    ASSERT_EQ(judged.exit_code, 0);
    std::istringstream verdicts(judged.out);
    int valid = 0;
    for (const std::string& bytes : samples) {
        int verdict = -1;
        ASSERT_TRUE(verdicts >> verdict);
        palCUTF8Prober prober;
        EXPECT_EQ(prober.TestData(bytes.data(), bytes.size()), verdict == 1) << shell_quoted(bytes);
        valid += verdict;
    }
    EXPECT_GT(valid, 20) << "the sample holds valid texts too";
}

TEST(DetectorUtility, FilterKeepsTheHighBitBytes)
{
    char* copy = nullptr;
    int length = -1;
    ASSERT_EQ(palCDetectorUtility::FilterWithoutEnglishLetters("a\xB0\xA1 b\xC7\xD1", 7, &copy, &length), 1);
    EXPECT_EQ(std::string(copy, static_cast<size_t>(length)), "\xB0\xA1\xC7\xD1");
    EXPECT_EQ(copy[length], '\0');
    delete[] copy;
    EXPECT_EQ(palCDetectorUtility::FilterWithoutEnglishLetters("", 0, &copy, &length), 1);
    EXPECT_EQ(length, 0);
    delete[] copy;
    EXPECT_EQ(palCDetectorUtility::FilterWithoutEnglishLetters(nullptr, 3, &copy, &length), 0);
    for (int charset = 0; charset <= 71; ++charset) {
        const bool multibyte = charset == 4 || (charset >= 13 && charset <= 16);
        EXPECT_EQ(palCDetectorUtility::IsMultibyteCharset(charset), multibyte) << charset;
    }
}

}  // namespace charset_probers
