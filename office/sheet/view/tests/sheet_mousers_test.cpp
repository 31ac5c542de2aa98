// The sheet controller's pointer handlers through the window: a drag selects a range, a
// press on a header selects whole columns, the right button opens the selection's menu, and
// a column's edge dragged sizes it.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "sheet_window_fixture.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_rc_list.h"
#include "sheetmodel/xls_selection.h"
#include "sheetview/xls_gr_obj_view.h"
#include "sheetview/xls_mousers.h"
#include "sheetview/xls_sheet_painter.h"
#include "sheetview/xls_ss_controller.h"
#include "sheetview/xls_wnd_adapter.h"

namespace sheet_mousers {

using view_testing::kLeft;
using view_testing::kMove;
using view_testing::kPress;
using view_testing::kRelease;
using view_testing::kRight;
using SheetMousers = view_testing::SheetWindow;

TEST_F(SheetMousers, APressAndDragSelectsTheRange)
{
    Pointer(kPress, X(0), Y(0));
    Pointer(kMove, X(2), Y(3));
    Pointer(kRelease, X(2), Y(3));
    ASSERT_EQ(Selection().getRangeCount(), 1);
    const xlsTRange& range = Selection().getRange();
    EXPECT_EQ(range.getRow1(), 0);
    EXPECT_EQ(range.getCol1(), 0);
    EXPECT_EQ(range.getRow2(), 3);
    EXPECT_EQ(range.getCol2(), 2);
    EXPECT_EQ(Selection().getActiveRow(), 0);
}

TEST_F(SheetMousers, APressOnTheColumnHeaderSelectsWholeColumns)
{
    Pointer(kPress, X(1), cells->getRowList().getHeaderEnd() / 2);
    Pointer(kRelease, X(1), cells->getRowList().getHeaderEnd() / 2);
    ASSERT_EQ(Selection().getRangeCount(), 1);
    EXPECT_TRUE(Selection().getRange().isWholeCols());
    EXPECT_EQ(Selection().getRange().getCol1(), 1);
}

TEST_F(SheetMousers, TheRightButtonNamesTheSelectionsMenu)
{
    Selection().setSelection(xlsTRange(2, 0, 4, xlsTRange::kLastCol));
    view->calcSelectionRgn();
    Pointer(kPress, X(1), Y(3), kRight);
    Pointer(kRelease, X(1), Y(3), kRight);
    EXPECT_EQ(menus.names, std::vector<std::string>{"WholeRowCellMouserItems"});
    EXPECT_TRUE(Selection().getRange().isWholeRows());  // kept
    menus.names.clear();
    Pointer(kPress, X(1), Y(8), kRight);
    EXPECT_EQ(menus.names, std::vector<std::string>{"CellMouserItems"});
    EXPECT_EQ(Selection().getActiveRow(), 8);  // the cell selected first
    Pointer(kRelease, X(1), Y(8), kRight);
    menus.names.clear();
    Selection().setSelection(xlsTRange(0, 2, xlsTRange::kLastRow, 3));
    view->calcSelectionRgn();
    Pointer(kPress, X(2), Y(3), kRight);
    EXPECT_EQ(menus.names, std::vector<std::string>{"WholeColCellMouserItems"});
}

TEST_F(SheetMousers, DraggingAColumnsEdgeSizesIt)
{
    const int32_t header = cells->getRowList().getHeaderEnd() / 2;
    const int32_t edge = cells->getColList().getHeaderEnd() + 64 * 2;  // column B's right edge
    Pointer(kPress, edge, header);
    Pointer(kMove, edge + 16, header);
    Pointer(kRelease, edge + 16, header);
    EXPECT_EQ(sheet->getColWidth(1), (64 + 16) * 15);
    EXPECT_EQ(sheet->getColWidth(0), 960);
}

TEST_F(SheetMousers, AColumnIsSizedWithinNothingAndItsWidest)
{
    const int32_t header = cells->getRowList().getHeaderEnd() / 2;
    const int32_t edge = cells->getColList().getHeaderEnd() + 64 * 2;
    struct Case {
        int32_t releaseX;
        int32_t width;
    };
    // Far past either end too: the pointer's coordinates are the window's to give.
    const Case cases[] = {
        {edge - 100, 0}, {INT32_MIN, 0}, {edge + 5000, xlsSheet::kWidestColumn}, {INT32_MAX, xlsSheet::kWidestColumn}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.releaseX);
        sheet->setColWidth(1, 1, 960, false);
        Window()->run();
        Window()->paint(device);
        Pointer(kPress, edge, header);
        Pointer(kMove, c.releaseX, header);
        Pointer(kRelease, c.releaseX, header);
        EXPECT_EQ(sheet->getColWidth(1), c.width);
    }
}

