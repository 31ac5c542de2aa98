// The text buffer: its stated edge cases, growth, and the wildcard search (against a
// brute-force matcher, and on the many-star patterns over long texts that once took
// exponential time and stack).
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "base_fixture.h"
#include "sheetmodel/xls_char_buffer.h"

namespace {

using TextBuffer = base_testing::EngineBase;

std::string Text(const xlsCharBuffer& buffer)
{
    std::string text;
    for (int i = 0; i < buffer.getLength(); ++i) {
        text += static_cast<char>(buffer.charAt(i).unicode);
    }
    return text;
}

xlsCharBuffer Of(const char* text) { return xlsCharBuffer(BString(text)); }

TEST_F(TextBuffer, CapacityFollowsTheConstructorAndGrowsByHalfPlus25)
{
    EXPECT_EQ(xlsCharBuffer().getCapacity(), 25);
    EXPECT_EQ(xlsCharBuffer(10).getCapacity(), 35);
    EXPECT_EQ(Of("abc").getCapacity(), 28);
    EXPECT_EQ(xlsCharBuffer(static_cast<const xlsCharBuffer*>(nullptr)).getCapacity(), 0);
    xlsCharBuffer one(BChar('x'));
    EXPECT_EQ(one.getCapacity(), 25);
    EXPECT_EQ(Text(one), "x");
    xlsCharBuffer grown;
    for (int i = 0; i < 26; ++i) {
        grown.append('a');
    }
    EXPECT_EQ(grown.getCapacity(), 25 + 12 + 25);  // length + length / 2 + 25 at 25
    grown.init(BString("xy"));
    EXPECT_EQ(grown.getCapacity(), 2);
    grown.clear();
    EXPECT_EQ(grown.getLength(), 0);
    EXPECT_EQ(grown.getCapacity(), 2);
    // Counts near the int range, as a repeat count from a formula can be, leave the text as
    // it was instead of overflowing the length.
    grown.init(BString("xy"));
    grown.repeatChar(BChar('r'), INT32_MAX);
    grown.insert(1, BChar('r'), INT32_MAX - 1);
    grown.growSize(INT32_MAX);
    grown.fastGrowSize(INT32_MAX);
    EXPECT_EQ(Text(grown), "xy");
    EXPECT_EQ(grown.getCapacity(), 2);
}

TEST_F(TextBuffer, EditingTable)
{
    struct Case {
        const char* before;
        std::function<void(xlsCharBuffer&)> edit;
        const char* after;
    };
    const Case cases[] = {
        {"  a   b  ", [](xlsCharBuffer& b) { b.trim(); }, "a b"},
        {"    ", [](xlsCharBuffer& b) { b.trim(); }, ""},
        {"hello", [](xlsCharBuffer& b) { b.mid(9, 2); }, ""},
        {"hello", [](xlsCharBuffer& b) { b.mid(1, 3); }, "ell"},
        {"hello", [](xlsCharBuffer& b) { b.right(9); }, "hello"},
        {"hello", [](xlsCharBuffer& b) { b.right(2); }, "lo"},
        {"hello", [](xlsCharBuffer& b) { b.left(2); }, "he"},
        {"hello", [](xlsCharBuffer& b) { b.Delete(3, 99); }, "hel"},
        {"hello", [](xlsCharBuffer& b) { b.Delete(-4, 5); }, "ello"},
        {"hello", [](xlsCharBuffer& b) { b.insert(2, BString("XY")); }, "heXYllo"},
        {"hello", [](xlsCharBuffer& b) { b.repeatChar(BChar('-'), 1, 3); }, "h---ello"},
        {"hello", [](xlsCharBuffer& b) { b.appendFromSelf(1, 2); }, "helloel"},
        {"hello", [](xlsCharBuffer& b) { b.reverse(1, 3); }, "hlleo"},
        {"hello wORLD o'neil", [](xlsCharBuffer& b) { b.proper(); }, "Hello World O'Neil"},
        {"ab", [](xlsCharBuffer& b) { b.toUpperCase(); }, "AB"},
        {"", [](xlsCharBuffer& b) { b.appendZeroFill(-5, 3); }, "-005"},
        {"", [](xlsCharBuffer& b) { b.appendZeroFill(INT32_MIN, 1); }, "-2147483648"},
        {"", [](xlsCharBuffer& b) { b.appendHex(255); }, "FF"},
        {"", [](xlsCharBuffer& b) { b.appendHex(0); }, "0"},
        {"", [](xlsCharBuffer& b) { b.append(-42); }, "-42"},
        {"", [](xlsCharBuffer& b) { b.append(12345678901234.0); }, "12345678901234"},
        {"", [](xlsCharBuffer& b) { b.append(-5000000000.0); }, "-5000000000"},
        {"", [](xlsCharBuffer& b) { b.append(true); }, "TRUE"},
        {"", [](xlsCharBuffer& b) { b.concat3dPart(BString("Bob's"), true); }, "Bob''s"},
        {"aXaXa",
         [](xlsCharBuffer& b) {
             xlsCharBuffer old(BString("a")), with(BString("b"));
             EXPECT_EQ(b.substitute(&old, &with, 2), 1);
         },
         "aXbXa"},
        {"aXaXa",
         [](xlsCharBuffer& b) {
             xlsCharBuffer old(BString("a")), with(BString("ab"));
             EXPECT_EQ(b.substitute(&old, &with, 0), 3);
         },
         "abXabXab"},
        {"abc",
         [](xlsCharBuffer& b) {
             xlsCharBuffer with(BString("XYZ"));
             b.replace(1, 99, &with);
         },
         "aXYZ"},
    };
    for (const Case& c : cases) {
        xlsCharBuffer buffer(BString(c.before));
        c.edit(buffer);
        EXPECT_EQ(Text(buffer), c.after) << "from '" << c.before << "'";
    }
}

TEST_F(TextBuffer, CleanKeepsOnlyPrintableLatin1)
{
    const BChar units[] = {'a', 8, 0xAC00, 9, 300, 255, 254, 'z'};
    xlsCharBuffer buffer(units, 0, 8);
    buffer.clean();
    ASSERT_EQ(buffer.getLength(), 4);
    EXPECT_EQ(buffer.charAt(0).unicode, 'a');
    EXPECT_EQ(buffer.charAt(1).unicode, 9);
    EXPECT_EQ(buffer.charAt(2).unicode, 254);
    EXPECT_EQ(buffer.charAt(3).unicode, 'z');
}

TEST_F(TextBuffer, QueriesAndSwap)
{
    const BChar hangul[] = {'a', 0xAC00};
    xlsCharBuffer wide(hangul, 0, 2);
    EXPECT_EQ(wide.getLastChar().unicode, 0);
    EXPECT_TRUE(wide.usesHiByte());
    EXPECT_EQ(wide.charAt(5).unicode, 0);
    xlsCharBuffer a = Of("abc");
    EXPECT_EQ(a.compare(&wide), 'b' - 0xAC00);
    xlsCharBuffer upper = Of("ABC");
    EXPECT_EQ(a.compare(&upper), 0);
    EXPECT_EQ(a.compare(&upper, false), 'a' - 'A');
    xlsCharBuffer ab = Of("ab");
    EXPECT_EQ(ab.compare(&a), -1);
    EXPECT_TRUE(a.equalsIgnoreCase(&upper));
    EXPECT_FALSE(a.equals(&upper));
    EXPECT_TRUE(a.equals(BString("abc")));
    EXPECT_EQ(a.find(0, &ab), 0);
    EXPECT_EQ(a.find(1, &ab), -1);
    EXPECT_EQ(a.find(INT32_MAX, &ab), -1);  // a start from a file past the text
    EXPECT_EQ(a.findChar(INT32_MAX, BChar('c')), -1);
    EXPECT_EQ(a.findChar(0, BChar('c')), 2);
    a.swap(&wide);
    EXPECT_EQ(a.getLength(), 2);
    EXPECT_EQ(Text(wide), "abc");
    a.swap(&wide);
    BArray<char> bytes(2);
    xlsCharBuffer(hangul, 0, 2).getBytes(bytes);
    EXPECT_EQ(bytes[0], 'a');
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(Of("xyz").toString(), BString("xyz"));
    EXPECT_TRUE(xlsCharacter::isLetter(BChar(0xE9)));
    EXPECT_TRUE(xlsCharacter::isLetter(BChar(0x4E00)));
    EXPECT_FALSE(xlsCharacter::isLetter(BChar('1')));
    EXPECT_FALSE(xlsCharacter::isLetter(BChar(0xD7)));  // the multiplication sign
}

struct WildcardCase {
    const char* pattern;
    const char* text;
    int at;
    int length;
};

TEST_F(TextBuffer, FindWildcardTable)
{
    const WildcardCase cases[] = {
        {"a~*", "xa*", 1, 2},   {"a~*", "xab", -1, 0}, {"*", "abc", 0, 0}, {"a*c", "abxc", 0, 4},
        {"a*c", "abcxc", 0, 3}, {"b?d", "abcd", 1, 3}, {"?", "", -1, 0},   {"x*y*z", "axyyzz", 1, 4},
        {"~", "~", -1, 0},      {"a**b", "aab", 0, 3}, {"C", "abc", 2, 1}, {"", "abc", 0, 0},
    };
    for (const WildcardCase& c : cases) {
        xlsCharBuffer text = Of(c.text);
        xlsCharBuffer pattern = Of(c.pattern);
        BArray<int> length(1);
        EXPECT_EQ(text.findWildcard(0, &pattern, 0, true, &length), c.at) << c.pattern << " in " << c.text;
        if (c.at >= 0) {
            EXPECT_EQ(length[0], c.length) << c.pattern << " in " << c.text;
        }
    }
    xlsCharBuffer text = Of("ABC");
    xlsCharBuffer lower = Of("b");
    EXPECT_EQ(text.findWildcard(0, &lower, 0, false, nullptr), -1);
}

TEST_F(TextBuffer, CombiningMarksCompareAsTheComposedLetter)
{
    const BChar decomposed[] = {'x', 'a', 0x0301};  // a + combining acute
    xlsCharBuffer text(decomposed, 0, 3);
    const BChar composed[] = {0x00E1};
    xlsCharBuffer pattern(composed, 0, 1);
    BArray<int> length(1);
    EXPECT_EQ(text.findWildcard(0, &pattern, 0, false, &length), 1);
    EXPECT_EQ(length[0], 2);
}

TEST_F(TextBuffer, StrMatchIsWholeTextIgnoringCase)
{
    const struct {
        const char* pattern;
        const char* text;
        bool matches;
    } cases[] = {
        {"a*c", "abbc", true}, {"a*c", "ABC", true}, {"a*c", "ac", true},  {"a?c", "abc", true}, {"a?c", "ac", false},
        {"*", "", true},       {"ab", "abc", false}, {"*b", "abcb", true}, {"*b*", "xbx", true}, {"a*b", "abc", false},
    };
    for (const auto& c : cases) {
        xlsCharBuffer pattern = Of(c.pattern);
        xlsCharBuffer text = Of(c.text);
        EXPECT_EQ(xlsObj::strMatch(&pattern, &text), c.matches) << c.pattern << " on " << c.text;
    }
}

// What the wildcard rules mean, spelled out by recursion over small texts.
int BruteEnd(const std::string& p, size_t pi, const std::string& t, size_t ti)
{
    if (pi == p.size()) {
        return static_cast<int>(ti);
    }
    if (p[pi] == '*') {
        if (pi + 1 == p.size()) {
            return static_cast<int>(ti);
        }
        for (size_t k = ti; k <= t.size(); ++k) {
            int end = BruteEnd(p, pi + 1, t, k);
            if (end >= 0) {
                return end;
            }
        }
        return -1;
    }
    if (ti == t.size()) {
        return -1;
    }
    if (p[pi] == '?' || p[pi] == t[ti]) {
        return BruteEnd(p, pi + 1, t, ti + 1);
    }
    return -1;
}

TEST_F(TextBuffer, FindWildcardMatchesTheRecursiveRulesOnRandomTexts)
{
    std::mt19937 random(146);
    const std::string alphabet = "ab*?";
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        std::string pattern;
        for (int i = static_cast<int>(random() % 9); i > 0; --i) {
            text += alphabet[random() % 2];
        }
        for (int i = static_cast<int>(random() % 6); i > 0; --i) {
            pattern += alphabet[random() % 4];
        }
        int at = -1;
        int end = -1;
        for (size_t start = 0; start <= text.size() && at < 0; ++start) {
            end = BruteEnd(pattern, 0, text, start);
            if (end >= 0) {
                at = static_cast<int>(start);
            }
        }
        xlsCharBuffer t = Of(text.c_str());
        xlsCharBuffer p = Of(pattern.c_str());
        BArray<int> length(1);
        ASSERT_EQ(t.findWildcard(0, &p, 0, false, &length), at) << pattern << " in " << text;
        if (at >= 0) {
            ASSERT_EQ(length[0], end - at) << pattern << " in " << text;
        }
    }
}

