// The sheet controller as a drawing object's host: the painter's pixels of the object and of
// the sheet, a drag of the body and of a handle through the object's own pointer work landing
// on the sheet's anchor, and the controller's selection and grid serving the object.
#include <gtest/gtest.h>

#include "sheet_window_fixture.h"
#include "sheetview/xls_ss_object_host.h"

namespace {

class SSObjectHost : public view_testing::SheetWindow {
protected:
    // One drag of the object's pointer work: press at (x, y) of its frame (handles first),
    // move halfway, release (dx, dy) from there; then the window is painted again.
    void Drag(xlsSSObjectHost& host, xlsGRObject* object, int x, int y, int dx, int dy)
    {
        const BRect shown = host.rangeToPos(object);
        // The painter's pixels are inclusive; the object takes its frame with its far edges
        // one past them.
        const BRect frame(shown.left, shown.top, shown.right + 1, shown.bottom + 1);
        object->hit(&host, frame.right - frame.left, frame.bottom - frame.top, x, y, true);
        object->mouseDown(&host, frame, frame.left + x, frame.top + y);
        object->mouseMove(&host, dx / 2, dy / 2);
        object->mouseUp(&host, dx, dy);
        Window()->paint(device);
    }
};

TEST_F(SSObjectHost, DragsThroughTheControllerMoveAndResizeTheObjectOnTheSheet)
{
    xlsGRObject* object = Rectangle();  // B3:C5
    xlsSSObjectHost host(controller.get());
    const BRect before = host.rangeToPos(object);
    const BRect sheet = host.getSheetBounds(object);
    EXPECT_LE(sheet.left, before.left);
    EXPECT_LE(sheet.top, before.top);
    EXPECT_GT(sheet.right, 400) << "the whole sheet, far past the window";

    // The body one cell right and one down: the same size, on C4:D6. (Its middle: the
    // handles' boxes reach 26 pixels into the frame.)
    Drag(host, object, 64, 30, 64, 20);
    const BRect moved = host.rangeToPos(object);
    EXPECT_EQ(moved.left, before.left + 64);
    EXPECT_EQ(moved.top, before.top + 20);
    EXPECT_EQ(moved.right - moved.left, before.right - before.left);
    EXPECT_EQ(moved.bottom - moved.top, before.bottom - before.top);
    EXPECT_EQ(object->getAnchor().getCol1(), 2);
    EXPECT_TRUE(host.isObjectSelected(object));
    EXPECT_EQ(Selection().getObjectCount(), 1);

    // The bottom-right handle a column further: the left and top stay.
    Drag(host, object, moved.right - moved.left, moved.bottom - moved.top, 64, 0);
    EXPECT_EQ(object->getDragMode(), xlsGRObject::kDragBottomRight);
    const BRect grown = host.rangeToPos(object);
    EXPECT_EQ(grown.left, moved.left);
    EXPECT_EQ(grown.top, moved.top);
    EXPECT_EQ(grown.right, moved.right + 64);
    EXPECT_EQ(grown.bottom, moved.bottom);

    // Dragged past the sheet's start it stops there.
    Drag(host, object, 64, 30, -5000, -5000);
    EXPECT_EQ(object->getAnchor().getCol1(), 0);
    EXPECT_EQ(object->getAnchor().getRow1(), 0);
}

TEST_F(SSObjectHost, TheControllersSelectionAndGridServeTheObject)
{
    xlsGRObject* object = Rectangle();
    xlsSSObjectHost host(controller.get());
    host.setSelection(object);
    EXPECT_TRUE(host.isObjectSelected(object));
    host.removeFromSelection(object);
    EXPECT_FALSE(host.isObjectSelected(object));
    host.addToSelection(object);
    EXPECT_EQ(host.getSelectedObjectCount(), 1);
    host.restoreCellSelection();
    EXPECT_EQ(host.getSelectedObjectCount(), 0);
    // A point inside C4 goes to its first pixel, past the grid line before it.
    BPoint p(X(2), Y(3));
    host.pinPointToGrid(p);
    EXPECT_EQ(p.x, X(2) - 31);
    EXPECT_EQ(p.y, Y(3) - 9);
    EXPECT_EQ(host.getZoom(), 100);
}

}  // namespace
