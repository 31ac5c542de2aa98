// The bevelled frame of `Bevel` and the action buttons, and the bullet marks.
#include <algorithm>

#include "kdw_preset.h"

namespace kdw_preset {

namespace {

constexpr _tagCSCalculation kBevelGuides[] = {MulDiv(Adj(1), C(21599), C(21600)), Sum(kRight, C(0), Gd(0)),
                                              Sum(kBottom, C(0), Gd(0))};
constexpr int32_t kBevelWords[] = {0,     0,     21600, 0,     21600, 21600, 0,    21600,  // box
                                   0,     0,     21600, 0,     G(1),  G(0),  G(0), G(0),   // top
                                   21600, 0,     21600, 21600, G(1),  G(2),  G(1), G(0),   // right
                                   21600, 21600, 0,     21600, G(0),  G(2),  G(1), G(2),   // bottom
                                   0,     21600, 0,     0,     G(0),  G(0),  G(0), G(2)};  // left
constexpr _tagShapeSegment kBevelSegments[] = {S(kMove, 1), S(kLine, 3), S(kClose),   S(kEnd),     S(kMove, 1),
                                               S(kLine, 3), S(kClose),   S(kEnd),     S(kMove, 1), S(kLine, 3),
                                               S(kClose),   S(kEnd),     S(kMove, 1), S(kLine, 3), S(kClose),
                                               S(kEnd),     S(kMove, 1), S(kLine, 3), S(kClose),   S(kEnd)};
constexpr int32_t kBevelShading[] = {2, 4, 3, 1};
constexpr BinaryAdjust kBevelBinary[] = {{0, 2700, true, 0, 10800}};
constexpr DrawingMLAdjust kBevelDrawingML[] = {{0, 0, 12500, Pin::Plain, 0, 50000, Base::One, 10800, 50000}};
constexpr BinaryAdjust kButtonBinary[] = {{0, 1400}};

struct Mark {
    uint8_t kind;
    std::initializer_list<int32_t> xy;
    std::initializer_list<_tagShapeSegment> segments;  // none: a plain polygon
};

const Mark kMarks[] = {
    {3, {10800, 0, 21600, 10800, 10800, 21600, 0, 10800, 10800, 0}, {}},
    {4,
     {0,     10800, 4492,  15292, 8985,  10800, 4492,  6307, 6307, 17107, 10800, 21600, 15292, 17107, 10800, 12614,
      12614, 10800, 17107, 15292, 21600, 10800, 17107, 6307, 6307, 4492,  10800, 8985,  15292, 4492,  10800, 0},
     {S(kMove, 1), S(kLine, 3), S(kClose), S(kMove, 1), S(kLine, 3), S(kClose), S(kMove, 1), S(kLine, 3), S(kClose),
      S(kMove, 1), S(kLine, 3), S(kClose), S(kEnd)}},
    {6, {0, 0, 21600, 0, 21600, 21600, 0, 21600}, {S(kMove, 1), S(kLine, 3), S(kClose), S(kEnd)}},
    {7,
     {0, 0, 8100, 10800, 0, 21600, 21600, 10800, 0, 0, 8100, 10800, 21600, 10800},
     {S(kMove, 1), S(kLine, 3), S(kClose), S(kMove, 1), S(kLine, 2), S(kClose), S(kEnd)}},
    // The check mark reaches past the right edge.
    {8,
     {2268,  13824, 3779,  14688, 4860,  16308, 6739,  21600, 10065, 19526, 13716, 12744,
      17712, 7236,  22960, 2592,  22572, 1944,  17280, 5400,  12528, 10692, 8316,  16308,
      6696,  13500, 5227,  12419, 5032,  12311, 4924,  12441, 3196,  13068, 2268,  13780},
     {S(kMove, 1), S(kLine, 17), S(kClose), S(kEnd)}},
    {9, {0, 9720, 21600, 9720, 21600, 11880, 0, 11880, 0, 9720}, {}},
};
const Mark kSquareMark{5, {0, 0, 21600, 0, 21600, 21600, 0, 21600, 0, 0}, {}};
const Mark kDiscMark{
    0, {10800, 10800, Len(10800), Len(10800), Raw(0), Raw(360)}, {S(kAngleArc, 1), S(kClose), S(kEnd)}};

void BulletOutline(Build& b)
{
    const uint8_t kind = b.shape.bulletKind;
    const Mark* mark = &kDiscMark;
    if (kind == 5 || kind == 11 || kind == 12 || kind == 13) {
        mark = &kSquareMark;
    }
    for (const Mark& m : kMarks) {
        if (m.kind == kind) {
            mark = &m;
        }
    }
    std::copy(mark->xy.begin(), mark->xy.end(), b.words);
    std::copy(mark->segments.begin(), mark->segments.end(), b.segments);
    b.outline = {b.words,    static_cast<int16_t>(mark->xy.size() / 2),
                 b.segments, static_cast<int16_t>(mark->segments.size()),
                 nullptr,    0};
}

}  // namespace

// A DrawingML action button keeps its slot as the template gave it.
void ButtonAdjust(Build& b)
{
    if (b.drawingML && !b.given(0)) {
        b.shape.adjust[0] = 0;
    }
}

const Outline& BevelledFrame()
{
    static const Outline frame = Shape(kBevelWords, kBevelSegments, kBevelGuides);
    return frame;
}

const Row kBevel{.name = "Bevel",
                 .binary = kBevelBinary,
                 .binaryCount = Count(kBevelBinary),
                 .drawingML = kBevelDrawingML,
                 .drawingMLCount = Count(kBevelDrawingML),
                 .binaryOutline = Shape(kBevelWords, kBevelSegments, kBevelGuides),
                 .shading = kBevelShading,
                 .shadingCount = Count(kBevelShading),
                 .locks = true};
const Row kActionButtonBlank{.name = "ActionButtonBlank",
                             .binary = kButtonBinary,
                             .binaryCount = Count(kButtonBinary),
                             .binaryOutline = Shape(kBevelWords, kBevelSegments, kBevelGuides),
                             .shading = kBevelShading,
                             .shadingCount = Count(kBevelShading),
                             .locks = true,
                             .adjust = ButtonAdjust};
const Row kbullet{.name = "bullet", .compute = BulletOutline, .reach = 1360};

}  // namespace kdw_preset
