// Drawing objects painted over the sheet: where their anchors put them, the frozen pane
// showing an object unscrolled while the scrolling pane shows the rest of it scrolled, the
// order they lie in, turned objects, and objects that scrolling has to be able to reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "plain_grid_fixture.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "recording_object_host.h"
#include "sheetmodel/xls_region.h"
#include "sheetview/xls_gr_obj_view.h"
#include "sheetview/xls_sel_gr_obj.h"
#include "sheetview/xls_ss_view.h"
#include "sheetview/xls_window_dc.h"

namespace object_painter {

using view_testing::kBlue;
using view_testing::kBlueIndex;
using view_testing::kRed;
using view_testing::kRedIndex;
constexpr int32_t kWidth = 400;
constexpr int32_t kHeight = 300;

class ObjectPainter : public view_testing::PlainGrid {
protected:
    ObjectPainter() : PlainGrid(kWidth, kHeight) {}
    // A picture filling the cells from (r1, c1) to (r2, c2) whole, in a palette colour.
    xlsGRObject* Picture(int r1, int c1, int r2, int c2, int32_t colour)
    {
        xlsGRObject* object = sheet->createObj(xlsGRObject::kPicture);
        object->setShapeType(75);
        xlsPosRange& anchor = object->getAnchor();
        anchor.set(r1, c1, r2, c2);
        anchor.m_top = anchor.m_left = 0;
        anchor.m_bottom = 256;
        anchor.m_right = 1024;
        object->getBrush()->set(1, colour, colour, false);
        object->getPen()->setStyle(xlsPen::kNoLine);
        return object;
    }
    void Freeze(int rows, int cols)
    {
        xlsSheetViewInfo* info = sheet->getViewInfo();
        info->setFixedRow1(0);
        info->setFixedRows(rows);
        info->setFixedCol1(0);
        info->setFixedCols(cols);
    }
    void Paint()
    {
        if (view == nullptr) {
            view = std::make_unique<xlsSSView>(book.get());
            view->getBookViewInfo()->setBorder(false);
            view->setBounds({0, 0, kWidth, kHeight});
        }
        target->Clear();
        view->paint(dc.get(), 0, 0, kWidth, kHeight);
    }
    // Whether every pixel of the rectangle (inclusive) has the colour, or none has it.
    bool All(int32_t l, int32_t t, int32_t r, int32_t b, uint32_t colour) const
    {
        for (int32_t y = t; y <= b; ++y) {
            for (int32_t x = l; x <= r; ++x) {
                if (target->Pixel(x, y) != colour) {
                    return false;
                }
            }
        }
        return true;
    }
    bool None(int32_t l, int32_t t, int32_t r, int32_t b, uint32_t colour) const
    {
        for (int32_t y = t; y <= b; ++y) {
            for (int32_t x = l; x <= r; ++x) {
                if (target->Pixel(x, y) == colour) {
                    return false;
                }
            }
        }
        return true;
    }
    xlsSheetPainter* Painter() { return view->getPainter(); }
};

TEST_F(ObjectPainter, AnchorsPlaceObjectsOnTheirCells)
{
    // Over whole cells an object covers what their fills cover: from B's first pixel at 64
    // and row 2's at 20 to D's closing line at 255 and row 10's at 199, not A's line at 63
    // nor row 1's at 19, which LibreOffice leaves to the cells before.
    Picture(1, 1, 9, 3, kRedIndex);  // B2:D10
    xlsGRObject* offset = Picture(12, 4, 12, 4, kBlueIndex);
    offset->getAnchor().m_left = 512;  // from the middle of E13 ...
    offset->getAnchor().m_top = 64;    // ... a quarter down, to its end
    Paint();
    EXPECT_TRUE(All(64, 20, 255, 199, kRed));
    EXPECT_TRUE(None(0, 0, 63, 299, kRed));
    EXPECT_TRUE(None(64, 0, 255, 19, kRed));
    EXPECT_TRUE(None(256, 0, 399, 299, kRed));
    EXPECT_TRUE(None(64, 200, 255, 299, kRed));
    // Offsets in cell fractions round: 512 of 1024 of 64 pixels is 32 into E from its first
    // pixel at 256, 64 of 256 of 20 pixels 5.5, so 5 into row 13 from 240.
    xlsGRObjView* v = Painter()->findGRObjView(offset);
    ASSERT_NE(v, nullptr);
    const xlsPixelRect& r = v->getObjectRect();
    EXPECT_EQ(r.left, 288);
    EXPECT_EQ(r.top, 245);
    EXPECT_EQ(r.right, 319);
    EXPECT_EQ(r.bottom, 259);
    EXPECT_TRUE(All(288, 245, 319, 259, kBlue));
    EXPECT_TRUE(None(256, 240, 287, 259, kBlue));
    EXPECT_TRUE(None(288, 240, 319, 244, kBlue));
}

// Rows 1 to 3 frozen and the sheet five rows down: B2:D10's top stays in the frozen pane
// where it lies unscrolled, and its rest goes on in the scrolling pane from row 9.
TEST_F(ObjectPainter, FrozenRowsShowTheTopAndTheScrollingPaneTheRest)
{
    Freeze(3, 0);
    Picture(1, 1, 9, 3, kRedIndex);
    Paint();
    EXPECT_TRUE(All(64, 20, 255, 199, kRed));  // unscrolled: one piece
    ASSERT_TRUE(view->scroll(true, 5, 8, true));
    Paint();
    ASSERT_EQ(Painter()->getRowList().getFirstRC(), 8);
    EXPECT_TRUE(None(64, 0, 255, 19, kRed));     // row 1 is not the picture's, nor its closing line
    EXPECT_TRUE(All(64, 20, 255, 59, kRed));     // rows 2 and 3 in the frozen pane
    EXPECT_TRUE(All(64, 60, 255, 99, kRed));     // rows 9 and 10 right below them
    EXPECT_TRUE(None(64, 100, 255, 299, kRed));  // and nothing after row 10
    EXPECT_TRUE(None(0, 0, 63, 299, kRed));
    // Part of a row scrolled out moves the scrolling part only.
    ASSERT_TRUE(view->panningScroll(0, -5));
    Paint();
    EXPECT_TRUE(All(64, 20, 255, 59, kRed));
    EXPECT_TRUE(All(64, 60, 255, 94, kRed));
    EXPECT_TRUE(None(64, 95, 255, 299, kRed));
}

TEST_F(ObjectPainter, AnObjectAcrossBothSplitsShowsInEveryPane)
{
    Freeze(3, 1);
    Picture(1, 0, 9, 3, kRedIndex);  // A2:D10: column A frozen, B to D scrolling
    Paint();
    ASSERT_TRUE(view->scroll(true, 5, 8, true));
    ASSERT_TRUE(view->scroll(false, 5, 3, true));  // D comes right after A
    Paint();
    EXPECT_TRUE(All(0, 20, 63, 59, kRed));    // frozen corner, from row 2's first pixel
    EXPECT_TRUE(All(64, 20, 127, 59, kRed));  // frozen rows, column D
    EXPECT_TRUE(All(0, 60, 63, 99, kRed));    // frozen column, rows 9 and 10
    EXPECT_TRUE(All(64, 60, 127, 99, kRed));  // scrolling pane
    EXPECT_TRUE(None(128, 0, 399, 299, kRed));
    EXPECT_TRUE(None(0, 100, 127, 299, kRed));
    EXPECT_TRUE(None(0, 0, 127, 19, kRed));
}

TEST_F(ObjectPainter, AScrollingObjectStaysOutOfTheFrozenPane)
{
    Freeze(3, 0);
    Picture(4, 1, 9, 1, kRedIndex);  // B5:B10, below the frozen rows
    Paint();
    EXPECT_TRUE(All(64, 80, 127, 199, kRed));
    ASSERT_TRUE(view->scroll(true, 5, 6, true));  // three rows down: B5 would be at row 2
    Paint();
    EXPECT_TRUE(None(64, 0, 127, 59, kRed));
    EXPECT_TRUE(All(64, 60, 127, 139, kRed));  // B7 to B10
    EXPECT_TRUE(None(64, 140, 127, 299, kRed));
}

TEST_F(ObjectPainter, LaterObjectsLieOverEarlierOnes)
{
    Picture(1, 1, 4, 3, kRedIndex);
    Picture(3, 2, 6, 4, kBlueIndex);
    Paint();
    // The sheet's objects in their order: the first is at the head and painted first.
    xlsGRIterator walk(sheet->getObjList());
    xlsGRObject* first = walk.getObj();
    xlsGRObject* second = walk.next();
    ASSERT_NE(second, nullptr);
    xlsGRObjView* head = Painter()->getFirstObjView();
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->getObject(), first);
    ASSERT_NE(head->getNext(), nullptr);
    EXPECT_EQ(head->getNext()->getObject(), second);
    uint32_t over = second->getBrush()->getFillColor() == kRedIndex ? kRed : kBlue;
    EXPECT_TRUE(All(128, 60, 191, 99, over));  // C4:C5, where both lie
}

