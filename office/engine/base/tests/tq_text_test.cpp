// The engine's text conversions, judged by Python's codecs where Python has one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "ebase/bstring_multibyte.h"
#include "ebase/tq_file.h"
#include "ebase/tq_text.h"
#include "rt/mem_pool_seams.h"
#include "scratch_folder.h"

namespace {

using base_testing::ScratchFolder;
using base_testing::Shell;

std::string Hex(const std::string& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

std::string HexUnits(const std::u16string& units)
{
    std::string bytes;
    for (char16_t u : units) {
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    }
    return Hex(bytes);
}

std::u16string Decode(const std::string& bytes)
{
    std::u16string out(bytes.size() + 2, u'\0');
    int n = FennikUTF8ToWideChar(bytes.data(), static_cast<int>(bytes.size()), reinterpret_cast<uint16_t*>(out.data()),
                                 static_cast<int>(out.size()));
    return out.substr(0, static_cast<size_t>(n));
}

std::string Encode(const std::u16string& units)
{
    std::string out(units.size() * 3 + 1, '\0');
    int n = FennikWideCharToUTF8(reinterpret_cast<const uint16_t*>(units.data()), static_cast<int>(units.size()),
                                 out.data(), static_cast<int>(out.size()));
    return out.substr(0, static_cast<size_t>(n));
}

// Runs a Python program over lines of hex and returns its output lines.
std::vector<std::string> Python(const std::string& program, const std::vector<std::string>& lines)
{
    ScratchFolder scratch;
    std::string input;
    for (const auto& line : lines) {
        input += line + "\n";
    }
    scratch.Write("in.txt", input);
    scratch.Write("judge.py", program);
    int code = -1;
    std::istringstream out(Shell("python3 judge.py < in.txt", &code));
    EXPECT_EQ(code, 0);
    std::vector<std::string> result;
    for (std::string line; std::getline(out, line);) {
        result.push_back(line);
    }
    return result;
}

// Python's strict decoder up to the first malformed byte: what the engine's decoder keeps.
const char* kValidPrefix = R"(
import sys
for line in sys.stdin:
    data = bytes.fromhex(line.strip())
    try:
        text = data.decode('utf-8')
    except UnicodeDecodeError as e:
        text = data[:e.start].decode('utf-8')
    print(text.encode('utf-16-le').hex())
)";

TEST(StrictUtf8, StopsWhereAndOnlyWherePythonFindsMalformedBytes)
{
    const std::vector<std::string> cases = {
        "plain ascii",
        "caf\xc3\xa9 \xea\xb0\x80 \xf0\x9f\x98\x80",  // 2, 3 and 4 bytes
        "\xc0\x80",                                   // over-long NUL
        "a\xc1\xbf",                                  // over-long 2 bytes
        "a\xe0\x80\xaf",                              // over-long 3 bytes
        "a\xf0\x8f\xbf\xbf",                          // over-long 4 bytes
        "ok\xed\xa0\x80",                             // high surrogate
        "ok\xed\xbf\xbf",                             // low surrogate
        "x\xf4\x90\x80\x80",                          // above U+10FFFF
        "x\xf7\xbf\xbf\xbf",                          // far above
        "cut\xe3\x81",                                // cut at the end
        "cut\xe3\x81z",                               // cut by a non-continuation
        "five\xf8\x88\x80\x80\x80",                   // 5 bytes
        "six\xfc\x84\x80\x80\x80\x80",                // 6 bytes
        "lone\x80",                                   // continuation as a lead
        "bad\xfe",                                    // never a lead
        "bad\xff",
        "\xf4\x8f\xbf\xbf",          // U+10FFFF
        "\xef\xbf\xbf\xee\x80\x80",  // U+FFFF, U+E000
    };
    std::vector<std::string> hex;
    for (const auto& c : cases) {
        hex.push_back(Hex(c));
    }
    std::vector<std::string> judged = Python(kValidPrefix, hex);
    ASSERT_EQ(judged.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(HexUnits(Decode(cases[i])), judged[i]) << "case " << hex[i];
    }
}

// Python's strict decoder's verdict on the whole text: 1 when it is UTF-8.
const char* kWhollyValid = R"(
import sys
for line in sys.stdin:
    try:
        bytes.fromhex(line.strip()).decode('utf-8')
        print(1)
    except UnicodeDecodeError:
        print(0)
)";

