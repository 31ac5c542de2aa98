// The undo history: what one record holds, how records group, how a full history makes
// room, and edits and undo with every heap request refused in turn.
#include <functional>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "rt/engine_context.h"
#include "format_fixture.h"
#include "wordproc/app_static.h"
#include "wordproc/bookmark.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/find_replace.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"

namespace wordproc_testing {
namespace {

class Undo : public FormattingDoc {
protected:
    // Characters [from, to) of the first line made bold, recorded first as a command does.
    void Embolden(int from, int to, uint16_t bold)
    {
        CLine* line = doc->getFirstLine();
        CUndoTextAttr* record = undo().makeUndoTextAtt(doc, line, line, from, to);
        ASSERT_NE(record, nullptr);
        for (int i = from; i < to; ++i) {
            (*line->charSets())[static_cast<uint32_t>(i)].attrId = bold;
        }
        ASSERT_EQ(undo().storeUndoData(kUndoTextAttr, record), 1);
    }
    // Replaces the `from.size()` characters at the offset as find and replace does, with
    // its record.
    void Replace(int offset, const std::u16string& from, const std::u16string& to)
    {
        const CLocation at = At(offset);
        ASSERT_EQ(undo().makeUndoReplaceString(
                      doc, at, reinterpret_cast<const uint16_t*>(from.data()), static_cast<int>(from.size()),
                      reinterpret_cast<const uint16_t*>(to.data()), static_cast<int>(to.size())),
                  1);
        ASSERT_EQ(CTextProc::replaceCharSets(doc, at, static_cast<int>(from.size()),
                                             reinterpret_cast<const uint16_t*>(to.data()), static_cast<int>(to.size()),
                                             nullptr),
                  1);
        CTextProc::arrangeAndExpandFrame(doc, At(offset).line, nullptr, 1, 7);
    }
    // Forty short paragraphs and an empty one: page 1 full, the empty one at its foot.
    void StartFullPage()
    {
        std::vector<std::u16string> paragraphs;
        for (int i = 0; i < 40; ++i) {
            paragraphs.push_back(u"line " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)));
        }
        paragraphs.emplace_back();
        Start(paragraphs);
    }
    // n words "ab" in paragraphs of ten (short lines lay out fast); word i's offset.
    std::vector<std::u16string> WordParagraphs(int n)
    {
        return std::vector<std::u16string>(static_cast<size_t>((n + 9) / 10), Words(10));
    }
    static int WordAt(int i) { return 31 * (i / 10) + 3 * (i % 10); }
    std::u16string Words(int n)
    {
        std::u16string text;
        for (int i = 0; i < n; ++i) {
            text += u"ab ";
        }
        return text;
    }
};

TEST_F(Undo, TypingAndBackSpacesMakeOneRecordEach)
{
    Start({u"one two three"});
    CaretAt(3);
    Type(u"abc");
    ASSERT_EQ(undo().undoStack.count(), 1) << "\"abc\" is one record";
    EXPECT_EQ(undo().undoStack.peek()->kind, kUndoInsertChar);
    EXPECT_EQ(static_cast<CUndoAddChar*>(undo().undoStack.peek()->data)->count, 3);
    Type(u"\b\b\b\b\b");
    ASSERT_EQ(undo().undoStack.count(), 2) << "five back spaces are one record";
    EXPECT_EQ(undo().undoStack.peek()->kind, kUndoDeleteChar);
    EXPECT_EQ(static_cast<CUndoAddChar*>(undo().undoStack.peek()->data)->count, 5);
    EXPECT_EQ(BodyText(), u"o two three\n");
    ASSERT_EQ(engine().OnUndo(nullptr), 1);
    EXPECT_EQ(BodyText(), u"oneabc two three\n");
    ASSERT_EQ(engine().OnUndo(nullptr), 1);
    EXPECT_EQ(BodyText(), u"one two three\n");
    EXPECT_EQ(Offset(caret().line, caret().column), 3) << "the caret back where the typing began";
}

