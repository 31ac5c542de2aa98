// The presets whose outline holds only for a span of an adjust value: a length along the
// frame's side (from one edge, up to the whole side) or inward from both sides (up to half).
#include "xls_adjust_ranges.h"

#include <iterator>

namespace xls_adjust_ranges {

namespace {

constexpr int32_t kSide = 21600;
constexpr int32_t kHalfSide = 10800;

struct Row {
    int shapeType;
    int index;
    Range range;
};

constexpr Row kRows[] = {
    {2, 0, {0, kHalfSide}},   // round rectangle: the corners' radius
    {5, 0, {0, kSide}},       // isosceles triangle: the apex along the top
    {7, 0, {0, kSide}},       // parallelogram: the slant
    {8, 0, {0, kHalfSide}},   // trapezoid: the inset at each end of the base
    {9, 0, {0, kHalfSide}},   // hexagon: the inset at each end
    {10, 0, {0, kHalfSide}},  // octagon: the cut corners
    {11, 0, {0, kHalfSide}},  // plus: the arms' inset
    {13, 0, {0, kSide}},      // right arrow: where the head starts
    {13, 1, {0, kHalfSide}},  // right arrow: the shaft's inset
    {15, 0, {0, kSide}},      // pentagon arrow: where the point starts
    {16, 0, {0, kSide}},      // cube: the depth
    {21, 0, {0, kHalfSide}},  // plaque: the corners' radius
    {23, 0, {0, kHalfSide}},  // donut: the ring's thickness
    {55, 0, {0, kSide}},      // chevron: where the point starts
    {66, 0, {0, kSide}},      // left arrow: where the head ends
    {66, 1, {0, kHalfSide}},  // left arrow: the shaft's inset
    {67, 0, {0, kSide}},      // down arrow: where the head starts
    {67, 1, {0, kHalfSide}},  // down arrow: the shaft's inset
    {68, 0, {0, kSide}},      // up arrow: where the head ends
    {68, 1, {0, kHalfSide}},  // up arrow: the shaft's inset
    {69, 0, {0, kHalfSide}},  // left-right arrow: each head's length
    {69, 1, {0, kHalfSide}},  // left-right arrow: the shaft's inset
    {70, 0, {0, kHalfSide}},  // up-down arrow: the shaft's inset
    {70, 1, {0, kHalfSide}},  // up-down arrow: each head's length
    {84, 0, {0, kHalfSide}},  // bevel: the inset face's margin
    {85, 0, {0, kHalfSide}},  // left bracket: the ends' radius
    {86, 0, {0, kHalfSide}},  // right bracket: the ends' radius
};

}  // namespace

const Range* Of(int shapeType, int index)
{
    for (const Row& row : kRows) {
        if (row.shapeType == shapeType && row.index == index) {
            return &row.range;
        }
    }
    return nullptr;
}

}  // namespace xls_adjust_ranges