TEST_F(ObjectPainter, TurnedAQuarterAnObjectExchangesWidthAndHeight)
{
    struct Case {
        int degrees;
        bool turned;
    };
    const Case cases[] = {{0, false},   {44, false}, {45, true},  {90, true},  {134, true},  {135, false},
                          {180, false}, {225, true}, {270, true}, {314, true}, {315, false}, {-90, true}};
    xlsGRObject* object = Picture(1, 1, 2, 2, kRedIndex);  // B2:C3, 128 x 40
    for (const Case& c : cases) {
        object->setRotation(c.degrees);
        if (view != nullptr) {
            Painter()->invalidateObjects();
        }
        Paint();
        xlsGRObjView* v = Painter()->findGRObjView(object);
        ASSERT_NE(v, nullptr) << c.degrees;
        const xlsPixelRect& r = v->getObjectRect();
        int32_t width = r.right - r.left + 1;
        int32_t height = r.bottom - r.top + 1;
        EXPECT_EQ(width, c.turned ? 40 : 128) << c.degrees;
        EXPECT_EQ(height, c.turned ? 128 : 40) << c.degrees;
        // The same centre, within the half pixel an even size cannot split.
        EXPECT_NEAR(r.left + r.right, 64 + 191, 1) << c.degrees;
        EXPECT_NEAR(r.top + r.bottom, 20 + 59, 1) << c.degrees;
        if (c.degrees % 90 == 0) {
            // What shows of it is the turned object, on its side again: the stored box, with
            // the three pixels every object's visible rectangle reaches past it on each side.
            const xlsPixelRect& shown = v->getVisibleRect();
            EXPECT_EQ(shown.right - shown.left + 1, 128 + 6) << c.degrees;
            EXPECT_EQ(shown.bottom - shown.top + 1, 40 + 6) << c.degrees;
        }
    }
}