TEST_F(Undo, ElevenActionsLeaveTenGroupsAndANewRecordEmptiesRedo)
{
    Start({u"0123456789abcdefghijklmn"});
    std::vector<std::string> states;
    for (int i = 0; i < 11; ++i) {
        states.push_back(Dump());
        CaretAt(2 * i);  // not where the last one ended: a record of its own
        Type(u"x");
    }
    EXPECT_EQ(GroupCount(), 10);
    while (undo().isUndoAvailable() != 0) {
        ASSERT_EQ(engine().OnUndo(nullptr), 1);
    }
    EXPECT_EQ(Dump(), states[1]) << "the oldest action is gone, the ten after it undone";
    ASSERT_EQ(engine().OnRedo(nullptr), 1);
    EXPECT_EQ(undo().isRedoAvailable(), 1);
    Type(u"y");
    EXPECT_EQ(undo().isRedoAvailable(), 0) << "a new record empties redo";
}

TEST_F(Undo, AResetWhileAHandlerRunsFailsThatUndoAndTheCallerClearsTheHistory)
{
    Start({u"text"});
    CaretAt(2);
    Type(u"ab");
    // What a handler that resets sees: the engine is busy.
    undo().busy = 1;
    undo().resetUndoData();
    EXPECT_EQ(undo().undoStack.count(), 1) << "the entry stays while a handler runs";
    undo().busy = 0;
    EXPECT_EQ(engine().OnUndo(nullptr), 0);
    EXPECT_EQ(undo().undoStack.count(), 0);
    EXPECT_EQ(undo().redoStack.count(), 0);
    CaretAt(0);
    Type(u"z");
    EXPECT_EQ(undo().isUndoAvailable(), 1) << "the history works again after the reset";
    EXPECT_EQ(undo().doUndo(nullptr, &engine()), 1);
    EXPECT_EQ(undo().doUndo(nullptr, &engine()), 0) << "an empty history undoes nothing";
}

TEST_F(Undo, TypingOverASelectionIsOneAction)
{
    Start({u"first paragraph", u"second paragraph"});
    const std::string before = Dump();
    Select(6, 23);
    Type(u"Q");
    EXPECT_EQ(BodyText(), u"first Qparagraph\n");
    ASSERT_EQ(engine().OnUndo(nullptr), 1);
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(caret().status, CCaret::kSelection) << "the selection is back";
    ASSERT_EQ(engine().OnRedo(nullptr), 1);
    EXPECT_EQ(BodyText(), u"first Qparagraph\n");
}

// A group larger than the stack is kept whole while it is the newest: one undo takes all of
// it back and one redo replays it. The next action, overflowing the stack, drops it whole.
TEST_F(Undo, AGroupThatOutgrowsTheStackStaysWholeUntilTheNextAction)
{
    Start(WordParagraphs(400));
    CaretAt(WordAt(400) - 1);
    Type(u"x");
    const std::string before = Dump();
    const int previous = undo().setContinueFlag(1);
    for (int i = 0; i < 400; ++i) {
        Replace(WordAt(i), u"ab", u"cd");
    }
    undo().setContinueFlag(previous);
    const std::string after = Dump();
    EXPECT_EQ(undo().undoStack.count(), 400) << "the typing gave way, the group did not";
    ASSERT_EQ(engine().OnUndo(nullptr), 1);
    EXPECT_EQ(Dump(), before) << "every replacement undone by one undo";
    EXPECT_EQ(undo().isUndoAvailable(), 0);
    ASSERT_EQ(engine().OnRedo(nullptr), 1);
    EXPECT_EQ(Dump(), after) << "and replayed by one redo";
    EXPECT_EQ(undo().isRedoAvailable(), 0);
    CaretAt(0);
    Type(u"y");
    EXPECT_EQ(undo().undoStack.count(), 1) << "a new group on the full stack: the old one went whole";
    ASSERT_EQ(engine().OnUndo(nullptr), 1);
    EXPECT_EQ(Dump(), after);
    EXPECT_EQ(undo().isUndoAvailable(), 0);
}

