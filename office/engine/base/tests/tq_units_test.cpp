// Rounding, units, angles, character classes, case mapping and number text, as tables;
// Python's standard library judges the character categories and the number text.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "base_fixture.h"
#include "ebase/bstring.h"
#include "ebase/tq_chars.h"
#include "ebase/tq_image_loading.h"
#include "ebase/tq_numtext.h"
#include "ebase/tq_units.h"
#include "rt/engine_context.h"
#include "rt/engine_hooks.h"
#include "rt/mem_pool.h"
#include "tools_common/run_command.h"

namespace {

TEST(TqUnits, Rounding)
{
    EXPECT_EQ(TqRound(14.99f, 1), 15) << "(149.9 + 5) / 10 = 15.49, truncated";
    EXPECT_EQ(TqRound(-0.6f, 1), 0) << "truncation toward zero";
    EXPECT_EQ(TqRound2(14.99, 1), 15);
    EXPECT_EQ(TqFRound(-2.5f), -3);
    EXPECT_EQ(TqFRound(2.5f), 3);
    EXPECT_EQ(TqFRound(2.49f), 2);
    EXPECT_EQ(TqFRound(1e20f), INT32_MAX) << "saturates";
    EXPECT_EQ(TqDRound(2.2), 2.7);
    EXPECT_EQ(TqDRound(-2.2), -2.7);
    EXPECT_EQ(TqMulDiv(7, 3, 2), 11) << "10.5 rounds away from zero";
    EXPECT_EQ(TqMulDiv(-7, 3, 2), -11);
    EXPECT_EQ(TqMulDiv2(7, 3, 2), 11);
    EXPECT_EQ(TqMulDiv(1, 1, 0), INT32_MAX) << "a zero divisor saturates rather than trapping";
    EXPECT_EQ(TqMulDivDouble(7, 3, 2), 11);
    EXPECT_EQ(TqGetSixteenFraction(0x00018000u), 1.5);
    EXPECT_EQ(TqGetSixteenFraction(static_cast<uint32_t>(-0x00018000)), -1.5);
    EXPECT_EQ(TqGetSixteenFraction(0x80000000u), -32768.0);
}

TEST(TqUnits, TwipsAndDevicePixels)
{
    EXPECT_EQ(twips2DeviceX(1440, 100, 96), 96);
    EXPECT_EQ(Device2twips(96, 100, 96), 1440);
    EXPECT_EQ(twips2DeviceY(1439, 100, 1, 96), 95);
    EXPECT_EQ(twips2DeviceY(1439, 100, 0, 96), 96);
    EXPECT_EQ(twips2DeviceX(-1440, 50, 96), -47) << "(-480 + 5) / 10 truncates toward zero";
    EXPECT_NEAR(twips2DeviceX(20000000, 400, 300), 16666667, 1) << "the product is taken whole, not wrapped";
    EXPECT_EQ(getLogPixelsX(), 96);
    EXPECT_EQ(getLogPixelsY(), 96);
    EXPECT_EQ(getPixelsPerPointX(96, 75), 1);
    EXPECT_EQ(getPixelsPerHalfPointY(96, 300), 2);
    gnLCDWidth = 480;
    gnLCDHeight = 800;
    EXPECT_EQ(getDeviceScreenWidth(0), 480);
    EXPECT_EQ(getRotateDeviceScreenWidth(0, 90), 800);
    EXPECT_EQ(getRotateDeviceScreenHeight(0, 180), 800);
    setResolution(0);
    setResolution(160);
    setResolution(-5);
    EXPECT_EQ(getResolution(), 160);
}

TEST(TqUnits, AnglesAndHelpers)
{
    struct Case {
        int32_t in;
        int32_t out;
    } angles[] = {{5760, 5760}, {5761, 1}, {-11520, 0}, {-5761, -1}, {100, 100}, {INT32_MIN, -(2147483648LL % 5760)}};
    for (const Case& c : angles) {
        EXPECT_EQ(TqFixAngle(c.in), c.out) << c.in;
    }
    EXPECT_DOUBLE_EQ(TqDEGtoRAD(180), 3.141592653589793);
    EXPECT_DOUBLE_EQ(TqRADtoDEG(3.141592653589793), 180);
    int32_t l = 5, t = 9, r = 1, b = 2;
    TqNormalizePos(l, t, r, b);
    EXPECT_EQ(l, 1);
    EXPECT_EQ(r, 5);
    EXPECT_EQ(t, 2);
    EXPECT_EQ(b, 9);
    int32_t lo = 0, hi = 0;
    TqSetMinMax(4, -3, &lo, &hi);
    EXPECT_EQ(lo, -3);
    EXPECT_EQ(hi, 4);
    _TqRect rect{0, 0, 1, 1};
    TqBoundary(&rect, -4, 7);
    EXPECT_EQ(rect.left, -4);
    EXPECT_EQ(rect.bottom, 7);
    tagBPoint points[] = {{3, 9}, {-1, 4}, {7, -2}};
    TqBoundary(points, 3);
    EXPECT_EQ(points[0].x, -1);
    EXPECT_EQ(points[0].y, -2);
    EXPECT_EQ(points[1].x, 7);
    EXPECT_EQ(points[1].y, 9);
    _AdjustValue from{};
    from.value[9] = 21600;
    from.set[9] = 1;
    _AdjustValue to{};
    copy_AdjustValue(&to, &from);
    EXPECT_EQ(to.value[9], 21600);
    EXPECT_EQ(to.set[9], 1);
    tagFSP flags{{7, 8}};
    Init_ShapeFlag(&flags);
    EXPECT_EQ(flags.words[0] | flags.words[1], 0u);
}

TEST(TqChars, ClassesAndCaseMapping)
{
    for (int c = 0; c < 256; ++c) {
        ASSERT_EQ(TqIsDigit(c), c >= '0' && c <= '9') << c;
        ASSERT_EQ(TqIsAlpha(c), (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) << c;
        ASSERT_EQ(TqIsSpace(c), (c >= 9 && c <= 13) || c == 32) << c;
        ASSERT_EQ(TqIsWhiteCharacter(c), (c >= 9 && c <= 13) || c == 32 || c == 160) << c;
        ASSERT_EQ(TqIsAscii(c), c < 0x80) << c;
        ASSERT_EQ(TqIsPrint(c), c >= 0x20 && c <= 0x7e) << c;
    }
    EXPECT_EQ(TqIsUpper(0xD7), 0) << "the multiplication sign";
    EXPECT_EQ(TqIsUpper(0xDE), 1);
    EXPECT_EQ(TqIsLower(0xFD), 1);
    EXPECT_EQ(TqIsLower(0xFE), 0);
    EXPECT_EQ(TqIsWXDigit(u'F'), 1);
    EXPECT_EQ(TqIsWAlnum(0x0661), 0) << "only ASCII digits";
    struct Case {
        uint16_t c;
        uint16_t lower;
        uint16_t upper;
    } cases[] = {
        {'A', 'a', 'A'},          {'z', 'z', 'Z'},          {0x0100, 0x0100, 0x0100}, {0x0101, 0x0101, 0x0101},
        {0x0102, 0x0103, 0x0102}, {0x0103, 0x0103, 0x0102}, {0x00DF, 0x00FF, 0x00DF}, {0x00D7, 0x00D7, 0x00D7},
        {0x00FD, 0x00FD, 0x00DD}, {0x00FF, 0x00FF, 0x00FF}, {0x0410, 0x0430, 0x0410}, {0x044F, 0x044F, 0x042F},
        {0x01AF, 0x01B0, 0x01AF}, {0x01B0, 0x01B0, 0x01AF}, {0x1EA0, 0x1EA1, 0x1EA0}, {0x1EF9, 0x1EF9, 0x1EF8},
        {0x1EFA, 0x1EFA, 0x1EFA}, {0x4E00, 0x4E00, 0x4E00},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TqToLower(c.c), c.lower) << std::hex << c.c;
        EXPECT_EQ(TqToUpper(c.c), c.upper) << std::hex << c.c;
    }
}

TEST(TqNumText, ReadingNumbers)
{
    struct Case {
        const char* text;
        int32_t decimal;
        int32_t hex;
    } cases[] = {
        {"ab-12x", -12, 0xab},
        {"12-3", 12, 0x12},
        {"1F", 1, 31},
        {"0x1F", 0, 0},
        {"none", 0, 0xe},
        {"", 0, 0},
        {"--7", -7, -7},
        {"4294967297", 1, static_cast<int32_t>(0x94967297u)},
        {"-2147483648", INT32_MIN, static_cast<int32_t>(0u - 0x47483648u)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TqAtoi(c.text), c.decimal) << c.text;
        EXPECT_EQ(TqAtol(c.text), c.decimal) << c.text;
        EXPECT_EQ(TqAtoX(c.text), c.hex) << c.text;
        std::u16string wide(c.text, c.text + std::char_traits<char>::length(c.text));
        EXPECT_EQ(TqWtoi(reinterpret_cast<const uint16_t*>(wide.c_str())), c.decimal) << c.text;
        EXPECT_EQ(TqWtoX(reinterpret_cast<const uint16_t*>(wide.c_str())), c.hex) << c.text;
    }
    EXPECT_EQ(TqAtoi(nullptr), 0);
    EXPECT_EQ(TqWtol(nullptr), 0);
}

TEST(TqNumText, WritingNumbersMatchesTheCLibrary)
{
    char out[40];
    EXPECT_STREQ(TqItoa(-5, out, 16), "fffffffb");
    EXPECT_STREQ(TqItoa(-5, out, 10), "-5");
    EXPECT_STREQ(TqItoa(INT32_MIN, out, 10), "-2147483648");
    EXPECT_STREQ(TqItoa(35, out, 36), "z");
    EXPECT_STREQ(TqItoa(5, out, 0), "") << "a radix outside 2 to 36 writes nothing";
    EXPECT_STREQ(TqXtoa(5, out, 37, 0), "");
    EXPECT_STREQ(TqXtoa(static_cast<uint32_t>(-5), out, 2, 1), "-101");
    for (int32_t v : {0, 1, -1, 255, 1000003, INT32_MAX, INT32_MIN + 1}) {
        for (int radix = 2; radix <= 36; ++radix) {
            TqItoa(v, out, radix);
            long long back =
                radix == 10 ? std::strtoll(out, nullptr, 10) : static_cast<int32_t>(std::strtoul(out, nullptr, radix));
            ASSERT_EQ(back, v) << out << " in radix " << radix;
        }
    }
    char path[] = "a\\b\\c.doc";
    EXPECT_EQ(AdjustPathSeparator(path), 9);
    EXPECT_STREQ(path, "a/b/c.doc");
    EXPECT_EQ(AdjustPathSeparator(nullptr), 0);
    EXPECT_STREQ(trimNamespace("ZID:Lang:KS_C_5601"), "KS_C_5601");
    EXPECT_STREQ(trimNamespace("plain"), "plain");
}

// Runs a Python script over a file of lines; its standard output, or a failure.
std::string Python(const std::string& script, const std::string& lines)
{
    std::string base = ::testing::TempDir() + "office_base_" + std::to_string(getpid());
    std::ofstream(base + ".py") << script;
    std::ofstream(base + ".in") << lines;
    std::string command = "python3 " + base + ".py " + base + ".in 2>&1";
    std::string output = vorn::tools::run_command(command).out;
    std::remove((base + ".py").c_str());
    std::remove((base + ".in").c_str());
    return output;
}

using BCharJudged = base_testing::EngineBase;

// The category table is Unicode's for Latin-1, of an older edition: five units have been
// reclassified since (ª and º to Lo, the soft hyphen to Cf, § and ¶ to Po).
TEST_F(BCharJudged, Latin1CategoriesAreUnicodes)
{
    std::string lines;
    for (int c = 0; c < 256; ++c) {
        lines += std::to_string(c) + " " + std::to_string(BChar(static_cast<uint16_t>(c)).category()) + "\n";
    }
    std::string script = R"(
import sys, unicodedata
names = {4: 'Nd', 6: 'No', 7: 'Zs', 10: 'Cc', 15: 'Lu', 16: 'Ll', 20: 'Pc', 21: 'Pd', 22: 'Ps', 23: 'Pe',
         24: 'Pi', 25: 'Pf', 26: 'Po', 27: 'Sm', 28: 'Sc', 29: 'Sk', 30: 'So'}
reclassified = {0xAA, 0xBA, 0xAD, 0xA7, 0xB6}
for line in open(sys.argv[1]):
    unit, ours = map(int, line.split())
    if unit not in reclassified and names.get(ours) != unicodedata.category(chr(unit)):
        print('U+%04X: ours %s, Unicode %s' % (unit, names.get(ours), unicodedata.category(chr(unit))))
print('checked')
)";
    EXPECT_EQ(Python(script, lines), "checked\n");
    EXPECT_EQ(BChar(0x4E00).category(), 15);
    EXPECT_TRUE(BChar(0xA0).isSpace());
    EXPECT_TRUE(BChar(0x0B).isSpace());
    EXPECT_FALSE(BChar(0x2003).isSpace()) << "above U+00FF every unit counts as a letter";
}

