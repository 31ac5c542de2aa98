// The undo history and its snapshot record: the manager's limit, trimming and walking over
// insignificant edits, a new edit taken back, the change count; records of actions undone,
// redone and undone again to the same book, a new edit dropping what could be redone, a record of selected ranges
// giving back exactly those cells, whole columns of a full sheet saved by the cells they
// hold, formulas of other sheets that a fix-up changed, and a deleted sheet's records.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "action_fixture.h"
#include "testing/case_sample.h"

namespace undo {

// An edit that counts its undos and redos.
class CountingEdit : public xlsAbstractUndoableEdit {
public:
    CountingEdit(int id, std::vector<std::string>& log, bool significant = true)
        : m_id(id), m_log(log), m_significant(significant)
    {}
    bool undo() override
    {
        m_log.push_back("undo " + std::to_string(m_id));
        return xlsAbstractUndoableEdit::undo();
    }
    bool redo() override
    {
        m_log.push_back("redo " + std::to_string(m_id));
        return xlsAbstractUndoableEdit::redo();
    }
    bool isSignificant() const override { return m_significant; }

private:
    int m_id;
    std::vector<std::string>& m_log;
    bool m_significant;
};

class History : public ::testing::Test {
protected:
    void Add(int n, bool significant = true)
    {
        for (int i = 0; i < n; ++i) {
            manager.addEdit(new CountingEdit(next++, log, significant));
        }
    }
    int Undos()
    {
        int n = 0;
        while (manager.undo()) {
            ++n;
        }
        return n;
    }
    xlsWndUndoManager manager;
    std::vector<std::string> log;
    int next = 1;
};

TEST_F(History, TheLimitKeepsTheLast100)
{
    Add(101);
    EXPECT_EQ(manager.getEditCount(), 100);
    EXPECT_EQ(Undos(), 100);
    EXPECT_EQ(log.back(), "undo 2") << "the first edit fell out";
    manager.setLimit(10);
    EXPECT_LE(manager.getEditCount(), 10);
}

TEST_F(History, ANewEditDropsWhatCouldBeRedone)
{
    Add(3);
    ASSERT_TRUE(manager.undo());
    ASSERT_TRUE(manager.undo());
    EXPECT_TRUE(manager.canRedo());
    Add(1);
    EXPECT_FALSE(manager.canRedo());
    EXPECT_EQ(manager.getEditCount(), 2);
    EXPECT_FALSE(manager.redo());
}

// A new edit taken back gives back the steps it ended, in order; one kept (any later move of
// the history) never lets them come back.
TEST_F(History, ANewEditTakenBackGivesBackWhatCouldBeRedone)
{
    Add(3);
    ASSERT_TRUE(manager.undo());
    ASSERT_TRUE(manager.undo());
    Add(1);
    manager.takeBackNewest();
    EXPECT_EQ(manager.getEditCount(), 3);
    log.clear();
    ASSERT_TRUE(manager.redo());
    ASSERT_TRUE(manager.redo());
    EXPECT_EQ(log, (std::vector<std::string>{"redo 2", "redo 3"}));
    EXPECT_FALSE(manager.canRedo());

    ASSERT_TRUE(manager.undo());
    Add(1);
    ASSERT_TRUE(manager.undo());
    log.clear();
    ASSERT_TRUE(manager.redo());
    EXPECT_EQ(log, (std::vector<std::string>{"redo 5"}));
    EXPECT_FALSE(manager.canRedo()) << "a step set aside came back after the edit was kept";
    EXPECT_EQ(manager.getEditCount(), 3);
}

TEST_F(History, AnInsignificantEditGoesWithTheSignificantOneBeforeIt)
{
    Add(1);
    Add(1, false);
    ASSERT_TRUE(manager.undo());
    EXPECT_EQ(log, (std::vector<std::string>{"undo 2", "undo 1"}));
    EXPECT_FALSE(manager.undo());
    log.clear();
    ASSERT_TRUE(manager.redo());
    EXPECT_EQ(log, (std::vector<std::string>{"redo 1"}));
}

TEST_F(History, UndoexLeavesNothingToRedo)
{
    Add(3);
    ASSERT_TRUE(manager.undoex());
    EXPECT_EQ(manager.getEditCount(), 2);
    EXPECT_FALSE(manager.canRedo());
}

TEST_F(History, TheChangeCountStaysAtZeroAfterASave)
{
    Add(2);
    manager.setChangeCount(0);
    ASSERT_TRUE(manager.undo());
    EXPECT_EQ(manager.getChangeCount(), 0);
    ASSERT_TRUE(manager.redo());
    EXPECT_EQ(manager.getChangeCount(), 1);
}

using Records = view_testing::ActionBook;

constexpr int kSelectedCells = xlsSSUndoableEdit::kSelectedSheets | xlsSSUndoableEdit::kSelectionRanges | 5;
constexpr int kSelectedSheetsWhole = xlsSSUndoableEdit::kSelectedSheets | xlsSSUndoableEdit::kWholeSheets | 0x17;

// 101 numbers typed through the action: 100 of them can be taken back.
TEST_F(Records, After101Edits100Remain)
{
    for (int i = 0; i < 101; ++i) {
        Selection().setSelection(i, 0);
        Record(kSelectedCells, [&](xlsSSUndoableEdit*) { return Action().setNumber(i, 0, i + 1); });
    }
    EXPECT_EQ(undo->getEditCount(), 100);
    int undone = 0;
    while (undo->undo()) {
        ++undone;
    }
    EXPECT_EQ(undone, 100);
    EXPECT_EQ(Entry(0, "A1"), "1") << "the first edit can no longer be undone";
    EXPECT_EQ(Entry(0, "A2"), "");
    EXPECT_EQ(Entry(0, "A101"), "");
}

// Inserted rows on two selected sheets, their formulas fixed up: undo, redo and undo give the
// same book each time.
TEST_F(Records, UndoRedoUndoGiveTheSameBook)
{
    for (int s = 0; s < 2; ++s) {
        Type(s, "A6", "6");
        Type(s, "A10", "10");
        Type(s, "C1", "=A10+SUM(A6:A8)");
    }
    Type(2, "C1", "=Sheet1!A10");
    ASSERT_EQ(book->setDefinedName(0, 0, BString("Total"), BString("Sheet1!$A$10"), 0), 1);
    auto name = [&] { return Utf8(book->getDefinedName(BString("Total"), 0, 0, 0)); };
    const std::string named = name();
    SelectSheets({0, 1});
    const std::string before = Dump();
    ASSERT_EQ(
        Record(kSelectedSheetsWhole,
               [&](xlsSSUndoableEdit* edit) { return Action().insertRange(4, 0, 5, 0, xlsAction::kWholeRows, edit); }),
        1);
    const std::string after = Dump();
    ASSERT_EQ(Entry(0, "C1"), "=A12+SUM(A8:A10)");
    ASSERT_EQ(Entry(2, "C1"), "=Sheet1!A12");
    ASSERT_TRUE(undo->undo());
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(Entry(2, "C1"), "=Sheet1!A10") << "another sheet's formula the fix-up changed";
    EXPECT_EQ(name(), named);
    ASSERT_TRUE(undo->redo());
    EXPECT_EQ(Dump(), after);
    EXPECT_NE(name(), named);
    ASSERT_TRUE(undo->undo());
    EXPECT_EQ(Dump(), before);
}

TEST_F(Records, UndoAfterANewEditDropsTheRedoChain)
{
    Record(kSelectedCells, [&](xlsSSUndoableEdit*) { return Action().setNumber(0, 0, 1); });
    Record(kSelectedCells, [&](xlsSSUndoableEdit*) { return Action().setNumber(0, 0, 2); });
    ASSERT_TRUE(undo->undo());
    EXPECT_EQ(Entry(0, "A1"), "1");
    Record(kSelectedCells, [&](xlsSSUndoableEdit*) { return Action().setNumber(0, 0, 3); });
    EXPECT_FALSE(undo->canRedo());
    ASSERT_TRUE(undo->undo());
    EXPECT_EQ(Entry(0, "A1"), "1");
    ASSERT_TRUE(undo->undo());
    EXPECT_EQ(Entry(0, "A1"), "");
    EXPECT_FALSE(undo->undo());
}

// A record of the selected ranges gives back exactly their cells: a change outside them made
// after the record stays.
TEST_F(Records, UndoOfSelectedRangesRestoresExactlyThoseCells)
{
    Type(0, "A1", "1");
    Type(0, "B2", "2");
    Type(0, "D4", "4");
    Type(0, "F6", "6");
    Selection().setSelection(xlsTRange(0, 0, 1, 1));
    Selection().add(3, 3);
    Record(kSelectedCells, [&](xlsSSUndoableEdit*) {
        Action().setNumber(0, 0, 10);
        Action().clearRange(1, 1, 1, 1, false, 0, 3, true);
        Action().setNumber(3, 3, 40);
        return Action().setNumber(5, 5, 60);
    });
    ASSERT_TRUE(undo->undo());
    EXPECT_EQ(Entry(0, "A1"), "1");
    EXPECT_EQ(Entry(0, "B2"), "2");
    EXPECT_EQ(Entry(0, "D4"), "4");
    EXPECT_EQ(Entry(0, "F6"), "60") << "outside the selected ranges";
    ASSERT_TRUE(undo->redo());
    EXPECT_EQ(Entry(0, "A1"), "10");
    EXPECT_EQ(Entry(0, "B2"), "");
    EXPECT_EQ(Entry(0, "D4"), "40");
}

// A record of column A saves the cells it holds, not a place for every row, and undoes the
// column's change.
TEST_F(Records, AWholeColumnIsSavedByTheCellsItHolds)
{
    for (int r = 0; r < 2000; r += 100) {
        Sheet(0)->setNumber(r, 0, r);
        Sheet(0)->setNumber(r, 1, r);
    }
    Selection().setSelection(xlsTRange(0, 0, xlsSheet::kLastRow, 0));
    auto* edit = new xlsSSUndoableEdit(controller.get(), nullptr, &Selection(), kSelectedCells);
    EXPECT_EQ(edit->getSavedCellCount(), 20);
    Action().clearRange(0, 0, xlsSheet::kLastRow, 0, false, 0, 3, true);
    undo->addEdit(new xlsWndUndoableEdit(edit));
    ASSERT_TRUE(undo->undo());
    EXPECT_EQ(Entry(0, "A1001"), "1000");
    EXPECT_EQ(Entry(0, "B1001"), "1000");
    EXPECT_EQ(Entry(0, "A2"), "");
}

// Frozen panes set after the action stay through its undo; the selection comes back.
TEST_F(Records, FrozenPanesSurviveTheUndo)
{
    Selection().setSelection(2, 2);
    Record(kSelectedCells, [&](xlsSSUndoableEdit*) { return Action().setNumber(2, 2, 1); });
    view->getSheetViewInfo()->setFixedRows(3);
    Selection().setSelection(7, 7);
    ASSERT_TRUE(undo->undo());
    EXPECT_EQ(view->getSheetViewInfo()->getFixedRows(), 3);
    EXPECT_EQ(Selection().getActiveRow(), 2);
    EXPECT_EQ(Entry(0, "C3"), "");
}

// Deleting the second of three sheets drops the records of only that sheet; the third's
// copies then restore it at its new place.
TEST_F(Records, ADeletedSheetsRecordsGo)
{
    SelectSheets({1});
    Record(kSelectedSheetsWhole, [&](xlsSSUndoableEdit*) { return Action().setNumber(0, 0, 1); });
    SelectSheets({1, 2});
    Record(kSelectedSheetsWhole, [&](xlsSSUndoableEdit*) { return Action().setNumber(0, 0, 2); });
    ASSERT_EQ(undo->getEditCount(), 2);
    undo->reArrangeEdits(Sheet(1));
    ASSERT_EQ(book->deleteSheets(1, 1, nullptr), 1);
    EXPECT_EQ(undo->getEditCount(), 1);
    view->setBook(book.get(), 0);
    ASSERT_TRUE(undo->undo());
    EXPECT_EQ(Entry(1, "A1"), "") << "the third sheet, now the second";
}

// The sweeps' sheet: three cells at its corner, selected, and nothing recorded; emptied again
// after each run, so that a run leaves the heap as it found it.
class ShortHeap : public view_testing::ActionBook {
protected:
    std::string FillCorner()
    {
        Empty();
        Type(0, "A1", "1");
        Type(0, "B2", "3");
        Type(0, "C3", "text");
        Selection().setSelection(xlsTRange(0, 0, 2, 2));
        return Dump();
    }
    void Empty()
    {
        undo->discardAllEdits();
        Sheet(0)->clear(0, 0, xlsSheet::kLastRow, xlsSheet::kLastCol, true, 0, 3, false);
        Sheet(0)->shrink();
    }
    // What the sweeps' check asks: the book as before or as after, nothing between.
    void ExpectOneOf(const std::string& before, const std::string& after)
    {
        const std::string now = Dump();
        ASSERT_TRUE(now == before || now == after) << now;
    }
};

// Every heap request of an undo refused in turn, answered with null or unwound: the book is
// then as before the action or as after it, never a mix, and nothing leaks. A record of the
// selected cells and one of whole sheets (rows inserted).
TEST_F(ShortHeap, AnUndoLeavesOneStateOrTheOther)
{
    for (bool wholeSheets : {false, true}) {
        SCOPED_TRACE(wholeSheets ? "whole sheets" : "selected cells");
        std::string before;
        std::string after;
        base_testing::FailureSweep sweep;
        sweep.prepare = [&] {
            before = FillCorner();
            Record(wholeSheets ? kSelectedSheetsWhole : kSelectedCells, [&](xlsSSUndoableEdit* edit) {
                if (wholeSheets) {
                    return Action().insertRange(1, 0, 1, 0, xlsAction::kWholeRows, edit);
                }
                Action().setNumber(0, 0, 5);
                Action().clearRange(2, 2, 2, 2, false, 0, 3, true);
                return Action().setText(1, 1, BString("b"));
            });
            after = Dump();
        };
        sweep.operation = [&] { undo->undo(); };
        sweep.check = [&] { ExpectOneOf(before, after); };
        sweep.release = [&] { Empty(); };
        EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 0);
    }
}

