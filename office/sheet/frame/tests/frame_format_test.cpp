// The frame's cell formatting commands over a painted sheet window: named actions and
// decimal places, the number-format, font and border dialogs, colours, wrap and merging,
// each read back through the format record and undone; refusals on a protected sheet.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "book_text.h"
#include "cell_edit_frame_fixture.h"
#include "sheetframe/sheet_format_events.h"
#include "sheetframe/xls_frame.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_cell_format.h"
#include "sheetmodel/xls_merged_cells.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetview/xls_action.h"

namespace frame_cell_edit {

class FrameFormat : public FrameCellEdit {
protected:
    // The book without its header line: its tables of fonts, formats and number formats
    // keep what an undone step added.
    std::string Dump()
    {
        const std::string dump = book_text::DumpBookWithEntries(frame->book());
        return dump.substr(dump.find('\n') + 1);
    }
    void SetCode(int row, int col, const char* code)
    {
        xlsCellFormat state(Sheet(), row, col, row, col);
        state.init();
        ASSERT_EQ(state.setValueFormatLocal(BString(code)), 1) << code;
        state.setCellFormats(Sheet(), row, col, row, col);
    }
    std::string Code(int row, int col)
    {
        return xlsCellFormat(Sheet(), row, col, row, col).getValueFormatLocal().latin1();
    }
    void SelectRange(int row1, int col1, int row2, int col2)
    {
        Selection().setSelection(row1, col1, row2, col2, row1, col1);
    }
    _tagFENNIKSHEETFORMATINFO Info()
    {
        _tagFENNIKSHEETFORMATINFO info;
        std::memset(&info, 0x55, sizeof info);
        EXPECT_EQ(frame->GetFormatInfo(&painter, &info), 1);
        return info;
    }
};

TEST_F(FrameFormat, DecimalPlacesComeAndGoByCategory)
{
    struct Case {
        const char* code;
        bool number;  // the cell holds a number (else a text)
        const char* action;
        const char* after;
    };
    const Case cases[] = {
        {"#,##0_);[Red](#,##0)", true, "floatplusAction", "#,##0.0_);[Red](#,##0.0)"},
        {"#,##0.00_);[Red](#,##0.00)", true, "floatminusAction", "#,##0.0_);[Red](#,##0.0)"},
        {"0.0_);(0.0)", true, "floatminusAction", "0_);(0)"},
        {"0.00;[Red]-0.00", true, "floatplusAction", "0.000_ ;[Red]-0.000"},
        {"0.0", true, "floatminusAction", "0_ "},
        {"0", true, "floatminusAction", "0"},
        {"0.0000000000", true, "floatplusAction", "0.0000000000"},
        {"$#,##0.00;[Red]-$#,##0.00", true, "floatminusAction", "$#,##0.0;[Red]-$#,##0.0"},
        {"$#,##0;[Red]-$#,##0", true, "floatplusAction", "$#,##0.0;[Red]-$#,##0.0"},
        {"0%", true, "floatplusAction", "0.0%"},
        {"0.00E+00", true, "floatplusAction", "0.000E+00"},
        {"General", true, "floatplusAction", "0.0"},
        {"General", false, "floatplusAction", "General"},
        {"mm/dd/yyyy", true, "floatplusAction", "mm/dd/yyyy"},
        {"@", false, "floatplusAction", "@"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.action);
        if (c.number) {
            Sheet()->setNumber(2, 1, -1234.5);
        } else {
            Sheet()->setText(2, 1, BString("words"));
        }
        SetCode(2, 1, c.code);
        Select(2, 1);
        const std::string before = Dump();
        EXPECT_EQ(frame->format(c.action, 1), 1);
        EXPECT_EQ(Code(2, 1), c.after);
        if (std::string(c.after) != c.code) {
            ASSERT_EQ(frame->undo(0), 1);
            EXPECT_EQ(Dump(), before);
        }
    }
}

TEST_F(FrameFormat, NamedActionsSetAlignmentFontAndBuiltInFormats)
{
    Sheet()->setNumber(0, 0, 0.25);
    SelectRange(0, 0, 1, 1);
    struct Step {
        const char* action;
        std::function<void(const _tagFENNIKSHEETFORMATINFO&)> check;
    };
    const Step steps[] = {
        {"alignrightCHKAction", [](const auto& i) { EXPECT_EQ(i.horizontalAlignment, xlsFormatInfo::kAlignRight); }},
        {"alignjustifyCHKAction",
         [](const auto& i) { EXPECT_EQ(i.horizontalAlignment, xlsFormatInfo::kAlignJustify); }},
        {"alignverticalTopCHKAction", [](const auto& i) { EXPECT_EQ(i.verticalAlignment, xlsFormatInfo::kAlignTop); }},
        {"alignverticalCHKAction", [](const auto& i) { EXPECT_EQ(i.verticalAlignment, xlsFormatInfo::kAlignMiddle); }},
        {"alignverticalCHKAction", [](const auto& i) { EXPECT_EQ(i.verticalAlignment, xlsFormatInfo::kAlignBottom); }},
        {"alignsomethingCHKAction", [](const auto& i) { EXPECT_EQ(i.verticalAlignment, xlsFormatInfo::kAlignBottom); }},
        {"boldCHKAction", [](const auto& i) { EXPECT_EQ(i.bold, 1); }},
        {"boldCHKAction", [](const auto& i) { EXPECT_EQ(i.bold, 0); }},
        {"italicCHKAction", [](const auto& i) { EXPECT_EQ(i.italic, 1); }},
        {"underlineCHKAction", [](const auto& i) { EXPECT_EQ(i.underline, 1); }},
        {"percentAction", [](const auto& i) { EXPECT_EQ(i.numberCategory, 5); }},
        {"commasAction",
         [](const auto& i) {
             EXPECT_EQ(i.decimalPlaces, 0);
             EXPECT_EQ(i.thousandsSeparator, 1);
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.action);
        EXPECT_EQ(frame->format(step.action, 1), 1);
        step.check(Info());
    }
    EXPECT_EQ(Code(0, 0), "#,##0");
    EXPECT_EQ(Code(1, 1), Code(0, 0)) << "every selected cell takes the change";
    EXPECT_EQ(frame->GetCurrentAlign(), 5);
    EXPECT_EQ(frame->format(nullptr, 1), 0);
}

TEST_F(FrameFormat, TheNumberFormatDialogBuildsAndAppliesItsText)
{
    Sheet()->setNumber(0, 0, -1234.5);
    SelectRange(0, 0, 0, 0);
    EXPECT_EQ(frame->OnSetTextFormat(1, 2, 1, 0, 1, 0, 0, 0), 1);
    EXPECT_EQ(Code(0, 0), "#,##0.00_);(#,##0.00)");
    const _tagFENNIKSHEETFORMATINFO info = Info();
    EXPECT_EQ(info.numberCategory, 1);
    EXPECT_EQ(info.decimalPlaces, 2);
    EXPECT_EQ(info.negativeStyle, 1);
    // The same choice again on one cell changes and records nothing.
    ASSERT_EQ(frame->undo(0), 1);
    ASSERT_EQ(frame->redo(), 1);
    EXPECT_EQ(frame->OnSetTextFormat(1, 2, 1, 0, 1, 0, 0, 0), 1);
    ASSERT_EQ(frame->undo(0), 1);
    EXPECT_EQ(Code(0, 0), "General");
    EXPECT_EQ(frame->OnSetTextFormat(3, 0, 0, 0, 0, 8, 0, 0), xlsFrame::kNoFormatText);
    EXPECT_EQ(frame->OnSetTextFormat(3, 0, 0, 0, 0, 1, 0, 0), 1);
    EXPECT_EQ(Code(0, 0), "mm/dd;@");
}

TEST_F(FrameFormat, ColoursGoInDrawingOrderAndTheFillComesOff)
{
    Sheet()->setNumber(0, 0, 1);
    SelectRange(0, 0, 0, 1);
    EXPECT_EQ(frame->OnTextColor(255, 0, 0), 1);
    EXPECT_EQ(frame->OnBKColor(0, 0, 255), 1);
    _tagFENNIKSHEETFORMATINFO info = Info();
    EXPECT_EQ(info.fontColor, 0x000000FF);
    EXPECT_EQ(info.fillColor, 0x00FF0000);
    EXPECT_EQ(frame->OnBKColor(-1, -1, -1), 1);
    info = Info();
    EXPECT_EQ(info.fillColor, -1);
    EXPECT_EQ(frame->SetCellColor(nullptr, 0), 0);
}

TEST_F(FrameFormat, AFontEventChangesOnlyWhatItsMaskNames)
{
    using namespace sheet_format_events;
    Sheet()->setNumber(0, 0, 1);
    Sheet()->setNumber(1, 0, 2);
    SelectRange(0, 0, 1, 0);
    _tagEDITFONTEVENTTYPE event{};
    event.eventId = 1;
    event.size = 18;
    event.style = kStyleBold | kStyleItalic;
    std::snprintf(event.fontName, sizeof event.fontName, "DejaVu Serif");
    event.color = 0x0000FF00;
    event.definedMask = xlsFormatInfo::kMaskBold;
    const _tagFENNIKSHEETFORMATINFO before = Info();
    ASSERT_EQ(frame->OnSetFont(&event), 1);
    _tagFENNIKSHEETFORMATINFO after = Info();
    EXPECT_EQ(after.bold, 1);
    EXPECT_EQ(after.italic, 0);
    EXPECT_STREQ(after.fontName, before.fontName);
    EXPECT_EQ(after.fontSize, before.fontSize);
    EXPECT_EQ(after.fontColor, before.fontColor);

    event.definedMask = ~0U;
    ASSERT_EQ(frame->OnSetFont(&event), 1);
    after = Info();
    EXPECT_STREQ(after.fontName, "DejaVu Serif");
    EXPECT_EQ(after.fontSize, 18);
    EXPECT_EQ(after.italic, 1);
    EXPECT_EQ(after.fontColor, 0x0000FF00);
    EXPECT_EQ(frame->OnSetFont(nullptr), xlsFrame::kNullRecord);

    // The dialog's own event records no edit unless it asks to.
    const std::string dump = Dump();
    event.eventId = kFontDialogEvent;
    event.size = 9;
    ASSERT_EQ(frame->OnSetFont(&event), 1);
    ASSERT_EQ(frame->undo(0), 1);
    EXPECT_NE(Dump(), dump) << "the undone step is the one before the dialog's event";
}

TEST_F(FrameFormat, BordersAreSetSideBySideAndAllRemovedByAZeroWord)
{
    SelectRange(1, 1, 2, 2);
    _tagBORDEREVENTTYPE event{};
    event.eventId = 1;
    // Left thin, top the dialog's mark of a mixed side (14: kept as it is), right medium,
    // bottom the dialog's 15 (thin), inner vertical dashed, inner horizontal none.
    event.styles = 1U << 20 | 14U << 16 | 2U << 12 | 15U << 8 | 3U << 4;
    for (int32_t& colour : event.colors) {
        colour = 0x000000FF;
    }
    ASSERT_EQ(frame->OnSetBorder(&painter, &event), 1);
    _tagFENNIKSHEETFORMATINFO info = Info();
    EXPECT_EQ(info.borderStyles, 1U << 20 | 0U << 16 | 2U << 12 | 1U << 8 | 3U << 4) << std::hex << info.borderStyles;
    EXPECT_EQ(info.borderColors[0], 0x000000FF);
    event.styles = 0;
    ASSERT_EQ(frame->OnSetBorder(&painter, &event), 1);
    info = Info();
    EXPECT_EQ(info.borderStyles, 0U);
    for (int side = 0; side < 6; ++side) {
        EXPECT_EQ(info.borderColors[side], 0) << side;
    }
    EXPECT_EQ(frame->OnSetBorder(&painter, nullptr), 0);
}

TEST_F(FrameFormat, BorderStylesConvertAndOnlySixSidesTakeOne)
{
    const int expected[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 1, 0};
    for (int style = 0; style <= 16; ++style) {
        EXPECT_EQ(xlsFrame::ConvertBorderStyle(style), expected[style]) << style;
    }
    EXPECT_EQ(xlsFrame::ConvertBorderStyle(-1), 0);
    xlsCellFormat state(Sheet(), 0, 0, 0, 0);
    EXPECT_EQ(xlsFrame::SetBorderStyle(&state, 19, 1, 0), 0);
    EXPECT_EQ(xlsFrame::SetBorderStyle(&state, 26, 1, 0), 0);
    EXPECT_EQ(xlsFrame::SetBorderStyle(nullptr, 20, 1, 0), 0);
    EXPECT_EQ(xlsFrame::SetBorderStyle(&state, 25, 1, -1), 1);
    EXPECT_EQ(state.getBorderStyle(xlsCellFormat::kInnerHorizontal), 1);
    EXPECT_EQ(state.getBorderColor(xlsCellFormat::kInnerHorizontal), 0);
}

TEST_F(FrameFormat, WrapToggles)
{
    SelectRange(0, 0, 0, 0);
    ASSERT_EQ(frame->OnSetTextWrap(), 1);
    EXPECT_EQ(Info().wrapText, 1);
    ASSERT_EQ(frame->OnSetTextWrap(), 1);
    EXPECT_EQ(Info().wrapText, 0);
}

TEST_F(FrameFormat, MergingMovesTheFirstValueAndMergingAgainUnmerges)
{
    Sheet()->setNumber(2, 2, 42);  // C3
    SelectRange(1, 1, 2, 2);       // B2:C3
    const std::string before = Dump();
    ASSERT_EQ(frame->OnMergeCells(), 1);
    ASSERT_EQ(Sheet()->getMergeCellSize(), 1);
    EXPECT_TRUE(Sheet()->getMergedCells(0)->equals(xlsTRange(1, 1, 2, 2)));
    EXPECT_EQ(Entry(1, 1), "42");
    EXPECT_EQ(Entry(2, 2), "");
    EXPECT_EQ(Selection().getActiveRow(), 1);
    EXPECT_EQ(Selection().getActiveCol(), 1);
    EXPECT_EQ(Info().horizontalAlignment, xlsFormatInfo::kAlignCentre);
    const std::string merged = Dump();

    // A range touching the merged area only unmerges.
    SelectRange(2, 2, 3, 3);
    ASSERT_EQ(frame->OnMergeCells(), 1);
    EXPECT_EQ(Sheet()->getMergeCellSize(), 0);
    EXPECT_EQ(Entry(1, 1), "42");

    ASSERT_EQ(frame->undo(0), 1);
    EXPECT_EQ(Dump(), merged);
    ASSERT_EQ(frame->undo(0), 1);
    EXPECT_EQ(Dump(), before);
    SelectRange(4, 4, 4, 4);
    EXPECT_EQ(frame->OnMergeCells(), 0) << "a single cell";
}

// A merge keeps its top-left cell and clears the rest: one that would take part of an array
// formula away, from inside the range or outside it, is refused before anything changes.
TEST_F(FrameFormat, AMergeThatWouldCutAnArrayFormulaChangesNothing)
{
    Sheet()->setNumber(0, 0, 5);                                                                      // A1
    ASSERT_EQ(controller->getAction()->enterArrayFormula(nullptr, 1, 1, 2, 1, BString("=A1*2")), 1);  // B2:B3
    const std::string before = Dump();
    struct Case {
        const char* what;
        int row1, col1, row2, col2;
    };
    const Case refused[] = {
        {"B1:C2 holds the array's first cell alone", 0, 1, 1, 2},
        {"B3:C4 holds its last cell alone", 2, 1, 3, 2},
        {"B2:C3 keeps its first cell and would clear the other", 1, 1, 2, 2},
    };
    for (const Case& attempt : refused) {
        SCOPED_TRACE(attempt.what);
        SelectRange(attempt.row1, attempt.col1, attempt.row2, attempt.col2);
        EXPECT_EQ(frame->OnMergeCells(), xlsAction::kArrayInTheWay);
        EXPECT_EQ(Sheet()->getMergeCellSize(), 0);
        EXPECT_EQ(Dump(), before);
        EXPECT_EQ(Selection().getActiveRow(), attempt.row1) << "the selection stays the user's";
    }
    EXPECT_EQ(frame->undo(0), 0) << "a refused merge records no step";

    // A range that clears the whole array merges.
    SelectRange(0, 0, 2, 2);
    ASSERT_EQ(frame->OnMergeCells(), 1);
    EXPECT_EQ(Sheet()->getMergeCellSize(), 1);
    EXPECT_EQ(Entry(0, 0), "5");
    EXPECT_EQ(Entry(1, 1), "");
    EXPECT_EQ(Entry(2, 1), "");
}

TEST_F(FrameFormat, EveryCommandRefusesOnAProtectedSheetAndRecordsNothing)
{
    Sheet()->setNumber(0, 0, 1);
    SelectRange(0, 0, 1, 1);
    Sheet()->setEnableProtection(true, false);
    _tagEDITFONTEVENTTYPE font{};
    _tagBORDEREVENTTYPE border{};
    const std::function<int()> commands[] = {
        [this] { return frame->format("boldCHKAction", 1); },
        [this] { return frame->OnSetTextFormat(1, 2, 1, 0, 0, 0, 0, 0); },
        [this] { return frame->OnTextColor(1, 2, 3); },
        [this] { return frame->OnBKColor(1, 2, 3); },
        [&] { return frame->OnSetFont(&font); },
        [&] { return frame->OnSetBorder(&painter, &border); },
        [this] { return frame->OnSetTextWrap(); },
        [this] { return frame->OnMergeCells(); },
    };
    const std::string before = Dump();
    for (const auto& command : commands) {
        EXPECT_EQ(command(), xlsFrame::kProtected);
    }
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(frame->undo(0), 0);
}

// Whole columns and the whole sheet take the format through their column and row
// settings, not a cell for each position: the far end reads it and no row is made for it.
TEST_F(FrameFormat, AWholeColumnAndTheWholeSheetTakeTheFormatWithoutACellEach)
{
    Sheet()->setNumber(5, 0, 1);
    SelectRange(0, 0, xlsTRange::kLastRow, 0);
    ASSERT_EQ(frame->format("boldCHKAction", 1), 1);
    SelectRange(0, 0, xlsTRange::kLastRow, xlsTRange::kLastCol);
    ASSERT_EQ(frame->OnBKColor(255, 0, 0), 1);
    SelectRange(xlsTRange::kLastRow, 0, xlsTRange::kLastRow, 0);
    const _tagFENNIKSHEETFORMATINFO far = Info();
    EXPECT_EQ(far.bold, 1);
    EXPECT_EQ(far.fillColor, 0x000000FF);
    EXPECT_EQ(Sheet()->getRow(xlsTRange::kLastRow), nullptr);
    EXPECT_LT(Sheet()->getLastRow(), 10);
}

}  // namespace frame_cell_edit