TEST_F(SheetMousers, TheFillHandleDragsAlongOneAxis)
{
    Selection().setSelection(xlsTRange(0, 0, 1, 0));
    view->setAutoFillMode(true);
    view->calcSelectionRgn();
    Pointer(kPress, X(0), Y(1));
    Pointer(kMove, X(0), Y(5));  // down: the rows grow
    EXPECT_EQ(Selection().getRange().getRow2(), 5);
    EXPECT_EQ(Selection().getRange().getCol2(), 0);
    Pointer(kMove, X(2), Y(3));  // as far across as down: nothing changes
    EXPECT_EQ(Selection().getRange().getRow2(), 5);
    Pointer(kMove, X(3), Y(1));  // across
    EXPECT_EQ(Selection().getRange().getRow2(), 1);
    EXPECT_EQ(Selection().getRange().getCol2(), 3);
    EXPECT_EQ(Selection().getActiveRow(), 0);  // the active cell stays
    Pointer(kRelease, X(3), Y(1));
    EXPECT_FALSE(view->isAutoFillMode());
}

TEST_F(SheetMousers, ABorderDragShiftsTheSelection)
{
    Selection().setSelection(1, 1, 2, 2, 1, 1);
    view->calcSelectionRgn();
    xlsPixelRect rect;
    ASSERT_TRUE(cells->getRect(1, 1, 2, 2, rect, true, true));
    const int32_t x = rect.left - 2;  // just outside the left border
    Pointer(kPress, x, Y(1));
    Pointer(kMove, x, Y(3));
    const xlsTRange& range = Selection().getRange();
    EXPECT_EQ(range.getRow1(), 3);
    EXPECT_EQ(range.getRow2(), 4);
    EXPECT_EQ(range.getCol1(), 1);
    EXPECT_EQ(Selection().getActiveRow(), 3);
    Pointer(kMove, x, Y(0) - 200);  // far above: the range stops at the first row
    EXPECT_EQ(Selection().getRange().getRow1(), 0);
    Pointer(kRelease, x, Y(0) - 200);
}

TEST_F(SheetMousers, AnEdgeDraggedBackStoresTheSameWidthAndSizesNothing)
{
    const int32_t header = cells->getRowList().getHeaderEnd() / 2;
    const int32_t edge = cells->getColList().getHeaderEnd() + 64;
    Pointer(kPress, edge, header);
    Pointer(kMove, edge + 30, header);
    Pointer(kMove, edge, header);
    Pointer(kRelease, edge, header);
    EXPECT_EQ(sheet->getColWidth(0), 960);
}

TEST_F(SheetMousers, DraggingARowsEdgeSizesItInTwipsUpToItsLimit)
{
    const int32_t header = cells->getColList().getHeaderEnd() / 2;
    const int32_t edge = cells->getRowList().getHeaderEnd() + 20;  // row 1's bottom edge
    Pointer(kPress, header, edge);
    Pointer(kMove, header, edge + 10);
    Pointer(kRelease, header, edge + 10);
    EXPECT_EQ(sheet->getRowHeight(0), 30 * 15);
    Window()->run();  // the window shows the new height before the next gesture
    Window()->paint(device);
    Pointer(kPress, header, edge + 10);
    ASSERT_NE(controller->curMouser(), nullptr);
    EXPECT_EQ(controller->curMouser()->instanceof (), xlsRowHeightMouser::kClassNumber);
    Pointer(kMove, header, edge + 10 + 3000);
    Pointer(kRelease, header, edge + 10 + 3000);
    EXPECT_EQ(sheet->getRowHeight(0), xlsSheet::kHighestRow);
}