// A new group, stored or provisional, on a stack of 300 drops the older groups whole, oldest
// first, until its first record fits; an open group drops them as it grows.
TEST_F(Undo, ANewGroupOnAFullStackDropsOlderGroupsWhole)
{
    for (const bool provisional : {false, true}) {
        SCOPED_TRACE(provisional ? "provisional" : "stored");
        Start(WordParagraphs(301));
        std::vector<std::string> states{Dump()};
        for (const int size : {200, 99, 1}) {  // 300 records in three groups
            const int previous = undo().setContinueFlag(1);
            for (int i = 0; i < size; ++i) {
                Replace(WordAt(undo().undoStack.count()), u"ab", u"cd");
            }
            undo().setContinueFlag(previous);
            states.push_back(Dump());
        }
        ASSERT_EQ(undo().undoStack.count(), 300);
        if (provisional) {
            ASSERT_EQ(undo().preengageUndoData(kUndoInsertChar, new CUndoAddChar()), 1);
            EXPECT_EQ(undo().undoStack.count(), 101) << "the group of 200 went whole";
            ASSERT_EQ(undo().undoStack.pop(true), nullptr);
            undo().provisional = 0;
        } else {
            Replace(WordAt(300), u"ab", u"ef");
            EXPECT_EQ(undo().undoStack.count(), 101) << "the group of 200 went whole";
            ASSERT_EQ(engine().OnUndo(nullptr), 1);
        }
        EXPECT_EQ(Dump(), states[3]);
        for (int group = 2; group >= 1; --group) {
            ASSERT_EQ(engine().OnUndo(nullptr), 1);
            EXPECT_EQ(Dump(), states[static_cast<size_t>(group)]) << "group " << group;
        }
        EXPECT_EQ(undo().isUndoAvailable(), 0);
    }
}

TEST_F(Undo, AFullStackDropsWholeOldGroups)
{
    Start({Words(350)});
    const std::string start = Dump();
    int previous = undo().setContinueFlag(1);
    for (int i = 0; i < 200; ++i) {
        Replace(3 * i, u"ab", u"cd");
    }
    undo().setContinueFlag(previous);
    const std::string afterFirst = Dump();
    previous = undo().setContinueFlag(1);
    for (int i = 200; i < 350; ++i) {
        Replace(3 * i, u"ab", u"ef");
    }
    undo().setContinueFlag(previous);
    EXPECT_NE(Dump(), start);
    ASSERT_EQ(engine().OnUndo(nullptr), 1);
    EXPECT_EQ(Dump(), afterFirst) << "the newest group undone as a whole";
    EXPECT_EQ(undo().isUndoAvailable(), 0) << "the older group was dropped whole, not in part";
    ASSERT_EQ(engine().OnRedo(nullptr), 1);
    EXPECT_EQ(BodyText().find(u"ab"), std::u16string::npos);
}

// A record taken back (its change failed) that had opened a group: the group's next record
// opens it instead of joining the older group below.
TEST_F(Undo, ADiscardedRecordThatOpenedAGroupLeavesTheOpeningToTheNext)
{
    Start({Words(3)});
    Replace(0, u"ab", u"cd");
    const std::string afterFirst = Dump();
    const int previous = undo().setContinueFlag(1);
    ASSERT_EQ(undo().storeUndoData(kUndoInsertChar, new CUndoAddChar()), 1);
    undo().discardNewest();
    Replace(3, u"ab", u"ef");
    undo().setContinueFlag(previous);
    EXPECT_EQ(GroupCount(), 2);
    ASSERT_EQ(engine().OnUndo(nullptr), 1);
    EXPECT_EQ(Dump(), afterFirst) << "the older group untouched";
}

TEST_F(Undo, AReplaceRecordKeepsTextsOfAnyLength)
{
    std::u16string longer;
    for (int i = 0; i < 300; ++i) {
        longer.push_back(static_cast<char16_t>(u'a' + i % 26));
    }
    Start({u"x" + longer + u"y"});
    const std::string before = Dump();
    Replace(1, longer, u"short");
    EXPECT_EQ(BodyText(), u"xshorty\n");
    ASSERT_EQ(engine().OnUndo(nullptr), 1);
    EXPECT_EQ(Dump(), before) << "all 300 units put back";
    ASSERT_EQ(engine().OnRedo(nullptr), 1);
    EXPECT_EQ(BodyText(), u"xshorty\n");
}

