#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include "wire_bytes.h"
#include "yx/base/format.h"
#include "yx/base/hash.h"
#include "yx/base/maps.h"
#include "yx/base/object_list.h"
#include "yx/base/string.h"
#include "yx/testing/failing_allocator.h"

namespace {

using yx::test::narrow;
using Wide = YxWideString;
using Builder = YxNarrowBuilder;

TEST(NonRefStrings, SpeedOptimisedCapacityDoublesAndShrinksLate)
{
    Builder s;
    s.append('x');
    EXPECT_EQ(s.getCapacity(), 50u);
    while (s.length() < 49)
        s.append('x');
    EXPECT_EQ(s.getCapacity(), 50u);
    s.append('x');
    EXPECT_EQ(s.getCapacity(), 102u);
    while (s.length() < 102)
        s.append('x');
    EXPECT_EQ(s.getCapacity(), 206u);
    s.deleteRange(10, 1000);
    EXPECT_EQ(s.getCapacity(), 206u);
    Builder big;
    for (int i = 0; i < 1000; ++i)
        big.append('y');
    big.deleteRange(30, 1000);
    EXPECT_EQ(big.getCapacity(), 62u);
}

// A buffer cleared and built again piece by piece, as the log builds every line, keeps its
// room: growing through a quarter of it is no reason to shrink.
TEST(NonRefStrings, SpeedOptimisedRebuiltAfterClearKeepsItsRoom)
{
    Builder s;
    while (s.length() < 102)
        s.append('x');
    ASSERT_EQ(s.getCapacity(), 206u);
    for (int round = 0; round < 3; ++round) {
        s.clear();
        EXPECT_EQ(s.getCapacity(), 206u);
        while (s.length() < 100) {
            s.append('y');
            ASSERT_EQ(s.getCapacity(), 206u) << "at " << s.length();
        }
    }
    s.deleteRange(30, 1000);  // shorter, far below a quarter: the room goes back
    EXPECT_EQ(s.getCapacity(), 62u);
}

TEST(NonRefStrings, MemoryOptimisedFitsExactly)
{
    YxNarrowString s("abc");
    EXPECT_EQ(s.getCapacity(), 4u);
    s.append("de", yx::kNpos);
    EXPECT_EQ(s.getCapacity(), 6u);
    s.deleteRange(0, 4);
    EXPECT_EQ(s.getCapacity(), 2u);
    EXPECT_STREQ(s.c_str(), "e");
}

TEST(NonRefStrings, SearchesFollowTheirRules)
{
    const Wide abab(u"abab");
    EXPECT_EQ(abab.find(Wide(u"")), yx::kNpos);
    EXPECT_EQ(abab.find(Wide(u"a"), 4), yx::kNpos);
    EXPECT_EQ(abab.findLast(Wide(u"ab"), 0), 2u);
    EXPECT_EQ(abab.findLast(Wide(u"ab"), 1), 0u);
    EXPECT_EQ(abab.find(Wide(u"BA"), 0, false), 1u);
    EXPECT_EQ(abab.find(Wide(u"BA"), 0, true), yx::kNpos);
    EXPECT_EQ(abab.findOneOf(u"xb"), 1u);
    EXPECT_EQ(abab.findOneNotOf(u"a", 0), 1u);
    EXPECT_EQ(abab.findOneNotOf(u"", 2), 2u);
    EXPECT_TRUE(abab.startsWithIgnoreCase(Wide(u"AB")));
    EXPECT_FALSE(abab.startsWith(Wide(u"")));
    EXPECT_TRUE(abab.endsWith(Wide(u"ab")));
    EXPECT_TRUE(abab.equalsIgnoreCase(Wide(u"ABAB")));
    EXPECT_FALSE(abab.equals(Wide(u"aba")));
}

TEST(NonRefStrings, ReplaceNeverSearchesItsOwnReplacement)
{
    Wide s(u"aaa");
    s.replace(Wide(u"a"), Wide(u"aa"), 0, 0, true);
    EXPECT_EQ(narrow(s.c_str()), "aaaaaa");
    Wide t(u"xAxaX");
    t.replace(Wide(u"x"), Wide(u"-"), 0, 2, false);
    EXPECT_EQ(narrow(t.c_str()), "-A-aX");
    Wide u(u"abcabc");
    u.replace(u'b', u'B', 2, 0);
    EXPECT_EQ(narrow(u.c_str()), "abcaBc");
    u.replaceRange(u'z', 4, 10);
    EXPECT_EQ(narrow(u.c_str()), "abcazz");
}

// A text with many occurrences (a reply masked before it is logged) is rebuilt once, not once
// per occurrence; a rebuild without memory leaves the text as it was.
TEST(NonRefStrings, ReplaceRebuildsTheTextOnceHoweverManyTheOccurrences)
{
    std::u16string text = u"key=ab&";
    std::u16string expected = u"key=***&";
    for (int i = 0; i < 2000; ++i) {
        text += u"ab-";
        expected += u"***-";
    }
    const Wide key(u"ab"), stars(u"***");
    Wide s(text.c_str(), static_cast<uint32_t>(text.size()));
    yx::testing::resetAllocationCount();
    ASSERT_TRUE(s.replace(key, stars, 0, 0, true));
    EXPECT_LE(yx::testing::allocationCount(), 3) << "the two patterns' copies and the new text";
    EXPECT_TRUE(s.equals(Wide(expected.c_str(), static_cast<uint32_t>(expected.size()))));
    const Wide original(text.c_str(), static_cast<uint32_t>(text.size())), star(u"*");
    yx::testing::runOutOfMemoryAtEachStep(
        [&] {
            s = original;
            if (s.length() == original.length() && !s.replace(key, star, 0, 0, true))
                EXPECT_TRUE(s.equals(original)) << "changed without its memory";
        },
        [](bool) {});
}

TEST(NonRefStrings, TrimsAndCases)
{
    YxNarrowString s(" \tab\t ");
    s.trim(true);
    EXPECT_STREQ(s.c_str(), "ab");
    YxNarrowString keepTab("ab\t");
    keepTab.trim();
    EXPECT_STREQ(keepTab.c_str(), "ab\t");
    EXPECT_EQ(narrow(Wide(u"\u00e9a").toUpperCase().c_str()), "?A");
    EXPECT_EQ(Wide(u"\u00e9a").toUpperCase().getCharAt(0), u'\u00e9');
}

TEST(NonRefStrings, FailedGrowthKeepsTheOldText)
{
    YxNarrowString s("keep");
    yx::testing::failAllocationsFrom(0);
    EXPECT_FALSE(s.append("more", yx::kNpos));
    EXPECT_FALSE(s.insert('x', 0));
    EXPECT_EQ(s.getBuffer(100), nullptr);
    yx::testing::allowAllocations();
    EXPECT_STREQ(s.c_str(), "keep");
    EXPECT_EQ(s.length(), 4u);
    EXPECT_EQ(s.getBuffer(yx::kNpos), nullptr);
}

// Storage lent to a string is its owner's: the string stays in it while the text fits, moves
// out with its text when it must grow, and never frees it nor writes past it.
TEST(NonRefStrings, LentStorageIsLeftOnlyWhenTheTextGrows)
{
    struct Case {
        const char* what;
        std::function<bool(Wide&)> change;
        const char16_t* expected;
        bool staysLent;
    };
    // clang-format off
    const Case cases[] = {
        {"shortened", [](Wide& s) { s.deleteRange(1, 2); return true; }, u"ade", true},
        {"cleared", [](Wide& s) { s.clear(); return true; }, u"", true},
        {"assigned a shorter text", [](Wide& s) { return s.assign(u"xy", 2); }, u"xy", true},
        {"assigned a text as long", [](Wide& s) { return s.assign(u"vwxyz", 5); }, u"vwxyz", true},
        {"changed in place", [](Wide& s) { s.upperInPlace(); return true; }, u"ABCDE", true},
        {"appended to", [](Wide& s) { return s.append(u"fg", 2); }, u"abcdefg", false},
        {"inserted into", [](Wide& s) { return s.insert(u'X', 0); }, u"Xabcde", false},
        {"assigned a longer text", [](Wide& s) { return s.assign(u"0123456789", 10); }, u"0123456789", false},
        {"given a longer buffer", [](Wide& s) { return s.getBuffer(6) != nullptr; }, nullptr, false},
        {"formatted onto", [](Wide& s) { return s.formatAppend(u"%d", 42); }, u"abcde42", false},
    };
    // clang-format on
    for (const Case& c : cases) {
        char16_t storage[8] = {u'#', u'#', u'#', u'#', u'#', u'#', u'#', u'#'};  // six lent, two to guard
        {
            Wide s;
            std::memcpy(s.lendBuffer(storage, 5), u"abcde", 5 * sizeof(char16_t));
            EXPECT_EQ(s.getCapacity(), 6u) << c.what;
            ASSERT_TRUE(c.change(s)) << c.what;
            if (c.expected)
                EXPECT_EQ(std::u16string(s.c_str(), s.length()), c.expected) << c.what;
            EXPECT_EQ(s.c_str() == storage, c.staysLent) << c.what;
            EXPECT_TRUE(s.append(u"!", 1)) << c.what;  // and it goes on growing
        }
        EXPECT_EQ(storage[6], u'#') << c.what;
        EXPECT_EQ(storage[7], u'#') << c.what;
    }
    // Short of memory it stays in the storage with its text, as any string keeps its text.
    char16_t storage[4];
    Wide s;
    std::memcpy(s.lendBuffer(storage, 3), u"abc", 3 * sizeof(char16_t));
    yx::testing::failAllocationsFrom(0);
    EXPECT_FALSE(s.append(u"d", 1));
    yx::testing::allowAllocations();
    EXPECT_EQ(std::u16string(s.c_str(), s.length()), u"abc");
    EXPECT_EQ(s.c_str(), storage);
    EXPECT_TRUE(s.append(u"d", 1));
    EXPECT_EQ(std::u16string(s.c_str(), s.length()), u"abcd");
}

// A string that takes another's text by a move or a swap never takes storage lent to it:
// the storage goes with its owner while the string lives on. Short of memory nothing changes.
TEST(NonRefStrings, LentStorageStaysWithItsOwnerThroughMovesAndSwaps)
{
    struct Case {
        const char* what;
        const char16_t* other;  // the string on the other side of a swap; null: a move
        bool lentSwaps;         // the lent string's swap, or the other's
    };
    const Case cases[] = {
        {"moved out", nullptr, true},
        {"swapped with an empty string", u"", true},
        {"swapped with a string of its own", u"xyz", true},
        {"a string of its own swapped with it", u"xyz", false},
    };
    const auto text = [](const Wide& s) { return std::u16string(s.c_str(), s.length()); };
    for (const Case& c : cases) {
        for (const bool starved : {false, true}) {
            auto* storage = yx::allocateArray<char16_t>(6);
            std::optional<Wide> out;
            if (c.other)
                out.emplace(c.other);
            bool done = false;
            {
                Wide lent;
                std::memcpy(lent.lendBuffer(storage, 5), u"abcde", 5 * sizeof(char16_t));
                if (starved)
                    yx::testing::failAllocationsFrom(0);
                if (!c.other) {
                    out.emplace(static_cast<Wide&&>(lent));
                    done = !out->isEmpty();
                } else {
                    done = c.lentSwaps ? lent.swap(*out) : out->swap(lent);
                }
                yx::testing::allowAllocations();
                EXPECT_EQ(done, !starved) << c.what << (starved ? ", short of memory" : "");
                EXPECT_EQ(text(lent), starved || !c.other ? u"abcde" : c.other) << c.what;
            }
            yx_free(storage);  // the owner's block goes with the lent string
            EXPECT_EQ(text(*out), !starved ? u"abcde" : c.other ? c.other : u"") << c.what;
            EXPECT_TRUE(out->append(u"!", 1)) << c.what;
        }
    }
}

TEST(YxStrings, HandlesShareTextWithoutCopyOnWrite)
{
    YxString a(u"ab");
    YxString b(a);
    b.append(u"c");
    EXPECT_EQ(narrow(a.c_str()), "abc");
    YxString c(u"other");
    a = c;
    EXPECT_EQ(a.getData(), c.getData());
    EXPECT_EQ(narrow(b.c_str()), "abc");
    a.append(a);
    EXPECT_EQ(narrow(c.c_str()), "otherother");
}

TEST(YxStrings, SplitSkipsEmptyPieces)
{
    struct Case {
        const char16_t* text;
        const char* pieces;
    };
    const Case cases[] = {{u"a,,b,", "[\"a\", \"b\"]"}, {u",a", "[\"a\"]"}, {u"abc", "[\"abc\"]"}, {u"", "[]"}};
    for (const Case& c : cases)
        EXPECT_EQ(narrow(YxString(c.text).split(u',').toString().c_str()), c.pieces);
    EXPECT_TRUE(YxString(YxObject()).split(u',').isNull());
}

TEST(YxStrings, TrimKeepsTabsAndCaseChangesInPlace)
{
    YxString s(u" a\t ");
    s.trim();
    EXPECT_EQ(narrow(s.c_str()), "a\t");
    YxString shared(s);
    s.toUpperCase();
    EXPECT_EQ(narrow(shared.c_str()), "A\t");
    YxString r(u"a.b.c");
    r.replace(u".", u"::");
    EXPECT_EQ(narrow(r.c_str()), "a::b::c");
    r.replace(u"::", nullptr);
    EXPECT_EQ(narrow(r.c_str()), "abc");
}

TEST(YxStrings, NarrowTextInEachEncoding)
{
    EXPECT_EQ(YxString("\xC3\xA9", -1, YxStringEncoding::UTF8).c_str()[0], u'\u00e9');
    EXPECT_EQ(YxString("\xE9", 1, YxStringEncoding::ISO88591).c_str()[0], u'\u00e9');
    EXPECT_EQ(YxString("\x80", 1, YxStringEncoding::PalmLatin1).c_str()[0], u'\u20ac');
    EXPECT_EQ(YxString("\xC3", -1, YxStringEncoding::UTF8).length(), 0u);
    EXPECT_EQ(YxString("ab", -1, static_cast<YxStringEncoding::Type>(9)).length(), 0u);
    YxNarrowString out;
    EXPECT_EQ(YxString(u"\u20ac").getNonUnicodeChars(&out, YxStringEncoding::UTF8), yx::kOk);
    EXPECT_STREQ(out.c_str(), "\xE2\x82\xAC");
    EXPECT_EQ(YxString(u"a").getNonUnicodeChars(&out, static_cast<YxStringEncoding::Type>(0)),
              yx::kUnsupportedLanguageEncoding);
    EXPECT_EQ(YxString(u"a").getNonUnicodeChars(static_cast<char**>(nullptr), YxStringEncoding::UTF8),
              yx::kInvalidParameter);
    char* bytes = nullptr;
    EXPECT_EQ(YxString(u"\u00e9").getNonUnicodeChars(&bytes, YxStringEncoding::ISO88591), yx::kOk);
    EXPECT_STREQ(bytes, "\xE9");
    delete[] bytes;
}

TEST(YxStrings, SerialisedTextAndHash)
{
    EXPECT_EQ(yx::test::toHex(yx::test::serialize(YxString(u"Ab"))), "06 01 00 00 00 02 41 62");
    YxResult result;
    EXPECT_EQ(narrow(YxString(yx::test::parse(yx::test::fromHex("06 03 00 00 00 04 00 41 00 62"), &result)).c_str()),
              "Ab");
    YxString ab(u"ab");
    EXPECT_EQ(YxStringHashCodeFunction(&ab), 3105u);
    YxString upper(u"AB");
    EXPECT_EQ(YxStringIComparatorFunction(&ab, &upper), 0);
    EXPECT_LT(YxStringComparatorFunction(&upper, &ab), 0);
    EXPECT_EQ(YxString(u"x").getHash(), 0u);
}

}  // namespace

