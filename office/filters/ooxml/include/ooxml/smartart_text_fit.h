// Text defaults of a diagram's text nodes: the font size fitted to the node's box and the
// insets, from the node's margins and its widest run measured with the engine's fonts.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "ebase/bstring.h"

// Input of the text fitting.
struct _tagXTXFONT_INFO {
    int32_t fontSize = 0;                  // twentieths of a point
    int32_t width = 0;                     // available width, twips
    uint8_t marginKind[4] = {2, 2, 2, 2};  // left, top, right, bottom; 2: relative to the size
    double margin[4] = {0.56, 0.56, 0.56, 0.56};
};
enum : uint8_t { kXMarginLeft = 0, kXMarginTop, kXMarginRight, kXMarginBottom };
enum : uint8_t { kXMarginRelative = 2 };

// The frame's font information.
struct BCOfficeXDiagramFontInfo {
    int16_t points = 0;
    int32_t insets[4] = {0, 0, 0, 0};  // twips: left, top, right, bottom
};

// The smallest size fitting shrinks text to (one point, in twentieths): a box with no room
// at all gets text of this size rather than a search without end.
constexpr int32_t kXDiagramMinFontSize = 20;
// The largest size the engine draws, in twentieths.
constexpr int32_t kXDiagramMaxFontSize = 800 * 20;

// The size `paragraphs` lines fit into `height` twips with top and bottom margin factors,
// held to [minimum, base].
int32_t DiagramFontSizeForHeight(int32_t height, double topFactor, double bottomFactor, int32_t paragraphs,
                                 int32_t baseSize);

// Fits `info.fontSize` to `info.width`: `widestRun` gives the width of the widest run at a
// size (twentieths), 0 when there is no text. Returns the fitted font information.
BCOfficeXDiagramFontInfo FitDiagramFont(const _tagXTXFONT_INFO& info,
                                        const std::function<int32_t(int32_t size)>& widestRun);

// The width in twips of `text` at `size` (twentieths of a point) in `face`, by the engine's
// character widths.
int32_t MeasureDiagramText(const BString& face, int32_t size, const BString& text);
// The index of the widest of `lines` at `size` with one font for all; 0 for none.
size_t WidestDiagramLine(const BString& face, int32_t size, const std::vector<BString>& lines);
