// The linear algorithm's unit and its edge-to-edge row.
#include <algorithm>
#include <cmath>

#include "ooxml/smartart_algorithms.h"

void BCOfficeXLinearFactorSum::Add(double factor)
{
    if (!std::isfinite(factor))
        return;
    if (factor < 0) {
        pending_ += factor;
        return;
    }
    if (pending_ == 0) {
        sum_ += factor;
    } else if (pending_ + factor > 0) {
        sum_ += pending_ + factor;
        pending_ = 0;
    } else {
        pending_ += factor;
    }
}

int32_t LinearUnit(int32_t extent, int32_t fixed, double sum)
{
    const double room = static_cast<double>(extent) - fixed;
    if (!(sum > 0) || !std::isfinite(sum))
        return ClampConstLength(room, extent);
    return ClampConstLength(std::trunc(room / sum), extent);
}

int32_t LinearChildMainLength(const _tagXCONST& value, bool refersToOwnType, int32_t unit, int32_t unchanged,
                              int32_t frameExtent)
{
    switch (value.kind) {
        case kXConstAbsolute: return ClampConstLength(std::trunc(value.value * 24), frameExtent);
        case kXConstInfinite: return unchanged;
        case kXConstFactorOnly:
            if (refersToOwnType)
                return 0;
            [[fallthrough]];
        default: return ClampConstLength(value.value * unit, frameExtent);
    }
}

std::vector<int32_t> LinearMainPositions(const std::vector<int32_t>& lengths, int32_t start, int32_t extent,
                                         bool backwards)
{
    std::vector<int32_t> positions;
    positions.reserve(lengths.size());
    int64_t at = backwards ? static_cast<int64_t>(start) + extent : start;
    for (int32_t length : lengths) {
        if (backwards)
            at -= length;
        positions.push_back(static_cast<int32_t>(std::clamp<int64_t>(at, INT32_MIN, INT32_MAX)));
        if (!backwards)
            at += length;
    }
    return positions;
}
