// The controller's services besides input: the format painter's arming and its refusals
// (overlap, several ranges, locked cells, a click onto a stretch of empty cells), and the
// drawing objects copied between sheets keeping their place in the sheet's pixels.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "inputless_ss_controller.h"
#include "plain_grid_fixture.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_selection.h"
#include "sheetview/xls_ss_controller.h"

namespace ss_controller {

// The actions' copy written down.
class RecordingSSController : public view_testing::InputlessSSController {
public:
    using InputlessSSController::InputlessSSController;
    using xlsSSController::getSelectedSheets;

    struct Copy {
        xlsTRange target;
        xlsTRange source;
        int mode;
    };
    std::vector<Copy> copies;

protected:
    void copyRange(const xlsTRange& target, const xlsTRange& source, int mode) override
    {
        copies.push_back({target, source, mode});
    }
};

// A shape that can be copied, as the drawing-object kinds that can say so.
class CopyableShape : public xlsGRObject {
public:
    explicit CopyableShape(xlsSheet* sheet) : xlsGRObject(sheet, kRectangle) {}
    xlsGRObject* clone(xlsSheet* sheet, xlsCopyInfo*) const override
    {
        auto* made = new CopyableShape(sheet);
        made->getAnchor() = getAnchor();
        return made;
    }
};

// A kind of object that does not clone itself: the plain object's copy would lose its own.
class UncopyableShape : public xlsGRObject {
public:
    explicit UncopyableShape(xlsSheet* sheet) : xlsGRObject(sheet, kRectangle) {}
    static UncopyableShape* On(xlsSheet* sheet)
    {
        auto* made = new UncopyableShape(sheet);
        sheet->getObjList()->add(made);
        return made;
    }
};

class Controller : public view_testing::PlainGrid {
protected:
    Controller() : PlainGrid(200, 200) {}
    void SetUp() override
    {
        PlainGrid::SetUp();
        view = std::make_unique<xlsSSView>(book.get());
        controller = std::make_unique<RecordingSSController>(view.get());
    }
    void TearDown() override
    {
        controller.reset();
        PlainGrid::TearDown();
    }
    xlsSelection& Selection() { return *view->getSheetViewInfo()->getSelection(); }
    void Select(int r1, int c1, int r2, int c2) { Selection().setSelection(xlsTRange(r1, c1, r2, c2)); }
    // Cells holding a value in the first `count` positions of the range, row by row.
    static void FillCells(xlsSheet* on, const xlsTRange& range, int count)
    {
        for (int row = range.getRow1(); row <= range.getRow2() && count > 0; ++row) {
            for (int col = range.getCol1(); col <= range.getCol2() && count > 0; ++col, --count) {
                on->initCell(row, col);
            }
        }
    }
    // A shape over the middle of the cells from (r1, c1) to (r2, c2): half a cell in.
    static CopyableShape* Shape(xlsSheet* on, int r1, int c1, int r2, int c2)
    {
        auto* shape = new CopyableShape(on);
        xlsPosRange& anchor = shape->getAnchor();
        anchor.set(r1, c1, r2, c2);
        anchor.m_top = anchor.m_bottom = 128;
        anchor.m_left = anchor.m_right = 512;
        on->getObjList()->add(shape);
        return shape;
    }
    // The object's pixels from the first cell's corner, as "left,top,right,bottom".
    static std::string Pixels(const xlsGRObject* object, int32_t dx = 0, int32_t dy = 0)
    {
        int32_t corner[4];
        object->getSheet()->rangeToPos(xlsPosRange(), corner, false);
        int32_t rect[4];
        object->getSheet()->rangeToPos(object->getAnchor(), rect, false);
        return std::to_string(rect[0] - corner[0] + dx) + "," + std::to_string(rect[1] - corner[1] + dy) + "," +
               std::to_string(rect[2] - corner[0] + dx) + "," + std::to_string(rect[3] - corner[1] + dy);
    }
    static std::string FirstCell(const xlsGRObject* object)
    {
        const xlsPosRange& a = object->getAnchor();
        return std::to_string(a.getRow1()) + "," + std::to_string(a.getCol1());
    }
    static std::vector<std::string> AllPixels(xlsSheet* on)
    {
        std::vector<std::string> found;
        xlsGRIterator objects(on->getObjList());
        for (xlsGRObject* object = objects.getObj(); object != nullptr; object = objects.next()) {
            found.push_back(Pixels(object));
        }
        return found;
    }
    std::unique_ptr<RecordingSSController> controller;
};

TEST_F(Controller, TheFormatPainterArmsOnOneRangeOnly)
{
    Select(1, 1, 2, 2);
    controller->startFormatPaint();
    ASSERT_TRUE(controller->isFormatPainting());
    EXPECT_TRUE(controller->getFormatSource()->equals(xlsTRange(1, 1, 2, 2)));

    // Two ranges: refused, the earlier source kept.
    Selection().add(5, 5, 6, 6);
    controller->startFormatPaint();
    EXPECT_TRUE(controller->getFormatSource()->equals(xlsTRange(1, 1, 2, 2)));

    controller->cancelFormatPaint();
    EXPECT_FALSE(controller->isFormatPainting());
    controller->doFormatPaint(false);
    EXPECT_TRUE(controller->copies.empty());
}

TEST_F(Controller, APaintCopiesTheFormatsOnceAndDisarms)
{
    Select(1, 1, 2, 2);
    controller->startFormatPaint();
    Select(5, 0, 5, 3);
    controller->doFormatPaint(false);
    ASSERT_EQ(controller->copies.size(), 1U);
    EXPECT_TRUE(controller->copies[0].target.equals(xlsTRange(5, 0, 5, 3)));
    EXPECT_TRUE(controller->copies[0].source.equals(xlsTRange(1, 1, 2, 2)));
    EXPECT_EQ(controller->copies[0].mode, xlsSSController::kCopyFormats);
    EXPECT_FALSE(controller->isFormatPainting());
    controller->doFormatPaint(false);
    EXPECT_EQ(controller->copies.size(), 1U);
}

TEST_F(Controller, RefusedPaintsChangeNothingAndDisarm)
{
    struct Case {
        const char* what;
        std::vector<xlsTRange> targets;
        bool protect;
    };
    const Case cases[] = {
        {"a target meeting the source", {xlsTRange(2, 2, 4, 4)}, false},
        {"two target ranges", {xlsTRange(6, 0, 6, 0), xlsTRange(8, 0, 8, 0)}, false},
        {"locked cells of a protected sheet", {xlsTRange(6, 0, 7, 1)}, true},
    };
    for (const Case& c : cases) {
        sheet->setEnableProtection(false, false);
        Select(1, 1, 2, 2);
        controller->startFormatPaint();
        Selection().setSelection(static_cast<int>(c.targets.size()), c.targets);
        sheet->setEnableProtection(c.protect, false);
        controller->doFormatPaint(false);
        EXPECT_TRUE(controller->copies.empty()) << c.what;
        EXPECT_FALSE(controller->isFormatPainting()) << c.what;
    }
}

// Protection counts on the selected sheets only: the view's own when none is marked.
TEST_F(Controller, AProtectedSheetCountsWhenItIsSelected)
{
    ASSERT_EQ(book->insertSheets(1, 1), 1);
    xlsSheet* other = book->getSheet(1);
    const struct {
        const char* what;
        bool ownProtected, otherProtected, otherSelected, answer;
    } kCases[] = {
        {"none protected", false, false, true, false},
        {"own protected", true, false, false, true},
        {"another, not selected", false, true, false, false},
        {"another, selected too", false, true, true, true},
    };
    for (const auto& c : kCases) {
        sheet->setEnableProtection(c.ownProtected, false);
        other->setEnableProtection(c.otherProtected, false);
        view->getBookViewInfo()->setSheetSelected(0, c.otherSelected);
        view->getBookViewInfo()->setSheetSelected(1, c.otherSelected);
        EXPECT_EQ(controller->isSelectedSheetProtected(), c.answer) << c.what;
    }
}

TEST_F(Controller, AClickOntoManyEmptyPositionsDoesNotPaint)
{
    struct Case {
        int sheets;
        int rows;  // of a 10-column target
        int cells;
        bool fromClick;
        bool painted;
    };
    // Above 99 positions a click stops when more than 100 of them are empty; a paint from
    // the menu always paints; the positions of every selected sheet count.
    const Case cases[] = {
        {1, 12, 15, true, false}, {1, 12, 20, true, true}, {1, 12, 0, false, true}, {1, 9, 0, true, true},
        {1, 11, 9, true, false},  {1, 11, 10, true, true}, {2, 6, 19, true, false}, {2, 6, 20, true, true},
    };
    ASSERT_EQ(book->insertSheets(1, 1), 1);
    for (const Case& c : cases) {
        std::string what = std::to_string(c.sheets) + " sheets, " + std::to_string(c.rows) + " rows, " +
                           std::to_string(c.cells) + " cells";
        for (int i = 0; i < 2; ++i) {
            book->getSheet(i)->clear(0, 0, xlsTRange::kLastRow, xlsTRange::kLastCol, true, 0, 3, false);
        }
        view->getBookViewInfo()->setSheetSelected(1, c.sheets == 2);
        ASSERT_EQ(controller->getSelectedSheets().size(), static_cast<size_t>(c.sheets)) << what;
        const xlsTRange target(10, 0, 10 + c.rows - 1, 9);
        // Split between the sheets; cells outside the target do not count.
        FillCells(book->getSheet(0), target, c.sheets == 2 ? c.cells / 2 : c.cells);
        FillCells(book->getSheet(1), target, c.sheets == 2 ? c.cells - c.cells / 2 : 0);
        FillCells(book->getSheet(0), xlsTRange(30, 0, 40, 9), 50);
        controller->copies.clear();
        Select(1, 1, 2, 2);
        controller->startFormatPaint();
        Selection().setSelection(target);
        controller->doFormatPaint(c.fromClick);
        EXPECT_EQ(controller->copies.size(), c.painted ? 1U : 0U) << what;
    }
}

TEST_F(Controller, ACopyMovesByPixelsOrKeepsItsPlaceOnAnotherSheet)
{
    CopyableShape* shape = Shape(sheet, 1, 1, 2, 2);
    // One cell right and down on the 64 by 20 grid.
    xlsGRObject* moved = controller->copy(sheet, shape, false, 64, 20, nullptr);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(Pixels(moved), Pixels(shape, 64, 20));
    EXPECT_EQ(FirstCell(moved), "2,2");
    EXPECT_NE(moved->getID(), shape->getID());
    EXPECT_EQ(sheet->getObjList()->getCount(), 2);

    // By range onto a sheet of columns half as wide: the same pixels, other cells; the
    // pixels to move by are not used.
    ASSERT_EQ(book->insertSheets(1, 1), 1);
    xlsSheet* narrow = book->getSheet(1);
    narrow->setColWidth(0, xlsTRange::kLastCol, view_testing::kColumnTwips / 2, false);
    narrow->setRowHeight(0, xlsTRange::kLastRow, view_testing::kRowTwips, false, false);
    xlsGRObject* placed = controller->copy(narrow, shape, true, 500, 500, nullptr);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->getSheet(), narrow);
    EXPECT_EQ(Pixels(placed), Pixels(shape));
    EXPECT_EQ(FirstCell(placed), "1,3");