// A paragraph of a line end every few letters, laid out in lines cut at its line ends:
// deleting across line ends, typing them, typing and replacing text there lay the lines out
// as a fresh document of the edited text does, and undo and redo give back each layout.
TEST_F(Undo, EditsAcrossLinesCutAtLineEndsLayOutAsAFreshDocument)
{
    std::u16string ends;
    for (int i = 0; i < 600; ++i) {
        ends += i % 5 == 0 ? u"alpha be gamma\v" : u"ab\v";
    }
    ends += Words(300);
    const struct {
        const char* name;
        std::function<void()> edit;
    } edits[] = {
        {"delete across line ends",
         [&] {
             Select(20, 31);
             Key(CCaret::kDelete);
         }},
        {"back space over a line end",
         [&] {
             CaretAt(18);
             Type(u"\b");
         }},
        {"type line ends",
         [&] {
             CaretAt(40);
             Type(u"x\v\vy z\v");
         }},
        {"type a long word",
         [&] {
             CaretAt(60);
             Type(u"abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz ");
         }},
        {"replace across line ends", [&] { Replace(14, u"\vab\vab\v", u" words in place of line ends "); }},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.name);
        Renew();
        Start({ends});
        const std::string before = LayoutDump();
        e.edit();
        const std::string after = LayoutDump();
        ASSERT_NE(after, before);
        const BodyCopy copy = Copy();
        ASSERT_EQ(engine().OnUndo(nullptr), 1);
        EXPECT_EQ(LayoutDump(), before);
        ASSERT_EQ(engine().OnRedo(nullptr), 1);
        EXPECT_EQ(LayoutDump(), after);
        Rebuild(copy);
        EXPECT_EQ(LayoutDump(), after) << "the edited text laid out in a fresh document";
    }
}

