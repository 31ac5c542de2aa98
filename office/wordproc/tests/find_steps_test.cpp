// The find and replace steps on the caret: what each step answers, where the caret ends up,
// and a search that wraps around the document once and then ends.
#include <string>
#include <vector>

#include "typing_fixture.h"
#include "wordproc/app_static.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/find_replace.h"
#include "wordproc/line.h"

namespace wordproc_testing {
namespace {

class FindSteps : public Typing {
protected:
    void Search(const std::u16string& text)
    {
        std::vector<uint16_t> units(text.begin(), text.end());
        units.push_back(0);
        finder.setFindString(units.data());
    }
    void Replacement(const std::u16string& text)
    {
        std::vector<uint16_t> units(text.begin(), text.end());
        units.push_back(0);
        finder.setReplaceString(units.data());
    }
    // The caret's selection as body offsets (a plain caret gives the same offset twice).
    std::pair<int, int> Selected()
    {
        if (caret().status != CCaret::kSelection) {
            const int at = Offset(caret().line, caret().column);
            return {at, at};
        }
        const int a = Offset(caret().anchorLine, caret().anchorColumn);
        const int b = Offset(caret().line, caret().column);
        return {std::min(a, b), std::max(a, b)};
    }

    CFindReplace finder;
};

// Each find step from where the last one left the caret: the match selected, the end of the
// document passed once (from the other end), and a return to the run's first match ending
// the search.
TEST_F(FindSteps, AFindWrapsAroundOnceAndEndsAtTheFirstMatch)
{
    struct Step {
        int result;
        std::pair<int, int> selection;
    };
    struct Case {
        const char* name;
        uint8_t direction;
        int caretAt;
        std::vector<Step> steps;
    } cases[] = {
        {"forward from the middle", CFindReplace::kForward, 4, {{1, {6, 8}}, {1, {0, 2}}, {1, {3, 5}}, {16, {6, 8}}}},
        {"backward from the middle", CFindReplace::kBackward, 4, {{1, {0, 2}}, {1, {6, 8}}, {1, {3, 5}}, {16, {0, 2}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start({u"ab ab ab.", u"x"});
        finder.init();
        finder.direction = c.direction;
        Search(u"ab");
        CaretAt(c.caretAt);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(finder.OnFind(doc, nullptr, 0, 0), c.steps[i].result);
            EXPECT_EQ(Selected(), c.steps[i].selection);
        }
    }
}

// A search with no match anywhere answers 2 (16 once a run has started) and leaves the
// caret's selection as it was; an empty search does nothing.
TEST_F(FindSteps, ASearchWithoutMatchKeepsTheSelection)
{
    for (const uint8_t direction : {CFindReplace::kForward, CFindReplace::kBackward}) {
        SCOPED_TRACE(static_cast<int>(direction));
        Start({u"abc def", u"ghi"});
        finder.init();
        finder.direction = direction;
        Search(u"zz");
        Select(1, 3);
        EXPECT_EQ(finder.OnFind(doc, nullptr, 0, 0), CFindReplace::kNotFound);
        EXPECT_EQ(caret().status, CCaret::kSelection);
        EXPECT_EQ(Selected(), std::make_pair(1, 3));
        finder.runStarted = 1;
        EXPECT_EQ(finder.OnFind(doc, nullptr, 0, 0), CFindReplace::kSearchEnded);
        EXPECT_EQ(Selected(), std::make_pair(1, 3));
        EXPECT_EQ(BodyText(), u"abc def\nghi\n");
    }
    Start({u"abc"});
    finder.init();
    CaretAt(1);
    Search(u"");
    finder.setSearchString(nullptr);
    EXPECT_EQ(finder.OnFind(doc, nullptr, 0, 0), CFindReplace::kNothing);
    EXPECT_EQ(Selected(), std::make_pair(1, 1)) << "nothing moves";
}

// With an empty search string the selection is what is searched for (cut at 129 units), from
// one character after its start.
TEST_F(FindSteps, TheSelectionBecomesTheSearchString)
{
    Start({u"ab cab ab", std::u16string(200, u'q')});
    finder.init();
    finder.direction = CFindReplace::kForward;
    Select(0, 2);
    EXPECT_EQ(finder.OnFind(doc, nullptr, 0, 0), CFindReplace::kFound);
    EXPECT_EQ(std::u16string(finder.searchString, finder.searchString + finder.searchLength), u"ab");
    EXPECT_EQ(Selected(), std::make_pair(4, 6));

    finder.init();
    Select(10, 10 + 200);
    finder.setStartPosition(&caret());
    EXPECT_EQ(finder.searchLength, CFindReplace::kSelectionUnits - 1);
    EXPECT_EQ(finder.matchCurrent, 1);
    EXPECT_EQ(finder.searchString[CFindReplace::kSelectionUnits - 1], 0);
    CaretAt(2);
    finder.setStartPosition(&caret());
    EXPECT_EQ(finder.matchCurrent, 0) << "a plain caret is no match";
}

// Replace steps: the first one finds, each further one replaces and selects the next match
// (51), the last one replaces and ends (16); undo takes every replacement back.
TEST_F(FindSteps, ReplaceStepsAnswerAsTheyGo)
{
    {
        Start({u"a b a", u"ca"});
        const std::string before = Stream();
        finder.init();
        finder.direction = CFindReplace::kForward;
        finder.matchCase = 1;
        Search(u"a");
        Replacement(u"xy");
        CaretAt(0);
        const std::vector<int> want = {CFindReplace::kFound, CFindReplace::kReplacedAndFound,
                                       CFindReplace::kReplacedAndFound, CFindReplace::kSearchEnded};
        std::vector<int> got;
        for (size_t i = 0; i < want.size(); ++i) {
            got.push_back(finder.OnReplace(doc, nullptr, 0));
        }
        EXPECT_EQ(got, want);
        EXPECT_EQ(BodyText(), u"xy b xy\ncxy\n");
        EXPECT_NE(doc->drawFlags & FennikDoc::kModified, 0);
        while (undo().isUndoAvailable() != 0) {
            ASSERT_EQ(undo().doUndo(nullptr, &engine()), 1);
        }
        EXPECT_EQ(Stream(), before);
    }
}

// Replace-all through its step: the count, the document marked modified, a caret on a
// place that still exists; the search run ended leaves no selection behind.
TEST_F(FindSteps, ReplaceAllAndTheEndOfARun)
{
    Start({u"one two one", u"one"});
    finder.init();
    finder.direction = CFindReplace::kForward;
    Search(u"one");
    Replacement(u"1");
    Select(8, 11);
    EXPECT_EQ(finder.OnReplaceAll(doc, nullptr), 3);
    EXPECT_EQ(BodyText(), u"1 two 1\n1\n");
    EXPECT_NE(doc->drawFlags & FennikDoc::kModified, 0);
    ASSERT_NE(caret().line, nullptr);
    EXPECT_LE(caret().column, caret().line->getCharNum());
    EXPECT_EQ(undo().doUndo(nullptr, &engine()), 1) << "one undo step for the request";
    EXPECT_EQ(BodyText(), u"one two one\none\n");

    Select(4, 7);
    finder.runStarted = 1;
    finder.setEndSearch(doc);
    EXPECT_EQ(finder.runStarted, 0);
    EXPECT_EQ(finder.searchLength, 0);
    EXPECT_EQ(caret().status, CCaret::kCaret);
    EXPECT_EQ(Selected(), std::make_pair(4, 4)) << "collapsed to its anchor";
}

// The single-pass steps never wrap around: past the last match they answer 2 (16 in a run)
// and the caret has its old place again.
TEST_F(FindSteps, SinglePassStepsDoNotWrapAround)
{
    Start({u"ab ab"});
    for (const bool resultForm : {false, true}) {
        SCOPED_TRACE(resultForm);
        finder.init();
        finder.direction = CFindReplace::kForward;
        Search(u"ab");
        CaretAt(1);
        auto step = [&]() { return resultForm ? finder.OnFindResultSendEPub(doc) : finder.OnFindEPub(doc, nullptr); };
        EXPECT_EQ(step(), CFindReplace::kFound);
        EXPECT_EQ(Selected(), std::make_pair(3, 5));
        EXPECT_EQ(step(), CFindReplace::kNotFound);
        EXPECT_EQ(Selected(), std::make_pair(3, 5));
        finder.silent = 1;
        CaretAt(0);
        EXPECT_EQ(step(), CFindReplace::kNothing) << "a silent step";
        finder.silent = 0;
    }
    EXPECT_EQ(finder.OnFind(nullptr, nullptr, 0, 0), 0);
    EXPECT_EQ(finder.OnReplace(nullptr, nullptr, 0), 0);
    EXPECT_EQ(finder.OnReplaceAll(nullptr, nullptr), 0);
    EXPECT_EQ(finder.OnFindEPub(nullptr, nullptr), 0);
    EXPECT_EQ(finder.OnFindResultSendEPub(nullptr), 0);
}

// One finder per application, made by the first request and kept with its settings.
TEST_F(FindSteps, TheApplicationKeepsOneFinder)
{
    CAppStatic statics;
    EXPECT_EQ(statics.findReplace, nullptr) << "none before the first request";
    CFindReplace* first = statics.getFindReplace();
    ASSERT_NE(first, nullptr);
    first->wholeWord = 1;
    EXPECT_EQ(statics.getFindReplace(), first);
    EXPECT_EQ(statics.getFindReplace()->wholeWord, 1);
}

}  // namespace
}  // namespace wordproc_testing
