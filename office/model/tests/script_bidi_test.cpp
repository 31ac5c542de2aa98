// Right-to-left display of lines and strings: the visual order of mixes of Arabic and Hebrew
// words with single Latin words, numbers and brackets judged by ICU's ubidi at level 1 with
// mirroring (after ICU's shaping), the ranges a line's scan finds, search marks and line
// geometry carried over, and the scratch block's upkeep and failures.
#include <gtest/gtest.h>
#include <unicode/ubidi.h>
#include <unicode/ushape.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "model/bidi_arrange.h"
#include "model/bidi_lists.h"
#include "model/kdw_text.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_seams.h"
#include "model_fixture.h"
#include "script_judges.h"

namespace {

using script_testing::MakeRun;
using script_testing::Str;
using script_testing::Units;

class Bidi : public model_testing::ModelTest {};

// ICU's display of logical text in a paragraph of the level: shaped, then reordered with
// brackets mirrored at odd levels.
std::u16string IcuVisual(const std::u16string& logical, UBiDiLevel level)
{
    std::vector<UChar> shaped(logical.size() + 8);
    UErrorCode status = U_ZERO_ERROR;
    int32_t n =
        u_shapeArabic(reinterpret_cast<const UChar*>(logical.data()), static_cast<int32_t>(logical.size()),
                      shaped.data(), static_cast<int32_t>(shaped.size()),
                      U_SHAPE_LETTERS_SHAPE | U_SHAPE_TEXT_DIRECTION_LOGICAL | U_SHAPE_LENGTH_GROW_SHRINK, &status);
    UBiDi* bidi = ubidi_open();
    ubidi_setPara(bidi, shaped.data(), n, level, nullptr, &status);
    std::vector<UChar> visual(static_cast<size_t>(n) + 8);
    int32_t m =
        ubidi_writeReordered(bidi, visual.data(), static_cast<int32_t>(visual.size()), UBIDI_DO_MIRRORING, &status);
    ubidi_close(bidi);
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    return {reinterpret_cast<const char16_t*>(visual.data()), static_cast<size_t>(std::max(m, 0))};
}

// The characters of an arranged line, run after run.
std::u16string LineText(const KDWTextLine& line)
{
    std::u16string text;
    for (uint32_t r = 0; r < line.runs.count(); ++r) {
        text += Units(*line.runs[r]);
    }
    return text;
}

// A line holding the text in runs cut after the given positions.
void FillLine(KDWTextLine& line, const std::u16string& text, const std::vector<size_t>& cuts = {})
{
    size_t from = 0;
    for (size_t cut : cuts) {
        line.runs.Add(MakeRun(text.substr(from, cut - from)));
        from = cut;
    }
    line.runs.Add(MakeRun(text.substr(from)));
}

// Sentences of right-to-left words with single Latin words, numbers and bracketed words
// between them, each left-to-right token between right-to-left ones.
class SentenceMaker {
public:
    explicit SentenceMaker(unsigned seed) : random_(seed) {}