TEST_F(SheetMousers, AnObjectIsGrabbedSelectedAndMovedByTheDrag)
{
    xlsGRObject* object = Rectangle();
    ASSERT_NE(object, nullptr);
    const xlsGRObjView* shown = cells->findGRObjView(object);
    ASSERT_NE(shown, nullptr);
    const xlsPixelRect before = shown->getObjectRect();
    int32_t anchored[4] = {0, 0, 0, 0};
    sheet->rangeToPos(object->getAnchor(), anchored, sheet->isAbsoluteAnchors());
    const int32_t x = (before.left + before.right) / 2;
    const int32_t y = (before.top + before.bottom) / 2;
    Pointer(kPress, x, y);
    EXPECT_TRUE(Selection().isSelected(object));
    Pointer(kMove, x + 30, y + 20);
    Pointer(kRelease, x + 30, y + 20);
    int32_t moved[4] = {0, 0, 0, 0};
    sheet->rangeToPos(object->getAnchor(), moved, sheet->isAbsoluteAnchors());
    EXPECT_EQ(moved[0] - anchored[0], 30);  // 96 dpi at 100 %: view pixels are the sheet's
    EXPECT_EQ(moved[1] - anchored[1], 20);
    EXPECT_EQ(moved[2] - moved[0], anchored[2] - anchored[0]);  // the size kept
    menus.names.clear();
    Pointer(kPress, x + 30, y + 20, kRight);
    EXPECT_EQ(menus.names, std::vector<std::string>{"ObjectMouserItems"});
}

// Turned objects dragged by the body: the anchor moves by the drag and keeps its size,
// whether the turn stands the frame on its side or not.
TEST_F(SheetMousers, ATurnedObjectMovesByTheDragAndItsHandlesSizeItsOwnFrame)
{
    for (int degrees : {0, 30, 45, 60, 90, 135, 180, 270, 300}) {
        SCOPED_TRACE(degrees);
        xlsGRObject* object = Rectangle();
        object->setRotation(degrees);
        cells->invalidateObjects();
        Window()->paint(device);
        int32_t anchored[4] = {0, 0, 0, 0};
        sheet->rangeToPos(object->getAnchor(), anchored, sheet->isAbsoluteAnchors());
        const xlsPixelRect shown = cells->findGRObjView(object)->getObjectRect();
        const int32_t x = (shown.left + shown.right) / 2;
        const int32_t y = (shown.top + shown.bottom) / 2;
        Pointer(kPress, x, y);
        Pointer(kMove, x + 30, y + 20);
        Pointer(kRelease, x + 30, y + 20);
        int32_t moved[4] = {0, 0, 0, 0};
        sheet->rangeToPos(object->getAnchor(), moved, sheet->isAbsoluteAnchors());
        EXPECT_EQ(moved[0] - anchored[0], 30);
        EXPECT_EQ(moved[1] - anchored[1], 20);
        EXPECT_EQ(moved[2] - moved[0], anchored[2] - anchored[0]);
        EXPECT_EQ(moved[3] - moved[1], anchored[3] - anchored[1]);
        Pointer(kPress, X(0), Y(12));  // a cell: the object leaves the selection before the list
        Pointer(kRelease, X(0), Y(12));
        sheet->getObjList()->remove(object);
        cells->invalidateObjects();
    }
    // A quarter turn's handles sit on the frame stood on its side: the bottom-right one
    // dragged right widens that frame, which is the anchor's height.
    xlsGRObject* object = Rectangle();
    object->setRotation(90);
    cells->invalidateObjects();
    Window()->paint(device);
    int32_t anchored[4] = {0, 0, 0, 0};
    sheet->rangeToPos(object->getAnchor(), anchored, sheet->isAbsoluteAnchors());
    const xlsPixelRect shown = cells->findGRObjView(object)->getObjectRect();
    Pointer(kPress, (shown.left + shown.right) / 2, (shown.top + shown.bottom) / 2);
    Pointer(kRelease, (shown.left + shown.right) / 2, (shown.top + shown.bottom) / 2);
    ASSERT_TRUE(Selection().isSelected(object));
    Pointer(kPress, shown.right, shown.bottom);
    ASSERT_EQ(object->getDragMode(), xlsGRObject::kDragBottomRight);
    Pointer(kMove, shown.right + 30, shown.bottom);
    Pointer(kRelease, shown.right + 30, shown.bottom);
    int32_t resized[4] = {0, 0, 0, 0};
    sheet->rangeToPos(object->getAnchor(), resized, sheet->isAbsoluteAnchors());
    EXPECT_EQ(resized[2] - resized[0], anchored[2] - anchored[0]);
    EXPECT_EQ(resized[3] - resized[1], anchored[3] - anchored[1] + 30);
}