// Each heap request of an edit, an undo and a redo refused in turn: the text is the one
// before or the one after, completely, and the history either fits it or is empty.
class RefusedEdits : public Undo {
protected:
    struct Edit {
        const char* name;
        std::function<void()> run;
        // Made here as its command makes it, not all or nothing itself: only its undo and
        // redo are swept.
        bool undoOnly = false;
    };
    // Each heap request of the phase refused in turn, answered with null or unwound by the
    // engine's stop (`escape`): once the next pass has laid out what a cut-short pass left
    // marked, the characters, their attributes and the page stream are wholly those before
    // or after the phase, and whatever history is left agrees with the text.
    void Sweep(const Edit& edit, int phase, bool escape)
    {
        SCOPED_TRACE(edit.name);
        Start({});
        const std::vector<std::u16string> text = Text();
        // The states without refusals.
        Start(text);
        const std::string before = Content();
        const std::string beforeStream = Stream();
        edit.run();
        const std::string after = Content();
        const std::string afterStream = Stream();
        const std::string afterLines = LayoutDump();
        undo().resetUndoData();
        Start({});
        base_testing::FailureSweep sweep;
        SweepPhase(sweep, edit, phase, text);
        sweep.check = [&] {
            g_FennikThreadAtom = FennikThreadAtom{};
            Tqcontext.fatalErrorPending = 0;
            LayOutWhatIsLeft();
            const std::string now = Content();
            const bool changed = phase == 1 ? now == before : now == after;
            const bool unchanged = phase == 1 ? now == after : now == before;
            ASSERT_TRUE(changed || unchanged) << "a partial change:\n" << now;
            EXPECT_TRUE(Stream() == (now == before ? beforeStream : afterStream)) << LayoutDump() << "\nexpected\n"
                                                                                  << afterLines;
            if (now == after && undo().isUndoAvailable() != 0) {
                ASSERT_EQ(engine().OnUndo(nullptr), 1);
                EXPECT_EQ(Content(), before);
            } else if (now == before && undo().isRedoAvailable() != 0) {
                ASSERT_EQ(engine().OnRedo(nullptr), 1);
                EXPECT_EQ(Content(), after);
            } else if (now == before) {
                EXPECT_EQ(undo().isUndoAvailable(), 0) << "a record of an edit that did not happen";
            } else {
                EXPECT_EQ(undo().isRedoAvailable(), 0) << "a record of an undo that did not happen";
            }
        };
        sweep.release = [&] {
            undo().resetUndoData();
            Start({});
        };
        sweep.escape = escape;
        EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
    }
    // Characters with their attributes, and every line's paragraph values.
    std::string Content() { return Dump() + ParaDump(); }
    static std::vector<std::u16string> Text() { return {u"alpha beta gamma delta", u"second paragraph here", u"end"}; }
    // The sweep's run of one phase: the text made and brought up to the phase (edited for an
    // undo, edited and undone for a redo), then the phase run.
    void SweepPhase(base_testing::FailureSweep& sweep, const Edit& edit, int phase,
                    const std::vector<std::u16string>& text)
    {
        sweep.prepare = [this, &edit, phase, &text] {
            Start(text);
            if (phase >= 1) {
                edit.run();
            }
            if (phase >= 2) {
                engine().OnUndo(nullptr);
            }
        };
        sweep.operation = [this, &edit, phase] { RunPhase(phase, [&] { edit.run(); }); };
    }
    void ReplaceAll(const std::u16string& search, const std::u16string& replacement)
    {
        const auto terminated = [](const std::u16string& text) {
            std::vector<uint16_t> units(text.begin(), text.end());
            units.push_back(0);
            return units;
        };
        CFindReplace finder;
        finder.init();
        finder.matchCase = 1;
        finder.direction = CFindReplace::kForward;
        finder.setFindString(terminated(search).data());
        finder.setReplaceString(terminated(replacement).data());
        CaretAt(0);
        ASSERT_GT(finder.replaceAll(doc), 1);
    }
    std::vector<Edit> Edits()
    {
        return {
            {"string with a paragraph mark",
             [this] {
                 CaretAt(6);
                 const std::u16string s = u"ab\r\ncd";
                 engine().doInsertString(reinterpret_cast<const uint16_t*>(s.data()), static_cast<int>(s.size()), 1, 1,
                                         0, 0);
             }},
            {"typing over a selection",
             [this] {
                 Select(6, 30);
                 Type(u"Z");
             }},
            {"range delete",
             [this] {
                 Select(3, 40);
                 Key(CCaret::kDelete);
             }},
            {"a typed character",
             [this] {
                 CaretAt(4);
                 Type(u"q");
             }},
            {"the delete key on a paragraph mark",
             [this] {
                 CaretAt(22);
                 Key(CCaret::kDelete);
             }},
            {"back space over a paragraph mark",
             [this] {
                 CaretAt(23);
                 Type(u"\b");
             }},
            {"characters made bold",
             [this] {
                 Embolden(2, 15, Att(u"Times New Roman", 480, true));
                 Arrange();
             },
             true},
            {"a replace-all", [this] { ReplaceAll(u"a", u"XY"); }, true},
            {"paragraphs centred",
             [this] {
                 Select(3, 30);
                 ASSERT_EQ(engine().openTextAlignment(1), 1);
             }},
            {"paragraphs spaced wider",
             [this] {
                 Select(3, 30);
                 ASSERT_EQ(engine().openLineSpace(300, 0), 1);
             }},
        };
    }
};

// Each edit, its undo and its redo with every heap request refused in turn, answered with
// null; then unwound by the engine's stop, which ends the command where it stands, its
// layout too. The sweep also finds no pool block left over.
TEST_F(RefusedEdits, EditsUndoAndRedoChangeAllOrNothing)
{
    for (const Edit& edit : Edits()) {
        for (int phase = edit.undoOnly ? 1 : 0; phase < 3; ++phase) {
            SCOPED_TRACE(phase == 0 ? "edit" : phase == 1 ? "undo" : "redo");
            Sweep(edit, phase, false);
        }
    }
}

TEST_F(RefusedEdits, EditsUndoAndRedoStoppedByTheEngineLeaveNoBlock)
{
    for (const Edit& edit : Edits()) {
        for (int phase = edit.undoOnly ? 1 : 0; phase < 3; ++phase) {
            SCOPED_TRACE(phase == 0 ? "edit" : phase == 1 ? "undo" : "redo");
            Sweep(edit, phase, true);
        }
    }
}

