// The spreadsheet clipboard over a book with the formula engine: blocks copied and pasted
// (widened from one cell, refused at the sheet's last row and for two ranges), relative
// formulas shifted as a spreadsheet's copy shifts them, a cut moving what depends on the
// cells, whole columns copied by their cells, text from another program pasted as cells, a
// shape's name, and the platform record without NUL characters.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "action_fixture.h"
#include "porting/host_seams.h"
#include "porting/host_text_clipboard.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetview/xls_clipboard_data.h"

namespace {

using view_testing::ActionBook;

class Clipboard : public ActionBook {
protected:
    void SetUp() override
    {
        ActionBook::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "sheet-clipboard-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        porting::SetClipboardDirectory(folder.c_str());
    }
    void TearDown() override
    {
        xlsClipboardData::staticDelete();
        porting::SetClipboardDirectory(nullptr);
        std::filesystem::remove_all(folder);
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

    std::string folder;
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

// Relative parts of references move with the paste, absolute parts stay: what every
// spreadsheet's copy does.
TEST_F(Clipboard, RelativeReferencesShift)
{
    struct Case {
        const char* formula;
        const char* pasted;
    };
    const Case cases[] = {
        {"=A1*2", "=C4*2"},
        {"=$A$1+A$1+$A1", "=$A$1+C$1+$A4"},
        {"=SUM(A1:A2)", "=SUM(C4:C5)"},
        {"=Sheet2!B1", "=Sheet2!D4"},
    };
    for (const Case& c : cases) {
        Type(0, "B1", c.formula);
        Select("B1");
        ASSERT_EQ(Copy(), 1);
        Select("D4");
        ASSERT_EQ(Paste(), 1);
        EXPECT_EQ(Entry(0, "D4"), c.pasted) << c.formula;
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