// An object that reaches past the window, at a zoom or by where it lies, moves by the whole
// drag: the sheet bounds it, not the part of the sheet laid out in the window.
TEST_F(SheetMousers, AnObjectReachingPastTheWindowIsMovedByTheWholeDrag)
{
    const struct {
        int zoom;
        int firstCol;  // over three columns from it, rows 3 to 5
    } rows[] = {{100, 1}, {50, 1}, {200, 1}, {100, 4}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.zoom) + "% from column " + std::to_string(row.firstCol));
        view->getSheetViewInfo()->setScale(static_cast<int16_t>(row.zoom));
        view->invalidatePainter();
        Window()->paint(device);
        cells = view->getPainter();
        xlsGRObject* object = Rectangle();
        xlsPosRange& anchor = object->getAnchor();
        anchor.set(2, row.firstCol, 4, row.firstCol + 2);
        cells->invalidateObjects();
        Window()->paint(device);
        int32_t anchored[4] = {0, 0, 0, 0};
        sheet->rangeToPos(anchor, anchored, sheet->isAbsoluteAnchors());
        const xlsPixelRect shown = cells->findGRObjView(object)->getObjectRect();
        const int32_t x = (shown.left + std::min(shown.right, 399)) / 2;
        const int32_t y = (shown.top + shown.bottom) / 2;
        Pointer(kPress, x, y);
        Pointer(kMove, x + 40, y + 20);
        Pointer(kRelease, x + 40, y + 20);
        int32_t moved[4] = {0, 0, 0, 0};
        sheet->rangeToPos(anchor, moved, sheet->isAbsoluteAnchors());
        EXPECT_EQ(moved[0] - anchored[0], 40 * 100 / row.zoom);  // sheet pixels
        EXPECT_EQ(moved[1] - anchored[1], 20 * 100 / row.zoom);
        EXPECT_EQ(moved[2] - moved[0], anchored[2] - anchored[0]);
        Pointer(kPress, X(0), Y(12));  // a cell: the object leaves the selection before the list
        Pointer(kRelease, X(0), Y(12));
        sheet->getObjList()->remove(object);
        cells->invalidateObjects();
    }
}

