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

// The scrolls' outline, sub-path by sub-path: the body, then each roll's end lines, its curl's
// dark face and the curl's lines, and last the sheet's face behind the lower curl, whose lines
// follow it. The faces are filled without a line; the lines are not filled. The two shaded
// faces are the first filled sub-paths after the body, as the shading list takes them.
class ScrollPen {
public:
    explicit ScrollPen(Pen& p) : p_(p) {}
    // Quarters of the circle about (cx, cy) of radius r from the angle `from` to `to` (whole
    // quarters, degrees from east with y up), against the clock or with it; a line from the
    // current point to its start, or a move there when the sub-path begins with it.
    void arc(double cx, double cy, double r, int from, int to, bool againstTheClock)
    {
        const int sweep = againstTheClock ? (to - from + 360) % 360 : (from - to + 360) % 360;
        const int step = againstTheClock ? 90 : -90;
        double x = 0, y = 0;
        At(cx, cy, r, from, x, y);
        if (!open_) {
            move(x, y);
        } else if (x != p_.x || y != p_.y) {
            p_.line(x, y);
        }
        // One run of quadrants: from the top or bottom the circle leaves along x, and the painter
        // alternates the axes along the run.
        const bool alongX = Quarter(from) % 2 == 1;
        for (int a = from + step, done = 0; done < sweep; a += step, done += 90) {
            At(cx, cy, r, a, x, y);
            if (alongX) {
                p_.quadrant(x, y);
            } else {
                p_.quadrantY(x, y);
            }
        }
    }
    void move(double x, double y)
    {
        p_.move(x, y);
        open_ = true;
    }
    void line(double x, double y) { p_.line(x, y); }
    void face()
    {
        p_.close();
        End();
    }
    void lines() { End(); }
    // The flags that lead a sub-path.
    void unstroked() { p_.noLine(); }
    void unfilled() { p_.noFill(); }

private:
    static int Quarter(int a) { return ((a / 90) % 4 + 4) % 4; }
    static void At(double cx, double cy, double r, int a, double& x, double& y)
    {
        constexpr int kCos[] = {1, 0, -1, 0}, kSin[] = {0, 1, 0, -1};
        x = cx + r * kCos[Quarter(a)];
        y = cy - r * kSin[Quarter(a)];
    }
    void End()
    {
        p_.end();
        open_ = false;
    }
    Pen& p_;
    bool open_ = false;
};

constexpr bool kAgainst = true, kWith = false;

// The horizontal scroll: its rolls stand at the left, from below the top, and at the top right.
void HorizontalScroll(Build& b)
{
    Pen p(b);
    const double ch = std::clamp(double(b.shape.adjust[0]), 0.0, p.ss / 2), r = ch / 2, w = p.w, h = p.h;
    if (ch == 0) {
        const double box[] = {0, 0, w, 0, w, h, 0, h};
        p.figure(box, 4);
    } else {
        ScrollPen s(p);
        s.arc(r, ch + r, r, 90, 180, kAgainst);
        s.arc(r, h - r, r, 180, 0, kAgainst);
        s.line(ch, h - ch);
        s.line(w - r, h - ch);
        s.arc(w - r, h - ch - r, r, 270, 0, kAgainst);
        s.arc(w - r, r, r, 0, 270, kWith);
        s.face();
        s.unfilled();
        s.arc(r, ch + r, r, 180, 0, kAgainst);
        s.line(ch, h - r);
        s.lines();
        s.unstroked();
        s.arc(r, ch + r, r, 270, 0, kAgainst);
        s.arc(ch - r / 2, ch + r, r / 2, 0, 180, kAgainst);
        s.face();
        s.unfilled();
        s.arc(ch - r / 2, ch + r, r / 2, 0, 180, kAgainst);
        s.line(r, 2 * ch);
        s.lines();
        s.unstroked();
        s.arc(w - r, r, r, 270, 180, kAgainst);
        s.arc(w - ch + r / 2, r, r / 2, 180, 0, kAgainst);
        s.face();
        s.unfilled();
        s.arc(w - r, r, r, 0, 180, kAgainst);
        s.lines();
        s.unstroked();
        s.arc(w - ch + r / 2, r, r / 2, 180, 0, kAgainst);
        s.line(w - r, ch);
        s.line(w - ch, ch);
        s.face();
        s.unfilled();
        s.arc(w - ch + r / 2, r, r / 2, 180, 0, kAgainst);
        s.line(w - r, ch);
        s.move(w - ch, ch);
        s.line(w - ch, r);
        s.lines();
    }
    p.finish();
    Locks(b, 10800, 11000);
}

// The vertical scroll: its rolls lie along the top, from the left's curl, and at the bottom left.
void VerticalScroll(Build& b)
{
    Pen p(b);
    const double ch = std::clamp(double(b.shape.adjust[0]), 0.0, p.ss / 2), r = ch / 2, w = p.w, h = p.h;
    if (ch == 0) {
        const double box[] = {0, 0, w, 0, w, h, 0, h};
        p.figure(box, 4);
    } else {
        ScrollPen s(p);
        s.arc(ch + r, r, r, 90, 180, kAgainst);
        s.arc(r, h - r, r, 0, 270, kWith);
        s.arc(w - ch - r, h - r, r, 270, 0, kAgainst);
        s.line(w - ch, ch);
        s.arc(w - r, r, r, 270, 90, kAgainst);
        s.face();
        s.unfilled();
        s.arc(ch + r, r, r, 90, 270, kWith);
        s.line(w - r, ch);
        s.lines();
        s.unstroked();
        s.arc(ch + r, r, r, 270, 0, kAgainst);
        s.arc(ch + r, ch - r / 2, r / 2, 90, 270, kAgainst);
        s.face();
        s.unfilled();
        s.move(2 * ch, r);
        s.line(ch + r, r);
        s.arc(ch + r, ch - r / 2, r / 2, 90, 270, kAgainst);
        s.lines();
        s.unstroked();
        s.arc(r, h - ch + r / 2, r / 2, 270, 90, kAgainst);
        s.arc(r, h - r, r, 90, 0, kAgainst);
        s.face();
        s.unfilled();
        s.arc(r, h - r, r, 90, 270, kAgainst);
        s.lines();
        s.unstroked();
        s.arc(r, h - ch + r / 2, r / 2, 270, 90, kAgainst);
        s.line(ch, h - ch);
        s.line(ch, h - r);
        s.face();
        s.unfilled();
        s.arc(r, h - ch + r / 2, r / 2, 270, 90, kAgainst);
        s.line(ch, h - ch);
        s.move(ch, h - r);
        s.line(r, h - r);
        s.lines();
    }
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
