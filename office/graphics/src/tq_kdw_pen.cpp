#include "graphics/tq_kdw_pen.h"

#include <algorithm>

#include "rt/mem_pool.h"
#include "tq_bit_pattern.h"

TqKdwPen::~TqKdwPen() { clearPattern(); }

void TqKdwPen::clearPattern()
{
    // renderBuf.buf is the pattern's own pixels, writable, whenever pattern is set.
    if (pattern != nullptr) {
        TqFree(renderBuf.buf);
    }
    renderBuf = EmptyRenderBuffer();
    pattern = nullptr;
}

int TqKdwPen::createPatternPen(int32_t penWidth, const uint8_t* bits, uint32_t foreground, uint32_t background,
                               int32_t patternWidth, int32_t patternHeight)
{
    const int32_t bytes = BitPatternBytes(patternWidth, patternHeight);
    if (bits == nullptr || patternWidth < 2 || patternHeight < 2 || bytes == 0) {
        return 0;
    }
    clearArrow();
    if (foreground == background) {
        createPen(1, penWidth, foreground);
        return 1;
    }
    uint8_t* pixels = renderBuf.buf;
    if (pattern == nullptr || renderBuf.width != patternWidth || renderBuf.height != patternHeight) {
        clearPattern();
        pixels = static_cast<uint8_t*>(TqMalloc(bytes));
        if (pixels == nullptr) {
            return 0;
        }
    }
    Reset(1, penWidth, foreground);
    AttachBitPattern(renderBuf, pixels, patternWidth, patternHeight);
    pattern = pixels;
    ExpandBitPattern(bits, patternWidth, patternHeight, foreground, background, pixels);
    return 1;
}

_tagLOGDASH* TqKdwPen::getLogDesh(int32_t* count) const
{
    const double d = effectiveWidth;
    if (effectiveWidth == 0) {
        return nullptr;
    }
    // clang-format off
    struct Dashes { int pairs; _tagLOGDASH dash[3]; };
    Dashes dashes{};
    switch (style) {
        case 2: case 3: dashes = {1, {{d, d}}}; break;
        case 4: dashes = {1, {{4 * d, 2 * d}}}; break;
        case 5: dashes = {2, {{4 * d, 2 * d}, {d, 2 * d}}}; break;
        case 6: dashes = {1, {{8 * d, 2 * d}}}; break;
        case 7: dashes = {2, {{8 * d, 2 * d}, {d, 2 * d}}}; break;
        case 8: case 9: dashes = {3, {{8 * d, 2 * d}, {d, 2 * d}, {d, 2 * d}}}; break;
        default: *count = 0; return nullptr;
    }
    // clang-format on
    auto* pairs = static_cast<_tagLOGDASH*>(TqMalloc(static_cast<int>(dashes.pairs * sizeof(_tagLOGDASH))));
    if (pairs == nullptr) {
        *count = 0;
        return nullptr;
    }
    std::copy(dashes.dash, dashes.dash + dashes.pairs, pairs);
    *count = dashes.pairs;
    return pairs;
}