// The object's own hit test decides even outside its frame: on the outer part of a selected
// object's handle, and where a quarter turn puts the object beside its frame.
TEST_F(SheetMousers, APressOutsideTheFrameThatTheObjectHitsTakesIt)
{
    const struct {
        const char* name;
        int degrees;
        bool selectFirst;
        // The press, from the frame's middle in halves of its width and height plus pixels.
        int halvesX, halvesY;
        int32_t dx, dy;
        int dragMode;  // what the press takes: a handle's mode, or the body's
    } rows[] = {
        {"the outer part of the bottom-right handle", 0, true, 1, 1, 12, 12, xlsGRObject::kDragBottomRight},
        {"the outer part of the top-left handle", 0, true, -1, -1, -12, -12, xlsGRObject::kDragTopLeft},
        // Turned a quarter, the 129 by 61 rectangle lies across its frame of 61 by 129.
        {"right of the frame a quarter turn stands on its side", 90, false, 0, 0, 55, 0, xlsGRObject::kDragMove},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        xlsGRObject* object = Rectangle();
        object->setRotation(row.degrees);
        cells->invalidateObjects();
        Window()->paint(device);
        const xlsPixelRect shown = cells->findGRObjView(object)->getObjectRect();
        const int32_t middleX = (shown.left + shown.right) / 2;
        const int32_t middleY = (shown.top + shown.bottom) / 2;
        if (row.selectFirst) {
            Pointer(kPress, middleX, middleY);
            Pointer(kRelease, middleX, middleY);
            ASSERT_TRUE(Selection().isSelected(object));
        }
        const int32_t x = (row.halvesX < 0 ? shown.left : row.halvesX > 0 ? shown.right : middleX) + row.dx;
        const int32_t y = (row.halvesY < 0 ? shown.top : row.halvesY > 0 ? shown.bottom : middleY) + row.dy;
        ASSERT_FALSE(x >= shown.left && x <= shown.right && y >= shown.top && y <= shown.bottom);
        Pointer(kPress, x, y);
        EXPECT_TRUE(Selection().isSelected(object));
        EXPECT_EQ(object->getDragMode(), row.dragMode);
        Pointer(kRelease, x, y);
        Pointer(kPress, X(0), Y(12));  // a cell: the object leaves the selection before the list
        Pointer(kRelease, X(0), Y(12));
        sheet->getObjList()->remove(object);
        cells->invalidateObjects();
    }
}

// An object deleted with the Delete key is gone from the screen's objects: the repaint
// leaves nothing of it and a press where it was takes a cell, not the deleted object.
TEST_F(SheetMousers, ADeletedObjectIsNoLongerTakenByAPress)
{
    xlsGRObject* object = Rectangle();
    const xlsPixelRect shown = cells->findGRObjView(object)->getObjectRect();
    const int32_t x = (shown.left + shown.right) / 2;
    const int32_t y = (shown.top + shown.bottom) / 2;
    Pointer(kPress, x, y);
    Pointer(kRelease, x, y);
    ASSERT_TRUE(Selection().isSelected(object));
    Window()->keyPressed(device, panel.get(), 46, 0);  // Delete
    ASSERT_TRUE(object->isDeleted());
    Window()->paint(device);
    EXPECT_EQ(cells->findGRObjView(object), nullptr);
    Pointer(kPress, x, y);
    Pointer(kMove, x + 30, y + 20);
    Pointer(kRelease, x + 30, y + 20);
    EXPECT_FALSE(Selection().isSelected(object));
    EXPECT_EQ(Selection().getObjectCount(), 0);
    int32_t after[4] = {0, 0, 0, 0};
    sheet->rangeToPos(object->getAnchor(), after, sheet->isAbsoluteAnchors());
    int32_t pressedAt[4] = {0, 0, 0, 0};
    EXPECT_EQ(cells->getCellFromPos(x, y, pressedAt[0], pressedAt[1]), true);
    EXPECT_EQ(Selection().getActiveRow(), pressedAt[0]) << "the press took the cell under it";
    EXPECT_EQ(after[0] + 1, shown.left) << "the deleted object was not moved";
}

