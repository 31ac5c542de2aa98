// BString: its stated edge cases, a seeded run of 100,000 searches and edits against
// std::u16string checked after every step, and every allocation of an edit failed in turn.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

#include "base_fixture.h"
#include "ebase/bgarray.h"
#include "ebase/bstring.h"
#include "rt/mem_pool.h"

namespace {

using base_testing::EngineBase;
using base_testing::FailureSweep;
using base_testing::SweepAllocationFailures;

using BStringTest = EngineBase;

std::u16string Units(const BString& s)
{
    return std::u16string(reinterpret_cast<const char16_t*>(s.unicode()), s.length());
}

BString Of(const std::u16string& text)
{
    return BString(reinterpret_cast<const BChar*>(text.data()), static_cast<uint32_t>(text.size()));
}

TEST_F(BStringTest, NullAndEmpty)
{
    EXPECT_TRUE(BString("").isNull());
    EXPECT_TRUE(BString("").isEmpty());
    EXPECT_TRUE(BString(0, false).isNull());
    BString room(5, false);
    EXPECT_TRUE(room.isEmpty());
    EXPECT_FALSE(room.isNull());
    EXPECT_NE(room, BString()) << "an empty string with a buffer differs from a null one";
    EXPECT_TRUE(BString() == "");
    EXPECT_FALSE(room == "");
    BString shortened("ab");
    shortened.truncate(0);
    EXPECT_TRUE(shortened.isEmpty());
    EXPECT_FALSE(shortened.isNull());
    EXPECT_EQ(BString().at(3), BChar()) << "beyond the end reads U+0000";
    EXPECT_STREQ(BString().latin1(), "");
}

TEST_F(BStringTest, TheNullStringIsStaticAndNeverFreed)
{
    BString kept;
    BString::staticDelete();
    {
        BString other;
        other = kept;
    }
    EXPECT_TRUE(kept.isNull());
    kept += BChar('x');
    EXPECT_EQ(Units(kept), u"x");
    // Zero bytes in an array of strings read as the shared null.
    BArray<BString> names;
    names.resize(3);
    EXPECT_TRUE(names[1].isNull());
    names[1] = BString("name");
    names.SetAt(2, names[1]);
    EXPECT_EQ(Units(names[2]), u"name");
    names.RemoveAt(0, 1);
    EXPECT_EQ(Units(names[0]), u"name");
}

TEST_F(BStringTest, Searches)
{
    BString abc("abc");
    EXPECT_EQ(abc.find(BString("bc")), 1);
    EXPECT_EQ(abc.find(BString(""), 3), 3);
    EXPECT_EQ(abc.find(BString(""), 4), -1);
    EXPECT_EQ(abc.find("c", -1), 2) << "a negative index counts from the end";
    EXPECT_EQ(abc.findRev(BString("ab")), 0);
    EXPECT_EQ(abc.findRev(BString("abcd")), -1);
    EXPECT_EQ(BString("ABCabc").find(BString("abc"), 0, false), 0);
    EXPECT_EQ(BString("concat cat").findWord(BString("cat")), -1) << "the first cat lies inside a word";
    EXPECT_EQ(BString("a cat concat").findWord(BString("cat")), 2);
    EXPECT_EQ(BString("cat concat").findRevWord(BString("cat")), -1);
    EXPECT_EQ(BString("concat cat").findRevWord(BString("cat")), 7);
    BString banana("banana");
    EXPECT_EQ(banana.contains('a'), 3);
    EXPECT_EQ(banana.contains("ana"), 2) << "overlapping occurrences count";
    EXPECT_EQ(banana.contains("A", false), 3);
    EXPECT_EQ(banana.contains(BString("")), 7);
    EXPECT_TRUE(banana.startsWith(BString("ban")));
    EXPECT_TRUE(banana.startsWith(BString()));
    EXPECT_FALSE(banana.startsWith(BString("bananas")));
    EXPECT_EQ(banana.findRev('a'), 5);
    EXPECT_EQ(banana.findRev('b', 3), 0);
}

TEST_F(BStringTest, Comparisons)
{
    EXPECT_EQ(ucstrcmp(BString("abc"), BString("abcd")), -100);
    EXPECT_EQ(ucstrcmp(BString("abcd"), BString("abc")), 100);
    BChar withZero[] = {'a', 'b', 0};
    EXPECT_EQ(ucstrcmp(BString(withZero, 3), BString("ab")), 0);
    EXPECT_NE(BString(withZero, 3), BString("ab"));
    EXPECT_EQ(ucstrcmp(BString(), BString("a")), 1) << "a string without buffer sorts last";
    EXPECT_EQ(ucstrcmp(BString("a"), BString()), -1);
    EXPECT_TRUE(BString("a") < "b");
    EXPECT_TRUE("b" > BString("a"));
    EXPECT_EQ(ucstrnicmp(BString("ABC").unicode(), BString("abd").unicode(), 2), 0);
}

TEST_F(BStringTest, EditsAndDerivedStrings)
{
    BString ab("ab");
    ab.insert(5, 'x');
    EXPECT_EQ(Units(ab), u"ab   x");
    BString s("hello world");
    s.replace(0, 5, BString("HELLO"));
    EXPECT_EQ(Units(s), u"HELLO world");
    s.replace(6, 5, BString("you"));
    EXPECT_EQ(Units(s), u"HELLO you");
    s.remove(5, 100);
    EXPECT_EQ(Units(s), u"HELLO");
    s.insert(0, s);
    EXPECT_EQ(Units(s), u"HELLOHELLO") << "inserting the string into itself";
    s.replace(2, 3, s.unicode() + 5, 5);
    EXPECT_EQ(Units(s), u"HEHELLOHELLO") << "a source inside the own buffer";
    BString shared = s;
    shared += BChar('!');
    EXPECT_EQ(Units(s), u"HEHELLOHELLO") << "an edit detaches the record";
    EXPECT_EQ(Units(BString("Hello").lower()), u"hello");
    EXPECT_EQ(Units(BString("Hello").upper()), u"HELLO");
    EXPECT_EQ(Units(BString("  a \t b  ").simplifyWhiteSpace()), u"a b");
    EXPECT_EQ(Units(BString("  a b  ").stripWhiteSpace()), u"a b");
    EXPECT_TRUE(BString("   ").stripWhiteSpace().isNull());
    EXPECT_EQ(Units(BString("ab").leftJustify(4, '.')), u"ab..");
    EXPECT_EQ(Units(BString("ab").rightJustify(4, '.')), u"..ab");
    EXPECT_EQ(Units(BString("abcdef").leftJustify(4, '.', true)), u"abcd");
    BString text("abcdef");
    EXPECT_EQ(Units(text.left(2)), u"ab");
    EXPECT_EQ(Units(text.right(2)), u"ef");
    EXPECT_EQ(Units(text.mid(2, 3)), u"cde");
    EXPECT_TRUE(text.mid(6).isNull());
    EXPECT_EQ(text.left(10).unicode(), text.unicode()) << "the whole string shares the record";
    EXPECT_EQ(text.mid(0).unicode(), text.unicode());
    BString grown;
    grown.setExpand(3, 'z');
    EXPECT_EQ(Units(grown), u"   z");
    grown.ref(6) = 'q';
    EXPECT_EQ(Units(grown), std::u16string(u"   z\0\0q", 7));
}

TEST_F(BStringTest, EightBitTextAndHashes)
{
    BChar mixed[] = {'a', 'b', 0x4E00};
    EXPECT_STREQ(BString(mixed, 3).latin1(), "ab");
    EXPECT_EQ(BString("abc").hashCode(), 9411);
    BString text("abc");
    const char* first = text.latin1();
    EXPECT_EQ(text.latin1(), first) << "the copy is kept";
    text.ref(0) = 'x';
    EXPECT_STREQ(text.latin1(), "xbc") << "a change makes the copy stale";
    uint16_t out[5] = {9, 9, 9, 9, 9};
    BString(mixed, 3).getString(out, 5);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[3], 0);
    EXPECT_EQ(out[4], 9);
    EXPECT_EQ(Units(BString::fromLatin1("abc\0def", 7)), u"abc");
    BString exact;
    exact.setLatin1("a\0b", 3);
    EXPECT_EQ(exact.length(), 3u) << "for n > 0 zero bytes are kept";
    uint32_t length = 0;
    BChar* units = BString::asciiToUnicode("hey", &length);
    EXPECT_EQ(length, 3u);
    char* back = BString::unicodeToAscii(units, length);
    EXPECT_STREQ(back, "hey");
    TqFree(units);
    TqFree(back);
    BString filled;
    filled.fill('-', 3);
    EXPECT_EQ(Units(filled), u"---");
    filled.fill('+');
    EXPECT_EQ(Units(filled), u"+++");
}