// The block-by-block check says what the strict decoder says of the whole text, wherever the
// blocks cut it (a character cut at the end is open, not broken).
TEST(StrictUtf8, TheBlockCheckAgreesWithPythonWhereverTheBlocksCut)
{
    const std::vector<std::string> cases = {
        "plain ascii",
        "caf\xc3\xa9 \xea\xb0\x80 \xf0\x9f\x98\x80",
        "\xc0\xaf",
        "a\xc1\xbf",
        "a\xe0\x80\xaf",
        "a\xe0\x9f\xbf",
        "a\xe0\xa0\x80",
        "a\xf0\x8f\xbf\xbf",
        "ok\xed\x9f\xbf",
        "ok\xed\xa0\x80",
        "ok\xed\xbf\xbf",
        "x\xf4\x8f\xbf\xbf",
        "x\xf4\x90\x80\x80",
        "x\xf5\x80\x80\x80",
        "five\xf8\x88\x80\x80\x80",
        "lone\x80",
        "cut\xe3\x81z",
        "bad\xfe",
        "\xc7\xd1\xb1\xdb",  // a Korean word in the phone's code page
    };
    std::vector<std::string> hex;
    for (const auto& c : cases) {
        hex.push_back(Hex(c));
    }
    const std::vector<std::string> judged = Python(kWhollyValid, hex);
    ASSERT_EQ(judged.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(cases[i].data());
        for (size_t cut = 0; cut <= cases[i].size(); ++cut) {
            SCOPED_TRACE(hex[i] + " cut at " + std::to_string(cut));
            Utf8Check check;
            const bool first = check.take(bytes, cut);
            const bool open = check.open();
            const bool whole = check.take(bytes + cut, cases[i].size() - cut) && !check.open();
            EXPECT_EQ(whole ? "1" : "0", judged[i]);
            EXPECT_TRUE(first || !whole) << "a broken start never mends";
            EXPECT_TRUE(!open || first) << "an open character is not a broken one";
            EXPECT_EQ(check.wide(), std::any_of(cases[i].begin(), cases[i].end(),
                                                [](char c) { return static_cast<uint8_t>(c) >= 0x80; }));
        }
    }
}

// What Python's "replace" decoding makes of each text, as UTF-16 units in hex.
const char* kReplaced = R"(
import sys
for line in sys.stdin:
    print(bytes.fromhex(line.strip()).decode('utf-8', 'replace').encode('utf-16-le').hex() or '-')
)";