    std::u16string RtlWord()
    {
        std::u16string w;
        size_t n = 1 + random_() % 5;
        bool hebrew = random_() % 3 == 0;
        for (size_t i = 0; i < n; ++i) {
            w.push_back(hebrew ? static_cast<char16_t>(0x05D0 + random_() % 27)
                               : static_cast<char16_t>(0x0628 + random_() % 19));
        }
        return w;
    }
    std::u16string LtrToken()
    {
        std::u16string w;
        switch (random_() % 4) {
            case 0:
                for (size_t i = 0, n = 2 + random_() % 5; i < n; ++i) {
                    w.push_back(static_cast<char16_t>('a' + random_() % 26));
                }
                return w;
            case 1:
                for (size_t i = 0, n = 1 + random_() % 4; i < n; ++i) {
                    w.push_back(static_cast<char16_t>('0' + random_() % 10));
                }
                return w;
            case 2: return u"(" + RtlWord() + u")";
            default: return u"[" + std::u16string(1, static_cast<char16_t>('0' + random_() % 10)) + u"]";
        }
    }
    // Tokens joined by single spaces; the positions just after each space.
    std::u16string Sentence(size_t tokens, std::vector<size_t>* cuts = nullptr)
    {
        std::u16string s;
        bool ltrBefore = random_() % 2 == 0;
        for (size_t t = 0; t < tokens; ++t) {
            if (t > 0) {
                s += u' ';
                if (cuts != nullptr && random_() % 2 == 0) {
                    cuts->push_back(s.size());
                }
            }
            bool ltr = !ltrBefore && random_() % 2 == 0;
            s += ltr ? LtrToken() : RtlWord();
            ltrBefore = ltr;
        }
        return s;
    }

private:
    std::mt19937 random_;
};

TEST_F(Bidi, RightToLeftLinesAndStringsShowInIcusVisualOrder)
{
    SentenceMaker maker(39);
    for (int round = 0; round < 300; ++round) {
        std::vector<size_t> cuts;
        std::u16string logical = maker.Sentence(1 + static_cast<size_t>(round % 9), &cuts);
        std::u16string want = IcuVisual(logical, 1);

        BString viaString;
        EXPECT_EQ(MakeBidiString(Str(logical), viaString, 2), 1);
        EXPECT_EQ(Units(viaString), want) << "string, round " << round;

        KDWTextLine whole;  // right to left as a whole, one range over everything
        whole.rightToLeft = 1;
        FillLine(whole, logical);
        KDWTextLine wholeOut;
        EXPECT_GT(GetArrangedTextlineForArab(&whole, &wholeOut, 1, 0), 0);
        EXPECT_EQ(LineText(wholeOut), want) << "whole line, round " << round;

        KDWTextLine found;  // ranges found by the scan, in several runs
        found.rightToLeft = 1;
        FillLine(found, logical, cuts);
        MakeBidiInfoFromString(&found);
        KDWTextLine foundOut;
        EXPECT_GT(GetArrangedTextlineForArab(&found, &foundOut, 1, 0), 0);
        EXPECT_EQ(LineText(foundOut), want) << "runs, round " << round;

        BString viaRanges;
        EXPECT_EQ(GetArrangedStringForArab(whole.bidiRuns, Str(logical), viaRanges, 0,
                                           static_cast<int>(logical.size()) - 1, nullptr, nullptr, 1),
                  1);
        if (logical.size() > 1) {
            EXPECT_EQ(Units(viaRanges), want) << "ranges, round " << round;
        }
    }
}

TEST_F(Bidi, TheEdgeRowsOfTheRule)
{
    struct Row {
        std::u16string logical;
        std::u16string visual;
    } rows[] = {
        {u"\u05D0\u05D1 12 \u05D2\u05D3", u"\u05D3\u05D2 12 \u05D1\u05D0"},    // "12" keeps its order
        {u"\u05D0\u05D1 abc \u05D2\u05D3", u"\u05D3\u05D2 abc \u05D1\u05D0"},  // and so does "abc"
        {u"\u05D0 (\u05D1)", u"(\u05D1) \u05D0"},                              // '(' shows as ')'
        {u"\u05D0 3.14 \u05D1", u"\u05D1 3.14 \u05D0"},
        {u"\u05D0\u200F\u05D1", u"\u05D1\u05D0"},  // marks are dropped
    };
    for (const Row& row : rows) {
        BString out = Str(u"kept:");
        EXPECT_EQ(MakeBidiString(Str(row.logical), out, 2), 1);
        EXPECT_EQ(Units(out), u"kept:" + row.visual);

        // The text appended to itself, arranged or as it was.
        BString self = Str(row.logical);
        EXPECT_EQ(MakeBidiString(self, self, 2), 1);
        EXPECT_EQ(Units(self), row.logical + row.visual);
        BString plain = Str(u"abc");
        EXPECT_EQ(MakeBidiString(plain, plain, 0), 0);
        EXPECT_EQ(Units(plain), u"abcabc");
    }
}

TEST_F(Bidi, LeftToRightLinesKeepTheirReadingOrderAroundRanges)
{
    const std::u16string rows[] = {
        u"abc \u05D0\u05D1\u05D2 def",
        u"one \u0628\u062A two \u062B\u062C three",
        u"\u05D0\u05D1 start",
        u"end \u05D0\u05D1",
    };
    for (const std::u16string& logical : rows) {
        BString out;
        EXPECT_EQ(MakeBidiString(Str(logical), out, 0), 1);
        EXPECT_EQ(Units(out), IcuVisual(logical, 0));
    }
}

TEST_F(Bidi, AHundredRightToLeftRunsArrangeWhole)
{
    for (int8_t rtl : {1, 0}) {
        std::u16string logical;
        for (int i = 0; i < 100; ++i) {
            logical += i > 0 ? u" " : u"";
            logical += u"\u05D0\u05D1";
            logical += static_cast<char16_t>(0x05D2 + i % 20);
            logical += u" w";
            logical += static_cast<char16_t>('a' + i % 26);
        }
        KDWTextLine line;
        line.rightToLeft = rtl;
        FillLine(line, logical);
        MakeBidiInfoFromString(&line);
        EXPECT_EQ(line.bidiRuns.count(), 100u);
        KDWTextLine out;
        EXPECT_GT(GetArrangedTextlineForArab(&line, &out, 1, 0), 100);
        EXPECT_EQ(LineText(out), IcuVisual(logical, static_cast<UBiDiLevel>(rtl))) << int{rtl};
    }
}

TEST_F(Bidi, LinesThatAreNotRightToLeftAreNotArranged)
{
    KDWTextLine line;
    FillLine(line, u"plain text");
    line.AddBidiInfo(0, 0, 9);  // a left-to-right range
    ASSERT_EQ(line.CanApplyForBIDI(), 0);
    KDWTextLine out;
    out.runs.Add(MakeRun(u"before"));
    EXPECT_EQ(GetArrangedTextlineForArab(&line, &out, 1, 0), 0);
    EXPECT_EQ(LineText(out), u"before");

    KDWTextLine empty;
    empty.rightToLeft = 1;
    EXPECT_EQ(GetArrangedTextlineForArab(&empty, &out, 1, 0), 0);
    EXPECT_EQ(GetArrangedTextlineForArab(nullptr, &out, 1, 0), 0);

    BString s;
    EXPECT_EQ(GetArrangedStringForArab(empty.bidiRuns, Str(u"\u05D0\u05D1"), s, 0, 1, nullptr, nullptr, 1), 0);
    EXPECT_EQ(GetArrangedStringForArab(line.bidiRuns, Str(u"\u05D0\u05D1"), s, 1, 5, nullptr, nullptr, 1), 0);
    EXPECT_TRUE(s.isEmpty());
}

TEST_F(Bidi, TheScanFindsRangesAtTheirLinePositions)
{
    struct Range {
        int start, end;
    };
    struct Row {
        const char* name;
        std::u16string text;
        int8_t rtl;
        std::vector<size_t> cuts;
        std::vector<Range> want;
    } rows[] = {
        {"ltr word", u"ab \u05D0\u05D1 cd", 0, {}, {{3, 4}}},
        {"ltr trailing digits", u"ab \u05D0\u05D1 12", 0, {}, {{3, 4}}},
        {"ltr digits kept", u"\u05D0\u05D1\u05D2 12", 0, {}, {{0, 2}}},
        {"digits in a range", u"\u05D012\u05D1", 0, {}, {{0, 3}}},
        {"ltr punctuation closes", u"\u05D0\u05D1, x", 0, {}, {{0, 1}}},
        {"rtl space opens", u"ab \u05D0", 1, {}, {{2, 3}}},
        {"rtl space before Latin", u"\u05D0 ab", 1, {}, {{0, 1}}},
        {"rtl punctuation opens", u"x(\u05D0)y", 1, {}, {{1, 3}}},
        {"arabic digits close before ascii", u"\u0661\u06622", 0, {}, {{0, 1}}},
        {"arabic separator between arabic digits", u"\u0661,\u0662", 0, {}, {{0, 2}}},
        {"percent sign does not open", u"\u066A\u05D0", 0, {}, {{1, 1}}},
        {"tab after a range", u"\u05D0\t\u05D1", 0, {}, {{0, 2}}},
        {"vertical tab closes", u"\u05D0\v\u05D1", 0, {}, {{0, 0}, {2, 2}}},
        {"euro sign fixes the end", u"\u05D0\u05D1\u20AC", 0, {}, {{0, 1}}},
        {"han closes", u"\u05D0\u4E00", 0, {}, {{0, 0}}},
        {"latin-1 does not close", u"\u05D0\u00E9\u05D1", 0, {}, {{0, 2}}},
        // Later runs record their ranges at the run's offset plus the index.
        {"second run", u"abcd\u05D0\u05D1x", 0, {2}, {{4, 5}}},
        {"third run", u"ab\u05D0cd\u05D1\u05D2", 0, {2, 4}, {{2, 2}, {5, 6}}},
        {"range ends at its run", u"\u05D0\u05D1\u05D2", 0, {2}, {{0, 1}, {2, 2}}},
        {"digit in a later run", u"xy\u05D0 5z", 0, {2}, {{2, 2}}},
        {"digit kept in a later run", u"xy\u05D05", 0, {2}, {{2, 3}}},
    };
    for (const Row& row : rows) {
        KDWTextLine line;
        line.rightToLeft = row.rtl;
        FillLine(line, row.text, row.cuts);
        MakeBidiInfoFromString(&line);
        ASSERT_EQ(line.bidiRuns.count(), row.want.size()) << row.name;
        for (size_t i = 0; i < row.want.size(); ++i) {
            const BIDIInfo* info = line.bidiRuns[static_cast<uint32_t>(i)];
            EXPECT_EQ(info->level, kFoundRangeLevel) << row.name;
            EXPECT_EQ(info->start, row.want[i].start) << row.name << " range " << i;
            EXPECT_EQ(info->end, row.want[i].end) << row.name << " range " << i;
        }
    }
}

TEST_F(Bidi, SearchMarksAndTheLinesGeometryComeAlong)
{
    // Distinct letters, so each shown character names the one it came from.
    const std::u16string logical = u"\u05D0\u05D1 xyz \u05D2\u05D3 42 \u05D4";
    const std::vector<int8_t> marks = {0, 1, 0, 2, 2, 2, 0, 1, 1, 0, 0, 1, 0, 0};
    KDWTextLine line;
    line.rightToLeft = 1;
    line.runs.Add(MakeRun(logical.substr(0, 7), {marks.begin(), marks.begin() + 7}, 3));
    line.runs.Add(MakeRun(logical.substr(7), {marks.begin() + 7, marks.end()}, 5));
    line.runs[0u]->linkId = 7;
    line.x = 10;
    line.y = 20;
    line.width = 3000;
    line.height = 240;
    line.align = 3;
    line.horzScale = 900;
    line.rotation = 90;
    line.SetCenterPoint(5, 6);
    line.SetBulletChar(1);
    line.lineGap = 12;
    line.descent = 4;
    line.descent2 = 2;
    line.AddReflowData(1, 2, 3, 4);
    line.SetReflowPos(0, 11, 12, 13, 1, 2);
    line.SetReflowPos(1, 21, 22, 23, 0, 5);

    KDWTextLine out;
    int runs = GetArrangedTextlineForArab(&line, &out, 1, 0);
    ASSERT_EQ(runs, static_cast<int>(out.runs.count()));
    EXPECT_EQ(LineText(out), IcuVisual(logical, 1));
    for (uint32_t r = 0; r < out.runs.count(); ++r) {
        const KDWText& run = *out.runs[r];
        ASSERT_EQ(run.marks.count(), run.chars.count());
        EXPECT_EQ(run.charCount, static_cast<int16_t>(run.chars.count()));
        for (uint32_t i = 0; i < run.chars.count(); ++i) {
            size_t from = logical.find(static_cast<char16_t>(run.chars[i]));
            ASSERT_NE(from, std::u16string::npos);
            if (logical.find(static_cast<char16_t>(run.chars[i]), from + 1) == std::u16string::npos) {
                EXPECT_EQ(run.marks[i], marks[from]) << "run " << r << " char " << i;
                EXPECT_EQ(run.fontId, from < 7 ? 3 : 5) << "run " << r << " char " << i;
            }
        }
    }
    EXPECT_EQ(out.runs[0u]->linkId, 7);
    EXPECT_EQ(out.x, 10);
    EXPECT_EQ(out.width, 3000);
    EXPECT_EQ(out.align, 3);
    EXPECT_EQ(out.horzScale, 900);
    EXPECT_EQ(out.rotation, 90);
    EXPECT_EQ(out.centerY, 6);
    EXPECT_EQ(out.IsBulletChar(), 1);
    EXPECT_EQ(out.lineGap, 12);
    EXPECT_EQ(out.descent2, 2);
    ASSERT_NE(out.reflowRect, nullptr);
    EXPECT_EQ(out.reflowRect[3], 4);
    EXPECT_EQ(out.GetReflowPos(1, 0), 22);
    EXPECT_EQ(out.GetReflowTextarrayIndex(1), 5);

    // Reflow entries whose arrays did not all grow: only what each holds is copied.
    line.reflowHeight.resize(1);
    line.reflowChar.resize(0);
    KDWTextLine uneven;
    ASSERT_GT(GetArrangedTextlineForArab(&line, &uneven, 1, 0), 0);
    EXPECT_EQ(uneven.GetReflowPos(1, 1), 21);
    EXPECT_EQ(uneven.GetReflowLineHeight(0), 13);
    EXPECT_EQ(uneven.GetReflowLineHeight(1), 0);
    EXPECT_EQ(uneven.GetReflowTextarrayIndex(0), 0);
}

TEST_F(Bidi, StringHitsAreMarkedInStepWithTheirCharacters)
{
    KDWTextLine holder;
    holder.AddBidiInfo(1, 0, 6);
    BArray<int> starts;
    BArray<int> ends;
    starts.Add(1);
    ends.Add(2);
    starts.Add(5);
    ends.Add(5);
    BString out;
    BArray<int8_t> marks;
    ASSERT_EQ(GetArrangedStringForArab(holder.bidiRuns, Str(u"\u05D0\u05D1\u05D2 ab\u05D3"), out, 0, 6, &starts, &ends,
                                       1, &marks),
              1);
    EXPECT_EQ(Units(out), u"\u05D3ab \u05D2\u05D1\u05D0");
    const int8_t want[] = {0, 0, 1, 0, 1, 1, 0};
    ASSERT_EQ(marks.count(), 7u);
    for (uint32_t i = 0; i < 7; ++i) {
        EXPECT_EQ(marks[i], want[i]) << i;
    }
}

TEST_F(Bidi, TextThatCannotBeArrangedIsAppendedAsItIs)
{
    BString out = Str(u"<");
    EXPECT_EQ(MakeBidiString(Str(u"no right-to-left here"), out, 0), 0);
    EXPECT_EQ(Units(out), u"<no right-to-left here");

    std::u16string longText(40000, u'\u05D0');  // beyond a line's 16-bit positions
    BString longOut;
    EXPECT_EQ(MakeBidiString(Str(longText), longOut, 2), 0);
    EXPECT_EQ(Units(longOut), longText);

    BArray<uint16_t> in;
    for (char16_t c : std::u16string(u"\u05D0\u05D1 ab")) {
        in.Add(c);
    }
    BArray<uint16_t> arranged;
    arranged.Add('>');
    EXPECT_EQ(MakeBidiString(in, arranged, 2), 1);
    std::u16string got;
    for (uint32_t i = 0; i < arranged.count(); ++i) {
        got.push_back(arranged[i]);
    }
    EXPECT_EQ(got, u">ab \u05D1\u05D0");

    // A scratch block the heap refuses: nothing is arranged and the output is untouched.
    std::u16string wide;
    for (int i = 0; i < 300; ++i) {
        wide += u"\u05D0\u05D1 ";
    }
    KDWTextLine line;
    line.rightToLeft = 1;
    FillLine(line, wide);
    MakeBidiInfoFromString(&line);
    KDWTextLine out2;
    out2.runs.Add(MakeRun(u"before"));
    InitBidiMemBlock();
    rt::RefuseHeapPoolRequest(1);
    int refused = GetArrangedTextlineForArab(&line, &out2, 1, 0);
    EXPECT_FALSE(rt::HeapPoolRefusalPending());
    rt::RefuseHeapPoolRequest(0);
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(LineText(out2), u"before");
    EXPECT_GT(GetArrangedTextlineForArab(&line, &out2, 1, 0), 0);  // and works once the heap gives
}

// Every heap request of arranging refused in turn: the line or string is arranged right, or
// the call says it was not (0) and leaves the line untouched or appends the logical text.
TEST_F(Bidi, ARefusedRequestAtEachStepFailsCleanly)
{
    const std::u16string logical = u"\u05D0\u05D1 abc \u0628\u062A (12) \u05D2";
    const std::u16string want = IcuVisual(logical, 1);
    int refusals = 0;
    for (long n = 1;; ++n) {
        BString in = Str(logical);
        BString out = Str(u">");
        rt::RefuseHeapPoolRequest(n);
        int result = MakeBidiString(in, out, 2);
        bool refused = !rt::HeapPoolRefusalPending();
        rt::RefuseHeapPoolRequest(0);
        if (result == 1) {
            EXPECT_EQ(Units(out), u">" + want) << "string, refusal " << n;
        } else {
            EXPECT_TRUE(Units(out) == u">" + logical || Units(out) == u">") << "string, refusal " << n;
        }
        if (!refused) {
            EXPECT_EQ(result, 1);
            break;
        }
        ++refusals;
    }
    EXPECT_GT(refusals, 0);

    refusals = 0;
    for (long n = 1;; ++n) {
        InitBidiMemBlock();  // the block is taken again, so its request is refused in turn too
        KDWTextLine line;
        line.rightToLeft = 1;
        FillLine(line, logical, {3, 7});
        MakeBidiInfoFromString(&line);
        KDWTextLine out;
        out.runs.Add(MakeRun(u"before"));
        BArray<int32_t> sources;
        sources.Add(-7);
        rt::RefuseHeapPoolRequest(n);
        int result = GetArrangedTextlineForArab(&line, &out, 1, 0, &sources);
        bool refused = !rt::HeapPoolRefusalPending();
        rt::RefuseHeapPoolRequest(0);
        for (uint32_t r = 0; r < out.runs.count(); ++r) {
            ASSERT_NE(out.runs[r], nullptr) << "line, refusal " << n;
        }
        ASSERT_GE(sources.count(), 1u);
        EXPECT_EQ(sources[0u], -7) << "what the caller held stays";
        if (result > 0) {
            EXPECT_EQ(LineText(out), u"before" + want) << "line, refusal " << n;
            // One source per displayed character, each a different place of the line.
            std::vector<bool> seen(logical.size(), false);
            EXPECT_EQ(sources.count() - 1, want.size()) << "line, refusal " << n;
            for (uint32_t k = 1; k < sources.count(); ++k) {
                ASSERT_GE(sources[k], 0);
                ASSERT_LT(static_cast<size_t>(sources[k]), logical.size());
                EXPECT_FALSE(seen[static_cast<size_t>(sources[k])]) << "place " << sources[k] << " shown twice";
                seen[static_cast<size_t>(sources[k])] = true;
            }
        } else {
            EXPECT_EQ(LineText(out), u"before") << "line, refusal " << n;
            EXPECT_EQ(sources.count(), 1u) << "no sources of a line not arranged, refusal " << n;
        }
        if (!refused) {
            EXPECT_GT(result, 0);
            break;
        }
        ++refusals;
    }
    EXPECT_GT(refusals, 0);
}

// Ranges read from a file may lie anywhere: before the line, past its end, backwards or
// overlapping. Arranging keeps every character all the same (these arrange without
// changing any code: no Arabic letters, no brackets).
TEST_F(Bidi, HostileRangesLoseNoCharacter)
{
    std::mt19937 random(3939);
    const std::u16string alphabet = u"\u05D0\u05D1\u05D2 ab1.-\u200F";
    for (int round = 0; round < 300; ++round) {
        std::u16string logical;
        for (size_t i = 0, n = 1 + random() % 40; i < n; ++i) {
            logical.push_back(alphabet[random() % alphabet.size()]);
        }
        KDWTextLine line;
        line.rightToLeft = static_cast<int8_t>(random() % 2);
        std::vector<size_t> cuts;
        for (size_t at = 1; at < logical.size(); ++at) {
            if (random() % 6 == 0) {
                cuts.push_back(at);
            }
        }
        FillLine(line, logical, cuts);
        if (random() % 4 == 0) {
            line.runs.Add(nullptr);
        }
        const int span = static_cast<int>(logical.size()) + 10;
        for (size_t i = 0, n = random() % 6; i < n; ++i) {
            auto* info = KDWNew<BIDIInfo>();
            info->level = static_cast<int16_t>(random() % 2);
            info->langId = random() % 3 == 0 ? 0x0401 : 0;
            info->start = static_cast<int16_t>(static_cast<int>(random() % span) - 5);
            info->end = static_cast<int16_t>(static_cast<int>(random() % span) - 5);
            line.AddOneBidiInfo(info);
        }
        int start = random() % 2 == 0 || line.bidiRuns.count() == 0 ? 0 : line.bidiRuns[0u]->start;
        bool applies = line.CanApplyForBIDI() != 0;
        KDWTextLine out;
        int result = GetArrangedTextlineForArab(&line, &out, 1, start);
        if (!applies) {
            EXPECT_EQ(result, 0) << "round " << round;
            continue;
        }
        ASSERT_GT(result, 0) << "round " << round;
        std::u16string shown;
        for (char16_t c : logical) {
            if (c != u'\u200F') {
                shown.push_back(c);
            }
        }
        std::u16string got = LineText(out);
        std::sort(shown.begin(), shown.end());
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, shown) << "round " << round;
    }
}