// A string with no characters still hands out a terminated text: callers pass it on to
// functions that read up to the terminator.
TEST(YxStrings, EmptyTextsAreTerminatedNeverNull)
{
    YxResult result;
    const YxString fromWire(yx::test::parse(yx::test::fromHex("06 01 00 00 00 00"), &result));
    const YxString fresh;
    YxString cleared(u"x");
    cleared.clear();
    for (const YxString* s : std::initializer_list<const YxString*>{&fromWire, &fresh, &cleared}) {
        ASSERT_NE(s->c_str(), nullptr);
        EXPECT_EQ(s->c_str()[0], 0);
    }
    YxNarrowString narrowText;
    ASSERT_NE(narrowText.c_str(), nullptr);
    EXPECT_EQ(narrowText.c_str()[0], 0);
    YxWideBuilder builder;
    ASSERT_NE(builder.c_str(), nullptr);
    EXPECT_EQ(narrow(YxError(1, 0xC0010004, YxString()).toString().c_str()),
              "{Error(code=1, result=0xc0010004, description='')}");
}

// Strings order by all their units: two texts that differ only after a U+0000 are different
// values (and different keys), as the wire carries them.
TEST(YxStrings, TextsDifferingAfterU0000AreDifferent)
{
    const YxString a(u"a\0b", 3), b(u"a\0c", 3), shorter(u"a", 1);
    EXPECT_NE(a.compare(b), 0);
    EXPECT_FALSE(a.equals(b));
    EXPECT_NE(a.compare(shorter), 0);
    EXPECT_LT(a.compare(b), 0);
    EXPECT_LT(YxString(u"ab").compare(YxString(u"b")), 0);
    EXPECT_GT(YxString(u"abc").compare(YxString(u"ab")), 0);
    YxArrayMap byKey;
    byKey.put(a, YxInteger(1));
    byKey.put(b, YxInteger(2));
    EXPECT_EQ(byKey.getCount(), 2);
}