TEST_F(ObjectPainter, ObjectsOutOfViewGetNoViewButScrollingReachesThem)
{
    xlsGRObject* far = Picture(500, 2, 510, 3, kRedIndex);
    xlsGRObject* hidden = Picture(900, 1, 905, 1, kRedIndex);
    hidden->setHidden(true);
    Paint();
    EXPECT_EQ(Painter()->findGRObjView(far), nullptr);
    EXPECT_EQ(Painter()->findGRObjView(hidden), nullptr);
    EXPECT_EQ(Painter()->getObjectsLastRow(), 510);
    EXPECT_GE(Painter()->getObjectsLastCol(), 3);
    // Scrolled there, the same object gets a view; hidden ones never do.
    ASSERT_TRUE(view->scroll(true, 5, 502, true));
    Paint();
    ASSERT_NE(Painter()->findGRObjView(far), nullptr);
    EXPECT_TRUE(All(128, 0, 255, 179, kRed));
    EXPECT_EQ(Painter()->getObjectsLastRow(), 510);
    ASSERT_TRUE(view->scroll(true, 5, 900, true));
    Paint();
    EXPECT_EQ(Painter()->findGRObjView(hidden), nullptr);
    EXPECT_TRUE(None(64, 0, 127, 299, kRed));
}

TEST_F(ObjectPainter, ViewsAreKeptAcrossLayoutsAndClearedWithTheirObjects)
{
    xlsGRObject* a = Picture(1, 1, 2, 2, kRedIndex);
    xlsGRObject* b = Picture(4, 1, 5, 2, kRedIndex);
    xlsGRObject* c = Picture(7, 1, 8, 2, kBlueIndex);
    Paint();
    xlsGRObjView* kept = Painter()->findGRObjView(b);
    ASSERT_NE(kept, nullptr);
    ASSERT_TRUE(view->panningScroll(0, -10));
    Paint();
    EXPECT_EQ(Painter()->findGRObjView(b), kept);  // moved, not made again
    EXPECT_EQ(kept->getObjectRect().top, 70);      // row 5's first pixel, not its line above at 69
    // Clearing from the middle of the chain leaves the views before it whole.
    xlsGRObjView* middle = Painter()->getFirstObjView()->getNext();
    Painter()->clearObjs(middle);
    int count = 0;
    for (xlsGRObjView* v = Painter()->getFirstObjView(); v != nullptr; v = v->getNext()) {
        ++count;
    }
    EXPECT_EQ(count, 1);
    // The next layout brings them back; an object deleted meanwhile stays away.
    sheet->deleteGRObject(c);
    Painter()->invalidateObjects();
    Paint();
    EXPECT_NE(Painter()->findGRObjView(a), nullptr);
    EXPECT_NE(Painter()->findGRObjView(b), nullptr);
    EXPECT_TRUE(None(0, 0, 399, 299, kBlue));
    // Switched off, objects are not painted; on again, they are.
    Painter()->setObjsVisible(false);
    Paint();
    EXPECT_TRUE(None(0, 0, 399, 299, kRed));
    Painter()->setObjsVisible(true);
    Paint();
    EXPECT_TRUE(All(64, 10, 191, 49, kRed));  // ten pixels up since the pan
}

}  // namespace object_painter

