// The sheet editor's screen parts: the function bar and the inline cell field mirroring each
// other as the user types in either, the edit-mode word, what reaches the engine of a long
// function bar text, the selection asked for without one, the cell field's text size; and
// the sheet's checker and toolbar rules over the engine's records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ui/dvEditTextWidget.h"
#include "ui/dvSheetEditor.h"
#include "ui/dvSheetInputMgr.h"
#include "ui/dvSheetRecords.h"
#include "ui/dvSheetStatusChecker.h"
#include "ui/dvSheetSubToolbar.h"
#include "ui_fixture.h"

namespace sheet_editor_parts {

std::u16string TextOf(const dvEditTextWidget& edit)
{
    std::u16string text(static_cast<size_t>(edit.GetEditTextLen()) + 1, u'\0');
    edit.GetEditText(reinterpret_cast<uint16_t*>(text.data()));
    text.pop_back();
    return text;
}

class NoHost final : public dvSheetInputHost {
public:
    dvRect InputContentRect() const override { return dvRect(0, 132, 480, 700); }
    int InputToolbarTop() const override { return 700; }
};

class SheetEditorParts : public UiTest {};

TEST_F(SheetEditorParts, TypingInEitherFieldMirrorsIntoTheOther)
{
    host.Call([] {
        NoHost screen;
        dvEditTextWidget function, cell;
        cell.SetVisible(0);
        dvSheetInputMgr input(&screen);
        input.Create(&function, &cell);
        function.OnClick();  // the tap activates the function bar
        EXPECT_EQ(input.GetEditMode(), dvSheetInputMgr::kEditInField);
        function.InsertChar('=');
        EXPECT_TRUE(cell.IsVisible()) << "the first character shows the cell field";
        EXPECT_EQ(TextOf(cell), u"=");
        for (char16_t c : u"SUM(A1)") {
            if (c != 0) {
                function.InsertChar(c);
            }
        }
        EXPECT_EQ(TextOf(cell), u"=SUM(A1)");
        EXPECT_EQ(cell.GetCursorPos(), 8) << "the cell field's cursor at the end";
        cell.OnClick();
        EXPECT_EQ(input.GetEditMode(), dvSheetInputMgr::kEditInCell);
        cell.InsertChar('+');
        cell.InsertChar('1');
        EXPECT_EQ(TextOf(function), u"=SUM(A1)+1");
        EXPECT_EQ(function.GetCursorPos(), 10);
        input.DeactivateEditMode();
        EXPECT_FALSE(cell.IsVisible());
        EXPECT_EQ(TextOf(cell), u"") << "the cell field is emptied as it goes";
        EXPECT_EQ(TextOf(function), u"=SUM(A1)+1");
    });
}

TEST_F(SheetEditorParts, TheEditModeIsReplacedOrCleared)
{
    dvSheetInputMgr input(nullptr);
    input.SetEditMode(dvSheetInputMgr::kEditInField | dvSheetInputMgr::kSelectionFunction, 0);
    EXPECT_TRUE(input.IsEditInFieldMode());
    EXPECT_TRUE(input.IsSelectionFunctionMode());
    input.SetEditMode(dvSheetInputMgr::kEditInField, 1);
    EXPECT_FALSE(input.IsEditInFieldMode());
    EXPECT_TRUE(input.IsSelectionFunctionMode());
    input.SetEditMode(dvSheetInputMgr::kSheetEdit, 0);
    EXPECT_EQ(input.GetEditMode(), dvSheetInputMgr::kSheetEdit);
    EXPECT_TRUE(input.IsSheetEditMode());
}

// A text longer than 1024 bytes in UTF-8 reaches the engine cut to 1024 bytes; without a
// selection the cursor comes back twice.
TEST_F(SheetEditorParts, TheEngineReadsAtMost1024BytesAndTheCursorWithoutASelection)
{
    host.Call([] {
        dvEditTextWidget function, cell;
        dvSheetInputMgr input(nullptr);
        input.Create(&function, &cell);
        function.SetMaxLength(1024);
        const std::u16string accents(600, u'\u00e9');  // 1,200 bytes of UTF-8
        ASSERT_EQ(function.SetEditText(reinterpret_cast<const uint16_t*>(accents.c_str())), 1);
        char out[1025];
        std::memset(out, 'x', sizeof out);
        input.GetInputFieldText(out);
        EXPECT_EQ(std::strlen(out), 1024u);
        input.SetInputFieldText("=A1");
        EXPECT_EQ(TextOf(function), u"=A1");
        function.SetCursorPos(2);
        int start = -5, end = -5;
        input.GetInputFieldSelection(&start, &end);
        EXPECT_EQ(start, 2);
        EXPECT_EQ(end, 2);
        input.SetInputFieldSelection(3, 1);
        input.GetInputFieldSelection(&start, nullptr);
        input.GetInputFieldSelection(nullptr, &end);
        EXPECT_LE(start, end) << "ordered";
    });
}

TEST_F(SheetEditorParts, TheCellTextNeverFallsBelowTwentyPixels)
{
    EXPECT_EQ(dvSheetInputMgr::CellTextSize(10, 100), 28);
    EXPECT_EQ(dvSheetInputMgr::CellTextSize(10, 25), dvSheetInputMgr::kMinimumTextSize);
    EXPECT_EQ(dvSheetInputMgr::CellTextSize(0, 400), dvSheetInputMgr::kMinimumTextSize);
    EXPECT_EQ(dvSheetInputMgr::CellTextSize(20, 200), 111);
}

// The engine's records as the checker reads them.
struct Records {
    _tagEV_SHEET_CELL_INFO cell{};
    _tagEV_SHEET_FORMAT_INFO format{};
    void Selection(int32_t row1, int32_t col1, int32_t row2, int32_t col2)
    {
        const int32_t words[4] = {row1, col1, row2, col2};
        std::memcpy(cell.bytes + 100, words, sizeof words);
    }
    void Active(int32_t row1, int32_t col1, int32_t row2, int32_t col2)
    {
        const int32_t words[4] = {row1, col1, row2, col2};
        std::memcpy(cell.bytes + 68, words, sizeof words);
    }
    void CellState(int32_t state) { std::memcpy(reinterpret_cast<uint8_t*>(&format) + 100, &state, sizeof state); }
    dvSheetStatusChecker Checker(int32_t status = 0, int objectType = 1) const
    {
        return dvSheetStatusChecker(status, dvSheetCellFields::From(cell), dvSheetFormatFields::From(format),
                                    objectType, nullptr);
    }
};

TEST(SheetStatusChecker, SelectionsMergesAndInsertions)
{
    struct Row {
        const char* what;
        int32_t selection[4];
        int32_t active[4];
        int32_t state;
        bool single, merged, canMerge, canInsert, canSplit;
    } rows[] = {
        {"one empty cell", {2, 2, 2, 2}, {2, 2, 2, 2}, 0, true, false, false, true, false},
        {"a range whose active cell is empty", {0, 0, 3, 1}, {0, 0, 0, 0}, 0, false, false, true, false, false},
        {"a range of text", {0, 0, 3, 1}, {0, 0, 0, 0}, 2, false, false, true, true, false},
        {"a merged cell selected whole", {0, 0, 1, 1}, {0, 0, 1, 1}, 0x22, true, true, false, true, true},
        {"mixed contents are no merge", {0, 0, 1, 1}, {0, 0, 0, 0}, -1, false, false, true, true, false},
    };
    for (const Row& row : rows) {
        Records records;
        records.Selection(row.selection[0], row.selection[1], row.selection[2], row.selection[3]);
        records.Active(row.active[0], row.active[1], row.active[2], row.active[3]);
        records.CellState(row.state);
        const dvSheetStatusChecker can = records.Checker();
        EXPECT_TRUE(can.IsCellSelected()) << row.what;
        EXPECT_EQ(can.IsSingleCellSelected(), row.single) << row.what;
        EXPECT_EQ(can.IsMergeCell(), row.merged) << row.what;
        EXPECT_EQ(can.CanMerge() != 0, row.canMerge) << row.what;
        EXPECT_EQ(can.CanInsert() != 0, row.canInsert) << row.what;
        EXPECT_EQ(can.CanSplit() != 0, row.canSplit) << row.what;
    }
    Records none;
    none.Selection(-1, -1, -1, -1);
    const dvSheetStatusChecker nothing = none.Checker();
    EXPECT_FALSE(nothing.IsCellSelected());
    EXPECT_EQ(nothing.CanFont(), 0);
    EXPECT_EQ(nothing.CanEdit(), 0);
    Records one;
    one.Selection(0, 0, 0, 0);
    EXPECT_EQ(one.Checker(0, 1).CanEdit(), 1);
    EXPECT_EQ(one.Checker(0, 5).CanEdit(), 0) << "an object selected";
    EXPECT_EQ(one.Checker(dvSheetStatusChecker::kUndoPossible).CanUndo(), 1);
    EXPECT_EQ(one.Checker(dvSheetStatusChecker::kUndoPossible).CanRedo(), 0);
    EXPECT_EQ(one.Checker(dvSheetStatusChecker::kRedoPossible).CanRedo(), 1);
}

TEST(SheetRecords, TheFormatKindAndParametersGoBackWhereTheyCameFrom)
{
    _tagEV_SHEET_FORMAT_INFO record{};
    const int16_t format[dvSheetFormatFields::kFormatValues] = {5, 1, 1, 0, 3, 0, 0, 2};
    dvSheetFormatFields::PutFormat(record, format);
    const dvSheetFormatFields read = dvSheetFormatFields::From(record);
    for (int i = 0; i < dvSheetFormatFields::kFormatValues; ++i) {
        EXPECT_EQ(read.format[i], format[i]) << i;
    }
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&record)[4], 1) << "the thousands separator is a byte";
}

}  // namespace sheet_editor_parts
