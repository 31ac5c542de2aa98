// The spreadsheet clipboard over a book with the formula engine: blocks copied and pasted
// (widened from one cell, refused at the sheet's last row and for two ranges), relative
// formulas shifted as a spreadsheet's copy shifts them, a cut moving what depends on the
// cells, whole columns copied by their cells, text from another program pasted as cells, a
// shape's name, and the platform record without NUL characters.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "action_fixture.h"
#include "private_clipboard.h"
#include "porting/host_text_clipboard.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetview/xls_clipboard_data.h"
#include "tools_common/run_command.h"

namespace {

using view_testing::ActionBook;

class Clipboard : public ActionBook {
protected:
    // The dump's lines, a formula's result left out (it follows cells a short paste missed).
    static std::set<std::string> Lines(const std::string& text)
    {
        static const std::regex kResult("number \"[^\"]*\"");
        std::set<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            lines.insert(std::regex_replace(line, kResult, "number"));
        }
        return lines;
    }
    void TearDown() override
    {
        xlsClipboardData::staticDelete();
        ActionBook::TearDown();
    }
    void Select(const std::string& first, const std::string& last)
    {
        int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
        CellOf(first, &r1, &c1);
        CellOf(last, &r2, &c2);
        Selection().setSelection(r1, c1, r2, c2, r1, c1);
    }
    void Select(const std::string& cell) { Select(cell, cell); }
    int Copy() { return xlsClipboardData::copy(controller.get(), &record); }
    int Cut() { return xlsClipboardData::cut(controller.get(), &record); }
    int Paste() { return xlsClipboardData::paste(xlsClipboardData::kPlainPaste, controller.get(), nullptr); }
    static void OtherProgramCopies(const std::u16string& text)
    {
        ASSERT_EQ(BSetClipboardText(reinterpret_cast<const uint16_t*>(text.data()), static_cast<int>(text.size())), 1);
    }

    BString ClipUnitsText() const
    {
        BString text;
        for (int i = 0; i < record.count; ++i) {
            text += BChar(record.text[static_cast<size_t>(i)]);
        }
        return text;
    }

    view_testing::PrivateClipboard clipboard;
    xlsClipRecord record;
};

TEST_F(Clipboard, ABlockPastedOntoOneCellWidens)
{
    Type(0, "A1", "1");
    Type(0, "B1", "2");
    Type(0, "A2", "3");
    Type(0, "B2", "=A2+B1");
    Select("A1", "B2");
    ASSERT_EQ(Copy(), 1);
    EXPECT_EQ(Utf8(ClipUnitsText()), "1\t2\n3\t5\n");
    Select("D5");
    ASSERT_EQ(Paste(), 1);
    EXPECT_EQ(Entry(0, "D5"), "1");
    EXPECT_EQ(Entry(0, "E6"), "=D6+E5");
    EXPECT_TRUE(Selection().getRange(0).equals(xlsTRange(4, 3, 5, 4)));
    EXPECT_EQ(Entry(0, "F7"), "");
}

// Relative parts of references move with the paste, absolute parts stay, and a reference
// moved past the sheet's edge becomes #REF! (the tokens keep offsets modulo the sheet, which
// would wrap it round): the formula texts LibreOffice's copy gives (tests/copy_judge.py).
TEST_F(Clipboard, RelativeReferencesShiftAsLibreOfficeCopiesThem)
{
    struct Case {
        const char* formula;
        const char* from;
        const char* to;
    };
    const Case cases[] = {
        {"=A1*2", "B1", "D4"},          {"=$A$1+A$1+$A1", "B1", "D4"}, {"=SUM(A1:A2)", "B1", "D4"},
        {"=Sheet2!B1", "B1", "D4"},     {"=B5+C$1", "C5", "B2"},       {"=C3*$B$2", "D4", "B3"},
        {"=SUM($A1:B$2)", "C3", "E4"},  {"=A3+B$1", "C5", "B2"},       {"=A1", "B3", "B1"},
        {"=SUM(A1:B2)*C1", "C2", "B1"},
    };
    std::string json = "[";
    for (const Case& c : cases) {
        json += std::string(json.size() > 1 ? "," : "") + "{\"formula\":\"" + c.formula + "\",\"from\":\"" + c.from +
                "\",\"to\":\"" + c.to + "\"}";
    }
    json += "]";
    const std::string scratch = testing::TempDir() + std::to_string(getpid()) + "-copy_judge";
    ASSERT_EQ(vorn::tools::run_command("mkdir -p " + vorn::tools::shell_quoted(scratch)).exit_code, 0);
    std::ofstream(scratch + "/cases.json") << json;
    auto judged = vorn::tools::run_command(std::string(VORN_SYSTEM_PYTHON) + " " + SHEET_VIEW_TESTS_DIR +
                                           "/copy_judge.py " + scratch + " " + scratch + "/cases.json");
    vorn::tools::run_command("rm -rf " + vorn::tools::shell_quoted(scratch));
    ASSERT_EQ(judged.exit_code, 0) << judged.out;
    std::istringstream lines(judged.out);
    for (const Case& c : cases) {
        std::string expected;
        ASSERT_TRUE(static_cast<bool>(std::getline(lines, expected))) << c.formula;
        Type(0, c.from, c.formula);
        Select(c.from);
        ASSERT_EQ(Copy(), 1);
        Select(c.to);
        ASSERT_EQ(Paste(), 1);
        EXPECT_EQ(Entry(0, c.to), expected) << c.formula << " from " << c.from << " to " << c.to;
    }
}

