// Arrow heads on arcs: where the stroke ends for each head and where the head is aimed from,
// measured as straight distances from the arc's ends.
#include <cmath>

#include "arrow_walk_core.h"
#include "graphics/agg_arc.h"
#include "graphics/tq_arrow_walk.h"

using namespace arrow_walk;

double agg_arc::sweepLength() const { return std::fabs(m_end - m_start); }

double agg_arc::angleInto(double u, bool fromEnd) const
{
    const double sign = m_da > 0 ? 1 : -1;
    return fromEnd ? m_end - sign * u : m_start + sign * u;
}

int agg_arc::getArrowPointAngle(double& remaining, double& angle, bool fromEnd)
{
    if (!m_initialized) {
        return 0;
    }
    rewind(0);
    const tagBDPoint reference = pointAt(fromEnd ? m_end : m_start);
    const double step = std::fabs(m_da);
    const double total = sweepLength();
    double previousChord = 0;
    double previousU = 0;
    // The far end itself is measured too: a cut between the last regular step and the end
    // lies on the arc.
    for (double u = step;; u += step) {
        const bool last = u >= total - step / 8;
        if (last) {
            u = total;
        }
        const double chord = Distance(reference, pointAt(angleInto(u, fromEnd)));
        if (chord > remaining) {
            const double t = (remaining - previousChord) / (chord - previousChord);
            angle = angleInto(previousU + (u - previousU) * t, fromEnd);
            remaining = 0;
            return 1;
        }
        previousChord = chord;
        previousU = u;
        if (last) {
            break;
        }
    }
    remaining -= previousChord;
    return 0;
}

namespace {

// The cut `distance` from the tail's tip: on the arc-to lead-in from P towards S first,
// then on the arc from its start. The lead-in point, or the angle on the arc.
struct TailCut {
    bool found;
    bool onLeadIn;
    tagBDPoint point;
    double angle;
};

}  // namespace

int agg_arc::getArrowPoints(_tagARCARROW_INFO* head, _tagARCARROW_INFO* tail)
{
    if (!m_initialized) {
        return 0;
    }
    const tagBDPoint start = pointAt(m_start);
    const tagBDPoint end = pointAt(m_end);
    const tagBDPoint leadIn{m_arcToX, m_arcToY};
    const bool arcTo = m_arcTo;
    double tailAngle = m_start;
    double headAngle = m_end;

    auto cutFromTail = [&](double distance) {
        TailCut cut{false, false, leadIn, m_start};
        double remaining = distance;
        if (arcTo && getArrowPoint(remaining, start.x, start.y, cut.point.x, cut.point.y) == 1) {
            cut.found = cut.onLeadIn = true;
            return cut;
        }
        cut.found = getArrowPointAngle(remaining, cut.angle, false) == 1;
        cut.point = pointAt(cut.angle);
        return cut;
    };
    const tagBDPoint tailTip = arcTo ? leadIn : start;
    // Too short: no arc; each head is aimed from the other end.
    auto tooShort = [&](const tagBDPoint& headDirection) {
        if (tail != nullptr) {
            *tail = {tail->offset, tail->direction, m_start, end.x, end.y, tailTip.x, tailTip.y};
        }
        if (head != nullptr) {
            *head = {head->offset, head->direction, m_end, headDirection.x, headDirection.y, end.x, end.y};
        }
        return 0;
    };

    bool tailOnLeadIn = false;
    if (tail != nullptr) {
        tail->tipX = tailTip.x;
        tail->tipY = tailTip.y;
        TailCut cut{true, false, tailTip, m_start};
        if (tail->offset != 0) {
            cut = cutFromTail(tail->offset);
            if (!cut.found) {
                return tooShort(tailTip);
            }
        }
        TailCut aim = cut;
        if (tail->direction != tail->offset) {
            aim = cutFromTail(tail->direction);
            if (!aim.found) {
                return tooShort(start);
            }
        }
        tailOnLeadIn = cut.onLeadIn;
        if (tail->offset != 0) {
            if (cut.onLeadIn) {
                m_arcToX = cut.point.x;
                m_arcToY = cut.point.y;
            } else {
                // The rest of the cut lies on the arc: the lead-in is used up.
                m_arcTo = false;
                tailAngle = cut.angle;
            }
        }
        tail->angle = tailAngle;
        tail->directionX = aim.point.x;
        tail->directionY = aim.point.y;
    }

    // Only the head's cut fails: the tail keeps its placing, the head is aimed from S.
    auto headTooShort = [&] {
        *head = {head->offset, head->direction, m_end, start.x, start.y, end.x, end.y};
        return 0;
    };
    int result = 2;
    if (head != nullptr) {
        head->tipX = end.x;
        head->tipY = end.y;
        tagBDPoint cutPoint = end;
        if (head->offset != 0) {
            double remaining = head->offset;
            double angle = m_end;
            if (getArrowPointAngle(remaining, angle, true) == 1) {
                headAngle = angle;
                cutPoint = pointAt(angle);
            } else if (m_arcTo) {
                tagBDPoint onLeadIn = start;
                if (getArrowPoint(remaining, m_arcToX, m_arcToY, onLeadIn.x, onLeadIn.y) == 0) {
                    return headTooShort();
                }
                cutPoint = onLeadIn;
                result = 1;
            } else {
                return headTooShort();
            }
        }
        tagBDPoint aim = cutPoint;
        if (head->direction != head->offset && result == 2) {
            double remaining = head->direction;
            double angle = m_end;
            if (getArrowPointAngle(remaining, angle, true) == 1) {
                aim = pointAt(angle);
            } else {
                aim = start;
                if (m_arcTo) {
                    getArrowPoint(remaining, m_arcToX, m_arcToY, aim.x, aim.y);
                }
            }
        }
        head->angle = headAngle;
        head->directionX = aim.x;
        head->directionY = aim.y;
    }
    if (result == 2 && !tailOnLeadIn) {
        // The two cuts must leave some of the sweep between them.
        const double sign = m_da > 0 ? 1 : -1;
        if ((headAngle - tailAngle) * sign <= 0) {
            return tooShort(tail != nullptr ? tailTip : start);
        }
    }
    return result;
}