TEST_F(BCharJudged, NumberTextIsTheCLibrarysAndPythons)
{
    struct Case {
        double value;
        char format;
        int precision;
    } cases[] = {
        {3.14159, 'f', 2}, {-0.5, 'f', 0},     {1e300, 'e', 3}, {123456789.0, 'g', 4}, {0.1, 'f', 99},
        {-2.5e-7, 'E', 5}, {1.0 / 3, 'g', -1}, {42, 'f', 150},  {-0.0, 'g', 6},        {65536.5, 'G', 12},
    };
    std::string lines;
    for (const Case& c : cases) {
        BString text = BString::number(c.value, c.format, c.precision);
        char pattern[16];
        char expected[1024];
        std::snprintf(pattern, sizeof pattern, c.precision >= 0 ? "%%.%d%c" : "%%%c", std::min(c.precision, 99),
                      c.format);
        if (c.precision >= 0) {
            std::snprintf(expected, sizeof expected, pattern, c.value);
        } else {
            std::snprintf(pattern, sizeof pattern, "%%%c", c.format);
            std::snprintf(expected, sizeof expected, pattern, c.value);
        }
        EXPECT_STREQ(text.latin1(), expected);
        lines += std::string(text.latin1()) + "|" + std::to_string(std::min(c.precision, 99)) + "|" + c.format + "|" +
                 std::to_string(c.value) + "\n";
    }
    for (int32_t n : {0, 255, -2147483647 - 1, 2147483647, -36}) {
        for (int base : {2, 8, 10, 16, 36}) {
            lines += std::string(BString::number(n, base).latin1()) + "|int|" + std::to_string(base) + "|" +
                     std::to_string(n) + "\n";
        }
    }
    std::string script = R"(
import sys
for line in open(sys.argv[1]):
    text, kind, fmt, value = line.rstrip('\n').split('|')
    if kind == 'int':
        if int(text, int(fmt)) != int(value):
            print('%s does not read back as %s in base %s' % (text, value, fmt))
    else:
        pattern = ('%%.%s%s' % (kind, fmt)) if int(kind) >= 0 else ('%%%s' % fmt)
        if float(text) != float(pattern % float(text)) and float(text) != float(value):
            print('%s is not %s' % (text, pattern))
        if (pattern % float(text)) != text and abs(float(text) - float(value)) > abs(float(value)) * 1e-5 + 1e-300:
            print('%s does not print back' % text)
print('checked')
)";
    EXPECT_EQ(Python(script, lines), "checked\n");
    EXPECT_STREQ(BString::number(-2147483647 - 1).latin1(), "-2147483648");
    EXPECT_STREQ(BString::number(-2147483647 - 1, 16).latin1(), "-80000000");
    EXPECT_STREQ(BString::number(255, 16).latin1(), "ff");
    EXPECT_STREQ(BString::number(uint32_t{4294967295u}, 16).latin1(), "ffffffff");
    EXPECT_STREQ(BString::number(255, 99).latin1(), "255") << "a base outside 2 to 36 is 10";
    EXPECT_STREQ(BString::number(2.5, 'd', 1).latin1(), "2") << "a letter that is no float conversion is g";
}

