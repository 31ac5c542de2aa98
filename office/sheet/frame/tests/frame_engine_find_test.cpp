// The painter's find and replace over a workbook's sheets through the frame's hooks: a
// backward find wraps from the first sheet to the last once, and replace all answers 49
// with the number of cells the book then holds replaced; and the editor's zoom.
#include <gtest/gtest.h>

#include <string>

#include "cell_edit_frame_fixture.h"
#include "painter/sheet_find.h"
#include "painter/sheet_zoom.h"
#include "sheetframe/workbook_filters.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_sheet.h"

namespace frame_cell_edit {

class FrameEngineFind : public FrameCellEdit {
protected:
    void SetUp() override
    {
        FrameCellEdit::SetUp();
        before = g_pXLSFrame;
        g_pXLSFrame = frame.get();
        RegisterSheetFind();
        xlsBook* book = frame->book();
        while (book->getSheetCount() < 3) {
            ASSERT_EQ(book->insertSheets(book->getSheetCount(), 1), 1);
        }
        for (int i = 0; i < 3; ++i) {
            book->getSheet(i)->setLoadMark(true);
        }
        frame->remakeSheetInfo(0);
        ASSERT_EQ(frame->GetVisibleSheetCount(), 3);
        OnSheet(0);
        painter.curPage = 1;
    }
    void TearDown() override
    {
        gSheetFindHooks = SheetFindHooks{};
        g_pXLSFrame = before;
        FrameCellEdit::TearDown();
    }
    void Put(int sheet, int row, int col, const char* text)
    {
        ASSERT_GE(Sheet(sheet)->enter(nullptr, row, col, BString(text)), 0);
    }
    int Find(uint32_t options)
    {
        SheetFindReplaceEvent event;
        event.findText = "needle";
        event.replaceText = "pin";
        event.options = options;
        return FindAndReplace_Editor(&painter, &event, 1);
    }
    // Cells of the whole book whose text is `text`.
    int Count(const std::string& text)
    {
        int n = 0;
        for (int s = 0; s < 3; ++s) {
            for (int r = 0; r < 60; ++r) {
                for (int c = 0; c < 4; ++c) {
                    n += Entry(r, c, s) == text ? 1 : 0;
                }
            }
        }
        return n;
    }

    xlsFrame* before = nullptr;
};

TEST_F(FrameEngineFind, BackwardFindWrapsFromTheFirstSheetToTheLastOnce)
{
    Put(2, 4, 1, "needle");
    EXPECT_EQ(Find(kSheetFindBackward), kSheetFindFound);
    EXPECT_EQ(frame->GetCurrentVisibleSheetIndex(), 2);
    EXPECT_EQ(painter.curPage, 3U);
    EXPECT_EQ(Selection().getActiveRow(), 4);
    EXPECT_EQ(Selection().getActiveCol(), 1);
}

TEST_F(FrameEngineFind, ReplaceAllAnswers49WithTheCountOfCellsReplaced)
{
    for (int r = 0; r < 49; ++r) {
        Put(0, r, r % 4, "needle");
    }
    Put(1, 2, 2, "hay");
    EXPECT_EQ(Find(kSheetFindReplaceAll), kSheetFindAllReplaced);
    EXPECT_EQ(painter.replaceCount, 49);
    EXPECT_EQ(Count("pin"), 49);
    EXPECT_EQ(Count("needle"), 0);
    EXPECT_EQ(Find(kSheetFindReplace), kSheetFindNone) << "nothing left to replace";
    EXPECT_EQ(painter.replaceCount, 0);
}

TEST_F(FrameEngineFind, TheEditorsZoomSetsTheViewsScaleAndEndsTheGesture)
{
    RegisterSheetZoom();
    painter.zoom = 100;
    EXPECT_EQ(setZoom_Painter_SheetEditor(&painter, 150, kZoomGoesOn), 1);
    EXPECT_EQ(frame->isDrawing_ActionZoom(), 1);
    EXPECT_EQ(frame->getOrgScale_ActionZoom(), 100);
    EXPECT_EQ(frame->getViewScale(), 150);
    EXPECT_EQ(setZoom_Painter_SheetEditor(&painter, 200, kZoomReleased), 1);
    EXPECT_EQ(frame->isDrawing_ActionZoom(), 0);
    EXPECT_EQ(frame->getViewScale(), 200);
    gSheetZoomHooks = SheetZoomHooks{};
}

}  // namespace frame_cell_edit
