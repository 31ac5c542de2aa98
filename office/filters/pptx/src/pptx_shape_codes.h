// The editor's codes the shape writers test frames and shape objects by: shape types, the
// placeholder subtype of pictures, the shape object's presentation marks.
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "ooxml/dml_shape.h"
#include "ooxml/dml_text_records.h"
#include "wordproc/frame.h"

namespace pptx_shape {

constexpr int16_t kRectangleType = 1;
constexpr int16_t kRightArrowType = 13;
constexpr int16_t kLineType = 20;
constexpr int16_t kArrowLineType = 32;
constexpr int16_t kBentConnectorType = 34;
constexpr int16_t kCurvedConnectorType = 38;
constexpr int16_t kFreeFormType = 206;

// The placeholder subtype of a picture placeholder.
constexpr int32_t kPictureSubtype = 11;

// The shape object's marks: its placeholder holds an object rather than body text; the
// author drew it on the master or layout.
constexpr uint16_t kObjectFlag = 0x1;
constexpr uint16_t kUserDrawn = 0x4;

// The frame's autofit bits (flag byte 3, bits 1 and 2: 1 shrink the text, 2 resize the
// shape) as the body's autofit kind.
inline uint8_t AutofitOf(const CFrame& frame)
{
    constexpr uint8_t kFitModeBits = 0x06;
    const int fit = (frame.m_flags[3] & kFitModeBits) >> 1;
    return fit == 1 ? kDMLNormalAutofit : fit == 2 ? kDMLShapeAutofit : kDMLNoAutofit;
}

// A value of a record, held to the 32 bits the records keep.
inline int32_t Saturated(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// A length in twips as EMU, rounded to the nearest (halves away from zero), before it is
// held to 32 bits: sums and differences of edges are formed from this.
inline int64_t EmuOfTwips(int32_t twips) { return std::llround(twips * (914400.0 / 1440.0)); }

// The EMU between two edges in twips, held to 32 bits.
inline int32_t EmuBetween(int32_t from, int32_t to) { return Saturated(EmuOfTwips(to) - EmuOfTwips(from)); }

// A frame's box in EMU. An opened file's mirrored anchor can leave the far edges first; an
// extent is never negative, so the box is taken from its nearer corner.
inline void EmuBox(const BRect& rect, CTqDMLXY& offset, CTqDMLXY& extents)
{
    const int32_t left = std::min(rect.left, rect.right);
    const int32_t top = std::min(rect.top, rect.bottom);
    offset = CTqDMLXY{Saturated(EmuOfTwips(left)), Saturated(EmuOfTwips(top))};
    extents =
        CTqDMLXY{EmuBetween(left, std::max(rect.left, rect.right)), EmuBetween(top, std::max(rect.top, rect.bottom))};
}

}  // namespace pptx_shape