TEST_F(Clipboard, NoRoomBelowTheLastRow)
{
    Type(0, "A1", "1");
    Type(0, "B2", "2");
    Select("A1", "B2");
    ASSERT_EQ(Copy(), 1);
    Select("A1048576");
    EXPECT_EQ(Paste(), xlsSheet::kNoRoom);
    EXPECT_EQ(Entry(0, "A1048576"), "");
}

TEST_F(Clipboard, ACutAndPasteMovesWhatDependsOnTheCells)
{
    Type(0, "A1", "5");
    Type(0, "C1", "=A1+1");
    Type(1, "A1", "=Sheet1!A1*2");
    Select("A1");
    ASSERT_EQ(Cut(), 1);
    EXPECT_EQ(Entry(0, "A1"), "");
    Select("A10");
    ASSERT_EQ(Paste(), 1);
    EXPECT_EQ(Entry(0, "A10"), "5");
    EXPECT_EQ(Entry(0, "C1"), "=A10+1");
    EXPECT_EQ(Entry(1, "A1"), "=Sheet1!A10*2");
    book->recalc();
    EXPECT_EQ(Sheet(0)->getNumber(0, 2, false), 6);
}

TEST_F(Clipboard, TextFromAnotherProgramPastesAsCells)
{
    Type(0, "A1", "copied");
    Select("A1");
    ASSERT_EQ(Copy(), 1);
    OtherProgramCopies(u"x\ty\n1\t2\n");
    Select("B2");
    ASSERT_TRUE(xlsClipboardData::isCanEditPaste(controller.get(), nullptr));
    ASSERT_EQ(Paste(), 1);
    EXPECT_EQ(Entry(0, "B2"), "x");
    EXPECT_EQ(Entry(0, "C2"), "y");
    EXPECT_EQ(Entry(0, "B3"), "1");
    EXPECT_EQ(Entry(0, "C3"), "2");
    EXPECT_TRUE(Selection().getRange(0).equals(xlsTRange(1, 1, 2, 2)));
}

TEST_F(Clipboard, TwoRangesCannotBeCopiedOrPastedInto)
{
    Type(0, "A1", "1");
    Selection().setSelection(0, 0);
    Selection().add(xlsTRange(3, 3, 4, 4));
    EXPECT_EQ(Copy(), -1);
    Select("A1");
    ASSERT_EQ(Copy(), 1);
    Selection().setSelection(0, 2);
    Selection().add(xlsTRange(3, 3, 4, 4));
    EXPECT_EQ(Paste(), 0);
    EXPECT_EQ(xlsClipboardData::paste(4, controller.get(), nullptr), 0);
}

TEST_F(Clipboard, WholeColumnsCopyTheirCellsOnly)
{
    Type(0, "A1", "1");
    Type(0, "A500", "2");
    Selection().setSelection(0, 0, xlsSheet::kLastRow, 0, 0, 0);
    ASSERT_EQ(Copy(), 1);
    EXPECT_LE(xlsClipboardData::getBook()->getSheet(0)->getSize(), 500);
    Selection().setSelection(0, 2, xlsSheet::kLastRow, 2, 0, 2);
    ASSERT_EQ(Paste(), 1);
    EXPECT_EQ(Entry(0, "C500"), "2");
    EXPECT_LE(Sheet(0)->getSize(), 500);
}

TEST_F(Clipboard, AShapeWithoutANameIsCopiedByItsNumber)
{
    xlsGRObject* shape = Sheet(0)->addGRObject(1, 10, 10, 50, 50);
    ASSERT_NE(shape, nullptr);
    Selection().clearRanges();
    Selection().setSelection(shape);
    ASSERT_EQ(Copy(), 1);
    EXPECT_EQ(xlsClipboardData::getCopyKind(), xlsClipboardData::kObjects);
    EXPECT_EQ(Utf8(ClipUnitsText()), "Shape " + std::to_string(shape->getID()));
    EXPECT_EQ(record.kind, 1);
}