// What each form of append adds, over the cases that have gone wrong elsewhere: a prefix copy
// of a longer path, the string's own text (whole, a tail, through another handle), text with
// U+0000 inside, and a string whose buffer is exactly full.
TEST(YxStrings, AppendAddsExactlyTheTextItIsGiven)
{
    const std::u16string path = u"/Home/yx/a0/cfg.bin";
    struct Case {
        const char* why;
        std::function<YxString()> make;
        std::u16string expected;
    };
    const Case cases[] = {
        {"a prefix copy, then a terminated text",
         [&] {
             YxString prefix(path.c_str(), 11);
             return prefix.append(u"/cfg.tmp");
         },
         u"/Home/yx/a0/cfg.tmp"},
        {"a prefix copy taken from a string, then its own text",
         [&] {
             const YxString whole(path.c_str());
             YxString prefix(whole.c_str(), 9);
             return prefix.append(whole.c_str() + 9);
         },
         path},
        {"its own text",
         [] {
             YxString s(u"abc");
             return s.append(s.c_str());
         },
         u"abcabc"},
        {"a tail of its own text",
         [] {
             YxString s(u"abcd");
             return s.append(s.c_str() + 2);
         },
         u"abcdcd"},
        {"its own text through another handle",
         [] {
             YxString s(u"xy");
             const YxString other(s);
             return s.append(other.c_str());
         },
         u"xyxy"},
        {"a terminated text stops at U+0000", [] { return YxString(u"a").append(u"b\0c"); }, u"ab"},
        {"a counted text keeps U+0000", [] { return YxString(u"a").append(u"b\0c", 3); }, std::u16string(u"ab\0c", 4)},
        {"a counted Latin-1 text keeps U+0000",
         [] { return YxString(u"a").append("\xE9\0c", 3, YxStringEncoding::ISO88591); },
         std::u16string(u"a\u00e9\0c", 4)},
        {"a full buffer, then its own text",
         [] {
             YxString s(u"0123456789");
             s.deleteRange(9, 1);
             s.append(u'9');
             return s.append(s.c_str());
         },
         u"01234567890123456789"},
        {"an empty text", [] { return YxString(u"a").append(u""); }, u"a"},
        {"no text", [] { return YxString(u"a").append(static_cast<const char16_t*>(nullptr)); }, u"a"},
    };
    for (const Case& c : cases) {
        const YxString made = c.make();
        EXPECT_EQ(std::u16string(made.c_str(), made.length()), c.expected) << c.why;
    }
}