// UTF-8 in shape, wherever the blocks cut the text, and what the replacing decoder reads of
// it: one U+FFFD for each damaged sequence, as Python's "replace" decoding.
TEST(ShapedUtf8, TheShapeHoldsWhereverTheBlocksCutAndDamageReadsAsPythonReplaces)
{
    struct Case {
        std::string bytes;
        bool shaped;
    };
    const Case cases[] = {
        {"plain ascii", true},
        {"\xed\x95\x9c\xea\xb8\x80 text \xed\xa0\x80 end", true},  // a surrogate
        {"a\xe0\x80\xafz", true},                                  // an over-long form
        {"x\xf4\x90\x80\x80y", true},                              // past U+10FFFF
        {"x\xf7\xbf\xbf\xbfy", true},                              // a lead past F4
        {"a\xc0\xafz", false},                                     // C0 leads nothing
        {"lone\x80", false},
        {"cut\xe3\x81z", false},
        {"five\xf8\x88\x80\x80\x80", false},
        {"\xc7\xd1\xb1\xdb", false},  // a Korean word in the phone's code page
        {"\xed\x95\x9c \xc7\xd1", false},
    };
    std::vector<std::string> hex;
    for (const Case& c : cases) {
        hex.push_back(Hex(c.bytes));
    }
    const std::vector<std::string> replaced = Python(kReplaced, hex);
    ASSERT_EQ(replaced.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const auto* bytes = reinterpret_cast<const uint8_t*>(c.bytes.data());
        for (size_t cut = 0; cut <= c.bytes.size(); ++cut) {
            SCOPED_TRACE(hex[i] + " cut at " + std::to_string(cut));
            Utf8Check check;
            check.take(bytes, cut);
            const bool first = check.shaped();
            check.take(bytes + cut, c.bytes.size() - cut);
            EXPECT_EQ(check.shaped() && !check.shapeOpen(), c.shaped);
            EXPECT_TRUE(first || !check.shaped()) << "a broken shape never mends";
            EXPECT_TRUE(check.shaped() || !check.valid()) << "strict UTF-8 is in shape";
        }
        std::vector<uint16_t> units(c.bytes.size() + 1);
        const int n = DecodeUtf8(bytes, static_cast<int>(c.bytes.size()), units.data());
        std::string got;
        for (int k = 0; k < n; ++k) {
            got += Hex(std::string{static_cast<char>(units[k] & 0xFF), static_cast<char>(units[k] >> 8)});
        }
        EXPECT_EQ(got.empty() ? "-" : got, replaced[i]) << hex[i];
    }
}

TEST(StrictUtf8, RandomValidTextDecodesAsPythonDoes)
{
    const char* program = R"(
import random, sys
random.seed(int(sys.stdin.readline()))
for _ in range(200):
    cps = []
    for _ in range(random.randint(0, 40)):
        band = random.choice([(0x20, 0x7F), (0x80, 0x7FF), (0x800, 0xD7FF), (0xE000, 0xFFFF), (0x10000, 0x10FFFF)])
        cps.append(chr(random.randint(*band)))
    text = ''.join(cps)
    print(text.encode('utf-8').hex(), text.encode('utf-16-le').hex())
)";
    std::vector<std::string> lines = Python(program, {"32"});
    ASSERT_EQ(lines.size(), 200u);
    for (const auto& line : lines) {
        std::istringstream fields(line);
        std::string utf8;
        std::string utf16;
        fields >> utf8 >> utf16;
        std::string bytes;
        for (size_t i = 0; i + 1 < utf8.size(); i += 2) {
            bytes += static_cast<char>(std::stoi(utf8.substr(i, 2), nullptr, 16));
        }
        EXPECT_EQ(HexUnits(Decode(bytes)), utf16) << utf8;
    }
}

TEST(Utf8Encoding, RandomUtf16WithPairsIsUtf8ThatPythonReadsBack)
{
    std::mt19937 random(7);
    std::vector<std::u16string> texts;
    std::vector<std::string> lines;
    for (int t = 0; t < 200; ++t) {
        std::u16string text;
        int n = static_cast<int>(random() % 30);
        for (int i = 0; i < n; ++i) {
            switch (random() % 4) {
                case 0: text += static_cast<char16_t>(0x20 + random() % 0x5F); break;
                case 1: text += static_cast<char16_t>(0x80 + random() % 0x780); break;
                case 2: text += static_cast<char16_t>(0xE000 + random() % 0x2000); break;
                default:
                    text += static_cast<char16_t>(0xD800 + random() % 0x400);
                    text += static_cast<char16_t>(0xDC00 + random() % 0x400);
            }
        }
        texts.push_back(text);
        lines.push_back(Hex(Encode(text)) + " " + HexUnits(text));
    }
    const char* program = R"(
import sys
for line in sys.stdin:
    parts = line.split()
    utf8, utf16 = (parts + ['', ''])[:2]
    same = bytes.fromhex(utf8).decode('utf-8') == bytes.fromhex(utf16).decode('utf-16-le')
    print('same' if same else 'differs ' + utf8)
)";
    for (const auto& verdict : Python(program, lines)) {
        EXPECT_EQ(verdict, "same");
    }
}