TEST_F(SheetMousers, APressOnAnObjectThatStaysAClickMovesNothing)
{
    xlsGRObject* object = Rectangle();
    const xlsPixelRect shown = cells->findGRObjView(object)->getObjectRect();
    int32_t anchored[4] = {0, 0, 0, 0};
    sheet->rangeToPos(object->getAnchor(), anchored, sheet->isAbsoluteAnchors());
    Pointer(kPress, shown.left + 5, shown.top + 5);
    Pointer(kMove, shown.left + 7, shown.top + 7);
    Pointer(kRelease, shown.left + 7, shown.top + 7);
    int32_t after[4] = {0, 0, 0, 0};
    sheet->rangeToPos(object->getAnchor(), after, sheet->isAbsoluteAnchors());
    EXPECT_EQ(after[0], anchored[0]);
    EXPECT_EQ(after[1], anchored[1]);
}

TEST_F(SheetMousers, ASelectedObjectsHandleResizesItThroughItsOwnPointerWork)
{
    xlsGRObject* object = Rectangle();
    const xlsPixelRect shown = cells->findGRObjView(object)->getObjectRect();
    int32_t anchored[4] = {0, 0, 0, 0};
    sheet->rangeToPos(object->getAnchor(), anchored, sheet->isAbsoluteAnchors());
    // Unselected, the corner moves the body; selected, it holds the bottom-right handle.
    Pointer(kPress, shown.right, shown.bottom);
    Pointer(kRelease, shown.right, shown.bottom);
    ASSERT_TRUE(Selection().isSelected(object));
    Pointer(kPress, shown.right, shown.bottom);
    EXPECT_EQ(object->getDragMode(), xlsGRObject::kDragBottomRight);
    ASSERT_NE(controller->curMouser(), nullptr);
    EXPECT_EQ(controller->curMouser()->getCursor(), object->getKnobCursor(nullptr, 3)) << "the handle's cursor";
    Pointer(kMove, shown.right + 32, shown.bottom);
    Pointer(kRelease, shown.right + 64, shown.bottom);
    int32_t resized[4] = {0, 0, 0, 0};
    sheet->rangeToPos(object->getAnchor(), resized, sheet->isAbsoluteAnchors());
    EXPECT_EQ(resized[0], anchored[0]);
    EXPECT_EQ(resized[1], anchored[1]);
    EXPECT_EQ(resized[2], anchored[2] + 64);
    EXPECT_EQ(resized[3], anchored[3]);
}

// A move paints again where the object was and where it is, each grown by the stroke its
// pen draws across the frame, and nothing else of the view.
// An object that is only where its frame's left half is, as a line is only on its line.
struct LeftHalf : xlsGRObject {
    explicit LeftHalf(xlsSheet* sheet) : xlsGRObject(sheet, kLine) {}
    int hit(xlsGRObjectHost* host, int width, int height, int x, int y, bool withKnobs) override
    {
        return hitHandleFirst(host, width, height, x, y, withKnobs) != 0 || (x >= 0 && x < width / 2) ? 1 : 0;
    }
};

TEST_F(SheetMousers, AnObjectsOwnHitTestDecidesWhetherAPressTakesIt)
{
    auto* object = new LeftHalf(sheet);
    sheet->getObjList()->add(object);
    xlsPosRange& anchor = object->getAnchor();
    anchor.set(2, 1, 4, 3);  // B3:D5
    anchor.m_top = anchor.m_left = 0;
    anchor.m_bottom = 256;
    anchor.m_right = 1024;
    cells->invalidateObjects();
    Window()->paint(device);
    const xlsPixelRect shown = cells->findGRObjView(object)->getObjectRect();
    const int32_t y = (shown.top + shown.bottom) / 2;
    // Inside its frame but off the object: the press selects a cell.
    Pointer(kPress, shown.right - 10, y);
    Pointer(kRelease, shown.right - 10, y);
    EXPECT_FALSE(Selection().isSelected(object));
    Pointer(kPress, shown.left + 10, y);
    Pointer(kRelease, shown.left + 10, y);
    EXPECT_TRUE(Selection().isSelected(object));
}