// Every heap request of making a record refused in turn: a record the heap cut short undoes
// nothing, so the action's result stays; a whole one undoes it. Never a part of it.
TEST_F(ShortHeap, ARecordUndoesWholeOrNothing)
{
    std::string before;
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] { before = FillCorner(); };
    sweep.operation = [&] {
        auto edit = std::make_unique<xlsSSUndoableEdit>(controller.get(), nullptr, &Selection(), kSelectedCells);
        auto window = std::make_unique<xlsWndUndoableEdit>(edit.release());
        undo->addEdit(window.release());
    };
    sweep.check = [&] {
        Action().setNumber(0, 0, 5);
        Action().clearRange(2, 2, 2, 2, false, 0, 3, true);
        const std::string after = Dump();
        undo->undo();
        ExpectOneOf(before, after);
    };
    sweep.release = [&] { Empty(); };
    EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 0);
}

// Random actions recorded as the controller records them, over many seeds: each undo
// gives back the book as it was before that action, each redo the book after it.
TEST_F(Records, RandomEditsUndoAndRedoStepByStep)
{
    for (int s = 0; s < 3; ++s) {
        Type(s, "A1", "1");
        Type(s, "B3", "2");
        Type(s, "C4", "=A1+B3");
        Type(s, "D2", "=SUM(A1:C8)");
    }
    Type(2, "E1", "=Sheet1!B3+Sheet2!C4");
    const std::vector<std::vector<int>> sheetSets = {{0}, {0, 1}, {1, 2}, {0, 1, 2}};
    // Six of 80 seeds in CI, each commit others; VORN_EVERY_CASE=UndoRandomEdits all.
    case_sample::Sample sample("UndoRandomEdits", 80, 13);
    for (size_t seed : sample.cases()) {
        SCOPED_TRACE(seed);
        std::mt19937 random(static_cast<uint32_t>(seed) + 1);
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        std::vector<std::string> dumps = {Dump()};
        std::vector<std::string> steps;
        for (int step = 0; step < 16; ++step) {
            const std::vector<int>& sheets = sheetSets[static_cast<size_t>(pick(4))];
            for (int i = 0; i < 3; ++i) {
                view->setTabSelected(i, std::find(sheets.begin(), sheets.end(), i) != sheets.end());
            }
            const int r = pick(10);
            const int c = pick(5);
            const int kind = pick(6);
            steps.push_back(std::to_string(kind) + "@" + std::to_string(r) + "," + std::to_string(c));
            Selection().setSelection(xlsTRange(r, c, r + pick(3), c + pick(2)));
            switch (kind) {
                case 0:
                    Record(kSelectedCells, [&](xlsSSUndoableEdit*) { return Action().setNumber(r, c, step); });
                    break;
                case 1:
                    Record(kSelectedCells,
                           [&](xlsSSUndoableEdit*) { return Action().enter(nullptr, r, c, BString("=F1*2+G9")); });
                    break;
                case 2:
                    Record(kSelectedCells, [&](xlsSSUndoableEdit*) {
                        return Action().clearRange(Selection().getRange(0), false, 0, 3, true);
                    });
                    break;
                case 3:
                    Record(kSelectedSheetsWhole, [&](xlsSSUndoableEdit* edit) {
                        return Action().insertRange(r, 0, r + pick(2), 0, xlsAction::kWholeRows, edit);
                    });
                    break;
                case 4:
                    Record(kSelectedSheetsWhole, [&](xlsSSUndoableEdit* edit) {
                        return Action().deleteRange(r, 0, r, 0, xlsAction::kWholeRows, edit);
                    });
                    break;
                default:
                    Record(kSelectedSheetsWhole, [&](xlsSSUndoableEdit* edit) {
                        const int shape = pick(2) == 0 ? xlsAction::kShiftDown : xlsAction::kWholeCols;
                        return pick(2) == 0 ? Action().insertRange(r, c, r, c, shape, edit)
                                            : Action().deleteRange(r, c, r, c, shape, edit);
                    });
                    break;
            }
            dumps.push_back(Dump());
        }
        for (size_t i = dumps.size() - 1; i > 0; --i) {
            ASSERT_TRUE(undo->undo());
            ASSERT_EQ(Dump(), dumps[i - 1]) << "undo of step " << i - 1 << " " << steps[i - 1];
        }
        for (size_t i = 1; i < dumps.size(); ++i) {
            ASSERT_TRUE(undo->redo());
            ASSERT_EQ(Dump(), dumps[i]) << "redo of step " << i - 1 << " " << steps[i - 1];
        }
        while (undo->undo()) {
        }
        undo->discardAllEdits();
    }
}

}  // namespace undo