// A piece of a line that begins at its first range: positions count from that range.
TEST_F(Bidi, ALinePieceCountsPositionsFromItsFirstRange)
{
    const std::u16string logical = u"\u05D0\u05D1\u05D2 xy";
    struct Row {
        int start;
        std::u16string visual;
    } rows[] = {
        {5, u"\u05D2\u05D1\u05D0 xy"},  // the range of positions 5 to 7 holds the Hebrew word
        {0, logical},                   // from 0 it holds only the 'y'
    };
    for (const Row& row : rows) {
        KDWTextLine line;
        FillLine(line, logical);
        line.AddBidiInfo(1, 5, 7);
        KDWTextLine out;
        EXPECT_GT(GetArrangedTextlineForArab(&line, &out, 1, row.start), 0) << row.start;
        EXPECT_EQ(LineText(out), row.visual) << row.start;
    }
}

TEST_F(Bidi, TheScratchBlockGrowsOnlyAndGoesWithTheHeap)
{
    auto arrange = [](size_t words) {
        std::u16string text;
        for (size_t i = 0; i < words; ++i) {
            text += u"\u05D0\u05D1 1 ";
        }
        BString out;
        EXPECT_EQ(MakeBidiString(Str(text), out, 2), 1);
        return Units(out);
    };
    arrange(2);
    size_t small = bidi_testing::ScratchBlockSize();
    EXPECT_GT(small, 0u);
    arrange(200);
    size_t large = bidi_testing::ScratchBlockSize();
    EXPECT_GT(large, small);
    arrange(2);
    EXPECT_EQ(bidi_testing::ScratchBlockSize(), large);

    FennikHeapMemFree();  // closing a document drops the heap, the block with it
    EXPECT_EQ(bidi_testing::ScratchBlockSize(), 0u);
    EXPECT_EQ(arrange(3), u" 1 \u05D1\u05D0 1 \u05D1\u05D0 1 \u05D1\u05D0");
    EXPECT_GT(bidi_testing::ScratchBlockSize(), 0u);
}

}  // namespace