// A rectangle whose stroke reaches 5 pixels past its frame on every side.
struct ThickRectangle : xlsGRObject {
    explicit ThickRectangle(xlsSheet* sheet) : xlsGRObject(sheet, kRectangle) {}
    void getExtraClipRect(xlsWndDC&, BRect& rect) override { rect = BRect(5, 5, 5, 5); }
};

TEST_F(SheetMousers, AMovedObjectPaintsAgainOnlyWhereItWasAndIsWithItsStroke)
{
    auto* object = new ThickRectangle(sheet);
    sheet->getObjList()->add(object);
    xlsPosRange& anchor = object->getAnchor();
    anchor.set(2, 1, 4, 2);  // B3:C5, as the fixture's rectangle
    anchor.m_top = anchor.m_left = 0;
    anchor.m_bottom = 256;
    anchor.m_right = 1024;
    cells->invalidateObjects();
    Window()->paint(device);
    const xlsGRObjView* shown = cells->findGRObjView(object);
    ASSERT_NE(shown, nullptr);
    const xlsPixelRect margins = shown->getMarginRect();
    ASSERT_EQ(margins.left, 5);
    // The drawing reaches the stroke past the 3 pixels the base object shows beyond its frame.
    ASSERT_EQ(shown->getReachRect().left, 8);
    const xlsPixelRect frame = shown->getObjectRect();
    const xlsPixelRect before = cells->strokeRepaintArea(object);
    EXPECT_EQ(before.left, frame.left - 8);
    EXPECT_EQ(before.bottom, frame.bottom + 8);
    const int32_t x = (frame.left + frame.right) / 2;
    const int32_t y = (frame.top + frame.bottom) / 2;
    Pointer(kPress, x, y);
    Pointer(kMove, x + 64, y + 40);
    // What waits to be painted is painted: the release's own repaint is what stays.
    xlsWindowDC* dc = Window()->getDC(device);
    view->updateView(dc);
    Window()->releaseDC(dc);
    ASSERT_TRUE(view->getInvalidRects().empty());
    Pointer(kRelease, x + 64, y + 40);
    const xlsPixelRect after = cells->strokeRepaintArea(object);
    EXPECT_EQ(after.left, before.left + 64);
    EXPECT_EQ(after.top, before.top + 40);
    auto covered = [&](const xlsPixelRect& area) {
        for (const xlsPixelRect& r : view->getInvalidRects()) {
            if (r.left <= area.left && r.top <= area.top && r.right >= area.right && r.bottom >= area.bottom) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(covered(before));
    EXPECT_TRUE(covered(after));
    EXPECT_FALSE(covered({0, 0, 399, 299})) << "the whole view painted again";
    int64_t painted = 0;
    for (const xlsPixelRect& r : view->getInvalidRects()) {
        painted += int64_t{r.right - r.left + 1} * (r.bottom - r.top + 1);
    }
    const auto area = [](const xlsPixelRect& r) { return int64_t{r.right - r.left + 1} * (r.bottom - r.top + 1); };
    EXPECT_LE(painted, area(before) + area(after));
}

TEST_F(SheetMousers, PanningStartsAfterTwoPixelsAndFollowsThePointer)
{
    view->setEditViewMode(xlsPanningMouser::kPanningMode);
    Pointer(kPress, 200, 150);
    EXPECT_EQ(view->getEditViewMode(), xlsPanningMouser::kPanningActive);
    Pointer(kMove, 201, 149);  // a pixel across and one up: not yet
    EXPECT_EQ(cells->getRowList().getFirstRC(), 0);
    Pointer(kMove, 200, 110);  // forty up: two rows of twenty
    EXPECT_EQ(cells->getRowList().getFirstRC(), 2);
    Pointer(kRelease, 200, 110);
    EXPECT_EQ(view->getEditViewMode(), xlsPanningMouser::kPanningMode);
    EXPECT_EQ(Selection().getActiveRow(), 0);  // nothing selected by the drag
}

}  // namespace sheet_mousers
