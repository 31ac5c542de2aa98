// The arrow heads of a line drawn into the context: small polygons turned along the line,
// or an upright ellipse.
#include <algorithm>
#include <cmath>

#include "ebase/tq_math.h"
#include "ebase/tq_units.h"
#include "graphics/tq_dc.h"
#include "graphics/tq_dc_saved_state.h"
#include "sheetmodel/xls_pen.h"

namespace {

// At least one pixel beyond the line's width, however far the zoom goes out.
int HeadExtent(int lineWidth, int zoom, int scale)
{
    const int scaled = zoom * scale < 100 ? 1 : std::max(1, zoom * scale / 100);
    return lineWidth + scaled;
}

}  // namespace

int xlsDrawArrow::draw(TqDC* dc, int zoom, int lineWidth, const tagBPoint* points, int count) const
{
    if (dc == nullptr || points == nullptr || count < 2) {
        return 0;
    }
    TqDCSavedState saved(dc);
    int drawn = 0;
    if (m_startKind != 0) {
        drawn = drawLineArrow(dc, zoom, lineWidth, points[0], points[1], true);
    }
    if (m_endKind != 0) {
        drawn = drawLineArrow(dc, zoom, lineWidth, points[count - 2], points[count - 1], false);
    }
    return drawn;
}

int xlsDrawArrow::drawLineArrow(TqDC* dc, int zoom, int lineWidth, tagBPoint a, tagBPoint b, bool isStart) const
{
    if (isStart) {
        return drawArrowObject(dc, zoom, m_startSize, m_startKind, lineWidth, a, calcAngle(a, b));
    }
    return drawArrowObject(dc, zoom, m_endSize, m_endKind, lineWidth, b, calcAngle(a, b) + 180);
}

int xlsDrawArrow::drawArrowObject(TqDC* dc, int zoom, int sizeIndex, int kind, int lineWidth, tagBPoint tip,
                                  double angle)
{
    // Kinds and sizes outside the tables have no head.
    if (kind < 1 || kind > kKinds || sizeIndex < 0 || sizeIndex >= kSizes) {
        return 0;
    }
    // A size index is 3 x the width class + the length class: the width class sets the head's
    // extent across the line and the length class its extent along it, as the files mean them.
    const int along = HeadExtent(lineWidth, zoom, PenSize[sizeIndex][1]);
    const int across = HeadExtent(lineWidth, zoom, PenSize[sizeIndex][0]);
    const int(*head)[2] = m_point[kind - 1];
    if (m_type[kind - 1] == 0) {
        // The oval stays upright: its length lies along the axis nearer the line's.
        const double turn = std::fmod(std::fabs(angle), 180.0);
        const bool upright = turn > 45 && turn < 135;
        const int wide = upright ? across : along;
        const int high = upright ? along : across;
        dc->ellipse(tip.x + TqMulDiv(head[0][0], wide, 200), tip.y + TqMulDiv(head[0][1], high, 200),
                    tip.x + TqMulDiv(head[1][0], wide, 200), tip.y + TqMulDiv(head[1][1], high, 200));
        return 1;
    }
    const double t = std::fmod(angle, 360.0) * 3.141592653589793 / 180;
    const double c = TqCos(t);
    const double s = TqSin(t);
    tagBPoint points[5];
    const int n = m_nPntLen[kind - 1];
    for (int i = 0; i < n; ++i) {
        const double g = TqMulDiv(head[i][0], along, 200);
        const double h = TqMulDiv(head[i][1], across, 200);
        points[i] = {tip.x + static_cast<int32_t>(c * g - s * h), tip.y - static_cast<int32_t>(c * h + s * g)};
    }
    dc->polygon(points, static_cast<unsigned>(n));
    return 1;
}
