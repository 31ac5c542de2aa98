// The arrow record's tables, its size classes and the direction of a line.
#include <cmath>

#include "ebase/tq_math.h"
#include "sheetmodel/xls_pen.h"

const int xlsDrawArrow::PenSize[kSizes][2] = {{3, 3},  {3, 5},  {3, 10}, {5, 3},  {5, 5},
                                              {5, 10}, {10, 3}, {10, 5}, {10, 10}};
const int xlsDrawArrow::m_type[kKinds] = {1, 1, 1, 1, 0};
const int xlsDrawArrow::m_nPntLen[kKinds] = {4, 5, 5, 5, 2};
const int xlsDrawArrow::m_point[kKinds][5][2] = {
    {{0, 0}, {200, -100}, {200, 100}, {0, 0}, {0, 0}},   {{0, 0}, {200, -100}, {150, 0}, {200, 100}, {0, 0}},
    {{0, 0}, {200, -100}, {100, 0}, {200, 100}, {0, 0}}, {{0, -100}, {100, 0}, {0, 100}, {-100, 0}, {0, -100}},
    {{-100, -100}, {100, 100}, {0, 0}, {0, 0}, {0, 0}},
};

void xlsDrawArrow::getArrowWidthLength(int& startWidth, int& startLength, int& endWidth, int& endLength) const
{
    const auto classes = [](int index, int& width, int& length) {
        const bool known = index >= 0 && index < kSizes;
        width = known ? index / 3 : 0;
        length = known ? index % 3 : 0;
    };
    classes(m_startSize, startWidth, startLength);
    classes(m_endSize, endWidth, endLength);
}

double xlsDrawArrow::calcAngle(tagBPoint a, tagBPoint b)
{
    if (a.y == b.y) {
        return a.x < b.x ? 0 : 180;
    }
    if (a.x == b.x) {
        return a.y > b.y ? 90 : 270;
    }
    double angle = TqAtan2(static_cast<double>(a.y) - b.y, static_cast<double>(b.x) - a.x) * (180 / 3.141592653589793);
    if (angle < 0) {
        angle += 360;
    } else if (angle >= 360) {
        angle -= 360;
    }
    return angle;
}
