#include "graphics/dib_scale.h"

#include "dib_scale_area.h"

namespace {

// Fine cells of `otherSize` units over coarse cells of `steps` units: both axes span
// steps x otherSize units, so every boundary falls on an integer.
int ShrinkCoefficients(int32_t* table, int64_t source, int64_t target)
{
    int64_t cellEnd = source;  // in units where a source pixel is `target` long
    int64_t cellStart = 0;
    int64_t given = 0;  // weight the current cell has received
    for (int64_t k = 0; k < source; ++k) {
        int64_t end = (k + 1) * target;
        int64_t keep = 0;
        int64_t carry = 0;
        if (end < cellEnd) {
            keep = kScaleOne * (end - cellStart) / source - given;
            given += keep;
        } else {
            keep = kScaleOne - given;
            carry = end == cellEnd ? -1 : kScaleOne * (end - cellEnd) / source;
            if (carry == 0) {
                carry = 1;  // a crossing must never read as staying in the cell
            }
            given = carry > 0 ? carry : 0;
            cellStart = cellEnd;
            cellEnd += source;
        }
        table[2 * k] = static_cast<int32_t>(keep);
        table[2 * k + 1] = static_cast<int32_t>(carry);
    }
    return 1;
}

int GrowCoefficients(int32_t* table, int64_t target, int64_t source)
{
    for (int64_t i = 0; i < target; ++i) {
        // Target pixel i spans [i source, (i + 1) source); source pixel k spans target units.
        int64_t start = i * source;
        int64_t end = start + source;
        int64_t boundary = (start / target + 1) * target;
        int64_t keep = kScaleOne;
        int64_t carry = 0;
        if (end == boundary) {
            carry = -1;
        } else if (end > boundary) {
            keep = kScaleOne * (boundary - start) / source;
            carry = kScaleOne - keep;
        }
        table[2 * i] = static_cast<int32_t>(keep);
        table[2 * i + 1] = static_cast<int32_t>(carry);
    }
    return 1;
}

}  // namespace

int SetCoeffInt(int32_t* table, int steps, int otherSize, int grow)
{
    if (table == nullptr || steps <= 0 || otherSize <= 0) {
        return 0;
    }
    if (grow != 0) {
        return steps >= otherSize ? GrowCoefficients(table, steps, otherSize) : 0;
    }
    return steps >= otherSize ? ShrinkCoefficients(table, steps, otherSize) : 0;
}
