// The viewer's pen: the base pen with a two-colour bit pattern of its own (RGB565 pixels
// the pen owns, described by a rendering-buffer record) and the dash arrays of the dashed
// line styles.
#pragma once

#include <cstdint>

#include "graphics/agg_pixfmt_rgb565.h"
#include "graphics/tq_pen.h"

// One dash of a dashed line and the gap after it, in pixels.
struct _tagLOGDASH {
    double dash;
    double gap;
};

class TqKdwPen : public TqPen {
public:
    TqKdwPen() = default;
    TqKdwPen(int32_t penStyle, int32_t penWidth, uint32_t colour) : TqPen(penStyle, penWidth, colour) {}
    TqKdwPen(int32_t penStyle, int32_t penWidth, uint8_t r, uint8_t g, uint8_t b) : TqPen(penStyle, penWidth, r, g, b)
    {}
    ~TqKdwPen() override;

    TqKdwPen(const TqKdwPen&) = delete;
    TqKdwPen& operator=(const TqKdwPen&) = delete;

    // A solid pen of `penWidth` drawn with patternWidth × patternHeight pixels expanded from
    // bits as a brush pattern is (first row at the bottom, most significant bit leftmost);
    // arrows are dropped. 1 done (equal colours make a plain pen); 0 for null bits, a
    // pattern under 2 × 2 or oversized, or no memory.
    int createPatternPen(int32_t penWidth, const uint8_t* bits, uint32_t foreground, uint32_t background,
                         int32_t patternWidth, int32_t patternHeight) override;
    // Frees the pattern pixels.
    void clearPattern() override;

    // The pattern pixels; null without a pattern.
    agg_row_accessor_u8* getPatternRenderBuffer() { return pattern != nullptr ? &renderBuf : nullptr; }

    // The dash and gap pairs of the pen's style, scaled by its effective width (TqMalloc, the
    // caller frees it), and their number in *count; null and 0 for a solid or unknown style
    // or no memory; null with *count untouched for an effective width of 0.
    _tagLOGDASH* getLogDesh(int32_t* count) const;

    agg_row_accessor_u8 renderBuf;
};
