#include "graphics/agg_arc.h"

#include <agg_basics.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "ebase/tq_math.h"

namespace {

constexpr double kTurn = 2 * 3.141592653589793;
// The finest step: a full turn in at most this many vertices. Only radii of several
// million pixels reach it, where the curve is far outside any bitmap.
constexpr double kMaxStepsPerTurn = 16384;
constexpr double kMinStep = kTurn / kMaxStepsPerTurn;

// Where the command state stands: the next vertex starts the figure, continues it, or
// the figure is done.
constexpr unsigned kStateDone = 0;
constexpr unsigned kStateFirst = 1;
constexpr unsigned kStateNext = 2;

bool AllFinite(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// The sweep AGG's rule gives (the end raised by whole turns until it is not behind the
// start), found with fmod instead of a loop. A sweep of several turns keeps its end point
// and drops whole turns in pairs, down to less than three: every point of the figure keeps
// the parity of its winding and a winding of at least one, so it fills the same under
// either fill rule, in a bounded number of vertices.
double Sweep(double from, double to)
{
    double sweep = to - from;
    if (sweep < 0) {
        sweep = std::fmod(sweep, kTurn);
        if (sweep < 0) {
            sweep += kTurn;
        }
    } else if (sweep >= 3 * kTurn) {
        sweep = kTurn + std::fmod(sweep - kTurn, 2 * kTurn);
    }
    return sweep;
}

// The angle step that keeps the chord within 1/8 pixel of the ellipse.
double AngleStep(double rx, double ry, double scale)
{
    double ra = std::fabs(rx) / 2 + std::fabs(ry) / 2;
    double da = 2 * std::acos(ra / (ra + 0.125 / scale));
    return da > kMinStep ? da : kMinStep;
}

}  // namespace

double FigureApproximationScale(double radius, double width)
{
    constexpr double kFillScale = 4;
    if (!(radius > 0 && width > 0 && std::isfinite(radius) && std::isfinite(width))) {
        return kFillScale;
    }
    // The outer edge's chords keep the fill's error at radius + width/2; an end's corners
    // lie width/2 from the centre line, turned by half a step.
    double outer = kFillScale * (radius + width / 2) / radius;
    double ends = kFillScale * width * width / radius;
    // Beyond this the step floor decides anyway.
    constexpr double kMaxScale = 1e9;
    return std::min(std::max({kFillScale, outer, ends}), kMaxScale);
}

agg_arc::agg_arc(double x, double y, double rx, double ry, double a1, double a2, bool ccw)
{
    init(x, y, rx, ry, a1, a2, ccw);
}

void agg_arc::init(double x, double y, double rx, double ry, double a1, double a2, bool ccw)
{
    m_x = x;
    m_y = y;
    m_rx = rx;
    m_ry = ry;
    m_pie = false;
    m_pendingCentre = false;
    m_arcTo = false;
    initBoundary(-1, -1);
    normalize(a1, a2, ccw);
    rewind(0);
}

void agg_arc::approximation_scale(double s)
{
    if (!(std::isfinite(s) && s > 0)) {
        return;
    }
    m_scale = s;
    if (m_initialized) {
        normalize(m_start, m_end, m_ccw);
    }
}

void agg_arc::setAngle(double a1, double a2) { normalize(a1, a2, m_ccw); }

void agg_arc::normalize(double a1, double a2, bool ccw)
{
    m_initialized = AllFinite({m_x, m_y, m_rx, m_ry, a1, a2});
    if (!m_initialized) {
        return;
    }
    m_ccw = ccw;
    m_da = AngleStep(m_rx, m_ry, m_scale);
    // Only whole turns are taken off, so every point keeps its place on the ellipse.
    if (ccw) {
        m_start = std::fmod(a1, kTurn);
        m_end = m_start + Sweep(a1, a2);
    } else {
        m_end = std::fmod(a2, kTurn);
        m_start = m_end + Sweep(a2, a1);
        m_da = -m_da;
    }
}

void agg_arc::setArcTo(double& x, double& y)
{
    if (!m_initialized) {
        return;
    }
    m_arcTo = true;
    m_arcToX = x;
    m_arcToY = y;
    tagBDPoint end = pointAt(m_end);
    x = end.x;
    y = end.y;
}

tagBDPoint agg_arc::pointAt(double angle) const { return {m_x + TqCos(angle) * m_rx, m_y + TqSin(angle) * m_ry}; }

void agg_arc::rewind(unsigned /*pathId*/)
{
    m_pathCmd = m_initialized ? kStateFirst : kStateDone;
    m_angle = m_start;
    m_pendingCentre = false;
}

// Closer to the end than an eighth of a step (AGG stops at a quarter).
bool agg_arc::reachedEnd() const { return (m_angle < m_end - m_da / 8) != m_ccw; }

unsigned agg_arc::emit(double x, double y, unsigned cmd, double* outX, double* outY)
{
    *outX = x;
    *outY = y;
    if (agg::is_move_to(cmd)) {
        m_first = {x, y};
    }
    m_last = {x, y};
    return cmd;
}

unsigned agg_arc::vertex(double* x, double* y)
{
    if (m_pendingCentre) {
        m_pendingCentre = false;
        return emit(m_x, m_y, agg::path_cmd_line_to, x, y);
    }
    if (m_pathCmd == kStateDone) {
        return agg::path_cmd_stop;
    }
    if (m_pathCmd == kStateNext && reachedEnd()) {
        m_pathCmd = kStateDone;
        tagBDPoint end = pointAt(m_end);
        *x = end.x;
        *y = end.y;
        if (m_pie && !m_arcTo) {
            m_pendingCentre = true;
        } else {
            m_last = end;
        }
        return agg::path_cmd_line_to;
    }
    if (m_pathCmd == kStateFirst) {
        m_pathCmd = kStateNext;
        if (m_arcTo) {
            return emit(m_arcToX, m_arcToY, agg::path_cmd_move_to, x, y);
        }
        if (m_pie) {
            return emit(m_x, m_y, agg::path_cmd_move_to, x, y);
        }
        tagBDPoint p = pointAt(m_angle);
        m_angle += m_da;
        return emit(p.x, p.y, agg::path_cmd_move_to, x, y);
    }
    tagBDPoint p = pointAt(m_angle);
    m_angle += m_da;
    *x = p.x;
    *y = p.y;
    return agg::path_cmd_line_to;
}

void agg_arc::boundary(double x, double y)
{
    m_minX = std::min(m_minX, x);
    m_minY = std::min(m_minY, y);
    m_maxX = std::max(m_maxX, x);
    m_maxY = std::max(m_maxY, y);
}

void agg_arc::initBoundary(double low, double high)
{
    m_minX = m_minY = low;
    m_maxX = m_maxY = high;
}

void agg_arc::getBoundary()
{
    // From the first point on, so that arcs wholly beyond 9999 or below -1 get their own box.
    initBoundary(std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity());
    rewind(0);
    double x = 0;
    double y = 0;
    bool any = false;
    while (!agg::is_stop(vertex(&x, &y))) {
        boundary(x, y);
        any = true;
    }
    if (!any) {
        initBoundary(9999, -1);
    }
    rewind(0);
}

void agg_arc::getBoundary(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom)
{
    if (m_minX == -1 && m_minY == -1 && m_maxX == -1 && m_maxY == -1) {
        getBoundary();
    }
    BPoint low(m_minX, m_minY);
    BPoint high(m_maxX, m_maxY);
    left = low.x;
    top = low.y;
    right = high.x;
    bottom = high.y;
}

void agg_arc::getBoundary(long& left, long& top, long& right, long& bottom)
{
    int32_t box[4];
    getBoundary(box[0], box[1], box[2], box[3]);
    left = box[0];
    top = box[1];
    right = box[2];
    bottom = box[3];
}
