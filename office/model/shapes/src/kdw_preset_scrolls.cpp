// The scrolls: a sheet with a roll at each end (its rounded end outward, quadrants), the two
// rolls' curls darker, the rolls' edges unfilled lines; slot 1 the roll's thickness, of the
// shorter side.
#include <algorithm>
#include <iterator>

#include "kdw_preset_pen.h"

namespace kdw_preset {

namespace {

constexpr BinaryAdjust kScrollBinary[] = {{0, 2700, true, 0, 5400}};
constexpr int32_t kScrollShading[] = {3, 3};

void ScrollValues(Build& b)
{
    if (b.drawingML) {
        const double a = Given(b, 0, 12500);
        Store(b, 0, a < 0 ? 0 : std::min(a, 25000.0) * 21600 / 100000);
    }
}

// A coordinate past a lock as the distance from the far edge (guide 322 or 323, which the
// lock stretches to the box): a guide of the outline's own, shared by equal distances; the
// word unchanged when the table is full.
void FromEdge(Build& b, int16_t& guides, Param edge, int32_t& word)
{
    const int32_t distance = (edge.v == kRight.v ? b.gridW : b.gridH) - word;
    const _tagCSCalculation wanted = Sum(edge, C(0), C(distance));
    for (int16_t i = 0; i < guides; ++i) {
        const _tagCSCalculation& g = b.guides[i];
        if (g.flags == wanted.flags &&
            std::equal(std::begin(g.params), std::end(g.params), std::begin(wanted.params))) {
            word = G(i);
            return;
        }
    }
    if (guides < static_cast<int16_t>(std::size(b.guides))) {
        b.guides[guides] = wanted;
        word = G(guides++);
    }
}

// The binary scrolls' aspect locks. The locks scale both axes by the shorter side and move
// only the far edge itself; the rolls past a lock belong to that edge (the binary format's
// outline measures them from it), so their points are written from it and the rolls stay
// round at any aspect. A DrawingML outline is written for its box already.
void Locks(Build& b, int32_t x, int32_t y)
{
    if (b.drawingML) {
        return;
    }
    b.shape.xLock = x;
    b.shape.yLock = y;
    int16_t guides = 0;
    for (int i = 0; i < 2 * b.outline.vertexCount; ++i) {
        const bool isX = i % 2 == 0;
        const int32_t lock = isX ? x : y;
        const int32_t edge = isX ? b.gridW : b.gridH;
        int32_t& word = b.words[i];
        if (word > lock && word < edge) {
            FromEdge(b, guides, isX ? kRight : kBottom, word);
        }
    }
    b.outline.guides = b.guides;
    b.outline.guideCount = guides;
}

// The two curls, circles of four quadrants from their tops, then the unfilled lines of the
// rolls: where each lies on the sheet and the top curl's tail.
struct Line {
    double x0, y0, x1, y1;
};
void CurlsAndLines(Pen& p, double cx1, double cy1, double cx2, double cy2, double r, const Line (&lines)[3])
{
    for (const auto& [cx, cy] : {std::pair{cx1, cy1}, std::pair{cx2, cy2}}) {
        p.move(cx, cy - r);
        p.quadrant(cx + r, cy);
        p.quadrant(cx, cy + r);
        p.quadrant(cx - r, cy);
        p.quadrant(cx, cy - r);
        p.close();
        p.end();
    }
    p.noFill();
    for (const Line& l : lines) {
        p.move(l.x0, l.y0);
        p.line(l.x1, l.y1);
    }
    p.end();
}

// The horizontal scroll: its rolls stand at the top right and the bottom left.
void HorizontalScroll(Build& b)
{
    Pen p(b);
    const double ch = std::clamp(double(b.shape.adjust[0]), 0.0, p.ss / 2), r = ch / 2, w = p.w, h = p.h;
    p.move(w - ch, ch);
    p.line(w - ch, r);
    p.quadrantY(w - r, 0);
    p.quadrantY(w, r);
    p.line(w, h - ch - r);
    p.quadrantY(w - r, h - ch);
    p.line(ch, h - ch);
    p.line(ch, h - r);
    p.quadrantY(r, h);
    p.quadrantY(0, h - r);
    p.line(0, ch + r);
    p.quadrantY(r, ch);
    p.close();
    p.end();
    const Line lines[] = {{w - ch, ch, w - ch, h - ch - r}, {ch, ch, ch, h - ch}, {w - r - r / 2, r, w - ch, r}};
    CurlsAndLines(p, w - r, r, r, h - r, r / 2, lines);
    p.finish();
    Locks(b, 10800, 11000);
}

// The vertical scroll: its rolls lie along the top right and the bottom left.
void VerticalScroll(Build& b)
{
    Pen p(b);
    const double ch = std::clamp(double(b.shape.adjust[0]), 0.0, p.ss / 2), r = ch / 2, w = p.w, h = p.h;
    p.move(ch, r);
    p.quadrantY(ch + r, 0);
    p.line(w - r, 0);
    p.quadrant(w, r);
    p.quadrant(w - r, ch);
    p.line(w - ch, ch);
    p.line(w - ch, h - r);
    p.quadrantY(w - ch - r, h);
    p.line(r, h);
    p.quadrant(0, h - r);
    p.quadrant(r, h - ch);
    p.line(ch, h - ch);
    p.close();
    p.end();
    const Line lines[] = {{ch, ch, w - ch, ch}, {ch, h - ch, w - ch - r, h - ch}, {w - r, r + r / 2, w - r, ch}};
    CurlsAndLines(p, w - r, r, r, h - r, r / 2, lines);
    p.finish();
    Locks(b, 11000, 10800);
}

}  // namespace

const Row kHorizontalScroll{.name = "HorizontalScroll",
                            .binary = kScrollBinary,
                            .binaryCount = Count(kScrollBinary),
                            .shading = kScrollShading,
                            .shadingCount = Count(kScrollShading),
                            .adjust = ScrollValues,
                            .compute = HorizontalScroll};
const Row kVerticalScroll{.name = "VerticalScroll",
                          .binary = kScrollBinary,
                          .binaryCount = Count(kScrollBinary),
                          .shading = kScrollShading,
                          .shadingCount = Count(kScrollShading),
                          .adjust = ScrollValues,
                          .compute = VerticalScroll};

}  // namespace kdw_preset