// The undo that brings a new page's head back to the page before, with every heap request
// refused in turn: the text and its pages are as before the typing or as after it.
TEST_F(RefusedEdits, AnUndoAtAPageFootChangesAllOrNothing)
{
    StartFullPage();
    const int end = Offset(doc->getFirstLine()->m_pLineList->getLast(), 0);
    const std::string before = LayoutDump();
    CaretAt(end);
    Type(u"ab\r");
    const std::string after = LayoutDump();
    base_testing::FailureSweep sweep;
    // A fresh document each time: one emptied by Start keeps its pages.
    Renew();
    sweep.prepare = [&] {
        Renew();
        StartFullPage();
        CaretAt(end);
        Type(u"ab\r");
    };
    sweep.operation = [&] { engine().OnUndo(nullptr); };
    sweep.check = [&] {
        g_FennikThreadAtom = FennikThreadAtom{};
        Tqcontext.fatalErrorPending = 0;
        // The next edit's pass, which places the lines a cut-short pass left marked.
        CTextProc::arrangeAndExpandFrame(doc, doc->getFirstLine(), nullptr, 1, 7);
        const std::string now = LayoutDump();
        ASSERT_TRUE(now == before || now == after) << now;
        EXPECT_EQ(doc->bodyPages.count(), now == before ? 1u : 2u);
    };
    sweep.release = [&] {
        undo().resetUndoData();
        Renew();
    };
    EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
}

// The history's own room grows as records come (16, 32, ...): a record reported stored is
// in the history, also when that growth is refused.
TEST_F(RefusedEdits, ARecordReportedStoredIsInTheHistory)
{
    int result = 0;
    int previous = 0;
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] {
        Start({Words(20)});
        previous = undo().setContinueFlag(1);
        for (int i = 0; i < 16; ++i) {
            Replace(3 * i, u"ab", u"cd");
        }
        ASSERT_EQ(undo().undoStack.count(), 16) << "sixteen records of one group";
    };
    sweep.operation = [&] {
        const std::u16string from = u"ab";
        const std::u16string to = u"ef";
        result = undo().makeUndoReplaceString(doc, At(48), reinterpret_cast<const uint16_t*>(from.data()), 2,
                                              reinterpret_cast<const uint16_t*>(to.data()), 2);
    };
    sweep.check = [&] {
        g_FennikThreadAtom = FennikThreadAtom{};
        Tqcontext.fatalErrorPending = 0;
        EXPECT_EQ(undo().undoStack.count(), result == 1 ? 17 : 16) << "result " << result;
    };
    sweep.release = [&] {
        undo().setContinueFlag(previous);
        undo().resetUndoData();
        Start({});
    };
    // Once without refusals: the document's tables hold what the run adds to them.
    EXPECT_GT(SweepAfterAFirstRun(sweep), 0);
}

// A refused splice over a selection keeps the selection and its text.
TEST_F(RefusedEdits, ARefusedSpliceKeepsTheSelection)
{
    const std::vector<std::u16string> text = {u"keep this selection", u"and this"};
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] {
        Start(text);
        Select(5, 24);
    };
    sweep.operation = [&] {
        const std::u16string s = u"new\r\ntext";
        engine().doInsertString(reinterpret_cast<const uint16_t*>(s.data()), static_cast<int>(s.size()), 1, 1, 0, 0);
    };
    sweep.check = [&] {
        if (BodyText() == u"keep this selection\nand this\n") {
            EXPECT_EQ(caret().status, CCaret::kSelection);
            EXPECT_EQ(Offset(caret().anchorLine, caret().anchorColumn), 5);
            EXPECT_EQ(Offset(caret().line, caret().column), 24);
        } else {
            EXPECT_EQ(BodyText(), u"keep new\ntextthis\n");
        }
    };
    sweep.release = [&] {
        undo().resetUndoData();
        Start({});
    };
    // A first run enters the typed text's attribute in the document's table, where it stays.
    EXPECT_GT(SweepAfterAFirstRun(sweep), 0);
}

}  // namespace
}  // namespace wordproc_testing

