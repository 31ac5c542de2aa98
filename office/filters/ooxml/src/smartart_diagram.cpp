// A SmartArt diagram object: its four importers, made with the frame, and the box turn the
// shape assembly uses for rotated shapes.
#include <cmath>

#include "ooxml/drawingml_graphic_frame.h"
#include "ooxml/smartart_data_model.h"
#include "ooxml/smartart_layout.h"
#include "ooxml/smartart_style.h"
#include "ooxml_reading.h"

BCOfficeXGraphicDiagram::BCOfficeXGraphicDiagram(BCOfficeXShapeGraphicFrame* owner, FennikPackage* p)
    : BCOfficeXGraphicData(p, kDiagram), frame(owner)
{
    if (gFennikOfficeXShapeTextReader.make == nullptr) {
        FennikOfficeXInstallTextBodyReader();
    }
    dataModel = std::make_unique<BCOfficeXDMDataProperty>(p);
    layout = std::make_unique<BCOfficeXDMLayoutProperty>(dataModel.get(), p);
    quickStyle = std::make_unique<BCOfficeXDMQStyleProperty>(dataModel.get(), p);
    colors = std::make_unique<BCOfficeXDMCStyleProperty>(quickStyle.get());
    if (owner != nullptr) {
        // The frame still holds EMU as read.
        dataModel->SetBox(ooxml_read::EmuToTwips(owner->x), ooxml_read::EmuToTwips(owner->y),
                          ooxml_read::EmuToTwips(owner->cx), ooxml_read::EmuToTwips(owner->cy));
        dataModel->textFace = owner->diagramTextFace;
    }
}

BCOfficeXGraphicDiagram::~BCOfficeXGraphicDiagram()
{
    // The shapes share fills, lines and styles the points and labels own: they go first.
    shapes.clear();
    colors.reset();
    quickStyle.reset();
    layout.reset();
}

void BCOfficeXGraphicDiagram::MapInto(int32_t bx, int32_t by, int32_t bcx, int32_t bcy)
{
    // The laid-out box is the child space of the box the frame now takes. Mapped directly: a
    // group's mapping passes over a place of -1 (its "not given"), a place the frame can take.
    const auto along = [](int32_t& at, int32_t& extent, int32_t from, int32_t fromExtent, int32_t to,
                          int32_t toExtent) {
        at = ooxml_read::Truncated(ooxml_read::MappedIntoGroup(at, from, fromExtent, toExtent, to));
        extent = ooxml_read::Truncated(ooxml_read::MappedIntoGroup(extent, 0, fromExtent, toExtent, 0));
    };
    for (const auto& shape : shapes) {
        if (BCOfficeXShapeProperty* p = shape->GetShapeProperty()) {
            along(p->x, p->cx, dataModel->x, dataModel->cx, bx, bcx);
            along(p->y, p->cy, dataModel->y, dataModel->cy, by, bcy);
        }
    }
    dataModel->SetBox(bx, by, bcx, bcy);
}

void BCOfficeXGraphicDiagram::RotateBox(int32_t& x, int32_t& y, int32_t& cx, int32_t& cy, int32_t angle)
{
    if (angle % 180 == 0) {
        return;
    }
    const int64_t cx0 = static_cast<int64_t>(x) + cx / 2;
    const int64_t cy0 = static_cast<int64_t>(y) + cy / 2;
    auto held = [](int64_t value) {
        return static_cast<int32_t>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, value)));
    };
    if (angle == 90 || angle == 270) {
        // Width and height exchange about the same centre.
        const int32_t w = cx;
        x = held(cx0 - cy / 2);
        y = held(cy0 - w / 2);
        cx = cy;
        cy = w;
        return;
    }
    BPoint ends[2] = {BPoint(x, y), BPoint(held(static_cast<int64_t>(x) + cx), y)};
    rotatePointsBynDegree(ends, 2, BPoint(held(cx0), held(cy0)), angle);
    const double x1 = ends[0].x;
    const double y1 = ends[0].y;
    const double left = std::min(ends[0].x, ends[1].x);
    const double right = std::max(ends[0].x, ends[1].x);
    const double top = std::min(ends[0].y, ends[1].y);
    const double bottom = std::max(ends[0].y, ends[1].y);
    const double run = static_cast<double>(ends[1].x) - x1;
    const double v = run != 0 ? (static_cast<double>(ends[1].y) - y1) / run : 0;
    const double t = std::tan(-angle * M_PI / 180.0);
    const double divisor = t - v;
    double w = divisor != 0 ? (y1 - v * x1 - static_cast<double>(cy0) + t * static_cast<double>(cx0)) / divisor
                            : static_cast<double>(cx0);
    double h = y1 + v * (w - x1);
    w = std::trunc(w);
    h = std::trunc(h);
    w = w < left ? left : w > right ? right : w;
    h = h < top ? top : h > bottom ? bottom : h;
    const double halfWidth = std::fabs(w - static_cast<double>(cx0));
    const double halfHeight = std::fabs(h - static_cast<double>(cy0));
    x = ooxml_read::Truncated(static_cast<double>(cx0) - halfWidth);
    y = ooxml_read::Truncated(static_cast<double>(cy0) - halfHeight);
    cx = ooxml_read::Truncated(2 * halfWidth);
    cy = ooxml_read::Truncated(2 * halfHeight);
}
