// What the view draws over the painted cells and how a drag scrolls it: auto-scroll at the
// window's edges and out of frozen panes, the panning overlay, the resize bar, drawing
// objects that keep the selection's shade off themselves, and the marks of the selection
// report while a formula picks a reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "plain_grid_fixture.h"
#include "recording_controller.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_selection.h"
#include "sheetview/xls_wnd_adapter.h"

namespace view_overlays {

using view_testing::kWhite;

constexpr int32_t kWidth = 320;   // five columns
constexpr int32_t kHeight = 200;  // ten rows

// A drag that may scroll, from a range of its own or from the selection.
class DragMouser : public xlsMouser {
public:
    bool down(int32_t, int32_t) override { return true; }
    bool up(int32_t, int32_t) override { return true; }
    bool move(int32_t, int32_t) override { return true; }
    bool dblClk(int32_t, int32_t) override { return true; }
    bool isScrollX() const override { return scrollX; }
    bool isScrollY() const override { return scrollY; }
    const xlsTRange* getScrollAnchor() const override { return hasAnchor ? &anchor : nullptr; }
    bool scrollX = true;
    bool scrollY = false;
    bool hasAnchor = false;
    xlsTRange anchor;
};

// A controller whose formula edit may take a picked reference, writing down the feedback it
// is asked to draw and to move.
class EditingController : public view_testing::RecordingController {
public:
    bool canEatSelection() const override { return picking; }
    bool isEditingFormula() const override { return formula; }
    bool getFormulaReference(xlsTRange& range) const override
    {
        range = reference;
        return hasReference;
    }
    void checkInvertedObject(xlsWindowDC*) override { calls.emplace_back("inverted"); }
    void offsetInvert(int32_t dx, int32_t dy) override
    {
        calls.push_back("offset " + std::to_string(dx) + "," + std::to_string(dy));
    }
    bool picking = false;
    bool formula = false;
    bool hasReference = false;
    xlsTRange reference;
};

class ViewOverlays : public view_testing::PlainGrid {
protected:
    ViewOverlays() : PlainGrid(kWidth, kHeight) {}
    void Paint()
    {
        if (view == nullptr) {
            view = std::make_unique<xlsSSView>(book.get());
            view->getBookViewInfo()->setBorder(false);
            view->setBounds({0, 0, kWidth, kHeight});
            view->getSheetViewInfo()->setShowSelections(1);
        }
        target->Clear();
        view->paint(dc.get(), 0, 0, kWidth, kHeight);
    }
    // The view in a window whose controller is `controller`.
    void Attach()
    {
        window.init(view.get(), &controller);
        window.setRepaint(true);
    }
    int32_t FirstCol() { return view->getPainter()->getColList().getFirstRC(); }
    int32_t FirstRow() { return view->getPainter()->getRowList().getFirstRC(); }
    static bool Covers(const std::vector<xlsPixelRect>& list, int32_t x, int32_t y)
    {
        for (const xlsPixelRect& r : list) {
            if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) {
                return true;
            }
        }
        return false;
    }
    static int Red(uint32_t pixel) { return static_cast<int>(pixel >> 16); }

    EditingController controller;
    xlsAdapter window;
};