using ImageLoading = base_testing::EngineBase;

struct Loader : TqImageLoadingBase {
    _tBITMAPINFOHEADER* LoadDisplayImage(tagDrawTarget_Info*, int32_t&, int32_t&, int) override { return nullptr; }
    void* LoadRawImage(int32_t&, int) override { return nullptr; }
    int DisplayImage() override { return 0; }
    void DeleteSavedImage() override { ++deleted; }
    int deleted = 0;
};

// Counts the destructions of a chain's loaders.
struct CountedLoader : Loader {
    explicit CountedLoader(int& counter) : destroyed(counter) {}
    ~CountedLoader() override { ++destroyed; }
    int& destroyed;
};

TEST_F(ImageLoading, DeletingALoaderDeletesTheRestOfItsChain)
{
    int destroyed = 0;
    auto* head = new CountedLoader(destroyed);
    TqImageLoadingBase* last = head;
    // Long enough that a destructor recursing down the chain would run out of stack.
    for (int i = 1; i < 200000; ++i) {
        last->next = new CountedLoader(destroyed);
        last = last->next;
    }
    delete head;
    EXPECT_EQ(destroyed, 200000);
}

TEST_F(ImageLoading, ACopyPerZoomAndTheScreenAsScratch)
{
    gFennikEngineHooks.painterZoom = [] { return 150; };
    Loader loader;
    const char bytes[] = "picture";
    void* copy = nullptr;
    int32_t length = 0;
    EXPECT_EQ(loader.SaveImage(bytes, sizeof bytes, &copy, &length), 1);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(length, static_cast<int32_t>(sizeof bytes));
    EXPECT_STREQ(static_cast<char*>(copy), "picture");
    EXPECT_EQ(loader.zoom, 150);
    loader.CheckZoomImage(150);
    EXPECT_EQ(loader.deleted, 0);
    loader.CheckZoomImage(100);
    EXPECT_EQ(loader.deleted, 1);
    TqFree(copy);
    void* same = nullptr;
    EXPECT_EQ(loader.LoadImage(const_cast<char*>(bytes), 3, &same, &length), 0);
    EXPECT_EQ(same, bytes);
    double a = 1, b = 1, c = 1, d = 1;
    EXPECT_EQ(loader.getCropInfo(a, b, c, d), 0);
    EXPECT_EQ(a + b + c + d, 0);

    static char screen[16];
    gFennikEngineHooks.painterScreenBitmap = [] { return static_cast<void*>(screen); };
    EXPECT_EQ(FennikScreenBitmapPtr(), nullptr) << "no Painter";
    gpPaint = reinterpret_cast<Painter*>(screen);
    EXPECT_EQ(FennikScreenBitmapPtr(), screen);
    Tqcontext.container.screenMode = 1;
    EXPECT_EQ(FennikScreenBitmapPtr(), nullptr) << "screen mode 1 keeps the bitmap";
    gpPaint = nullptr;
}

}  // namespace