namespace object_painter {

// A selected drawing object is reported by its kind, its rectangle (a line's from its start
// to its end) and its size in millimetres.
TEST_F(ObjectPainter, ASelectedObjectIsReportedByItsKindAndEnds)
{
    struct Case {
        int shapeType;
        int flip;
        int rotation;
        int kind;
        bool swapX;
        bool swapY;
    } const cases[] = {
        {75, 0, 0, xlsSelectionReport::kPicture, false, false},   {1, 0, 0, xlsSelectionReport::kObject, false, false},
        {201, 0, 0, xlsSelectionReport::kShape201, false, false}, {32, 0, 0, xlsSelectionReport::kLine, false, false},
        {40, 1, 0, xlsSelectionReport::kLine, true, false},     // mirrored across
        {33, 2, 0, xlsSelectionReport::kLine, true, true},      // flip 2: both ends exchanged
        {34, 3, 0, xlsSelectionReport::kLine, false, true},     // flip 3: top and bottom
        {32, 0, 90, xlsSelectionReport::kLine, true, false},    // a quarter turn: one on
        {32, 1, 100, xlsSelectionReport::kLine, false, false},  // 1 + 3
        {32, 0, 200, xlsSelectionReport::kLine, true, true},    // a half turn
        {32, 2, 300, xlsSelectionReport::kLine, true, false},   // 2 + 3
        {32, 0, -90, xlsSelectionReport::kLine, false, true},   // taken modulo 360: 270
        {41, 0, 0, xlsSelectionReport::kObject, false, false},  // past the line types
    };
    xlsGRObject* object = Picture(1, 1, 3, 2, kRedIndex);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shapeType << " flip " << c.flip << " turned " << c.rotation);
        object->setShapeType(c.shapeType);
        object->setFlipCode(c.flip);
        object->setRotation(c.rotation);
        view.reset();
        Paint();
        view->getSheetViewInfo()->getSelection()->setSelection(object);
        view->paintSelections(dc.get(), 0, 0, kWidth, kHeight);
        const xlsSelectionReport& report = view->getSelectionReport();
        EXPECT_EQ(report.kind, c.kind);
        const xlsPixelRect box = view->getPainter()->objectBounds(object);
        EXPECT_EQ(report.rect.left, c.swapX ? box.right : box.left);
        EXPECT_EQ(report.rect.right, c.swapX ? box.left : box.right);
        EXPECT_EQ(report.rect.top, c.swapY ? box.bottom : box.top);
        EXPECT_EQ(report.rect.bottom, c.swapY ? box.top : box.bottom);
        ASSERT_EQ(report.pointCount, 1);
        EXPECT_EQ(report.points[0].kind, xlsSelectionReport::kCellAreaCorner);
    }
}

// Two columns by three rows of 64 by 20 pixels at 96 dpi: 128 pixels are 1920 twips, 33 mm;
// 60 pixels 900 twips, 15 mm; at 200 % half of each.
TEST_F(ObjectPainter, AnObjectsSizeIsReportedInMillimetres)
{
    xlsGRObject* object = Picture(1, 1, 3, 2, kRedIndex);
    for (int zoom : {100, 200}) {
        sheet->getViewInfo()->setScale(static_cast<int16_t>(zoom));
        view.reset();
        Paint();
        view->getSheetViewInfo()->getSelection()->setSelection(object);
        view->paintSelections(dc.get(), 0, 0, kWidth, kHeight);
        EXPECT_EQ(view->getSelectionReport().objectWidth, 1920 * 254 / 14400) << zoom;
        EXPECT_EQ(view->getSelectionReport().objectHeight, 900 * 254 / 14400) << zoom;
    }
}

TEST_F(ObjectPainter, AnObjectBeingDrawnOutIsNotPlaced)
{
    xlsGRObject* object = Picture(1, 1, 9, 3, kRedIndex);
    Paint();
    xlsGRObjView* v = Painter()->findGRObjView(object);
    ASSERT_NE(v, nullptr);
    const xlsPixelRect before = v->getObjectRect();
    object_pointer_testing::RecordingObjectHost host;
    object->createDown(&host, 10, 10);
    EXPECT_EQ(v->move({0, 0, 5, 5}, {0, 0, 5, 5}), 0);
    EXPECT_EQ(v->getObjectRect().right, before.right);
    object->createUp(&host, 30, 30);
    EXPECT_EQ(v->move({0, 0, 5, 5}, {0, 0, 5, 5}), 1);
    EXPECT_EQ(v->getObjectRect().right, 5);
}