namespace wordproc_testing {
namespace {

class AttributeUndo : public Undo {};

TEST_F(AttributeUndo, CharacterAttributesAreExchangedBothWays)
{
    Start({u"abcdef"});
    const uint16_t bold = Att(u"Times New Roman", 240, true);
    const std::string before = Dump();
    Embolden(1, 4, bold);
    const std::string after = Dump();
    ASSERT_NE(after, before);
    ASSERT_EQ(engine().OnUndo(nullptr), 1);
    EXPECT_EQ(Dump(), before);
    ASSERT_EQ(engine().OnRedo(nullptr), 1);
    EXPECT_EQ(Dump(), after);
}

TEST_F(AttributeUndo, UndoOfAttributesOnlyDropsThemAndStopsBeforeOtherRecords)
{
    Start({u"abcdef"});
    const uint16_t bold = Att(u"Times New Roman", 240, true);
    CaretAt(6);
    Type(u"x");
    const std::string typed = Dump();
    const int previous = undo().setContinueFlag(1);
    Embolden(0, 2, bold);
    Embolden(2, 4, bold);
    undo().setContinueFlag(previous);
    ASSERT_EQ(engine().OnUndoEx(nullptr), 1);
    EXPECT_EQ(Dump(), typed) << "both attribute records undone";
    EXPECT_EQ(undo().isRedoAvailable(), 0) << "and dropped";
    EXPECT_EQ(undo().undoStack.count(), 1) << "the typing stays recorded";
    EXPECT_EQ(engine().OnUndoEx(nullptr), 0) << "typing is no attribute change";
}

TEST_F(AttributeUndo, ACaretAttributeOnTopIsUndoneWithTheActionBeforeIt)
{
    Start({u"text"});
    CaretAt(4);
    Type(u"ab");
    const CTextAtt plain = caret().typingAttr;
    CUndoCaretAttr* record = undo().makeUndoCaretAtt(doc, caret().line, caret().column);
    ASSERT_NE(record, nullptr);
    caret().typingAttr.styleBits = CTextAtt::kBold;
    ASSERT_EQ(undo().storeUndoData(kUndoCaretAttr, record), 1);
    ASSERT_EQ(engine().OnUndo(nullptr), 1);
    EXPECT_TRUE(caret().typingAttr.equals(plain)) << "the typing attribute back";
    EXPECT_EQ(BodyText(), u"text\n") << "and the typing before it undone";
    ASSERT_EQ(engine().OnRedo(nullptr), 1);
    EXPECT_EQ(BodyText(), u"textab\n");
    EXPECT_EQ(undo().isRedoAvailable(), 0) << "the caret record never reaches redo";
}

}  // namespace
}  // namespace wordproc_testing

namespace wordproc_testing {
namespace {

// A full first page: an Enter pushes its last paragraph onto a new page, and its undo takes
// the page away again.
TEST_F(Undo, UndoingTextThatMadeAPageTakesThePageAway)
{
    StartFullPage();
    ASSERT_EQ(doc->bodyPages.count(), 1u) << "the fixture fills one page";
    const std::string before = Stream();
    CaretAt(2);
    Type(u"\r");
    ASSERT_EQ(doc->bodyPages.count(), 2u);
    ASSERT_EQ(engine().OnUndo(nullptr), 1);
    EXPECT_EQ(doc->bodyPages.count(), 1u);
    EXPECT_TRUE(Stream() == before);
}

// Text typed on the empty line at a full page's foot pushes that paragraph's mark onto a
// new page; taking the text out again, by undo or by deleting it, must bring the mark back
// to the foot of page 1, where a fresh layout puts it.
TEST_F(Undo, TakingOutTextAtAPageFootPullsTheNextPageHeadBack)
{
    const struct {
        const char* name;
        bool byUndo;
    } cases[] = {{"undo", true}, {"delete the selection", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartFullPage();
        const int end = Offset(doc->getFirstLine()->m_pLineList->getLast(), 0);
        ASSERT_EQ(doc->bodyPages.count(), 1u) << "the fixture fills one page";
        const std::string layout = LayoutDump();
        CaretAt(end);
        Type(u"ab\r");
        ASSERT_EQ(doc->bodyPages.count(), 2u) << "the last mark went to a new page";
        if (c.byUndo) {
            ASSERT_EQ(engine().OnUndo(nullptr), 1);
        } else {
            Select(end, end + 3);
            Key(CCaret::kDelete);
        }
        EXPECT_EQ(LayoutDump(), layout);
        EXPECT_EQ(doc->bodyPages.count(), 1u);
        Renew();
    }
}

}  // namespace
}  // namespace wordproc_testing
