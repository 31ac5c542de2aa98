// CHString: sharing, copy before write, the changing operations and refused buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "base_fixture.h"
#include "ebase/HString.h"
#include "rt/mem_pool_seams.h"

namespace {

class CHStringTest : public base_testing::EngineBase {};

std::string Text(const CHString& s)
{
    return std::string(static_cast<const char*>(s), static_cast<size_t>(s.GetLength()));
}

TEST_F(CHStringTest, CopiesShareUntilOneWrites)
{
    CHString a("hello");
    CHString b(a);
    CHString c;
    c = a;
    EXPECT_EQ(a.GetData(), b.GetData());
    EXPECT_EQ(a.GetData()->refs, 3);
    b.SetAt(0, 'j');
    EXPECT_EQ(Text(b), "jello");
    EXPECT_EQ(Text(a), "hello");
    EXPECT_EQ(Text(c), "hello");
    EXPECT_EQ(a.GetData()->refs, 2);
    EXPECT_EQ(b.GetData()->refs, 1);
    const CHString& same = a;
    a = same;
    EXPECT_EQ(Text(a), "hello");
    EXPECT_EQ(a.GetData()->refs, 2);
}

TEST_F(CHStringTest, EmptyStringsShareTheStaticRecord)
{
    CHString empty;
    CHString fromNull(static_cast<const char*>(nullptr));
    CHString fromEmpty("");
    for (const CHString* s : {&empty, &fromNull, &fromEmpty}) {
        EXPECT_EQ(s->GetData(), HafxDataNil);
        EXPECT_STREQ(*s, "");
        EXPECT_EQ(s->IsEmpty(), 1);
    }
    EXPECT_EQ(HAfxGetEmptyString(), HafxPchNil);
    CHString zeroed;
    std::memset(static_cast<void*>(&zeroed), 0, sizeof(zeroed));  // as a freshly grown array holds it
    zeroed = "set";
    EXPECT_EQ(Text(zeroed), "set");
}

TEST_F(CHStringTest, LockedBuffersAreCopiedNeverShared)
{
    CHString locked("abc");
    locked.LockBuffer();
    CHString copy(locked);
    EXPECT_NE(copy.GetData(), locked.GetData());
    CHString target("x");
    target = locked;
    EXPECT_NE(target.GetData(), locked.GetData());
    CHString other("zz");
    locked = other;
    EXPECT_EQ(Text(locked), "zz");
    EXPECT_NE(locked.GetData(), other.GetData()) << "assigning to a locked string copies";
    locked.Empty();
    EXPECT_EQ(locked.GetData()->refs, -1) << "a locked string keeps its buffer";
    EXPECT_EQ(Text(locked), "");
    locked.UnlockBuffer();
    EXPECT_EQ(locked.GetData()->refs, 1);
}

TEST_F(CHStringTest, SearchAndCompare)
{
    CHString s("abcabc");
    EXPECT_EQ(s.Find('c'), 2);
    EXPECT_EQ(s.Find('c', 3), 5);
    EXPECT_EQ(s.Find('c', 6), -1);
    EXPECT_EQ(s.Find("bc", 2), 4);
    EXPECT_EQ(s.Find("bc", -1), -1);
    EXPECT_EQ(s.Find("bc", 7), -1);
    EXPECT_EQ(s.Find(static_cast<const char*>(nullptr)), -1);
    EXPECT_EQ(s.ReverseFind('a'), 3);
    EXPECT_EQ(s.FindOneOf("xc"), 2);
    EXPECT_EQ(s.FindOneOf("xyz"), -1);
    EXPECT_LT(s.Compare("abd"), 0);
    EXPECT_EQ(s.CompareNoCase("ABCabc"), 0);
    EXPECT_GT(s.CompareNoCase("ABB"), 0);
}

TEST_F(CHStringTest, ChangingOperations)
{
    struct Case {
        const char* start;
        std::function<int(CHString&)> change;
        int result;
        const char* end;
        const char* why;
    };
    const Case cases[] = {
        {"abcdef", [](CHString& s) { return s.Delete(3, 100); }, 6, "abc", "delete past the end"},
        {"abcdef", [](CHString& s) { return s.Delete(-2, 2); }, 6, "cdef", "negative start"},
        {"abcdef", [](CHString& s) { return s.Delete(6, 1); }, 6, "abcdef", "at the end"},
        {"abc", [](CHString& s) { return s.Insert(1, "XY"); }, 5, "aXYbc", "insert"},
        {"abc", [](CHString& s) { return s.Insert(99, "Z"); }, 4, "abcZ", "insert clamped"},
        {"abc", [](CHString& s) { return s.Insert(-5, 'Z'); }, 4, "Zabc", "insert a byte clamped"},
        {"abc", [](CHString& s) { return s.Insert(1, ""); }, 3, "abc", "insert nothing"},
        {"aaaa", [](CHString& s) { return s.Replace("aa", "b"); }, 2, "bb", "replace shrinking"},
        {"a.b.c", [](CHString& s) { return s.Replace(".", "--"); }, 2, "a--b--c", "replace growing"},
        {"abc", [](CHString& s) { return s.Replace("", "x"); }, 0, "abc", "replace nothing"},
        {"abca", [](CHString& s) { return s.Replace('a', 'z'); }, 2, "zbcz", "replace a byte"},
        {"abca", [](CHString& s) { return s.Replace('a', 'a'); }, 0, "abca", "replace by itself"},
        {"a\xb0"
         "ab",
         [](CHString& s) { return s.Remove('a'); }, 1,
         "\xb0"
         "ab",
         "a pair's trail is kept"},
        {"Ab\xc1"
         "A",
         [](CHString& s) {
             s.MakeLower();
             return 0;
         },
         0,
         "ab\xc1"
         "A",
         "lowering skips pairs"},
        {"ab\xb0"
         "a",
         [](CHString& s) {
             s.MakeUpper();
             return 0;
         },
         0,
         "AB\xb0"
         "a",
         "raising skips pairs"},
        {" \t ab \n",
         [](CHString& s) {
             s.TrimLeft();
             s.TrimRight();
             return 0;
         },
         0, "ab", "white space"},
        {"xxabx",
         [](CHString& s) {
             s.TrimLeft('x');
             s.TrimRight('x');
             return 0;
         },
         0, "ab", "a byte"},
        {"-+ab+",
         [](CHString& s) {
             s.TrimLeft("+-");
             s.TrimRight("+");
             return 0;
         },
         0, "ab", "a set"},
        {"ab",
         [](CHString& s) {
             s += 'c';
             s += "de";
             s += CHString("f");
             return 0;
         },
         0, "abcdef", "appending"},
    };
    for (const Case& c : cases) {
        CHString s(c.start);
        CHString shared(s);
        EXPECT_EQ(c.change(s), c.result) << c.why;
        EXPECT_EQ(Text(s), c.end) << c.why;
        EXPECT_EQ(Text(shared), c.start) << c.why << ": the sharer is unchanged";
    }
}

TEST_F(CHStringTest, ReplaceReadsOnAcrossEmbeddedZeros)
{
    CHString s;
    char* buffer = s.GetBufferSetLength(7);
    std::memcpy(buffer, "ab\0ab\0a", 7);
    EXPECT_EQ(s.Replace("ab", "xyz"), 2);
    EXPECT_EQ(std::string(static_cast<const char*>(s), 9), std::string("xyz\0xyz\0a", 9));
}

TEST_F(CHStringTest, SubStringsAndConcatenation)
{
    CHString s("abcdef");
    EXPECT_EQ(Text(s.Mid(-2, 3)), "abc");
    EXPECT_EQ(Text(s.Mid(10)), "");
    EXPECT_EQ(Text(s.Mid(4)), "ef");
    EXPECT_EQ(s.Mid(0, 6).GetData(), s.GetData()) << "the whole string is shared";
    EXPECT_EQ(Text(s.Left(2)), "ab");
    EXPECT_EQ(Text(s.Right(2)), "ef");
    EXPECT_EQ(s.Left(10).GetData(), s.GetData());
    EXPECT_EQ(Text(s.Left(-1)), "");
    EXPECT_EQ(Text(s + s), "abcdefabcdef");
    EXPECT_EQ(Text(s + "!"), "abcdef!");
    EXPECT_EQ(Text("<" + s), "<abcdef");
    EXPECT_EQ(Text(s + '.'), "abcdef.");
    EXPECT_EQ(Text('.' + s), ".abcdef");
    s += s;
    EXPECT_EQ(Text(s), "abcdefabcdef");
}

TEST_F(CHStringTest, BufferAccess)
{
    CHString s("ab");
    char* buffer = s.GetBuffer(10);
    EXPECT_GE(s.GetAllocLength(), 10);
    std::strcpy(buffer, "longer");
    s.ReleaseBuffer();
    EXPECT_EQ(Text(s), "longer");
    s.FreeExtra();
    EXPECT_EQ(s.GetAllocLength(), 6);
    s.GetBufferSetLength(3);
    EXPECT_EQ(Text(s), "lon");
    s.ReleaseBuffer(2);
    EXPECT_EQ(Text(s), "lo");
}

TEST_F(CHStringTest, FromUtf16ThroughCp949)
{
    const uint16_t korean[] = {0xAC00, 'a', 0x0100, 0};
    CHString s(korean);
    EXPECT_EQ(Text(s), std::string("\xb0\xa1"
                                   "a\xa1\xe0"))
        << "what CP949 lacks is its white square";
    const uint16_t empty[] = {0};
    s = empty;
    EXPECT_EQ(s.GetData(), HafxDataNil);
}

TEST_F(CHStringTest, ARefusedBufferLeavesTheStringAsItWas)
{
    // Each change on a string that shares its buffer, and on one that holds it alone: every
    // refused request leaves both texts as they were.
    struct Change {
        const char* name;
        std::function<void(CHString&)> apply;
    };
    const Change changes[] = {
        {"+= text", [](CHString& s) { s += " and more"; }},
        {"+= char", [](CHString& s) { s += '!'; }},
        {"Insert text", [](CHString& s) { s.Insert(0, "<<"); }},
        {"Insert char", [](CHString& s) { s.Insert(2, 'c'); }},
        {"Replace text", [](CHString& s) { s.Replace("a", "AAA"); }},
        {"Replace char", [](CHString& s) { s.Replace('t', 'T'); }},
        {"SetAt", [](CHString& s) { s.SetAt(0, '#'); }},
        {"Delete", [](CHString& s) { s.Delete(1, 2); }},
        {"Remove", [](CHString& s) { s.Remove('t'); }},
        {"MakeUpper", [](CHString& s) { s.MakeUpper(); }},
        {"TrimLeft", [](CHString& s) { s.TrimLeft('s'); }},
        {"assign", [](CHString& s) { s = "another text"; }},
        {"GetBuffer", [](CHString& s) { s.GetBuffer(100); }},
        {"GetBufferSetLength", [](CHString& s) { s.GetBufferSetLength(3); }},
        {"LockBuffer", [](CHString& s) { s.LockBuffer(); }},
        {"FreeExtra", [](CHString& s) { s.FreeExtra(); }},
    };
    for (const Change& change : changes) {
        for (bool shared : {true, false}) {
            SCOPED_TRACE(std::string(change.name) + (shared ? ", shared" : ", alone"));
            CHString* subject = nullptr;
            CHString* other = nullptr;
            base_testing::SweepAllocationFailures({
                [&] {
                    subject = new CHString("start");
                    *subject += " text";  // room to spare for the in-place changes
                    other = new CHString(shared ? *subject : CHString("start text"));
                },
                [&] { change.apply(*subject); },
                [&] {
                    EXPECT_EQ(Text(*subject), "start text");
                    EXPECT_EQ(Text(*other), "start text");
                },
                [&] {
                    delete subject;
                    delete other;
                },
                true,
            });
        }
    }
}

}  // namespace
