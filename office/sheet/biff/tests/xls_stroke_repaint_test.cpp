// Shapes whose strokes reach past their frames, moved with the pointer on a painted sheet:
// what the incremental repaints leave is what a whole repaint draws, with no remains of the
// stroke where the shape was.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sheet_window_fixture.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_pen.h"
#include "sheetshapes/xls_preset_shapes.h"
#include "sheetview/xls_gr_obj_view.h"
#include "sheetmodel/xls_selection.h"
#include "sheetview/xls_ss_view.h"

namespace {

using view_testing::kMove;
using view_testing::kPress;
using view_testing::kRelease;

class StrokeRepaint : public view_testing::SheetWindow {
protected:
    // The shape over C4:D6, dressed and painted.
    xlsPresetShape* Shape(int type, const std::function<void(xlsPresetShape&)>& dress)
    {
        xlsPresetShape* shape = xlsPresetShape::createPresetShape(type, sheet);
        sheet->getObjList()->add(shape);
        xlsPosRange& anchor = shape->getAnchor();
        anchor.set(3, 2, 5, 3);
        anchor.m_top = anchor.m_left = 0;
        anchor.m_bottom = 256;
        anchor.m_right = 1024;
        shape->getPen()->set(0, 0x0000FF, 20, false);
        shape->getPen()->setRawColor(0x0000FF);
        dress(*shape);
        cells->invalidateObjects();
        Window()->setRepaint(true);
        Window()->paint(device);
        return shape;
    }
    void PaintWhatWaits()
    {
        xlsWindowDC* dc = Window()->getDC(device);
        view->updateView(dc);
        Window()->releaseDC(dc);
    }
    // The cells' pixels (the headers light the selection, which a press moves) that a whole
    // repaint draws otherwise than what was on the screen: their count and the first.
    std::string CellsDifferingFromAWholeRepaint()
    {
        const std::vector<uint32_t> incremental = target->Pixels();
        view->invalidateAll();
        PaintWhatWaits();
        const std::vector<uint32_t> whole = target->Pixels();
        const int32_t width = target->Width();
        int differ = 0;
        std::string first;
        for (int32_t py = cells->getRowList().getHeaderEnd() + 1; py < target->Height(); ++py) {
            for (int32_t px = cells->getColList().getHeaderEnd() + 1; px < width; ++px) {
                const size_t at = static_cast<size_t>(py) * static_cast<size_t>(width) + static_cast<size_t>(px);
                if (whole[at] != incremental[at] && differ++ == 0) {
                    first = std::to_string(px) + "," + std::to_string(py);
                }
            }
        }
        return differ == 0 ? "" : std::to_string(differ) + " pixels, the first at " + first;
    }
};

struct StrokeCase {
    const char* name;
    int type;
    std::function<void(xlsPresetShape&)> dress;
    bool cornerHandle = true;  // a handle at the frame's bottom-right corner
};

void Weight(xlsPresetShape& shape, int32_t twips) { shape.getPen()->setWeight(twips); }

void Heads(xlsPresetShape& shape)
{
    Weight(shape, 60);
    auto* arrow = new xlsDrawArrow;
    arrow->setArrowType(1, 2);
    arrow->setArrowSize(true, 8);
    arrow->setArrowSize(false, 8);
    shape.getPen()->setArrow(arrow);
}

TEST_F(StrokeRepaint, AMovedOrResizedShapeLeavesNothingOfItsStrokeBehind)
{
    const std::vector<StrokeCase> cases = {
        {"rectangle with a 20-pixel line", 1, [](xlsPresetShape& s) { Weight(s, 300); }},
        {"ellipse with a 20-pixel line", 3, [](xlsPresetShape& s) { Weight(s, 300); }},
        {"rectangle turned by 30 degrees with a 20-pixel line", 1,
         [](xlsPresetShape& s) {
             Weight(s, 300);
             s.setRotation(30);
         }},
        {"turned and mirrored line with arrowheads", 20,
         [](xlsPresetShape& s) {
             Heads(s);
             s.setRotation(60);
             s.setFlipCode(1);
         },
         false},
        {"line with arrowheads", 20, Heads},
        {"straight connector with arrowheads", 32, Heads},
        {"callout with its tail far out", 61,
         [](xlsPresetShape& s) {
             Weight(s, 45);
             s.setAdjustValue(0, 30000);  // the tip right of and below the frame
             s.setAdjustValue(1, 40000);
         }},
    };
    for (const StrokeCase& c : cases) {
        for (const bool resize : {false, true}) {
            if (resize && !c.cornerHandle) {
                continue;  // its ends are its handles, and neither is there
            }
            SCOPED_TRACE(std::string(c.name) + (resize ? ", resized by its handle" : ", moved"));
            xlsPresetShape* shape = Shape(c.type, c.dress);
            const xlsPixelRect frame = cells->findGRObjView(shape)->getObjectRect();
            // The frame's middle is on every one of them, the lines' diagonals among them.
            const int32_t x = (frame.left + frame.right) / 2;
            const int32_t y = (frame.top + frame.bottom) / 2;
            Pointer(kPress, x, y);
            if (resize) {
                Pointer(kRelease, x, y);
                PaintWhatWaits();
                ASSERT_TRUE(Selection().isSelected(shape));
                Pointer(kPress, frame.right, frame.bottom);
            }
            const BPoint from = resize ? BPoint(frame.right, frame.bottom) : BPoint(x, y);
            PaintWhatWaits();
            Pointer(kMove, from.x + 70, from.y + 50);
            PaintWhatWaits();
            Pointer(kRelease, from.x + 70, from.y + 50);
            PaintWhatWaits();
            const xlsPixelRect after = cells->findGRObjView(shape)->getObjectRect();
            ASSERT_EQ(after.right - frame.right, 70);
            ASSERT_EQ(after.bottom - frame.bottom, 50);
            ASSERT_EQ(after.left - frame.left, resize ? 0 : 70);
            EXPECT_EQ(CellsDifferingFromAWholeRepaint(), "") << "what the repaints after the drag left";
            Pointer(kPress, X(0), Y(12));  // a cell: the shape leaves the selection before the list
            Pointer(kRelease, X(0), Y(12));
            sheet->getObjList()->remove(shape);
            cells->invalidateObjects();
            view->invalidateAll();
            PaintWhatWaits();
        }
    }
}

}  // namespace
