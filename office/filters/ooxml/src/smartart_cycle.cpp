// The cycle algorithm's circle: node centres turned about the origin from the top.
#include <cmath>

#include "ebase/tq_units.h"
#include "ooxml/smartart_algorithms.h"

BCOfficeXCyclePoint CalcRotatePoint(BCOfficeXCyclePoint point, int32_t index, int32_t count, int32_t startAngle,
                                    int32_t span)
{
    int64_t angle = startAngle;
    if (count != 0)
        angle += TqMulDiv(span, index, count);
    angle %= 360;
    if (angle < 0)
        angle += 360;
    const double a = static_cast<double>(angle) * kXRadiansPerDegree;
    const double c = std::cos(a), s = std::sin(a);
    return {HeldConstLength(point.x * c - point.y * s), HeldConstLength(point.y * c + point.x * s)};
}

int32_t CycleAngleDivisor(int32_t nodes, int32_t span)
{
    const int32_t divisor = span == 360 || span == -360 ? nodes : nodes - 1;
    return divisor > 0 ? divisor : 0;
}

std::vector<BCOfficeXCyclePoint> CycleNodePoints(int32_t nodes, int32_t radius, int32_t startAngle, int32_t span)
{
    std::vector<BCOfficeXCyclePoint> points;
    if (nodes <= 0)
        return points;
    const int32_t divisor = CycleAngleDivisor(nodes, span);
    points.reserve(static_cast<size_t>(nodes));
    for (int32_t k = 0; k < nodes; ++k)
        points.push_back(CalcRotatePoint({0, -radius}, k, divisor, startAngle, span));
    return points;
}
