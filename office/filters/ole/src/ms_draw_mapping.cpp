// The two-way tables of the drawing import and export.
#include "ole/ms_draw_mapping.h"

#include <iterator>

#include "ebase/tq_units.h"
#include "wordproc/frame.h"

namespace msdraw {

namespace {

// The engine's dash of each line dashing value; the export takes the first value that
// gives a dash (6 and 8 repeat 1 and 3).
constexpr int kEngineDash[] = {1, 4, 2, 5, 9, 3, 4, 6, 5, 7, 8};
// The engine's arrow style of each arrowhead.
constexpr int kEngineArrow[] = {0, 1, 3, 4, 5, 2};

template <size_t N>
int Forward(const int (&table)[N], int32_t value)
{
    return value >= 0 && static_cast<size_t>(value) < N ? table[value] : -1;
}

template <size_t N>
int32_t Backward(const int (&table)[N], int engine)
{
    for (size_t i = 0; i < N; ++i) {
        if (table[i] == engine) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

constexpr uint32_t kOne = 65536;
// 51 × 65536: the import gives positive contrasts as 2 × (50 - trunc(kContrastScale / value)).
constexpr uint32_t kContrastScale = 51 * kOne;
constexpr int32_t kBrightnessStep = 327;

}  // namespace

int32_t EmuToTwips(int32_t emu) { return TqMulDiv(emu, 1440, 914400); }
int32_t TwipsToEmu(int32_t twips) { return static_cast<int32_t>(static_cast<int64_t>(twips) * kEmuPerTwip); }

int EngineDashOf(int32_t lineDashing) { return Forward(kEngineDash, lineDashing); }
int32_t LineDashingOf(int engineDash) { return Backward(kEngineDash, engineDash); }

int32_t ConvertLineStyle(int engineLineKind)
{
    return engineLineKind >= 1 && engineLineKind <= 5 ? engineLineKind - 1 : 0;
}

int32_t ConvertLineDashStyle(int engineDash)
{
    const int32_t dashing = LineDashingOf(engineDash);
    return dashing >= 0 ? dashing : 0;
}
int EngineArrowOf(int32_t arrowhead) { return Forward(kEngineArrow, arrowhead); }
int32_t ArrowheadOf(int engineArrow) { return Backward(kEngineArrow, engineArrow); }

int32_t ContrastOf(uint32_t value)
{
    if (value > kOne) {
        return 2 * (50 - static_cast<int32_t>(kContrastScale / value));
    }
    if (value == kOne) {
        return 0;
    }
    return static_cast<int32_t>(static_cast<int64_t>(value) * 101 / kOne) - 100;
}

uint32_t ContrastValueOf(int32_t contrast)
{
    if (contrast == 0) {
        return kOne;
    }
    if (contrast < 0) {
        const int32_t level = contrast < -100 ? 0 : contrast + 100;
        // Rounded up, so that the import's truncation gives the level back.
        return static_cast<uint32_t>((static_cast<uint64_t>(level) * kOne + 100) / 101);
    }
    // The import halves a positive contrast: an odd one comes back as the next even one.
    const int32_t quotient = 50 - (contrast > 100 ? 100 : contrast + 1) / 2;
    return quotient == 0 ? 0x7FFFFFFFu : kContrastScale / static_cast<uint32_t>(quotient);
}

int32_t BrightnessOf(int32_t value) { return value / kBrightnessStep; }
int32_t BrightnessValueOf(int32_t brightness) { return brightness * kBrightnessStep; }

Segment SegmentOf(uint16_t code)
{
    const uint32_t n = (code & 0xFFFu) != 0 ? code & 0xFFFu : 1;
    const uint32_t low = code & 0xFFu;
    const uint32_t arcCount = (code >> 2) & 0x3Fu;
    switch (code >> 12) {
        case 0:
        case 1: return {1, n};
        case 2:
        case 3: return {2, n};
        case 4: return {4, n};
        case 6: return {16, 0};
        case 8: return {17, 0};
        case 10:
        case 11:
            switch ((code >> 8) & 0xF) {
                case 0: return {1, n};
                case 1: return {6, low / 3};
                case 2: return {5, low / 3};
                case 3: return {10, arcCount};
                case 4: return {9, arcCount};
                case 5: return {12, arcCount};
                case 6: return {11, arcCount};
                case 7: return {14, low};
                case 8: return {15, low};
                case 10: return {18, 0};
                case 11: return {19, 0};
                default: return {0, code};
            }
        default: return {0, code};
    }
}

uint16_t SegmentCodeOf(const Segment& segment)
{
    const uint32_t count = segment.count;
    auto code = [](uint32_t value) { return static_cast<uint16_t>(value); };
    switch (segment.kind) {
        case 1: return code(count & 0xFFF);
        case 2: return code(0x2000 | (count & 0xFFF));
        case 4: return code(count <= 1 ? 0x4000 : 0x4000 | (count & 0xFFF));
        case 16: return 0x6001;
        case 17: return 0x8000;
        case 6: return code(0xA100 | ((count * 3) & 0xFF));
        case 5: return code(0xA200 | ((count * 3) & 0xFF));
        case 10: return code(0xA300 | ((count & 0x3F) << 2));
        case 9: return code(0xA400 | ((count & 0x3F) << 2));
        case 12: return code(0xA500 | ((count & 0x3F) << 2));
        case 11: return code(0xA600 | ((count & 0x3F) << 2));
        case 14: return code(0xA700 | (count & 0xFF));
        case 15: return code(0xA800 | (count & 0xFF));
        case 18: return 0xAA00;
        case 19: return 0xAB00;
        default: return code(count);
    }
}

namespace {

struct GeometryKind {
    uint16_t propertyId;
    int16_t kind;
};
constexpr GeometryKind kGeometryKinds[] = {
    {339, kGeometryXLimit},
    {340, kGeometryYLimit},
    {341, kGeometryAdjustHandles},
    {337, kGeometryConnectionSites},
    {338, kGeometryConnectionDirections},
    {343, kGeometryInscribedRects},
};

}  // namespace

int16_t GeometryKindOf(uint16_t propertyId)
{
    for (const GeometryKind& each : kGeometryKinds) {
        if (each.propertyId == propertyId) {
            return each.kind;
        }
    }
    return 0;
}

uint16_t GeometryPropertyOf(int16_t kind)
{
    for (const GeometryKind& each : kGeometryKinds) {
        if (each.kind == kind) {
            return each.propertyId;
        }
    }
    return 0;
}

CGrapAtt* AttributeObjectOf(CFrame& frame)
{
    if (CFrame::isDrawObjType(frame.m_nType)) {
        return frame.getDrawObj();
    }
    return frame.getShape();
}

}  // namespace msdraw