    // An object that cannot be copied gives nothing and adds nothing.
    xlsGRObject* own = UncopyableShape::On(sheet);
    EXPECT_EQ(controller->copy(sheet, own, false, 0, 0, nullptr), nullptr);
    EXPECT_EQ(sheet->getObjList()->getCount(), 3);
}

TEST_F(Controller, TheSelectionOffsetIsItsTopLeftAcrossRangesAndObjects)
{
    struct Case {
        const char* what;
        std::vector<xlsTRange> ranges;
        bool withObject;  // a shape half a cell into D2, alone selected
        int32_t x, y;
    };
    const Case cases[] = {
        {"the first cell", {xlsTRange(0, 0)}, false, 0, 0},
        {"two ranges", {xlsTRange(2, 2, 3, 3), xlsTRange(4, 1, 4, 1)}, false, 64, 40},
        {"an object", {}, true, 3 * 64 + 32, 20 + 10},
        {"nothing", {}, false, 0, 0},
    };
    for (const Case& c : cases) {
        Selection().clear();
        for (const xlsTRange& range : c.ranges) {
            Selection().add(range);
        }
        if (c.withObject) {
            Selection().setSelection(Shape(sheet, 1, 3, 1, 4));
        }
        xlsSheetPoint offset = controller->getSelectionOffset();
        EXPECT_EQ(offset.x, c.x) << c.what;
        EXPECT_EQ(offset.y, c.y) << c.what;
    }
}

