// Vietnamese composition judged by Python's unicodedata: every base of the table with every
// mark (and the old tone marks U+0340, U+0341) composes to the pair's NFC form when that is
// one character, except for the pairs that are not Vietnamese letters.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "model/kdw_text.h"
#include "model/script_vietnamese.h"
#include "model_fixture.h"
#include "script_judges.h"

namespace {

using script_testing::MakeRun;
using script_testing::Numbers;
using script_testing::RunPython;
using script_testing::Str;
using script_testing::Units;

const std::u16string kBases = u"A\u00C2\u0102E\u00CAIO\u00D4\u01A0U\u01AFYa\u00E2\u0103e\u00EAio\u00F4\u01A1u\u01B0y";
const std::u16string kMarks = u"\u0300\u0301\u0303\u0309\u0323\u0302\u0306\u031B\u0340\u0341";

class Vietnamese : public model_testing::ModelTest {};

TEST_F(Vietnamese, EveryBaseAndMarkComposesAsUnicodedataSaysButForTheNonVietnamesePairs)
{
    std::string program = "import unicodedata\n";
    program += "for b in [";
    for (char16_t b : kBases) {
        program += std::to_string(b) + ",";
    }
    program += "]:\n  for m in [";
    for (char16_t m : kMarks) {
        program += std::to_string(m) + ",";
    }
    program +=
        "]:\n    s = unicodedata.normalize('NFC', chr(b) + chr(m))\n"
        "    print(ord(s) if len(s) == 1 else 0)\n";
    std::vector<long> judged = Numbers(RunPython(program));
    ASSERT_EQ(judged.size(), kBases.size() * kMarks.size());

    // Unicode composes these, but they are not letters of the language: kept as two.
    const std::set<std::pair<char16_t, char16_t>> kept = {
        {u'E', 0x0306}, {u'I', 0x0302}, {u'I', 0x0306}, {u'O', 0x0306}, {u'U', 0x0302}, {u'U', 0x0306}, {u'Y', 0x0302},
        {u'e', 0x0306}, {u'i', 0x0302}, {u'i', 0x0306}, {u'o', 0x0306}, {u'u', 0x0302}, {u'u', 0x0306}, {u'y', 0x0302}};
    size_t at = 0;
    for (char16_t b : kBases) {
        for (char16_t m : kMarks) {
            long want = kept.count({b, m}) != 0 ? 0 : judged[at];
            EXPECT_EQ(getCodeWithCombiningMark(b, 0, m), want) << std::hex << int{b} << " + " << int{m};
            ++at;
        }
    }
    EXPECT_EQ(getCodeWithCombiningMark(u'A', 0, 0x0301), 0x00C1);
    EXPECT_EQ(getCodeWithCombiningMark(u'E', 0, 0x0306), 0);
    // Outside the table: other letters, other marks, and a mark with no mark after it.
    EXPECT_EQ(getCodeWithCombiningMark(u'n', 0, 0x0303), 0);
    EXPECT_EQ(getCodeWithCombiningMark(u'a', 0, 0x0308), 0);
    EXPECT_EQ(getCodeWithCombiningMark(u'a', 0, 0), 0);
}

TEST_F(Vietnamese, StringsFoldEachPairOnceAndAreCutToWhatWasWritten)
{
    struct Row {
        std::u16string in;
        std::u16string out;
    } rows[] = {
        {u"Vie\u0302\u0323t", u"Vi\u00EA\u0323t"},  // one pass: ê then the dot stays apart
        {u"A\u0301", u"\u00C1"},
        {u"E\u0306", u"E\u0306"},
        {u"\u0301a", u"\u0301a"},             // a mark with no base before it
        {u"a\u0301\u0301", u"\u00E1\u0301"},  // a second mark is not absorbed
        {u"o\u031Bu\u031B", u"\u01A1\u01B0"},
        {u"a\u0341b", u"\u00E1b"},
        {u"abc", u"abc"},
        {u"", u""},
        {u"\u1EA1\u0300", u"\u1EA1\u0300"},  // composed letters are not bases
    };
    for (const Row& row : rows) {
        BString s = Str(row.in);
        BString shared = s;  // the fold must not reach another holder of the text
        uint32_t n = convertCombiningMarkToChar(s);
        EXPECT_EQ(Units(s), row.out);
        EXPECT_EQ(n, row.out.size());
        EXPECT_EQ(Units(shared), row.in);
    }
}

TEST_F(Vietnamese, LineRunsKeepMarksAndCountsInStep)
{
    KDWTextLine line;
    line.runs.Add(MakeRun(u"Tie\u0302\u0301ng", {0, 1, 1, 2, 3, 0, 0}));
    line.runs.Add(MakeRun(u"plain", {0, 0, 1, 1, 0}));
    line.runs.Add(MakeRun(u"u\u031B", {0, 1}));
    line.runs.Add(nullptr);
    convertCombiningMarkToChar(nullptr, &line);
    convertCombiningMarkToChar(nullptr, nullptr);

    struct Want {
        std::u16string chars;
        std::vector<int8_t> marks;
    } want[] = {
        {u"Ti\u00EA\u0301ng", {0, 1, 2, 3, 0, 0}},
        {u"plain", {0, 0, 1, 1, 0}},
        {u"\u01B0", {1}},
    };
    for (size_t r = 0; r < 3; ++r) {
        KDWText* run = line.runs[static_cast<uint32_t>(r)];
        EXPECT_EQ(Units(*run), want[r].chars) << r;
        EXPECT_EQ(run->charCount, static_cast<int16_t>(want[r].chars.size())) << r;
        ASSERT_EQ(run->marks.count(), want[r].marks.size()) << r;
        for (size_t i = 0; i < want[r].marks.size(); ++i) {
            EXPECT_EQ(run->marks[static_cast<uint32_t>(i)], want[r].marks[i]) << r << " at " << i;
        }
        EXPECT_EQ(run->charRects.count(), want[r].chars.size()) << r;
    }
}

// Sources (one per character, run after run) fold with the characters across runs: a
// composed letter keeps its mark's; sources of another count are left as they are.
TEST_F(Vietnamese, SourcesFoldInStepAcrossRuns)
{
    const struct Row {
        std::vector<int32_t> in;
        std::vector<int32_t> out;
    } rows[] = {
        {{10, 11, 12, 20, 21, 22}, {11, 12, 20, 22}},
        {{10, 11, 12}, {10, 11, 12}},  // not one per character: untouched
        {{}, {}},
    };
    for (const Row& row : rows) {
        KDWTextLine line;
        line.runs.Add(MakeRun(u"a\u0301b", {0, 0, 0}));
        line.runs.Add(nullptr);
        line.runs.Add(MakeRun(u"xo\u031B", {0, 0, 0}));
        BArray<int32_t> sources;
        for (int32_t v : row.in) {
            sources.Add(v);
        }
        convertCombiningMarkToChar(nullptr, &line, &sources);
        EXPECT_EQ(Units(*line.runs[0u]), u"\u00E1b");
        EXPECT_EQ(Units(*line.runs[2u]), u"x\u01A1");
        std::vector<int32_t> got(sources.at(0), sources.at(0) + sources.count());
        EXPECT_EQ(got, row.out);
    }
}

}  // namespace
