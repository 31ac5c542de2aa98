// Each sheet command of the frame with every heap request refused in turn, answered with null
// and unwound by the engine's escape: a command either leaves the book as it was or is undone
// whole by its one step. A command whose record the heap cut short once ran all the same, and
// its step undid nothing (a sort or an auto-sum refused at the first request, insert rows at a
// later one).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base_fixture.h"
#include "book_text.h"
#include "cell_edit_frame_fixture.h"
#include "private_clipboard.h"
#include "sheetframe/xls_find_replace_info.h"
#include "sheetmodel/xls_print_info.h"
#include "sheetview/xls_clipboard_data.h"
#include "sheetview/xls_undo.h"

namespace frame_cell_edit {

class FrameCommandRefusals : public FrameCellEdit {
protected:
    void TearDown() override
    {
        xlsClipboardData::staticDelete();
        FrameCellEdit::TearDown();
    }
    view_testing::PrivateClipboard clipboard;
    // The book's cells, sheets and entries; not its first line, the sizes of the format and
    // font tables, which a refused format may leave grown (as its undo does) with no cell
    // using the entries added.
    std::string Dump()
    {
        frame->book()->recalc();
        const std::string text = book_text::DumpBookWithEntries(frame->book());
        const xlsPrintInfo* print = Sheet()->getPrintInfo();
        return text.substr(text.find('\n') + 1) + "breaks " + std::to_string(print->getRowBreaks()->getCount()) + " " +
               std::to_string(print->getColBreaks()->getCount()) + "\n";
    }
    // A small block of numbers and texts with a formula, the cells the commands work on.
    void Fill()
    {
        for (int row = 0; row < 4; ++row) {
            Sheet()->setNumber(row, 0, 4 - row);
            Sheet()->setText(row, 1, BString(row % 2 == 0 ? "cat" : "dog"));
        }
        Enter(5, 2, "=A1+A2");
    }
};

TEST_F(FrameCommandRefusals, ACommandIsWholeOrChangesNothing)
{
    struct Command {
        const char* name;
        std::function<void()> run;
        // Unwound by the escape too; see the note at each exception.
        bool escapes = true;
        long stride = 16;
    };
    BString cat("cat");
    BString cow("cow");
    auto Block = [this] { Selection().setSelection(0, 0, 3, 1, 0, 0); };
    const Command commands[] = {
        {"sort",
         [&] {
             Select(0, 0);
             _tagFENNIKRANGE range{};
             if (frame->GetSortRange(&range, 0) == 1) {
                 frame->OnSort(true, 1, 0, 0);
             }
         }},
        {"auto-sum", [&] { Selection().setSelection(0, 0, 4, 0, 0, 0), frame->OnSetFunction(0); }},
        // Unwound at a later request, an insert of rows or cells leaves pool blocks behind (the
        // book is whole): answered with null only until that is mended.
        {"insert rows", [&] { Select(1, 0), frame->OnInsertRow(2, 1); }, false},
        {"delete rows", [&] { Select(1, 0), frame->OnInsertRow(1, 0); }},
        {"insert cells", [&] { Select(1, 0), frame->OnInsertCell(xlsAction::kShiftDown); }, false},
        {"clear", [&] { Block(), frame->OnDeleteAll(); }},
        {"row height", [&] { Block(), frame->OnSetRowHeight(&painter, 20); }},
        {"hide columns", [&] { Block(), frame->OnHideCol(); }},
        {"one decimal more", [&] { Block(), frame->format("floatplusAction", 1); }},
        {"text colour", [&] { Block(), frame->OnTextColor(255, 0, 0); }},
        {"merge", [&] { Block(), frame->OnMergeCells(); }},
        {"page break", [&] { Select(2, 1), frame->OnPageBreak(); }},
        {"replace all",
         [&] {
             Select(0, 0);
             frame->OnFind(cat, cow, nullptr, nullptr, xlsFindReplaceInfo::kReplaceAll, 1, 0, nullptr);
             frame->OnFindEnd();
         }},
        {"cut and paste",
         [&] {
             Block();
             if (frame->cut(nullptr) == 1) {
                 Select(0, 4);
                 frame->paste(nullptr);
             }
         },
         true, 128},
    };
    frame->setUndoLimit(xlsFrame::kMaxUndoLimit);
    Fill();
    frame->getUndoManager()->discardAllEdits();
    for (const Command& command : commands) {
        SCOPED_TRACE(command.name);
        // Once whole first: what a command adds to the book for good (a number format, a
        // font) is there before the sweep, and the run shows the command changes the book.
        const std::string untouched = Dump();
        command.run();
        ASSERT_NE(Dump(), untouched) << "the command did nothing";
        while (frame->undo(0) == 1) {
        }
        ASSERT_EQ(Dump(), untouched) << "the command's steps did not undo it";
        frame->getUndoManager()->discardAllEdits();
        xlsClipboardData::staticDelete();
        const std::string before = Dump();
        base_testing::FailureSweep sweep;
        sweep.prepare = [] {};
        sweep.operation = command.run;
        // The book as it was, or the command's changes and the steps that undo them all.
        sweep.check = [&] {
            while (Dump() != before && frame->undo(0) == 1) {
            }
            EXPECT_EQ(Dump(), before) << "a step undid less than its command did";
        };
        sweep.release = [&] {
            while (frame->undo(0) == 1) {
            }
            frame->getUndoManager()->discardAllEdits();
            // What an escape left behind: the find's state and the clipboard.
            frame->OnFindEnd();
            xlsClipboardData::staticDelete();
        };
        // A spread in CI, every request with VORN_EVERY_CASE=FrameCommandRefusals.
        sweep.stride = command.stride;
        sweep.sample = std::string("FrameCommandRefusals/") + command.name;
        // The record's own requests, refused first of all.
        sweep.kept = {1, 2, 3};
        EXPECT_GT(command.escapes ? base_testing::SweepAllocationFailuresBothWays(sweep)
                                  : base_testing::SweepAllocationFailures(sweep),
                  0);
        ASSERT_EQ(Dump(), before);
        EXPECT_FALSE(HasFailure());
    }
}

}  // namespace frame_cell_edit
