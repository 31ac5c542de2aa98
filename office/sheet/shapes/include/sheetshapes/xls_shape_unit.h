// One unit shape of an outline: units (points with a kind) in the shape's unit box, normally
// the 1000 x 1000 square, with the pen and fill codes it is drawn with.
#pragma once

#include <cstdint>
#include <vector>

#include "ebase/brect.h"

struct xlsShapeUnit {
    // The kinds drawUnit reads; the data units of ellipses and arcs are points.
    enum Kind : uint8_t {
        unitPoint = 0,
        unitMoveTo = 1,
        unitLineTo = 2,
        unitPolygon = 6,
        unitPolyline = 7,
        unitEllipse = 9,
        unitArc = 10,
        unitArcReverse = 11,
        unitCurve = 12,
        unitCurveClosed = 13,
        unitBezier = 14,
        unitBezierTo = 15,
    };

    double x = 0;
    double y = 0;
    uint8_t kind = unitPoint;
};

class xlsShapeInfo {
public:
    // Fill codes: 2 an open figure (no fill, no closing line); 3 and 4 lighter, 5 and 6
    // darker; 7 a transparent shape.
    static constexpr uint8_t kOpenFigure = 2;
    static constexpr uint8_t kTransparent = 7;
    // Pen codes: 11 a guide outline (dashed), 12 no line.
    static constexpr uint8_t kGuidePen = 11;
    static constexpr uint8_t kNoPen = 12;

    xlsShapeInfo(int count, unsigned char penCode, unsigned char fillCode)
        : units(count > 0 ? static_cast<size_t>(count) : 0), penCode(penCode), fillCode(fillCode)
    {}

    void set(int index, double x, double y, uint8_t kind = xlsShapeUnit::unitPoint)
    {
        if (index >= 0 && static_cast<size_t>(index) < units.size()) {
            units[static_cast<size_t>(index)] = {x, y, kind};
        }
    }
    // Keeps the first n units (fewer when there are fewer).
    void shrink(int n)
    {
        if (n >= 0 && static_cast<size_t>(n) < units.size()) {
            units.resize(static_cast<size_t>(n));
        }
    }
    int count() const { return static_cast<int>(units.size()); }
    // `count` units from `first` (all from there when 0) as device points
    // (int(left + scaleX x), int(top + scaleY y)).
    std::vector<BPoint> getDrawablePoints(double scaleX, double scaleY, const BRect& target, int first,
                                          int count) const;

    std::vector<xlsShapeUnit> units;
    unsigned char penCode;
    unsigned char fillCode;
};
