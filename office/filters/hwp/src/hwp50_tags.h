// The record tags of an HWP 5.0 stream and the bounds every reader of its records keeps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "ebase/brect.h"
#include "ebase/bstring.h"

#include "hwp/hwp50_import.h"

namespace hwp {

enum Tag : uint16_t {
    kDocumentProperties = 16,
    kIdMappings = 17,
    kBinData = 18,
    kFaceName = 19,
    kBorderFill = 20,
    kCharShape = 21,
    kTabDef = 22,
    kNumbering = 23,
    kBullet = 24,
    kParaShape = 25,
    kStyle = 26,
    kParaHeader = 66,
    kParaText = 67,
    kParaCharShape = 68,
    kCtrlHeader = 71,
    kListHeader = 72,
    kPageDef = 73,
    kShapeComponent = 76,
    kTableRecord = 77,
    kLineRecord = 78,
    kRectangleRecord = 79,
    kEllipseRecord = 80,
    kArcRecord = 81,
    kPolygonRecord = 82,
    kCurveRecord = 83,
    kOleRecord = 84,
    kPictureRecord = 85,
    kControlData = 87,
    kEquationRecord = 88,
};

// A record of the body is at most this long; a longer one is read past.
constexpr size_t kLongestRecord = size_t{16} << 20;

inline BString ToBString(const std::u16string& text)
{
    BString out;
    for (const char16_t c : text) {
        out += BChar(static_cast<uint16_t>(c));
    }
    return out;
}

// A rectangle's sides apart: the reader's rectangles run from their left to their right.
inline int64_t Wide(const BRect& r) { return int64_t{r.right} - r.left; }
inline int64_t High(const BRect& r) { return int64_t{r.bottom} - r.top; }

// A coordinate computed in 64 bits, held to what the layout's sums of positions can take.
inline int32_t Clamped(int64_t value)
{
    constexpr int64_t kLargest = 0x3FFFFFFF;
    return static_cast<int32_t>(value < -kLargest ? -kLargest : value > kLargest ? kLargest : value);
}

// An HWP length in twips.
inline int32_t Twips(int64_t hwp) { return CHwp50Import::H50UNIT2TWIP(hwp); }

}  // namespace hwp