TEST_F(BStringTest, Placeholders)
{
    EXPECT_EQ(Units(BString("%2 and %1").arg(BString("x"))), u"%2 and x");
    EXPECT_EQ(Units(BString("value").arg(int32_t{7})), u"value 7");
    EXPECT_EQ(Units(BString("%1").arg(BString("ab"), 4)), u"  ab");
    EXPECT_EQ(Units(BString("%1").arg(BString("ab"), -4)), u"ab  ");
    EXPECT_EQ(Units(BString("%1%1").arg('c')), u"c%1") << "the first among equal digits";
    EXPECT_EQ(Units(BString("%3 %0").arg(uint32_t{255}, 0, 16)), u"%3 ff");
    EXPECT_EQ(Units(BString("x=%1").arg(2.5, 0, 'f', 2)), u"x=2.50");
    int position = 0;
    int length = 0;
    EXPECT_FALSE(BString("100%").findArg(position, length));
}

// The oracle's overlapping count.
int CountOverlapping(const std::u16string& text, const std::u16string& what)
{
    if (what.size() > text.size()) {
        return 0;
    }
    int found = 0;
    for (size_t i = 0; i + what.size() <= text.size(); ++i) {
        found += text.compare(i, what.size(), what) == 0 ? 1 : 0;
    }
    return found;
}