TEST_F(Controller, SelectedObjectsCopiedOutStartAtTheFirstCell)
{
    CopyableShape* a = Shape(sheet, 2, 2, 3, 3);
    CopyableShape* b = Shape(sheet, 4, 3, 5, 4);
    Shape(sheet, 0, 0, 0, 0);  // not selected
    Selection().setSelection(a);
    Selection().addSelection(b);
    ASSERT_EQ(book->insertSheets(1, 1), 1);
    xlsSheet* clip = book->getSheet(1);
    clip->setColWidth(0, xlsTRange::kLastCol, view_testing::kColumnTwips, false);
    clip->setRowHeight(0, xlsTRange::kLastRow, view_testing::kRowTwips, false, false);
    controller->copySelectedObjectsToSheet(clip);
    // a starts half a cell into C3, at (160, 50): the group moves back by that.
    EXPECT_EQ(AllPixels(clip), (std::vector<std::string>{Pixels(a, -160, -50), Pixels(b, -160, -50)}));
    EXPECT_EQ(Pixels(a, -160, -50).substr(0, 4), "0,0,");
}

TEST_F(Controller, ObjectsPastedFromASheetLandAtTheSelectionSelected)
{
    ASSERT_EQ(book->insertSheets(1, 1), 1);
    xlsSheet* clip = book->getSheet(1);
    clip->setColWidth(0, xlsTRange::kLastCol, view_testing::kColumnTwips, false);
    clip->setRowHeight(0, xlsTRange::kLastRow, view_testing::kRowTwips, false, false);

    // Nothing to paste: the selection stays.
    Select(3, 2, 3, 2);
    EXPECT_EQ(controller->copyAllObjectsFromSheet(clip), 0);
    EXPECT_EQ(Selection().getRangeCount(), 1);

    CopyableShape* a = Shape(clip, 0, 0, 1, 1);
    CopyableShape* b = Shape(clip, 2, 1, 2, 2);
    EXPECT_EQ(controller->copyAllObjectsFromSheet(clip), 1);
    // C4 starts at (128, 60).
    EXPECT_EQ(AllPixels(sheet), (std::vector<std::string>{Pixels(a, 128, 60), Pixels(b, 128, 60)}));
    EXPECT_EQ(Selection().getRangeCount(), 0);
    ASSERT_EQ(Selection().getObjectCount(), 2);
    EXPECT_EQ(Selection().getObject(0)->getSheet(), sheet);

    // Pasting a sheet's objects into itself copies each once.
    EXPECT_EQ(controller->copyAllObjectsFromSheet(sheet), 1);
    EXPECT_EQ(sheet->getObjList()->getCount(), 4);

    // Objects that cannot be copied leave the selection where it was.
    clip->getObjList()->clear();
    UncopyableShape::On(clip);
    Select(4, 4, 5, 5);
    EXPECT_EQ(controller->copyAllObjectsFromSheet(clip), 1);
    EXPECT_EQ(sheet->getObjList()->getCount(), 4);
    ASSERT_EQ(Selection().getRangeCount(), 1);
    EXPECT_TRUE(Selection().getRange(0).equals(xlsTRange(4, 4, 5, 5)));
}

TEST_F(Controller, APasteStopsWhereTheSheetIsFullAndKeepsWhatItCopied)
{
    ASSERT_EQ(book->insertSheets(1, 1), 1);
    xlsSheet* clip = book->getSheet(1);
    Shape(clip, 0, 0, 0, 0);
    Shape(clip, 1, 1, 1, 1);
    for (int n = 1; n < xlsGRObjList::kMaxObjects; ++n) {
        sheet->getObjList()->add(new xlsGRObject(sheet, xlsGRObject::kRectangle));
    }
    EXPECT_EQ(controller->copyAllObjectsFromSheet(clip), 1);
    EXPECT_TRUE(sheet->getObjList()->isFull());
    EXPECT_EQ(Selection().getObjectCount(), 1);
}

}  // namespace ss_controller