// An object whose outline reaches past its frame: 4 pixels left and up, 6 right and down.
class ThickOutline : public xlsGRObject {
public:
    ThickOutline(xlsSheet* sheet, int type) : xlsGRObject(sheet, type) {}
    void getExtraClipRect(xlsWndDC& /*dc*/, BRect& rect) override { rect = BRect(4, 4, 6, 6); }
};

TEST_F(ObjectPainter, TheViewKeepsTheMarginsOfAPenDrawnAcrossTheFrame)
{
    struct Row {
        int type;
        bool acrossItsEdge;
    };
    for (const Row row : {Row{xlsGRObject::kLine, true}, Row{xlsGRObject::kRectangle, true},
                          Row{xlsGRObject::kOval, true}, Row{xlsGRObject::kArc, true}, Row{xlsGRObject::kPolygon, true},
                          Row{xlsGRObject::kPicture, false}, Row{xlsGRObject::kTextBox, false}}) {
        SCOPED_TRACE(row.type);
        auto* object = new ThickOutline(sheet, row.type);
        object->getAnchor().set(1, 1, 9, 3);
        sheet->getObjList()->add(object);
        Paint();
        const xlsGRObjView* v = Painter()->findGRObjView(object);
        ASSERT_NE(v, nullptr);
        const xlsPixelRect& margins = v->getMarginRect();
        const int near = row.acrossItsEdge ? 4 : 0, far = row.acrossItsEdge ? 6 : 0;
        EXPECT_EQ(margins.left, near);
        EXPECT_EQ(margins.top, near);
        EXPECT_EQ(margins.right, far);
        EXPECT_EQ(margins.bottom, far);
        sheet->getObjList()->remove(object);
        Painter()->invalidateObjects();
    }
    // Without a context there is nothing to measure with.
    ThickOutline loose(sheet, xlsGRObject::kRectangle);
    EXPECT_EQ(xlsGRObjView::getStrokeMargins(&loose, nullptr, {0, 0, 9, 9}).right, 0);
}

// The knobs of a selected object, cut to where it shows; turned a quarter, that part is
// turned back with it.
TEST_F(ObjectPainter, TheSelectionRegionHoldsTheKnobsWhereTheObjectShows)
{
    xlsGRObject* object = Picture(4, 2, 8, 3, kRedIndex);
    Paint();
    object_pointer_testing::RecordingObjectHost host;
    xlsRgn region;
    xlsSelGRObj selected(object);
    selected.getRgn(nullptr, &host, region);
    EXPECT_TRUE(region.isEmpty());
    selected.getRgn(Painter(), &host, region);
    const xlsGRObjView* v = Painter()->findGRObjView(object);
    ASSERT_NE(v, nullptr);
    const xlsPixelRect& box = v->getObjectRect();
    const xlsPixelRect& shown = v->getVisibleRect();
    BRect all;
    region.getRgnBox(all);
    // The knobs reach 25 pixels out; what shows of the object is their limit.
    EXPECT_EQ(all.left, std::max(box.left - 25, shown.left));
    EXPECT_EQ(all.top, std::max(box.top - 25, shown.top));
    EXPECT_EQ(all.right, std::min(box.right + 26, shown.right + 1));
    EXPECT_EQ(all.bottom, std::min(box.bottom + 26, shown.bottom + 1));
    EXPECT_FALSE(region.overlaps(box.left + 30, box.top + 30, box.left + 31, box.top + 31)) << "only the knobs";

    object->setRotation(90);
    Painter()->invalidateObjects();
    Paint();
    v = Painter()->findGRObjView(object);
    ASSERT_NE(v, nullptr);
    selected.getRgn(Painter(), &host, region);
    region.getRgnBox(all);
    BRect turned(v->getVisibleRect().left, v->getVisibleRect().top, v->getVisibleRect().right + 1,
                 v->getVisibleRect().bottom + 1);
    xlsGRObject::swapWidthHeight(turned);
    EXPECT_FALSE(region.isEmpty());
    EXPECT_GE(all.left, turned.left);
    EXPECT_GE(all.top, turned.top);
    EXPECT_LE(all.right, turned.right);
    EXPECT_LE(all.bottom, turned.bottom);
}

}  // namespace object_painter
