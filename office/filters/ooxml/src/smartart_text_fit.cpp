// Fitting a diagram node's text to its box.
#include "ooxml/smartart_text_fit.h"

#include <algorithm>
#include <cmath>

#include "ebase/tq_units.h"
#include "fonts/bfont.h"
#include "graphics/tq_dc.h"

namespace {

constexpr uint8_t kTwipsCoordinates = 1;
constexpr int16_t kFullZoom = 100;
constexpr int16_t kScreenDpi = 96;
constexpr int32_t kOnePoint = 20;

int32_t HeldSize(double size)
{
    if (std::isnan(size))
        return kXDiagramMinFontSize;
    return static_cast<int32_t>(std::clamp(size, double{kXDiagramMinFontSize}, double{kXDiagramMaxFontSize}));
}

double MarginLength(const _tagXTXFONT_INFO& info, int side, int32_t size)
{
    return info.marginKind[side] == kXMarginRelative ? info.margin[side] * size : info.margin[side];
}

double Room(const _tagXTXFONT_INFO& info, int32_t size)
{
    return info.width - MarginLength(info, kXMarginLeft, size) - MarginLength(info, kXMarginRight, size);
}

int32_t Inset(const _tagXTXFONT_INFO& info, int side, int32_t size)
{
    const double length = MarginLength(info, side, size);
    return std::isfinite(length) ? static_cast<int32_t>(std::clamp(length, -1e9, 1e9)) : 0;
}

}  // namespace

int32_t DiagramFontSizeForHeight(int32_t height, double topFactor, double bottomFactor, int32_t paragraphs,
                                 int32_t baseSize)
{
    const double lines = (topFactor + 1 + bottomFactor) * 1.35 * std::max(paragraphs, 1);
    const double fitted = lines > 0 ? std::trunc(height / lines) : baseSize;
    return HeldSize(std::min<double>(fitted, baseSize));
}

BCOfficeXDiagramFontInfo FitDiagramFont(const _tagXTXFONT_INFO& info,
                                        const std::function<int32_t(int32_t size)>& widestRun)
{
    int32_t size = HeldSize(info.fontSize);
    const int32_t requested = size;
    int32_t width = widestRun(size);
    if (width > 0 && Room(info, size) < width) {
        size = HeldSize(size * std::max(Room(info, size), 0.0) / width);
        width = widestRun(size);
        if (width > Room(info, size)) {
            while (size > kXDiagramMinFontSize && widestRun(size) > Room(info, size))
                size = std::max(size - kOnePoint, kXDiagramMinFontSize);
        } else {
            while (size < requested && widestRun(size + kOnePoint) <= Room(info, size + kOnePoint))
                size += kOnePoint;
        }
    }
    BCOfficeXDiagramFontInfo out;
    for (int side = 0; side < 4; ++side)
        out.insets[side] = Inset(info, side, size);
    // The page draws whole points: a size shrunk to the width is rounded down, since half a
    // point more can carry the run's last letters past the room onto a line of their own.
    out.points = static_cast<int16_t>(size < requested ? size / kOnePoint : TqMulDiv(size, 1, kOnePoint));
    return out;
}

namespace {

// The engine's font at a size, selected for measuring while it lives.
class DiagramMeasure {
public:
    DiagramMeasure(const BString& face, int32_t size)
    {
        font.setFontCoordinateType(kTwipsCoordinates, kFullZoom, kScreenDpi, kScreenDpi);
        font.setFontName(reinterpret_cast<const uint16_t*>(face.unicode()), static_cast<int>(face.length()));
        font.setFontInfo(HeldSize(size), 0, 0, 0, 0, -1, 0, 0);
        before = dc.setFont(&font);
    }
    ~DiagramMeasure() { dc.setFont(before); }
    DiagramMeasure(const DiagramMeasure&) = delete;
    DiagramMeasure& operator=(const DiagramMeasure&) = delete;

    int32_t Width(const BString& text)
    {
        int64_t width = 0;
        for (uint32_t k = 0; k < text.length(); ++k)
            width += std::max<int64_t>(font.getBCharWidthExact(text.at(k)), 0);
        return static_cast<int32_t>(std::min<int64_t>(width, INT32_MAX));
    }

private:
    BFont font;
    TqDC dc;
    BFont* before = nullptr;
};

}  // namespace

int32_t MeasureDiagramText(const BString& face, int32_t size, const BString& text)
{
    DiagramMeasure measure(face, size);
    return measure.Width(text);
}

size_t WidestDiagramLine(const BString& face, int32_t size, const std::vector<BString>& lines)
{
    DiagramMeasure measure(face, size);
    size_t widest = 0;
    int32_t most = -1;
    for (size_t k = 0; k < lines.size(); ++k) {
        const int32_t width = measure.Width(lines[k]);
        if (width > most) {
            most = width;
            widest = k;
        }
    }
    return widest;
}