TEST_F(ViewOverlays, ADragScrollsAtTheEdgesAndOutOfAFrozenPaneToTheStart)
{
    struct Case {
        const char* what;
        int frozenCols;
        int firstCol;   // scrolled to before the drag
        int anchorCol;  // -1: the selection's first range (column 0)
        int32_t x;
        bool scrollX;
        bool panning;
        int after;
    };
    const Case cases[] = {
        {"at the right edge", 0, 0, -1, kWidth - 1, true, false, 1},
        {"beyond it", 0, 2, -1, kWidth + 40, true, false, 3},
        {"inside the window", 0, 2, -1, 100, true, false, 2},
        {"left of the cells", 0, 2, -1, -5, true, false, 1},
        {"a mouser that does not scroll", 0, 0, -1, kWidth - 1, false, false, 0},
        {"while panning", 0, 0, -1, kWidth - 1, true, true, 0},
        {"out of the frozen columns", 2, 5, 0, 200, true, false, 2},
        {"over the frozen columns, begun scrolled", 2, 5, 6, 50, true, false, 4},
        {"over the frozen columns, begun there", 2, 5, 1, 50, true, false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sheet->getViewInfo()->setFixedCol1(0);
        sheet->getViewInfo()->setFixedCols(c.frozenCols);
        view.reset();
        Paint();
        view->scroll(false, 5, c.firstCol, true);
        ASSERT_EQ(FirstCol(), c.firstCol);
        view->setEditViewMode(c.panning ? xlsSSView::kPanningMode : xlsSSView::kEditMode);
        DragMouser mouser;
        mouser.scrollX = c.scrollX;
        mouser.hasAnchor = c.anchorCol >= 0;
        mouser.anchor = xlsTRange(0, c.anchorCol);
        view->updateView(dc.get());
        view->checkScroll(&mouser, c.x, 50);
        EXPECT_EQ(FirstCol(), c.after);
        // A scroll paints the whole window again.
        const bool scrolled = c.after != c.firstCol;
        EXPECT_EQ(!view->getInvalidRects().empty(), scrolled);
    }
}

TEST_F(ViewOverlays, ADragDownAtTheBottomScrollsARowACall)
{
    Paint();
    DragMouser mouser;
    mouser.scrollX = false;
    mouser.scrollY = true;
    for (int call = 1; call <= 3; ++call) {
        view->checkScroll(&mouser, 100, kHeight - 1);
        EXPECT_EQ(FirstRow(), call);
        EXPECT_EQ(FirstCol(), 0);
    }
}

TEST_F(ViewOverlays, PanningByWholeRowsAndColumns)
{
    struct Case {
        int32_t dx, dy;
        bool absoluteX, absoluteY;
        int32_t col, row;  // first shown after, from column 3 and row 4
        bool moved;
    };
    const Case cases[] = {
        {-1, 0, false, false, 4, 4, true}, {-9, 0, false, false, 4, 4, true}, {5, 0, false, false, 2, 4, true},
        {0, -3, false, false, 3, 5, true}, {0, 7, false, false, 3, 3, true},  {2, 0, true, false, 1, 4, true},
        {-4, -2, true, true, 7, 6, true},  {9, 9, true, true, 0, 0, true},    {0, 0, false, false, 3, 4, false},
        {3, 4, true, true, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << (c.absoluteX ? " absolute" : ""));
        view.reset();
        Paint();
        view->scroll(false, 5, 3, true);
        view->scroll(true, 5, 4, true);
        EXPECT_EQ(view->panningScroll(c.dx, c.dy, c.absoluteX, c.absoluteY), c.moved);
        EXPECT_EQ(FirstCol(), c.col);
        EXPECT_EQ(FirstRow(), c.row);
        EXPECT_EQ(view->getPainter()->getColList().getOffset(), 0);
    }
}

TEST_F(ViewOverlays, ThePanningOverlayGreysTheCellsAndHidesTheSelection)
{
    sheet->getViewInfo()->setShowRowHeading(true);
    sheet->getViewInfo()->setShowColHeading(true);
    Paint();
    const int32_t cellsLeft = view->getPainter()->getColList().getHeaderEnd() + 1;
    const int32_t cellsTop = view->getPainter()->getRowList().getHeaderEnd() + 1;
    const uint32_t header = target->Pixel(cellsLeft - 3, cellsTop + 30);
    const uint32_t colHeader = target->Pixel(cellsLeft + 30, cellsTop - 3);
    const uint32_t cell = target->Pixel(cellsLeft + 30, cellsTop + 30);
    ASSERT_EQ(cell, kWhite);
    view->paintFreezPanning(dc.get());
    EXPECT_TRUE(view->isPanning());
    EXPECT_TRUE(view->getPainter()->isPanning());
    EXPECT_FALSE(view->getPainter()->isPrinting());
    // 198 at 100 of 255 over white's 248.
    EXPECT_NEAR(Red(target->Pixel(cellsLeft + 30, cellsTop + 30)), (248 * 155 + 198 * 100) / 255, 8);
    EXPECT_NEAR(Red(target->Pixel(kWidth - 1, kHeight - 1)), (248 * 155 + 198 * 100) / 255, 8);
    EXPECT_EQ(target->Pixel(cellsLeft - 3, cellsTop + 30), header);
    EXPECT_EQ(target->Pixel(cellsLeft + 30, cellsTop - 3), colHeader);

    // Out of the edit mode the selection is neither drawn nor reported.
    Paint();
    view->getSheetViewInfo()->getSelection()->setSelection(xlsTRange(1, 1, 2, 2));
    int reports = 0;
    view->setSelectionReportSink([&](const xlsSelectionReport&) { ++reports; });
    view->paintSelections(dc.get(), 0, 0, kWidth, kHeight);
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(target->Pixel(64 * 2 + 30 + cellsLeft, cellsTop + 30), kWhite);
    view->setEditViewMode(xlsSSView::kEditMode);
    EXPECT_FALSE(view->getPainter()->isPanning());
    view->paintSelections(dc.get(), 0, 0, kWidth, kHeight);
    EXPECT_EQ(reports, 1);
}

TEST_F(ViewOverlays, TheResizeBarShowsOnlyWhereTheWindowWasPaintedAgain)
{
    struct Case {
        int kind;
        int32_t insideX, insideY;    // on the bar, in the part painted again
        int32_t outsideX, outsideY;  // on the bar, elsewhere
        int32_t besideX, besideY;    // just off the bar
    };
    // The bar at 100 covers 99 and 100; the window was painted again above row 100 (or
    // left of column 100 for a row's bar).
    const Case cases[] = {
        {xlsSSView::kResizeColumn, 100, 50, 100, 150, 101, 50},
        {xlsSSView::kResizeColumn, 99, 50, 99, 150, 98, 50},
        {xlsSSView::kResizeRow, 50, 100, 250, 100, 50, 101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Paint();
        view->setResizeBar(c.kind, 100);
        if (c.kind == xlsSSView::kResizeColumn) {
            view->invalidate(0, 0, kWidth, 100);
        } else {
            view->invalidate(0, 0, 100, kHeight);
        }
        const uint32_t outside = target->Pixel(c.outsideX, c.outsideY);
        view->paintResizeBar(dc.get());
        EXPECT_NEAR(Red(target->Pixel(c.insideX, c.insideY)), 248 * 175 / 255, 8);
        EXPECT_EQ(target->Pixel(c.outsideX, c.outsideY), outside);
        EXPECT_EQ(target->Pixel(c.besideX, c.besideY), kWhite);
    }
    // No bar: nothing drawn.
    Paint();
    view->setResizeBar(0, 100);
    view->invalidate();
    view->paintResizeBar(dc.get());
    EXPECT_EQ(target->Pixel(100, 50), kWhite);
}

TEST_F(ViewOverlays, TheHeaderHandleFollowsTheBorderBeingDragged)
{
    sheet->getViewInfo()->setShowColHeading(true);
    sheet->getViewInfo()->setShowRowHeading(true);
    Paint();
    view->getSheetViewInfo()->setAllowEditHeaders(true);
    view->getSheetViewInfo()->getSelection()->setSelection(xlsTRange(0, 1, xlsTRange::kLastRow, 1));
    view->calcSelectionRgn();
    const xlsPixelRect still = view->getSelectionRgn().headerHandle;
    ASSERT_FALSE(still.isEmpty());
    view->setResizeBar(xlsSSView::kResizeColumn, 150);
    view->calcSelectionRgn();
    const xlsPixelRect dragged = view->getSelectionRgn().headerHandle;
    EXPECT_EQ(dragged.left, 153);
    EXPECT_EQ(dragged.top, still.top);
    EXPECT_EQ(dragged.right - dragged.left, still.right - still.left);
}

TEST_F(ViewOverlays, ObjectsThatHideTheCellsKeepTheShadeOffThemselves)
{
    struct Case {
        int type;
        int pattern;
        bool shaded;
    };
    const Case cases[] = {
        {xlsGRObject::kRectangle, 1, false}, {xlsGRObject::kRectangle, 0, true}, {xlsGRObject::kCheckBox, 0, false},
        {xlsGRObject::kButton, 0, false},    {xlsGRObject::kOval, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        sheet->getObjList()->clear();
        auto* object = new xlsGRObject(sheet, c.type);
        object->getAnchor().set(2, 1, 3, 2);
        object->getBrush()->setPattern(c.pattern);
        sheet->getObjList()->add(object);
        view.reset();
        Paint();
        view->getSheetViewInfo()->getSelection()->setSelection(xlsTRange(0, 0, 6, 4));
        view->calcSelectionRgn();
        const xlsPixelRect box = view->getPainter()->objectBounds(object);
        const int32_t midX = (box.left + box.right) / 2;
        const int32_t midY = (box.top + box.bottom) / 2;
        EXPECT_EQ(Covers(view->getSelectionRgn().fill, midX, midY), c.shaded);
        EXPECT_TRUE(Covers(view->getSelectionRgn().fill, box.right + 10, midY));
    }
}

TEST_F(ViewOverlays, TheReportMarksAReferencePickedAndTheMomentPickingEnds)
{
    Paint();
    Attach();
    view->getSheetViewInfo()->getSelection()->setSelection(xlsTRange(1, 1, 1, 1));
    view->setCellEditing(true);
    struct Step {
        bool picking;
        int32_t bits;
    };
    const Step steps[] = {{true, 0x100000}, {true, 0x100000}, {false, 0x10000}, {false, 0}, {true, 0x100000}};
    for (const Step& s : steps) {
        controller.picking = s.picking;
        view->paintSelections(dc.get(), 0, 0, kWidth, kHeight);
        const int32_t kind = view->getSelectionReport().kind;
        EXPECT_EQ(kind & 0xFFFF, xlsSelectionReport::kCells);
        EXPECT_EQ(kind & ~0xFFFF, s.bits) << s.picking;
    }
    // The controller drew its drag feedback again at each of them.
    EXPECT_EQ(std::count(controller.calls.begin(), controller.calls.end(), "inverted"), 5);
    EXPECT_TRUE(xlsSSView::m_bInvokedBook);
}

// The frame turns orange while a formula is edited, and the range its reference names gets
// the frame's usual teal as a ring of its own.
TEST_F(ViewOverlays, AFormulaBeingEditedShowsItsReferenceRinged)
{
    constexpr uint32_t kTeal = 0x00D8D0;    // 0, 217, 211 as 16 bits keep it
    constexpr uint32_t kOrange = 0xF89000;  // 255, 144, 0
    Paint();
    Attach();
    view->getSheetViewInfo()->getSelection()->setSelection(xlsTRange(1, 1, 1, 1));
    // The frame's right side runs from x = 127 to 130 beside B2 (64 to 127, 20 to 39); the
    // reference D6:D7 (192 to 255, 100 to 139) gets a ring from 189 to 258.
    struct Case {
        bool formula;
        bool reference;
        uint32_t frame;
        bool ringed;
    };
    for (const Case& c :
         {Case{false, false, kTeal, false}, Case{true, false, kOrange, false}, Case{true, true, kOrange, true}}) {
        SCOPED_TRACE(testing::Message() << c.formula << c.reference);
        Paint();
        controller.formula = c.formula;
        controller.hasReference = c.reference;
        controller.reference = xlsTRange(5, 3, 6, 3);
        view->paintSelections(dc.get(), 0, 0, kWidth, kHeight);
        EXPECT_EQ(target->Pixel(129, 30), c.frame);
        EXPECT_EQ(target->Pixel(257, 120) == kTeal, c.ringed) << "the ring's right side";
        EXPECT_EQ(target->Pixel(220, 98) == kTeal, c.ringed) << "its top";
        EXPECT_NE(target->Pixel(220, 120), kTeal) << "inside the reference";
    }
}

TEST_F(ViewOverlays, NothingOfTheSelectionGoesToPaper)
{
    Paint();
    view->getSheetViewInfo()->getSelection()->setSelection(xlsTRange(1, 1, 2, 2));
    xlsWindowDC printer(book.get(), target->dc(), 96, 96);
    printer.setPrinting(true);
    int reports = 0;
    view->setSelectionReportSink([&](const xlsSelectionReport&) { ++reports; });
    view->paintSelections(&printer, 0, 0, kWidth, kHeight);
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(target->Pixel(64 + 40, 20 + 15), kWhite);
}

TEST_F(ViewOverlays, AScrollMovesTheDragFeedbackWithTheCells)
{
    Paint();
    Attach();
    ASSERT_TRUE(view->panningScroll(-30, -7));
    EXPECT_EQ(controller.calls, (std::vector<std::string>{"offset -30,-7"}));
}

// The shade lies over the cells only: whole rows and columns leave their headers as the
// header painter drew them, and with two frozen columns and the view scrolled to column 5
// a selection from column 2 leaves the frozen pane unshaded while one from column 0 shades
// both panes.
TEST_F(ViewOverlays, TheShadeKeepsOffTheHeadersAndOffAFrozenPaneItDoesNotStartIn)
{
    sheet->getViewInfo()->setShowRowHeading(true);
    sheet->getViewInfo()->setShowColHeading(true);
    Paint();
    const int32_t cellsLeft = view->getPainter()->getColList().getHeaderEnd() + 1;
    const int32_t cellsTop = view->getPainter()->getRowList().getHeaderEnd() + 1;
    for (const xlsTRange& whole : {xlsTRange(2, 0, 3, xlsTRange::kLastCol), xlsTRange(0, 1, xlsTRange::kLastRow, 1)}) {
        Paint();
        const int32_t headerX = whole.isWholeRows() ? cellsLeft - 5 : cellsLeft + 64 + 30;
        const int32_t headerY = whole.isWholeRows() ? cellsTop + 50 : cellsTop - 5;
        const uint32_t header = target->Pixel(headerX, headerY);
        view->getSheetViewInfo()->getSelection()->setSelection(whole);
        view->paintSelections(dc.get(), 0, 0, kWidth, kHeight);
        ASSERT_TRUE(Covers(view->getSelectionRgn().fill, headerX, headerY)) << "the region holds the header";
        EXPECT_EQ(target->Pixel(headerX, headerY), header);
        EXPECT_NE(target->Pixel(cellsLeft + 64 + 40, cellsTop + 50), kWhite) << "the cells are shaded";
    }

    sheet->getViewInfo()->setShowRowHeading(false);
    sheet->getViewInfo()->setShowColHeading(false);
    sheet->getViewInfo()->setFixedCol1(0);
    sheet->getViewInfo()->setFixedCols(2);
    view.reset();
    Paint();
    view->scroll(false, 5, 5, true);
    struct Case {
        int firstCol;
        bool frozenShaded;
    };
    for (const Case& c : {Case{2, false}, Case{0, true}}) {
        SCOPED_TRACE(c.firstCol);
        Paint();
        view->getSheetViewInfo()->getSelection()->setSelection(xlsTRange(1, c.firstCol, 3, 6));
        view->paintSelections(dc.get(), 0, 0, kWidth, kHeight);
        // Row 2, away from the active cell and the frame.
        EXPECT_EQ(target->Pixel(40, 50) != kWhite, c.frozenShaded) << "frozen column 0";
        EXPECT_EQ(target->Pixel(100, 50) != kWhite, c.frozenShaded) << "frozen column 1";
        EXPECT_NE(target->Pixel(200, 50), kWhite) << "scrolling column 6";
    }
}

}  // namespace view_overlays