TEST(Utf8Encoding, WholeCharactersOnlyAndReplacementForLoneSurrogates)
{
    struct Case {
        std::u16string units;
        int size;
        std::string bytes;
        const char* why;
    };
    const Case cases[] = {
        {u"\u00e9", 3, "\xc3\xa9", "two bytes and the terminator fit"},
        {u"\u00e9", 2, "", "only the terminator fits"},
        {u"\U0001F600", 5, "\xf0\x9f\x98\x80", "a pair is one 4-byte sequence"},
        {u"\U0001F600", 4, "", "a pair is written whole or not at all"},
        {std::u16string(1, u'\xd83d') + u"x", 8, "\xef\xbf\xbdx", "lone high surrogate"},
        {std::u16string(1, u'\xde00'), 8, "\xef\xbf\xbd", "lone low surrogate"},
    };
    for (const Case& c : cases) {
        std::string out(16, '\x55');
        int n = FennikWideCharToUTF8(reinterpret_cast<const uint16_t*>(c.units.data()),
                                     static_cast<int>(c.units.size()), out.data(), c.size);
        EXPECT_EQ(out.substr(0, static_cast<size_t>(n)), c.bytes) << c.why;
        EXPECT_EQ(out[static_cast<size_t>(n)], '\0') << c.why;
    }
}

TEST(Utf8Encoding, ThirtyTwoBitUnits)
{
    const uint32_t units[] = {0x10041, 0xFFFD, 0xAC00, 0x42};
    char out[16] = {};
    EXPECT_EQ(TqUnicodeToUTF8(units, 4, out, 12), 0) << "count x 3 must be below size";
    EXPECT_EQ(TqUnicodeToUTF8(units, 4, out, 13), 6);
    EXPECT_STREQ(out,
                 "A \xea\xb0\x80"
                 "B");
    EXPECT_EQ(TqUnicodeToUTF8(nullptr, 4, out, 13), 0);
}

TEST(Utf8Check, StructureOnly)
{
    struct Case {
        std::string bytes;
        int n;
        int expected;
    };
    const Case cases[] = {
        {"\xe3\x81", 2, 1}, {std::string("A\0B", 3), 3, 0},
        {"", 0, 1},         {"abc", -1, 1},
        {"\x80", 1, 0},     {"\xf8\x88", 2, 0},
        {"\xc3\x41", 2, 0}, {"\xf0\x9f\x98\x80", 4, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Fennik_IsUTF8Data(c.bytes.c_str(), c.n), c.expected) << Hex(c.bytes);
    }
    EXPECT_EQ(Fennik_IsUTF16Data("\xff\xfe", 2), 0);
}

TEST(LenientUtf8, CountsConvertsAndEndsOnCutSequences)
{
    uint16_t out[8] = {};
    EXPECT_EQ(FennikMultiByteToWideChar_UTF8("a\xf0\x9f\x98\x80", -1, nullptr, 0), 4) << "a, a pair, the terminator";
    EXPECT_EQ(FennikMultiByteToWideChar_UTF8("a\xf0\x9f\x98\x80", -1, out, 8), 4);
    EXPECT_EQ(out[1], 0xD83D);
    EXPECT_EQ(out[2], 0xDE00);
    EXPECT_EQ(out[3], 0);
    EXPECT_EQ(FennikMultiByteToWideChar_UTF8("ab", 2, out, 8), 2);
    EXPECT_EQ(FennikMultiByteToWideChar_UTF8("abc", 3, out, 2), 0) << "the output fills before the input ends";
    EXPECT_EQ(FennikMultiByteToWideChar_UTF8("a\xe3\x81", 3, out, 8), 2) << "a cut sequence gives one 0 unit";
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(FennikMultiByteToWideChar_UTF8("\xff", 1, out, 8), 1);
    EXPECT_EQ(out[0], '?');
    EXPECT_EQ(FennikMultiByteToWideChar_UTF8("x", 0, out, 8), 0);
    EXPECT_EQ(FennikMultiByteToWideChar_UTF8("x", -2, out, 8), 0);
    EXPECT_EQ(FennikMultiByteToWideChar_UTF8("x", 1, nullptr, 8), 0);
}