TEST_F(BStringTest, SeededRunAgainstStdU16string)
{
    std::mt19937 random(9106);
    // A small alphabet with a unit above U+00FF whose low byte collides with 'a', so the
    // rolling sums match where the units do not.
    const char16_t alphabet[] = u"ab \x0161";
    auto word = [&](size_t max) {
        std::u16string w;
        size_t n = random() % (max + 1);
        for (size_t i = 0; i < n; ++i) {
            w += alphabet[random() % 4];
        }
        return w;
    };
    BString s;
    std::u16string model;
    for (int step = 0; step < 100000; ++step) {
        std::u16string w = word(4);
        BString bw = Of(w);
        int n = static_cast<int>(model.size());
        int index = static_cast<int>(random() % static_cast<uint32_t>(n + 3)) - 1;
        switch (random() % 10) {
            case 0: {
                int want = -1;
                int from = index < 0 ? index + n : index;
                if (from >= 0 && from <= n) {
                    size_t at = model.find(w, static_cast<size_t>(from));
                    want = at == std::u16string::npos ? -1 : static_cast<int>(at);
                }
                ASSERT_EQ(s.find(bw, index), want) << "step " << step;
                break;
            }
            case 1: {
                int want = -1;
                int from = index < 0 ? index + n : index;
                if (from >= 0 && from <= n && w.size() <= model.size()) {
                    size_t at = model.rfind(w, static_cast<size_t>(from));
                    want = at == std::u16string::npos ? -1 : static_cast<int>(at);
                }
                ASSERT_EQ(s.findRev(bw, index), want) << "step " << step;
                break;
            }
            case 2: ASSERT_EQ(s.contains(bw), CountOverlapping(model, w)) << "step " << step; break;
            case 3:
            case 4: {
                uint32_t at = static_cast<uint32_t>(std::max(index, 0));
                s.insert(at, bw);
                if (!w.empty()) {
                    if (at > model.size()) {
                        model.resize(at, u' ');
                    }
                    model.insert(at, w);
                }
                break;
            }
            case 5: {
                uint32_t at = static_cast<uint32_t>(std::max(index, 0));
                uint32_t k = static_cast<uint32_t>(random() % 5);
                s.remove(at, k);
                if (at < model.size()) {
                    model.erase(at, k);
                }
                break;
            }
            case 6: {
                uint32_t at = static_cast<uint32_t>(std::max(index, 0));
                uint32_t k = static_cast<uint32_t>(random() % 4);
                s.replace(at, k, bw);
                if (at < model.size()) {
                    model.replace(at, k, w);
                } else if (!w.empty()) {
                    model.resize(at, u' ');
                    model += w;
                }
                break;
            }
            case 7: {
                BString copy = s;
                copy += bw;
                ASSERT_EQ(Units(s), model) << "a sharer's append leaves this string alone";
                s = copy;
                model += w;
                break;
            }
            case 8:
                if (n > 200) {
                    s.truncate(static_cast<uint32_t>(n / 4));
                    model.resize(static_cast<size_t>(n / 4));
                }
                break;
            default:
                ASSERT_EQ(s.find(bw.upper(), index, false), s.find(bw, index)) << "step " << step;
                ASSERT_EQ(s.findRev(bw.upper(), index, false), s.findRev(bw, index)) << "step " << step;
                break;
        }
        ASSERT_EQ(Units(s), model) << "step " << step;
    }
}