// Every heap request of a copy and its paste, and of a cut and its paste, refused in turn,
// answered with null or unwound: a copy the heap cut short is refused and leaves no
// clipboard, so the paste takes neither a short clipboard book (other formats) nor the
// platform's text (values for formulas); a paste cut short puts back what the block held
// (and a cut's cells where they were cut from), so the book is as before the copy or as the
// whole paste leaves it; and once the book and the clipboard's book are closed, the pool
// holds the blocks it held before the book was opened.
TEST_F(Clipboard, ACopyAndPasteUnderAShortHeapIsWholeOrNone)
{
    struct Case {
        const char* name;
        bool cut;
        // A spread in CI, each request with VORN_EVERY_CASE naming the sample.
        const char* sample;
        long stride;
    };
    const Case cases[] = {{"copy", false, "ClipboardRefusals", 24}, {"cut", true, "ClipboardCutRefusals", 48}};
    auto Fill = [&] {
        Type(0, "A1", "1");
        Type(0, "B1", "=A1*2");
        Type(0, "A2", "3");
        Type(0, "B2", "=A2+B1");
        Type(0, "C1", "=A2*10");
        // Formulas elsewhere referring into the block: a cut moves them all or none.
        Type(0, "C3", "=SUM(A1:B2)");
        Type(1, "A1", "=Sheet1!B2-Sheet1!A1");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto MoveOrCopy = [&] {
            Select("A1", "B2");
            if ((c.cut ? Cut() : Copy()) == 1) {
                Select("D5");
                Paste();
            }
        };
        CloseBook();
        OpenBook();
        Fill();
        book->recalc();
        const std::set<std::string> before = Lines(Dump());
        MoveOrCopy();
        const std::set<std::string> after = Lines(Dump());
        ASSERT_NE(before, after);
        xlsClipboardData::staticDelete();
        CloseBook();
        base_testing::FailureSweep sweep;
        sweep.prepare = [&] {
            OpenBook();
            Fill();
            book->recalc();
        };
        sweep.operation = MoveOrCopy;
        // The making of the clipboard's book and the reading of the platform's text, which
        // once took a short copy for another program's text, in every run.
        sweep.stride = c.stride;
        sweep.sample = c.sample;
        sweep.kept = {25};
        for (long n = 1300; n <= 1330; ++n) {
            sweep.kept.push_back(n);
        }
        // The whole block or none of it: no cell of the paste without the others.
        sweep.check = [&] {
            const std::set<std::string> now = Lines(Dump());
            EXPECT_TRUE(now == before || now == after) << "a paste left in part:\n" << Dump();
        };
        sweep.release = [&] {
            xlsClipboardData::staticDelete();
            CloseBook();
        };
        EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 0);
    }
    OpenBook();
}

// Every heap request of a copy refused in turn: a refused copy leaves another program's text
// on the platform's clipboard, where a paste finds it.
TEST_F(Clipboard, ARefusedCopyLeavesThePlatformsText)
{
    const std::u16string theirs = u"their text";
    auto HostText = [] {
        const int count = BGetClipboardText(nullptr, 0);
        std::u16string text(static_cast<size_t>(count), u'\0');
        BGetClipboardText(reinterpret_cast<uint16_t*>(text.data()), count);
        return text;
    };
    int copied = 0;
    CloseBook();
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] {
        copied = 0;
        OpenBook();
        Type(0, "A1", "1");
        Type(0, "B1", "=A1*2");
        OtherProgramCopies(theirs);
    };
    sweep.operation = [&] {
        Select("A1", "B1");
        copied = xlsClipboardData::copy(controller.get(), nullptr);
    };
    // A spread in CI, each request with VORN_EVERY_CASE=ClipboardTextRefusals.
    sweep.stride = 32;
    sweep.sample = "ClipboardTextRefusals";
    sweep.check = [&] {
        if (copied != 1) {
            EXPECT_TRUE(HostText() == theirs) << "a refused copy wrote the platform's text";
        }
    };
    sweep.release = [&] {
        xlsClipboardData::staticDelete();
        CloseBook();
    };
    EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 0);
    OpenBook();
}

TEST_F(Clipboard, TheRecordHoldsNoNulCharacters)
{
    BString text("a");
    text += BChar(static_cast<uint16_t>(0));
    text += BChar(static_cast<uint16_t>('b'));
    xlsClipboardData::SetClipboardText(text, &record);
    ASSERT_EQ(record.count, 2);
    EXPECT_EQ(record.text.size(), 3u);
    EXPECT_EQ(record.text[1], u'b');
    EXPECT_EQ(record.text[2], 0);
    EXPECT_EQ(record.byteCount, 4);
    EXPECT_EQ(record.bytes[2], 'b');
    xlsClipboardData::SetClipboardText(BString(), &record);
    EXPECT_EQ(record.count, 0);
    EXPECT_TRUE(record.text.empty());
}

}  // namespace