class CodePages : public base_testing::EngineBase {};

TEST_F(CodePages, UnitsNeededWithoutAnOutputAndBoundedWithOne)
{
    EXPECT_EQ(TqMultiByteToWideChar(kCodePageUtf8, "h\xc3\xa9llo", 6, nullptr, 0), 5);
    EXPECT_EQ(TqMultiByteToWideChar(949, "\xb0\xa1\xb0\xa2", 4, nullptr, 0), 2);
    uint16_t out[4] = {};
    EXPECT_EQ(TqMultiByteToWideChar(949, "\xb0\xa1\xb0\xa2z", 5, out, 2), 2);
    EXPECT_EQ(out[1], 0xAC01);
    const uint16_t text[] = {0xAC00, 'a', 0xE9};
    EXPECT_EQ(TqWideCharToMultiByte(kCodePageUtf8, text, 3, nullptr, 0), 6);
    EXPECT_EQ(TqWideCharToMultiByte(949, text, 2, nullptr, 0), 3);
    for (int page : {949, kCodePageUtf8}) {
        SCOPED_TRACE(page);
        char bytes[8];
        std::memset(bytes, '#', sizeof(bytes));
        int n = TqWideCharToMultiByte(page, text, 3, bytes, 4);
        EXPECT_EQ(n, 3) << "whole characters, and the terminator within the size";
        EXPECT_EQ(bytes[n], '\0');
        EXPECT_EQ(bytes[4], '#') << "nothing beyond the size";
        EXPECT_EQ(TqWideCharToMultiByte(page, text, 3, bytes, 1), 0);
        EXPECT_EQ(bytes[0], '\0');
    }
}

TEST(WideStrings, LengthCopyCompareAndLowering)
{
    const uint16_t abc[] = {'a', 'b', 'c', 0};
    const uint16_t abd[] = {'a', 'b', 'd', 0};
    uint16_t copy[4] = {9, 9, 9, 9};
    EXPECT_EQ(TqWcsLen(abc), 3);
    EXPECT_EQ(TqWcsLen(nullptr), 0);
    EXPECT_EQ(TqWcsCpy(copy, abc), copy);
    EXPECT_EQ(TqWcscmp(copy, abc), 0);
    EXPECT_EQ(TqWcscmp(abc, abd), 'c' - 'd');
    EXPECT_EQ(TqWcsCpy(nullptr, abc), nullptr);
    char text[] = "MiXeD \xc4";
    EXPECT_STREQ(TqStrlwr(text), "mixed \xc4");
}

TEST(Numbers, DecimalParsing)
{
    char* end = nullptr;
    const char* text = "  -1.5e2xyz";
    EXPECT_EQ(TqStrtod(text, &end), -150.0);
    EXPECT_EQ(end, text + 8);
    text = "0.0";
    EXPECT_EQ(TqStrtod(text, &end), 0.0);
    EXPECT_EQ(end, nullptr);
    EXPECT_EQ(TqAtof("3.25"), 3.25);
    EXPECT_EQ(TqAtof("12e"), 12.0);
    EXPECT_EQ(TqAtof("1e2000"), 0.0) << "exponent out of range";
    EXPECT_EQ(TqAtof("abc"), 0.0);
    EXPECT_EQ(TqAtof(nullptr), 0.0);
    EXPECT_DOUBLE_EQ(TqAtof("+2.5E-3"), 0.0025);
}

class ClipboardPath : public base_testing::EngineBase {
protected:
    ScratchFolder scratch;
};