// A text of the longest a cell holds and patterns of many stars that never match: the
// recursive search took exponential time and a stack frame per star.
TEST_F(TextBuffer, ManyStarsOverALongTextStayLinear)
{
    xlsCharBuffer text;
    text.repeatChar(BChar('a'), 32767);
    std::string stars;
    for (int i = 0; i < 200; ++i) {
        stars += "a*";
    }
    xlsCharBuffer missing = Of((stars + "b").c_str());
    EXPECT_EQ(text.findWildcard(0, &missing, 0, true, nullptr), -1);
    xlsCharBuffer whole = Of((stars + "a").c_str());
    EXPECT_FALSE(xlsObj::strMatch(&missing, &text));
    EXPECT_TRUE(xlsObj::strMatch(&whole, &text));
}

}  // namespace

namespace {

TEST_F(TextBuffer, TheSharedEmptyBufferHoldsNoHeapMemory)
{
    xlsObj::staticInit();
    ASSERT_NE(xlsObj::emptyCharBuffer, nullptr);
    EXPECT_EQ(xlsObj::emptyCharBuffer->getLength(), 0);
    EXPECT_EQ(xlsObj::emptyCharBuffer->getCapacity(), 0);  // so it survives every engine heap
    xlsObj::staticInit();
    EXPECT_EQ(xlsObj::emptyCharBuffer->getCapacity(), 0);
}

}  // namespace
