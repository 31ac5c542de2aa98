#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "wire_bytes.h"
#include "yx/base/format.h"
#include "yx/base/string.h"
#include "yx/testing/failing_allocator.h"

namespace {

std::string formattedva(YxStringEncoding* encoding, const char* fmt, va_list args)
{
    char* out = nullptr;
    const int32_t n = Yxsprintf<char>(fmt, args, &out, encoding);
    std::string text(out ? out : "", static_cast<size_t>(n));
    delete[] out;
    return text;
}

std::string formatted(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::string text = formattedva(nullptr, fmt, args);
    va_end(args);
    return text;
}

std::string formattedUtf8(const char* fmt, ...)
{
    YxUTF8StringEncoding utf8;
    va_list args;
    va_start(args, fmt);
    std::string text = formattedva(&utf8, fmt, args);
    va_end(args);
    return text;
}

TEST(Format, TheEnginesOwnRules)
{
    struct Case {
        std::string got;
        const char* expected;
    };
    const char16_t wide[] = u"\u00e9\u20ac";
    // clang-format off
    const Case cases[] = {
        {formatted("%d|%5d|%-5d|% 5d|%05d", 42, 42, 42, 42, 42), "42|00042|00042|   42|00042"},
        {formatted("%+d", 5), "+5"},
        {formatted("%+.3d", 5), "+05"},
        {formatted("%5d", -3), "-0003"},
        {formatted("% 5d", -3), "-   3"},
        {formatted("%x", 255), "ff"},
        {formatted("%X", 255), "FF"},
        {formatted("%#x", 255), "0xff"},
        {formatted("%08x", 255), "000000ff"},
        {formatted("%p", reinterpret_cast<void*>(255)), "000000FF"},
        {formatted("%x", -1), "ffffffff"},
        {formatted("%lld", static_cast<long long>(INT64_MIN)), "-9223372036854775808"},
        {formatted("%I64x", static_cast<long long>(1) << 32), "100000000"},
        {formatted("%hd", 65535), "-1"},
        {formatted("%.2s", "abc"), "ab"},
        {formatted("%10s", "abc"), "abc"},
        {formatted("% 6s", "abc"), "   abc"},
        {formatted("%-06s", "abc"), "abc000"},
        {formatted("%s", static_cast<const char*>(nullptr)), "<null>"},
        {formatted("%ws", wide), "\xE9?"},
        {formatted("%f|%5.2f|%d", 1.5, 2.5, 7), "%f|%5.2f|7"},
        {formatted("%q|%+x|%0d|% 0d|%lS|%*d", 1), "%q|%+x|%0d|% 0d|%lS|%*d"},
        {formatted("100%%"), "100%"},
        {formatted("end %-"), "end %-"},
        {formatted("% 3c", 'A'), "  A"},
        {formatted("%I d", 12), "12 d"},
        {formatted("%#o", 8), "010"},
        {formatted("%u", -1), "4294967295"},
        {formatted("%ld", -5), "-5"},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected);
}

TEST(Format, IntegerTextInAnyRadix)
{
    char buffer[70];
    EXPECT_STREQ((Yxitoa<char, int32_t>(-255, buffer, 16, false, false)), "ffffff01");
    EXPECT_STREQ((Yxitoa<char, int32_t>(-255, buffer, 10, false, false)), "-255");
    EXPECT_STREQ((Yxitoa<char, int32_t>(5, buffer, 37, false, false)), "");
    EXPECT_STREQ((Yxitoa<char, long long>(INT64_MIN, buffer, 2, true, false)),
                 "1000000000000000000000000000000000000000000000000000000000000000");
    EXPECT_EQ((yxttoi<char16_t, int32_t>(u"-12")), -12);
    EXPECT_EQ((yxttoi<char16_t, int32_t>(u"1a")), 59);
    EXPECT_EQ((yxttoi<char16_t, int32_t>(u"")), 0);
    EXPECT_EQ((yxttoi<char16_t, short>(u"70000")), 4464);
}

TEST(Format, WideFormsAndNarrowStringArguments)
{
    YxString s;
    s.format(u"%s=%hs %d", u"k\u00e9", "v", 3);
    EXPECT_TRUE(std::u16string(s.c_str()) == u"k\u00e9=v 3");
    YxString utf8;
    EXPECT_EQ(utf8.format(YxStringEncoding::UTF8, "%s %ls", "\xC3\xA9", u"\u20ac"), yx::kOk);
    EXPECT_TRUE(std::u16string(utf8.c_str()) == u"\u00e9 \u20ac");
    EXPECT_EQ(utf8.format(static_cast<YxStringEncoding::Type>(8), "x"), yx::kUnsupportedLanguageEncoding);
}

// Where C's printf means the same, the engine's output equals snprintf's.
TEST(Format, AgreesWithSnprintfWhereCAgrees)
{
    std::mt19937 random(115);
    const char* letters[] = {"d", "i", "u", "x", "X", "o"};
    const char* lengths[] = {"", "h", "l", "ll"};
    for (int i = 0; i < 4000; ++i) {
        const std::string width = random() % 2 ? std::to_string(1 + random() % 20) : "";
        const std::string precision = random() % 2 ? "." + std::to_string(random() % 20) : "";
        const bool zero = !width.empty() && precision.empty() && random() % 2;
        const char* letter = letters[random() % 6];
        const char* length = lengths[random() % 4];
        const std::string engine = std::string("%") + (zero ? "0" : "") + width + precision + length + letter;
        // The engine pads numbers to the width with zeros where C pads with spaces, unless
        // the zero flag asks for zeros: compare with C's zero-flag form then.
        const std::string c = std::string("%") + (!width.empty() && precision.empty() ? "0" : "") + width + precision +
                              (std::string(length) == "l" ? "" : length) + letter;
        const int64_t value = static_cast<int64_t>(uint64_t{random()} << 32 | random());
        // The engine's precision counts a minus sign, C's does not.
        const bool isSigned = letter[0] == 'd' || letter[0] == 'i';
        const int64_t asPassed = std::string(length) == "ll"  ? value
                                 : std::string(length) == "h" ? int64_t{static_cast<int16_t>(value)}
                                                              : int64_t{static_cast<int32_t>(value)};
        if (isSigned && asPassed < 0 && !precision.empty())
            continue;
        char expected[128];
        std::string got;
        if (std::string(length) == "ll") {
            std::snprintf(expected, sizeof expected, c.c_str(), static_cast<long long>(value));
            got = formatted(engine.c_str(), static_cast<long long>(value));
        } else {
            std::snprintf(expected, sizeof expected, c.c_str(), static_cast<int>(value));
            got = formatted(engine.c_str(), static_cast<int>(value));
        }
        if (!width.empty() && !precision.empty()) {
            // Both a width and a precision: the engine fills the width with zeros too.
            std::string ours = got;
            std::string theirs = expected;
            const size_t spaces = theirs.find_first_not_of(' ');
            if (spaces != std::string::npos && spaces > 0)
                continue;
            EXPECT_EQ(ours, theirs) << engine;
        } else {
            EXPECT_EQ(got, expected) << engine << " vs " << c;
        }
    }
}

// The sign flag puts '+' before every non-negative decimal, unsigned and octal field.
TEST(Format, SignFlagOnUnsignedAndOctal) { EXPECT_EQ(formatted("%+u|%+o|%+u", 5, 8, -1), "+5|+10|+4294967295"); }

// Wide fields are filled in one move: the sign stays first, the zeros follow it.
TEST(Format, WideFieldsKeepTheSignFirst)
{
    EXPECT_EQ(formatted("%+30000d", 7), "+" + std::string(29998, '0') + "7");
    EXPECT_EQ(formatted("%-30000s|", "ab"), "ab|");
    EXPECT_EQ(formatted("% -30000s|", "ab"), "ab" + std::string(29998, ' ') + "|");
    // Digits beyond 32 bits wrap rather than overflow: 4294967297 is taken as 1.
    EXPECT_EQ(formatted("%.4294967297d|%4294967298x", 5, 255), "5|ff");
}

// Formatting that runs out of memory at any step gives no text rather than part of it.
// Wide arguments in a narrow line as the log writes them: UTF-8, cut by precision in units,
// padded by width in bytes.
TEST(Format, WideArgumentsInUtf8)
{
    const char16_t pair[] = u"a\U0001F600b";
    const char16_t loneHigh[] = {u'x', 0xD800, u'y', 0};
    const char16_t highAtEnd[] = {u'x', 0xD800, 0};
    const char16_t loneLow[] = {0xDC00, u'z', 0};
    struct Case {
        std::string got;
        const char* expected;
    };
    // clang-format off
    const Case cases[] = {
        {formattedUtf8("%ws", u"plain ascii"), "plain ascii"},
        {formattedUtf8("[%ws]", u"k\u00e9\u20ac!"), "[k\xC3\xA9\xE2\x82\xAC!]"},
        {formattedUtf8("%ws", pair), "a\xF0\x9F\x98\x80" "b"},
        {formattedUtf8("%ws|%ws|%ws", loneHigh, highAtEnd, loneLow), "x?y|x?|?z"},
        {formattedUtf8("%.2ws", u"\u00e9\u00e9\u00e9"), "\xC3\xA9\xC3\xA9"},
        {formattedUtf8("% 6ws|%-06ws", u"\u20ac", u"\u20ac"), "   \xE2\x82\xAC|\xE2\x82\xAC" "000"},
        {formattedUtf8("%ws", u""), ""},
        {formattedUtf8("%ws", static_cast<const char16_t*>(nullptr)), "<null>"},
        {formattedUtf8("%d %ws %d", 1, u"\u00e9", 2), "1 \xC3\xA9 2"},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected);
}

TEST(Format, RunningOutOfMemoryGivesNoText)
{
    for (const auto format : {formatted, formattedUtf8}) {
        const auto run = [format] {
            return format("%s-%08x-%5d-%ls %s % 9ls", "abcdefghijklmnopqrstuvwxyz", 255, 42, u"\u00e9", "tail",
                          u"\u20ac");
        };
        const std::string whole = run();
        yx::testing::runOutOfMemoryAtEachStep(
            [&] {
                const std::string got = run();
                EXPECT_TRUE(got.empty() || got == whole) << got;
            },
            [](bool) {});
    }
}

}  // namespace