// Every allocation of an edit fails in turn: the failure is reported, the string is as
// before, its sharers too, it still works, and nothing is left behind.
void SweepStringEdits(bool escape)
{
    static const char kText[] = "the quick brown fox jumps over the lazy dog, and on, and on, and on";
    std::optional<BString> s;
    std::optional<BString> sharer;
    std::optional<BString> argument;
    struct Case {
        const char* name;
        bool shared;
        std::function<void(BString&, const BString&)> operation;
    } cases[] = {
        {"insert growing", false, [](BString& t, const BString& a) { t.insert(3, a); }},
        {"insert detaching", true, [](BString& t, const BString&) { t.insert(1, 'x'); }},
        {"insert of itself", false, [](BString& t, const BString&) { t.insert(2, t.unicode() + 1, 60); }},
        {"append", true, [](BString& t, const BString&) { t += BChar('!'); }},
        {"remove detaching", true, [](BString& t, const BString&) { t.remove(0, 2); }},
        {"replace", true, [](BString& t, const BString&) { t.replace(1, 2, t.unicode() + 3, 40); }},
        {"replace in place", true, [](BString& t, const BString& a) { t.replace(1, 2, a.unicode(), 2); }},
        {"setLength", false, [](BString& t, const BString&) { t.setLength(500); }},
        {"ref past the end", false, [](BString& t, const BString&) { t.ref(400) = 'q'; }},
        {"setExpand", true, [](BString& t, const BString&) { t.setExpand(300, 'q'); }},
        {"setUnicode", false, [](BString& t, const BString& a) { t.setUnicode(a.unicode(), 10); }},
        {"latin1", false, [](BString& t, const BString&) { (void)t.latin1(); }},
        {"number", false, [](BString& t, const BString&) { t.setNum(int32_t{-123}); }},
        {"fill", false, [](BString& t, const BString&) { t.fill('x', 90); }},
        {"arg", false, [](BString& t, const BString& a) { BString made = t.arg(a, 9); }},
        {"simplifyWhiteSpace", false, [](BString& t, const BString&) { BString made = t.simplifyWhiteSpace(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FailureSweep sweep;
        sweep.escape = escape;
        sweep.prepare = [&] {
            s.emplace(kText);
            argument.emplace("0123456789012345678901234567890123456789012345678901234567890");
            if (c.shared) {
                sharer.emplace(*s);
            }
        };
        sweep.operation = [&] { c.operation(*s, *argument); };
        sweep.check = [&] {
            EXPECT_EQ(*s, kText);
            if (sharer) {
                EXPECT_EQ(*sharer, kText);
            }
            s->append('.');
            EXPECT_EQ(s->length(), sizeof kText) << "still usable";
        };
        sweep.release = [&] {
            argument.reset();
            sharer.reset();
            s.reset();
        };
        EXPECT_GT(SweepAllocationFailures(sweep), 0);
    }
}

TEST_F(BStringTest, EveryAllocationFailureLeavesTheStringAsItWas) { SweepStringEdits(false); }

TEST_F(BStringTest, EveryAllocationFailureUnwindsCleanly) { SweepStringEdits(true); }

TEST_F(BStringTest, AConstructionThatFailsGivesTheNullString)
{
    FailureSweep sweep;
    std::optional<BString> s;
    sweep.prepare = [] {};
    static const char16_t kUnits[] = u"abc";
    sweep.operation = [&] { s.emplace(reinterpret_cast<const BChar*>(kUnits), 3); };
    sweep.check = [&] {
        if (s) {
            EXPECT_TRUE(s->isNull());
        }
    };
    sweep.release = [&] { s.reset(); };
    EXPECT_GT(SweepAllocationFailures(sweep), 0);
}

}  // namespace
