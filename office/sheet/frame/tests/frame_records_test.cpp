// What the frame reports to the user interface: the sheet's record, row heights and
// column widths in points, the kind of content selected, the cell and selection record, and
// the lists of sheet and font names.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>
#include <memory>
#include <string>

#include "device_target.h"
#include "input_frame_fixture.h"
#include "sheet_text.h"
#include "sheetframe/xls_frame.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_merged_cells.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetview/xls_ss_view.h"
#include "sheetview/xls_wnd_adapter.h"

namespace frame_records {

class FrameRecords : public frame_testing::InputFrame {
protected:
    xlsSelection* Selection() { return frame->getPanel()->getView()->getSheetViewInfo()->getSelection(); }
    // The view's own selection: one range (the active cell stays where it was).
    void Select(int r1, int c1, int r2, int c2)
    {
        Selection()->clear();
        Selection()->addSelection(xlsTRange(r1, c1, r2, c2));
    }
};

TEST_F(FrameRecords, TheSheetRecordCutsLongNamesAndTellsTheSheetsState)
{
    struct Case {
        std::u16string name;
        size_t bytes;  // of the name written
    };
    const Case cases[] = {
        {u"Sheet", 5},
        {std::u16string(40, u'n'), 31},       // 31 characters of 40
        {std::u16string(40, u'\u00E9'), 62},  // two bytes each
        {std::u16string(40, u'\u4E00'), 93},  // three: 93 bytes, the record's most
    };
    for (const Case& c : cases) {
        sheet->setName(BString(reinterpret_cast<const BChar*>(c.name.data()), static_cast<uint32_t>(c.name.size())));
        _tagFENNIKSHEETINFO info;
        std::memset(&info, 0x55, sizeof info);
        ASSERT_EQ(frame->GetSheetInfo(&painter, &info, 0), 1);
        EXPECT_EQ(std::strlen(info.sheetName), c.bytes);
        EXPECT_EQ(info.isProtected, 0);
        EXPECT_EQ(info.isFrozen, 0);
        EXPECT_EQ(info.hasPageBreaks, 0);
    }
    sheet->setEnableProtection(true, false);
    sheet->getViewInfo()->setFixedRows(2);
    sheet->addRowPageBreak(10);
    _tagFENNIKSHEETINFO info{};
    ASSERT_EQ(frame->GetSheetInfo(&painter, &info, 0), 1);
    EXPECT_EQ(info.isProtected, 1);
    EXPECT_EQ(info.isFrozen, 1);
    EXPECT_EQ(info.hasPageBreaks, 1);
    EXPECT_EQ(frame->GetSheetInfo(&painter, nullptr, 0), 0);
    EXPECT_EQ(frame->GetSheetInfo(&painter, &info, -1), 0);
    EXPECT_EQ(frame->GetSheetInfo(&painter, &info, frame->GetVisibleSheetCount()), 0);
}

TEST_F(FrameRecords, RowHeightsAndColumnWidthsInPoints)
{
    sheet->getBook()->setColWidthInTwips(true);
    sheet->setRowHeight(0, 1, 300, false, false);  // 15 points
    sheet->setRowHeight(2, 2, 400, false, false);  // 20
    sheet->setColWidth(0, 1, 1440, false);         // 72
    sheet->setColWidth(2, 2, 960, false);
    struct Case {
        int r1, c1, r2, c2;
        int rowResult, rowPoints, colResult, colPoints;
    };
    const Case cases[] = {
        {0, 0, 1, 1, 1, 15, 1, 72},
        {0, 0, 2, 2, 1, 0, 1, 0},                      // heights and widths differ
        {0, 0, xlsTRange::kLastRow, 0, 0, -1, 1, 72},  // whole columns: no one height
        {0, 0, 0, xlsTRange::kLastCol, 1, 15, 0, -1},  // whole rows: no one width
    };
    for (const Case& c : cases) {
        Select(c.r1, c.c1, c.r2, c.c2);
        unsigned short points = 0xFFFF;
        EXPECT_EQ(frame->OnGetRowHeight(points), c.rowResult) << c.r2;
        if (c.rowResult == 1) {
            EXPECT_EQ(points, c.rowPoints) << c.r2;
        }
        points = 0xFFFF;
        EXPECT_EQ(frame->OnGetColWidth(points), c.colResult) << c.c2;
        if (c.colResult == 1) {
            EXPECT_EQ(points, c.colPoints) << c.c2;
        }
    }
    sheet->setEnableProtection(true, false);
    unsigned short points = 0;
    EXPECT_EQ(frame->OnGetRowHeight(points), xlsFrame::kProtected);
    EXPECT_EQ(frame->OnGetColWidth(points), xlsFrame::kProtected);
}

TEST_F(FrameRecords, TheContentKindOfTheSelection)
{
    struct Case {
        const char* what;
        void (*fill)(xlsSheet*);
        int kind;
    };
    const Case cases[] = {
        {"two numbers", [](xlsSheet* s) { s->setNumber(0, 0, 1), s->setNumber(1, 0, 2); }, 1},
        {"a number and a text", [](xlsSheet* s) { s->setNumber(0, 0, 1), s->setText(1, 0, BString("a")); }, -1},
        {"two texts", [](xlsSheet* s) { s->setText(0, 0, BString("a")), s->setText(1, 0, BString("b")); }, 2},
        {"two numbers, one row hidden",
         [](xlsSheet* s) {
             s->setNumber(0, 0, 1);
             s->setNumber(1, 0, 2);
             s->setRowHidden(1, 1, true);
         },
         0x41},
        {"mixed, a column hidden",
         [](xlsSheet* s) {
             s->setNumber(0, 0, 1);
             s->setText(1, 0, BString("a"));
             s->setColHidden(0, 0, true);
         },
         0x80},
        {"two numbers in a merged area",
         [](xlsSheet* s) {
             s->setNumber(0, 0, 1);
             s->setNumber(1, 0, 2);
             s->addMergeCell(new xlsMergedCells(0, 0, 1, 0));
         },
         0x21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewFrame();
        c.fill(sheet);
        Select(0, 0, 1, 0);
        _tagFENNIKSHEETFORMATINFO info;
        std::memset(&info, 0x55, sizeof info);
        ASSERT_EQ(frame->GetFormatInfo(&painter, &info), 1);
        EXPECT_EQ(info.contentKind, c.kind);
        EXPECT_EQ(info.fillColor, -1);  // the format export's: no fill
        EXPECT_EQ(info.numberCategory, 0);
    }
    EXPECT_EQ(frame->GetFormatInfo(&painter, nullptr), 0);
}

TEST_F(FrameRecords, TheCellRecordCarriesTheActiveCellAndTheSelection)
{
    view_testing::StartFonts();
    {
        view_testing::DeviceTarget target(400, 300);
        painter.dc = target.dc();
        painter.dpiX = painter.dpiY = 96;
        sheet->getBook()->setColWidthInTwips(true);
        sheet->setColWidth(0, xlsTRange::kLastCol, 960, false);          // 64 pixels
        sheet->setRowHeight(0, xlsTRange::kLastRow, 300, false, false);  // 20
        sheet->addMergeCell(new xlsMergedCells(1, 1, 2, 2));
        xlsSSView* view = frame->getPanel()->getView();
        view->setBounds({0, 0, 400, 300});
        Selection()->setSelection(1, 1);  // B2, in the merged B2:C3
        Selection()->addSelection(xlsTRange(1, 1, 3, 3));
        _tagFENNIKSHEETCELLINFO info;
        std::memset(&info, 0x55, sizeof info);
        ASSERT_EQ(frame->GetCellInfo(&painter, &info), 1);
        xlsPixelRect rowHeader;
        xlsPixelRect colHeader;
        const int32_t headerWidth = view->getPainter()->getRowHdrRect(rowHeader) ? rowHeader.right : 0;
        const int32_t headerHeight = view->getPainter()->getColHdrRect(colHeader) ? colHeader.bottom : 0;
        // The active cell widened to its merged area, and where it lies.
        EXPECT_EQ(info.activeRange.row1, 1);
        EXPECT_EQ(info.activeRange.col1, 1);
        EXPECT_EQ(info.activeRange.row2, 2);
        EXPECT_EQ(info.activeRange.col2, 2);
        // Rectangles lie inside the gridlines around them: one pixel in on each side.
        EXPECT_EQ(info.activeRect[0], headerWidth + 1 + 64 + 1);
        EXPECT_EQ(info.activeRect[1], headerHeight + 1 + 20 + 1);
        EXPECT_EQ(info.activeRect[2] - info.activeRect[0] + 1, 128 - 2);
        EXPECT_EQ(info.activeRect[3] - info.activeRect[1] + 1, 40 - 2);
        // The first selected range: the cell the selection began with.
        EXPECT_EQ(info.selectedRange.row1, 1);
        EXPECT_EQ(info.selectedRange.col1, 1);
        EXPECT_EQ(info.selectedRange.row2, 1);
        EXPECT_EQ(info.selectedRange.col2, 1);
        EXPECT_EQ(info.selectedRect[0], info.activeRect[0]);
        EXPECT_EQ(info.selectedRect[2] - info.selectedRect[0] + 1, 64 - 2);
        EXPECT_EQ(info.rowHeight, 15);
        EXPECT_EQ(info.colWidth, 48);
        EXPECT_EQ(info.textRange.row1, 1);
        // Not the frame's to write.
        EXPECT_EQ(info.reserved1[0], 0x55555555);
        EXPECT_EQ(info.reserved2[3], 0x55555555);
        // Without a selected range, every range field says so.
        frame->getPanel()->getView()->getSheetViewInfo()->getSelection()->clear();
        ASSERT_EQ(frame->GetCellInfo(&painter, &info), 1);
        EXPECT_EQ(info.selectedRange.row1, -1);
        EXPECT_EQ(info.selectedRect[0], -1);
        EXPECT_EQ(info.textRange.col2, -1);
        EXPECT_EQ(info.rowHeight, -1);
        // Without a device or a controller, nothing is filled.
        painter.dc = nullptr;
        EXPECT_EQ(frame->GetCellInfo(&painter, &info), 0);
        painter.dc = target.dc();
        frame->setController(nullptr);
        EXPECT_EQ(frame->GetCellInfo(&painter, &info), 0);
        made.reset();
    }
    view_testing::EndFonts();
}

TEST_F(FrameRecords, ATouchGivesTheFirstWordOfTheCellUnderIt)
{
    view_testing::StartFonts();
    {
        view_testing::DeviceTarget target(400, 300);
        sheet->getBook()->setColWidthInTwips(true);
        sheet->setColWidth(0, xlsTRange::kLastCol, 960, false);          // 64 pixels
        sheet->setRowHeight(0, xlsTRange::kLastRow, 300, false, false);  // 20
        sheet->setText(1, 1, BString("hello world"));
        sheet->addMergeCell(new xlsMergedCells(1, 1, 2, 2));
        const char16_t accented[] = u"\u00E9t\u00E9 chaud";
        sheet->setText(5, 0, BString(reinterpret_cast<const BChar*>(accented), 10));
        sheet->setText(8, 0, BString("under"));
        sheet->setText(1, 0, BString("beside"));
        frame_testing::AddObject(sheet, 8, 0, 9, 1);  // over A9
        xlsSSView* view = frame->getPanel()->getView();
        view->setBounds({0, 0, 400, 300});
        xlsPaintTarget device;
        device.dc = target.dc();
        frame->getPanel()->getAdapter()->setClientSize(400, 300);
        frame->getPanel()->getAdapter()->paint(device);
        xlsPixelRect header;
        const int32_t x0 = view->getPainter()->getRowHdrRect(header) ? header.right + 1 : 0;
        const int32_t y0 = view->getPainter()->getColHdrRect(header) ? header.bottom + 1 : 0;
        struct Case {
            const char* what;
            int32_t x, y;
            int size;
            int bytes;
            std::string text;
        };
        const Case cases[] = {
            {"a text cell", x0 + 64 + 10, y0 + 20 + 5, 94, 5, "hello"},
            {"inside its merged area", x0 + 128 + 10, y0 + 40 + 5, 94, 5, "hello"},
            {"two-byte letters", x0 + 10, y0 + 100 + 5, 94, 5, "\u00E9t\u00E9"},
            {"a buffer too small", x0 + 64 + 10, y0 + 20 + 5, 3, 2, "he"},
            {"a letter never cut in two", x0 + 10, y0 + 100 + 5, 2, 0, ""},
            {"an empty cell", x0 + 300, y0 + 200, 94, 0, ""},
            {"the row header beside a text", x0 - 1, y0 + 25, 94, 0, ""},
            {"the text beside it", x0 + 1, y0 + 25, 94, 6, "beside"},
            {"a drawing object", x0 + 10, y0 + 165, 94, 0, ""},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            char buffer[94];
            std::memset(buffer, 0, sizeof buffer);
            EXPECT_EQ(frame->GetSheetTouchString(c.x, c.y, buffer, c.size), c.bytes);
            EXPECT_EQ(std::string(buffer), c.text);
            if (c.size == 94) {
                EXPECT_EQ(frame->GetSheetTouchString(c.x, c.y, nullptr, 0), c.bytes);  // measured only
            }
        }
        made.reset();
    }
    view_testing::EndFonts();
}

TEST_F(FrameRecords, NameListsLeaveOutHiddenSheetsAndRepeatedFonts)
{
    xlsBook* book = frame->book();
    const int sheets = frame->GetSheetCount();
    ASSERT_GE(sheets, 2);
    book->getSheet(1)->setVisibility(1);
    std::vector<std::array<char, 94>> storage(static_cast<size_t>(sheets));
    std::vector<char*> names;
    for (auto& s : storage) {
        s.fill('\x7f');
        names.push_back(s.data());
    }
    names[1] = nullptr;  // a null entry is passed over
    ASSERT_EQ(frame->GetSheetNameList(names.data()), 1);
    EXPECT_EQ(std::string(names[0]), Utf8(book->getSheet(0)->getName()));
    if (sheets > 2) {
        EXPECT_EQ(std::string(names[2]), Utf8(book->getSheet(2)->getName()));  // sheet 1 is hidden
    }
    EXPECT_EQ(frame->GetSheetNameList(nullptr), 0);
    BArray<BString> fonts;
    ASSERT_EQ(frame->GetUsedFontNames(fonts), 1);
    for (uint32_t i = 0; i < fonts.count(); ++i) {
        for (uint32_t j = i + 1; j < fonts.count(); ++j) {
            EXPECT_FALSE(fonts[i] == fonts[j]) << i << " " << j;
        }
    }
    EXPECT_EQ(frame->GetUseFontCount(), static_cast<int>(fonts.count()));
    char author[8] = "x";
    xlsFrame::GetAuthorName(author);
    EXPECT_STREQ(author, "");
}

}  // namespace frame_records
