#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "wire_bytes.h"
#include "yx/base/object_list.h"
#include "yx/base/string.h"
#include "yx/base/string_utils.h"

namespace {

using yx::test::narrow;

TEST(StringUtils, HexBothWays)
{
    unsigned char out[8] = {};
    EXPECT_EQ(YxHexToBinary("A0ff1", out, 8), 2);
    EXPECT_EQ(out[0], 0xA0);
    EXPECT_EQ(out[1], 0xFF);
    EXPECT_EQ(YxHexToBinary(u"A0ff", out, 1), 1);
    const unsigned char data[] = {0xAB, 0xCD};
    struct Case {
        int32_t room;
        const char* text;
    };
    const Case cases[] = {{5, "ABCD"}, {4, "ABC"}, {3, "AB"}, {1, ""}};
    for (const Case& c : cases) {
        char text[8];
        YxBinaryToHex(data, 2, text, c.room);
        EXPECT_STREQ(text, c.text) << c.room;
    }
}

TEST(StringUtils, WildcardPatterns)
{
    struct Case {
        const char16_t* pattern;
        const char16_t* text;
        bool matches;
    };
    // clang-format off
    const Case cases[] = {
        {u"a*c", u"abbc", true}, {u"a?c", u"ac", false}, {u"*", u"", true}, {u"", u"", true},
        {u"", u"a", false}, {u"abc", u"ABC", false}, {u"*.srv1", u".srv1", true}, {u"a*b*c", u"abxbxc", true},
        {u"a*b", u"ab", true}, {u"a*b", u"abc", false}, {u"?*", u"", false}, {u"*a*a*a*a*b", u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(YxpatternMatches(c.pattern, c.text), c.matches) << narrow(c.pattern) << " " << narrow(c.text);
    EXPECT_FALSE(YxpatternMatches(nullptr, u"a"));
}

TEST(StringUtils, WildcardMatchingIsNotExponential)
{
    std::u16string text(3000, u'a');
    std::u16string pattern;
    for (int i = 0; i < 40; ++i)
        pattern += u"*a";
    pattern += u"*b";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(YxpatternMatches(pattern.c_str(), text.c_str()));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(StringUtils, HostPatternLists)
{
    YxObjectList patterns;
    patterns.add(YxString(u"mail.*"));
    EXPECT_TRUE(YxhostPatternListMatches(patterns, YxString(u"mail.srv1"), 25));
    YxObjectList port;
    port.add(YxString(u"*:993"));
    EXPECT_TRUE(YxhostPatternListMatches(port, YxString(u"any"), 993));
    EXPECT_FALSE(YxhostPatternListMatches(port, YxString(u"any"), 143));
    YxObjectList domain;
    domain.add(YxString(u"*.srv1"));
    EXPECT_TRUE(YxhostPatternListMatches(domain, YxString(u"srv1"), 1));
    EXPECT_FALSE(YxhostPatternListMatches(YxObjectList(), YxString(u"srv1"), 1));
}

TEST(StringUtils, SplitsMailAddresses)
{
    struct Case {
        const char* address;
        const char* name;
        const char* addr;
    };
    // clang-format off
    const Case cases[] = {
        {"\"Sales, North\" (work) <a@b>", "Sales, North", "a@b"},
        {"a@b", "", "a@b"},
        {"Desk <a\\>b@x>", "Desk", "a\\>b@x"},
        {"Jo \\\"J\\\" <j@x> ", "Jo \"J\"", "j@x"},
        {"<x@y (c)>", "", "x@y"},
    };
    // clang-format on
    for (const Case& c : cases) {
        char name[64], addr[64];
        YxsplitEmailAddress(c.address, name, addr);
        EXPECT_STREQ(name, c.name) << c.address;
        EXPECT_STREQ(addr, c.addr) << c.address;
    }
}

TEST(StringUtils, LineFeeds)
{
    const char16_t text[] = u"a\r\nb\rc\nd\n\re";
    YxWideString crlf, lf;
    EXPECT_EQ(YxconvertStringLineFeeds(text, YX_LF_CRLF, &crlf), yx::kOk);
    EXPECT_EQ(YxconvertStringLineFeeds(text, YX_LF_LF, &lf), yx::kOk);
    EXPECT_TRUE(std::u16string(crlf.c_str()) == u"a\r\nb\r\nc\r\nd\r\ne");
    EXPECT_TRUE(std::u16string(lf.c_str()) == u"a\nb\nc\nd\ne");
    EXPECT_EQ(YxgetCharacterCountWithNormalizedLineFeeds(text, YX_LF_CRLF), 13u);
    EXPECT_EQ(YxgetCharacterCountWithNormalizedLineFeeds(text, YX_LF_LF), 9u);
    EXPECT_EQ(YxgetCharacterCountWithNormalizedLineFeeds("a\nb", YxStringEncoding::UTF8, YX_LF_CRLF), 4u);
    EXPECT_EQ(YxgetCharacterCountWithNormalizedLineFeeds("\xC3", YxStringEncoding::UTF8, YX_LF_CRLF), 0u);
    EXPECT_EQ(YxconvertStringLineFeeds("x", 9, YX_LF_LF, &lf), yx::kUnsupportedLanguageEncoding);
    EXPECT_EQ(YxconvertStringLineFeeds(static_cast<const char16_t*>(nullptr), YX_LF_LF, &lf), yx::kInvalidParameter);
    char16_t* array = nullptr;
    EXPECT_EQ(YxconvertStringLineFeeds("a\rb", YxStringEncoding::ISO88591, YX_LF_LFCR, &array), yx::kOk);
    EXPECT_TRUE(std::u16string(array) == u"a\n\rb");
    delete[] array;
}

TEST(StringUtils, PlaceholdersFileNamesAndUrls)
{
    YxString text(u"x{0}y{1}{0}");
    YxreplaceStringPlaceholders(text, u"A", nullptr, nullptr);
    EXPECT_EQ(narrow(text.c_str()), "xAy{1}A");
    YxString chained(u"{0}{2}");
    YxreplaceStringPlaceholders(chained, u"{1}", u"B", u"C");
    EXPECT_EQ(narrow(chained.c_str()), "BC");
    YxString name(u"a\\b/c:d*e?f\"g<h>i|j");
    YxmakeLegalFileName(name);
    EXPECT_EQ(narrow(name.c_str()), "a1b2c3d4e5f6g7h8i9j");
    char* url = YxmakeURLCompatible(u"a b/\u00e9");
    EXPECT_STREQ(url, "a%20b%2f%c3%a9");
    delete[] url;
}

}  // namespace
