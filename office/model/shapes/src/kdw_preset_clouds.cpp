// The cloud and the thought-bubble callout: eleven arcs round the outline and eleven short
// inner arcs, stroked but not filled, in a 43200 square scaled to the pen's frame; the binary
// callout's outline runs its eleven arcs in a unit square of its own.
#include <cmath>
#include <numbers>

#include "kdw_preset_pen.h"

namespace kdw_preset {

namespace {

// Arcs: radii, start and sweep (1/60000 degree); the outline starts at (3900, 14370).
struct CloudArc {
    double x, y;  // an inner arc's start (the outline's arcs run on from each other)
    double wr, hr, st, sw;
};
constexpr CloudArc kCloudOutline[] = {{0, 0, 6753, 9190, -11429249, 7426832}, {0, 0, 5333, 7267, -8646143, 5396714},
                                      {0, 0, 4365, 5945, -8748475, 5983381},  {0, 0, 4857, 6595, -7859164, 7034504},
                                      {0, 0, 5333, 7273, -4722533, 6541615},  {0, 0, 6775, 9220, -2776035, 7816140},
                                      {0, 0, 5785, 7867, 37501, 6842000},     {0, 0, 6752, 9215, 1347096, 6910353},
                                      {0, 0, 7720, 10543, 3974558, 4542661},  {0, 0, 4360, 5918, -16496525, 8804134},
                                      {0, 0, 4345, 5945, -14809710, 9151131}};
constexpr CloudArc kCloudInner[] = {
    {4693, 26177, 4345, 5945, 5204520, 1585770},   {6928, 34899, 4360, 5918, 4416628, 686848},
    {16478, 39090, 6752, 9215, 8257449, 844866},   {28827, 34751, 6752, 9215, 387196, 959901},
    {34129, 22954, 5785, 7867, -4217541, 4255042}, {41798, 15354, 5333, 7273, 1819082, 1665090},
    {38324, 5426, 4857, 6595, -824660, 891534},    {29078, 3952, 4857, 6595, -8950887, 1091722},
    {22141, 4720, 4365, 5945, -9809656, 1061181},  {14000, 5192, 6753, 9190, -4002417, 739161},
    {4127, 15789, 6753, 9190, 9459261, 711490}};

// The outline's arcs as two cubics each; each inner arc a sub-path of its own, one cubic,
// stroked but not filled.
void CloudArcs(Pen& p, bool inner)
{
    const double sx = p.w / 43200, sy = p.h / 43200;
    if (!inner) {
        p.move(3900 * sx, 14370 * sy);
        for (const CloudArc& a : kCloudOutline) {
            p.arcInPieces(a.wr, a.hr, a.st / 60000, a.sw / 60000, sx, sy, 2);
        }
        p.close();
        p.end();
        return;
    }
    for (const CloudArc& a : kCloudInner) {
        p.noFill();
        p.move(a.x * sx, a.y * sy);
        p.arcInPieces(a.wr, a.hr, a.st / 60000, a.sw / 60000, sx, sy, 1);
        p.end();
    }
}

// The binary callout's body in its 1000 unit square (y down): eleven arcs by their boxes and
// their start and end angles, counter-clockwise, each angle t taking the box's point
// (x + w/2 + w/2 cos t, y + h/2 - h/2 sin t). Each arc is led by a straight line from the last
// one's end, since their ends and starts do not meet: a straight cubic, so that the body stays
// one run of cubics (the row keeps its segment count) and the stroke joins it to the arcs as
// corners; so does the line that closes the body.

struct UnitCloudArc {
    double x, y, w, h, s, e;
};
constexpr UnitCloudArc kUnitCloudBody[] = {
    {90, 90, 310, 420, 45, 205},    {0, 330, 200, 280, 95, 235},    {20, 540, 200, 280, 136, 295},
    {110, 400, 370, 540, 213, 297}, {360, 520, 320, 480, 215, 350}, {610, 520, 260, 360, 236, 0},
    {680, 260, 320, 440, 280, 38},  {740, 120, 240, 330, 334, 74},  {670, 0, 230, 320, 0, 155},
    {500, 0, 220, 360, 40, 155},    {310, 30, 250, 338, 45, 153}};

// The pen's angle (clockwise on the screen) of the point whose ellipse parameter is t degrees
// counter-clockwise: the pen takes polar angles seen from the centre.
double PenAngle(double wr, double hr, double t)
{
    const double r = t * std::numbers::pi / 180;
    return -std::atan2(hr * std::sin(r), wr * std::cos(r)) * 180 / std::numbers::pi;
}

void UnitCloudBody(Pen& p)
{
    const double sx = p.w / 1000, sy = p.h / 1000;
    bool first = true;
    double startX = 0, startY = 0;
    for (const UnitCloudArc& a : kUnitCloudBody) {
        const double wr = a.w / 2, hr = a.h / 2, r = a.s * std::numbers::pi / 180;
        const double x0 = (a.x + wr + wr * std::cos(r)) * sx, y0 = (a.y + hr - hr * std::sin(r)) * sy;
        if (first) {
            p.move(x0, y0);
            startX = x0;
            startY = y0;
        } else {
            p.straightCubic(x0, y0);
        }
        first = false;
        const double st = PenAngle(wr, hr, a.s);
        const double sweep = std::fmod(st - PenAngle(wr, hr, a.e) + 720, 360);
        p.arcInPieces(wr, hr, st, -sweep, sx, sy, 2);
    }
    p.straightCubic(startX, startY);
    p.close();
    p.end();
}

void CloudOutline(Build& b)
{
    Pen p(b);
    CloudArcs(p, false);
    CloudArcs(p, true);
    p.finish();
}

// The callout: the cloud and three bubbles from its edge towards the tip (s1, s2), the
// tip's in the square grid.
constexpr BinaryAdjust kCloudCalloutBinary[] = {{0, 1350}, {1, 25920}};
constexpr DrawingMLAdjust kCloudCalloutDrawingML[] = {{0, 0, -20833, Pin::None, 0, 0, Base::One, 21600, 100000, 10800},
                                                      {1, 1, 62500, Pin::None, 0, 0, Base::One, 21600, 100000, 10800}};
// In the binary square the bubbles are guides: the cloud's edge towards the tip, the
// distance from the tip to it, and the bubbles spaced along that line (the biggest by the
// cloud). The distance is taken with 1 more across, so that a tip on the edge, where the
// line has no direction, keeps the bubbles at the tip rather than along rounding's noise.
constexpr _tagCSCalculation kBubbleGuides[] = {
    Sum(Adj(1), C(0), C(10800)),    // 0 the tip from the centre
    Sum(Adj(2), C(0), C(10800)),    // 1
    Eq(18, Gd(0), Gd(1)),           // 2 its angle
    Eq(21, C(10800), Gd(2)),        // 3 the edge from the centre
    Eq(19, C(10800), Gd(2)),        // 4
    Sum(C(10800), Gd(3), Adj(1)),   // 5 the edge from the tip
    Sum(C(10800), Gd(4), Adj(2)),   // 6
    Eq(7, Gd(5), Gd(6), C(1)),      // 7 its distance, at least 1
    Eq(17, Gd(7), C(-6600), C(3)),  // 8 the gap between bubbles
    Sum(Gd(8), C(1800)),            // 9 the middle bubble from the tip
    Sum(Gd(8), Gd(8), C(-4800)),    // 10 the big one
    MulDiv(Gd(9), Gd(5), Gd(7)),    // 11
    Sum(Gd(11), Adj(1)),            // 12 the middle bubble's centre
    MulDiv(Gd(9), Gd(6), Gd(7)),    // 13
    Sum(Gd(13), Adj(2)),            // 14
    MulDiv(Gd(10), Gd(5), Gd(7)),   // 15
    Sum(Gd(15), Adj(1)),            // 16 the big bubble's centre
    MulDiv(Gd(10), Gd(6), Gd(7)),   // 17
    Sum(Gd(17), Adj(2)),            // 18
    Copy(Adj(1)),                   // 19 the small bubble at the tip
    Copy(Adj(2)),                   // 20
};
constexpr int32_t kBubbleWords[] = {G(19), G(20), Len(700),  Len(700),  Raw(0), Raw(360),
                                    G(12), G(14), Len(1200), Len(1200), Raw(0), Raw(360),
                                    G(16), G(18), Len(1800), Len(1800), Raw(0), Raw(360)};
constexpr _tagShapeSegment kBubbleSegments[] = {S(kAngleArc, 1), S(kClose),       S(kEnd),   S(kAngleArc, 1), S(kClose),
                                                S(kEnd),         S(kAngleArc, 1), S(kClose), S(kEnd)};
// A DrawingML box's bubbles are round in its own aspect, which no guide sees: computed.
void DrawingMLBubbles(Pen& p, const Build& b)
{
    const double hc = p.w / 2, vc = p.h / 2;
    const double xPos = b.shape.adjust[0] * p.w / 21600, yPos = b.shape.adjust[1] * p.h / 21600;
    const double dxPos = xPos - hc, dyPos = yPos - vc;
    const double angle = std::atan2(dyPos, dxPos);
    const double ht = vc * std::cos(angle), wt = hc * std::sin(angle);
    const double edge = std::atan2(wt, ht);
    const double g6 = hc + hc * std::cos(edge) - xPos, g7 = vc + vc * std::sin(edge) - yPos;
    const double g8 = std::hypot(g6, g7);
    const double big = p.ss * 1800 / 21600, middle = p.ss * 1200 / 21600, small = p.ss * 700 / 21600;
    const double g11 = (g8 - p.ss * 6600 / 21600) / 3;
    const double g13 = g11 + big, g20 = p.ss * 4800 / 21600 + 2 * g11;
    const double along = g8 > 0 ? 1 / g8 : 0;
    const double bubbles[3][3] = {{xPos, yPos, small},
                                  {g13 * g6 * along + xPos, g13 * g7 * along + yPos, middle},
                                  {g20 * g6 * along + xPos, g20 * g7 * along + yPos, big}};
    for (const auto& c : bubbles) {
        p.ellipse(c[0], c[1], c[2], c[2]);
        p.close();
        p.end();
    }
}
void CloudCalloutOutline(Build& b)
{
    Pen p(b);
    if (b.drawingML) {
        CloudArcs(p, false);
    } else {
        UnitCloudBody(p);
    }
    CloudArcs(p, true);
    if (b.drawingML) {
        DrawingMLBubbles(p, b);
    } else {
        p.append(Shape(kBubbleWords, kBubbleSegments, kBubbleGuides));
    }
    p.finish();
}

}  // namespace

// The lowest arc passes the bottom edge by a hair, as the preset's own does, and the control
// points of cubics across an axis a little more.
const Row kcloud{.name = "cloud", .drawingMLOnly = true, .compute = CloudOutline, .reach = 320};
const Row kCloudCallout{.name = "CloudCallout",
                        .binary = kCloudCalloutBinary,
                        .binaryCount = Count(kCloudCalloutBinary),
                        .drawingML = kCloudCalloutDrawingML,
                        .drawingMLCount = Count(kCloudCalloutDrawingML),
                        .compute = CloudCalloutOutline};

}  // namespace kdw_preset