TEST_F(ClipboardPath, ThirtySlotsInTurnThenTheFirstAgain)
{
    char path[512];
    for (int slot = 0; slot < 31; ++slot) {
        ASSERT_EQ(TqGetClipboardPath(path), 1);
        char expected[64];
        std::snprintf(expected, sizeof(expected), "./.clipboard/vqhtmlclip1/%02d", slot % 30);
        EXPECT_STREQ(path, expected);
        EXPECT_EQ(TqFileExist(path), 1);
    }
    EXPECT_EQ(TqGetClipboardPath(nullptr), 0);
}

TEST_F(ClipboardPath, AnOldSlotIsEmptiedAndABadCounterRestartsAtZero)
{
    char path[512];
    ASSERT_EQ(TqGetClipboardPath(path), 1);
    scratch.Write(".clipboard/vqhtmlclip1/00/left.htm", "old");
    scratch.Write(".clipboard/vqhtmlclip1/_vqhtmlclip1_num", "xy");
    ASSERT_EQ(TqGetClipboardPath(path), 1);
    EXPECT_STREQ(path, "./.clipboard/vqhtmlclip1/00");
    EXPECT_EQ(TqFileExist("./.clipboard/vqhtmlclip1/00/left.htm"), 0);
    EXPECT_EQ(scratch.Read(".clipboard/vqhtmlclip1/_vqhtmlclip1_num"), std::string(1, '\1'));
    scratch.Write(".clipboard/vqhtmlclip1/_vqhtmlclip1_num", std::string(1, '\x63'));
    ASSERT_EQ(TqGetClipboardPath(path), 1);
    EXPECT_STREQ(path, "./.clipboard/vqhtmlclip1/00") << "a slot of 30 or more is 0";
}

}  // namespace

// A BString into a caller's buffer: cut to whole characters with the terminator inside the
// buffer, and nothing at all when its units cannot be gathered.
TEST_F(CodePages, ABStringIsWrittenCutToItsBufferOrNotAtAll)
{
    struct Case {
        std::u16string text;
        int codePage;
        int size;
        std::string bytes;
        const char* why;
    };
    const Case cases[] = {
        {u"h\u00e9llo", kCodePageUtf8, 16, "h\xc3\xa9llo", "the whole text"},
        {u"h\u00e9llo", kCodePageUtf8, 3, "h", "a character that does not fit leaves wholly"},
        {u"a\U0001F600", kCodePageUtf8, 5, "a", "a pair is written whole or not at all"},
        {u"\uac00a", 949, 8, std::string("\xb0\xa1") + "a", "another code page"},
        {u"", kCodePageUtf8, 8, "", "an empty text"},
    };
    for (const Case& c : cases) {
        BString text;
        text.setUnicodeCodes(reinterpret_cast<const uint16_t*>(c.text.data()), static_cast<uint32_t>(c.text.size()));
        std::string out(16, '\x55');
        const int n = BStringToMultiByte(c.codePage, text, out.data(), c.size);
        EXPECT_EQ(out.substr(0, static_cast<size_t>(n)), c.bytes) << c.why;
        const auto written = static_cast<size_t>(n);
        const auto size = static_cast<size_t>(c.size);
        EXPECT_EQ(out.substr(written, size - written), std::string(size - written, '\0')) << c.why;
        EXPECT_EQ(out.substr(size), std::string(out.size() - size, '\x55')) << "past the buffer: " << c.why;
    }
    // Units beyond a small chunk that the pool refuses: nothing written, nothing kept.
    const std::u16string long_(6000, u'x');
    BString text;
    text.setUnicodeCodes(reinterpret_cast<const uint16_t*>(long_.data()), static_cast<uint32_t>(long_.size()));
    std::string out(64, '\x55');
    const long blocks = rt::HeapPoolBlocksInUse();
    rt::RefuseHeapPoolRequest(1);
    EXPECT_EQ(BStringToMultiByte(kCodePageUtf8, text, out.data(), static_cast<int>(out.size())), 0);
    EXPECT_FALSE(rt::HeapPoolRefusalPending());
    rt::RefuseHeapPoolRequest(0);
    EXPECT_EQ(out, std::string(64, '\0'));
    EXPECT_EQ(rt::HeapPoolBlocksInUse(), blocks);
}
