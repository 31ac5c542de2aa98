// The cycle algorithm's circle: node centres turned about the origin from the top.
#include <algorithm>
#include <cmath>
#include <optional>

#include "ebase/tq_units.h"
#include "images/image_load.h"  // ImageSizeResult
#include "ooxml/smartart_algorithms.h"
#include "ooxml/smartart_connector.h"
#include "smartart_engine.h"

BCOfficeXCyclePoint CalcRotatePoint(BCOfficeXCyclePoint point, int32_t index, int32_t count, int32_t startAngle,
                                    int32_t span)
{
    int64_t angle = startAngle;
    if (count != 0)
        angle += TqMulDiv(span, index, count);
    angle %= 360;
    if (angle < 0)
        angle += 360;
    const double a = static_cast<double>(angle) * kXRadiansPerDegree;
    const double c = std::cos(a), s = std::sin(a);
    return {HeldConstLength(point.x * c - point.y * s), HeldConstLength(point.y * c + point.x * s)};
}

int32_t CycleAngleDivisor(int32_t nodes, int32_t span)
{
    const int32_t divisor = span == 360 || span == -360 ? nodes : nodes - 1;
    return divisor > 0 ? divisor : 0;
}

std::vector<BCOfficeXCyclePoint> CycleNodePoints(int32_t nodes, int32_t radius, int32_t startAngle, int32_t span)
{
    std::vector<BCOfficeXCyclePoint> points;
    if (nodes <= 0)
        return points;
    const int32_t divisor = CycleAngleDivisor(nodes, span);
    points.reserve(static_cast<size_t>(nodes));
    for (int32_t k = 0; k < nodes; ++k)
        points.push_back(CalcRotatePoint({0, -radius}, k, divisor, startAngle, span));
    return points;
}

namespace {

constexpr double kCycleUnit = 10000;  // abstract units of one width factor

double Finite(double v) { return std::isfinite(v) ? std::clamp(v, -1e6, 1e6) : 0; }
// An item's width or height factor: one a file made negative draws nothing.
double ItemFactor(double v) { return std::max(Finite(v), 0.0); }

// The figure is laid out in abstract units: it is scaled up or down, keeping its shape, until
// it fills the frame in one dimension. Fitting the width alone (and only ever shrinking) left
// an abstract-sized figure a dot in the frame, or let a wide frame push it past its height. A
// frame of no width or height takes the figure at no size.
ImageSizeResult FitCycleBounds(double width, double height, int32_t frameWidth, int32_t frameHeight)
{
    if (frameWidth <= 0 || frameHeight <= 0)
        return {0, 0};
    if (width <= 0 || height <= 0)
        return {HeldConstLength(width), HeldConstLength(height)};
    const double scale = std::min(frameWidth / width, frameHeight / height);
    return {std::min(HeldConstLength(std::trunc(width * scale)), frameWidth),
            std::min(HeldConstLength(std::trunc(height * scale)), frameHeight)};
}

struct CycleBounds {
    double left, top, right, bottom;
    void Unite(double l, double t, double r, double b)
    {
        left = std::min(left, l);
        top = std::min(top, t);
        right = std::max(right, r);
        bottom = std::max(bottom, b);
    }
};

double RadiusFactor(const BCOfficeXCycleParams& params, int32_t entries, double f, double t, double v)
{
    if (params.centre)
        return t + v / 2;
    if (!params.path)
        return std::abs(f);
    if (entries < 3)
        return std::abs(f) / 2;
    if (entries > 6)
        return 1 + (entries - 6) * 0.125;
    return std::abs(f);
}

std::vector<BCOfficeXCyclePoint> RingPoints(int32_t ring, double radius, const BCOfficeXCycleParams& params,
                                            int32_t divisor)
{
    std::vector<BCOfficeXCyclePoint> points;
    points.reserve(static_cast<size_t>(std::max(ring, 0)));
    const BCOfficeXCyclePoint start{0, HeldConstLength(-radius * kCycleUnit)};
    for (int32_t k = 0; k < ring; ++k)
        points.push_back(CalcRotatePoint(start, k, divisor, params.startAngle, params.span));
    return points;
}

int32_t Turn(const BCOfficeXCycleParams& params, int32_t index, int32_t divisor)
{
    return divisor != 0 ? TqMulDiv(params.span, index, divisor) : 0;
}

int32_t Wrapped(int64_t angle) { return static_cast<int32_t>(((angle % 360) + 360) % 360); }

}  // namespace

BCOfficeXCycleFigure MakeCycleFigure(const BCOfficeXCycleParams& params, int32_t nodes, double siblingSpacing,
                                     double centreSpacing, const std::vector<BCOfficeXCycleItem>& items,
                                     const BCOfficeXConstBox& frame)
{
    BCOfficeXCycleFigure figure;
    if (nodes <= 0)
        return figure;
    double f = Finite(siblingSpacing);
    double t = params.centre ? Finite(centreSpacing) : 0;
    const double h = (params.centre ? t : f) * kCycleUnit;
    double v = 0;
    for (size_t k = 0; k < items.size(); ++k) {
        const double w = Finite(items[k].widthFactor);
        if (params.centre && k == 0)
            t += w / 2;
        else
            v = std::max(v, w);
    }
    f += v;
    const int32_t ring = params.centre ? nodes - 1 : nodes;
    figure.divisor = CycleAngleDivisor(ring, params.span);
    double u = RadiusFactor(params, nodes, f, t, v);
    std::vector<BCOfficeXCyclePoint> points = RingPoints(ring, u, params, figure.divisor);
    double scale = kCycleUnit;
    const int32_t wanted = HeldConstLength(f * kCycleUnit);
    if (points.size() >= 2) {
        const int32_t apart = GetDistanceBetweenTwoPoints({points[0].x, points[0].y}, {points[1].x, points[1].y});
        if (apart < wanted && apart > 0) {
            const double s = apart / (f * kCycleUnit);
            u /= s;
            scale = s * kCycleUnit;
            points = RingPoints(ring, u, params, figure.divisor);
        }
    }
    // Item sizes in abstract units; the ring's items repeat when there are fewer than nodes.
    std::vector<BCOfficeXCycleItem> sizes;
    BCOfficeXCycleItem centreSize{0, 0};
    double widest = 0, tallest = 0;
    for (size_t k = 0; k < items.size(); ++k) {
        // Held as the points are, so that the bounds measure what is drawn.
        const double w = HeldConstLength(std::trunc(ItemFactor(items[k].widthFactor) * scale));
        const double hh = HeldConstLength(std::trunc(
            (items[k].heightFactor < 0 ? ItemFactor(items[k].widthFactor) : ItemFactor(items[k].heightFactor)) *
            scale));
        if (params.centre && k == 0) {
            centreSize = {w, hh};
            continue;
        }
        sizes.push_back({w, hh});
        widest = std::max(widest, w);
        tallest = std::max(tallest, hh);
    }
    CycleBounds bounds{0, 0, 0, 0};
    if (!points.empty())
        bounds = {double(points[0].x), double(points[0].y), double(points[0].x), double(points[0].y)};
    for (const BCOfficeXCyclePoint& p : points)
        bounds.Unite(p.x, p.y, p.x, p.y);
    bounds = {bounds.left - widest / 2, bounds.top - tallest / 2, bounds.right + widest / 2,
              bounds.bottom + tallest / 2};
    if (params.centre)
        bounds.Unite(-centreSize.widthFactor / 2, -centreSize.heightFactor / 2, centreSize.widthFactor / 2,
                     centreSize.heightFactor / 2);
    // Up to twice the held lengths: measured in doubles, not held again.
    const double boundsWidth = std::trunc(bounds.right - bounds.left);
    const double boundsHeight = std::trunc(bounds.bottom - bounds.top);
    const ImageSizeResult fitted = FitCycleBounds(boundsWidth, boundsHeight, frame.w, frame.h);
    // A figure of no extent has nothing to scale: it keeps its abstract size.
    const double sx = boundsWidth > 0 ? fitted.width / boundsWidth : 1;
    const double sy = boundsHeight > 0 ? fitted.height / boundsHeight : 1;
    const double midX = (bounds.left + bounds.right) / 2, midY = (bounds.top + bounds.bottom) / 2;
    figure.centre = {HeldConstLength(frame.x + frame.w / 2.0), HeldConstLength(frame.y + frame.h / 2.0)};
    const auto atX = [&](double x) { return HeldConstLength(figure.centre.x + (x - midX) * sx); };
    const auto atY = [&](double y) { return HeldConstLength(figure.centre.y + (y - midY) * sy); };
    const auto boxAround = [&](double cx, double cy, const BCOfficeXCycleItem& size) {
        const int32_t w = HeldConstLength(size.widthFactor * sx), hh = HeldConstLength(size.heightFactor * sy);
        return BCOfficeXConstBox{HeldConstLength(atX(cx) - w / 2.0), HeldConstLength(atY(cy) - hh / 2.0), w, hh};
    };
    if (params.centre)
        figure.nodes.push_back(boxAround(0, 0, centreSize));
    for (size_t k = 0; k < points.size(); ++k)
        figure.nodes.push_back(sizes.empty() ? boxAround(points[k].x, points[k].y, {0, 0})
                                             : boxAround(points[k].x, points[k].y, sizes[k % sizes.size()]));
    figure.spacingHeight = HeldConstLength(h * sy);
    figure.unitHeight = scale * sy;
    figure.radius = HeldConstLength(u * kCycleUnit * sy);
    const double side = std::min(frame.w, frame.h);
    const double largest = std::max(fitted.width, fitted.height);
    const int32_t S = largest > 0 ? HeldConstLength(side * side / largest) : 0;
    figure.fullCircle = {HeldConstLength(figure.centre.x - S / 2.0), HeldConstLength(figure.centre.y - S / 2.0), S, S};
    return figure;
}

BCOfficeXArcAngles CycleArcAngles(const BCOfficeXCycleParams& params, int32_t placed, int32_t divisor)
{
    const int32_t a = Wrapped(int64_t{params.startAngle} + 270 + Turn(params, placed - 1, divisor));
    const int32_t b = Wrapped(int64_t{params.startAngle} + 270 + Turn(params, placed, divisor) - a);
    return {a, b};
}

BCOfficeXCycleConnectorSize CycleConnectorSize(const BCOfficeXCycleFigure& figure, bool centreNode,
                                               const BCOfficeXCycleConnectorKind& kind, double heightFactor)
{
    double length = figure.radius;
    const size_t firstRing = centreNode ? 1 : 0;
    if (!kind.endPoints && firstRing < figure.nodes.size())
        length -= figure.nodes[firstRing].w / 2.0;
    if (!kind.beginPoints && centreNode && !figure.nodes.empty())
        length -= figure.nodes[0].w / 2.0;
    // Without sibling spacing the spacing height is 0, and an arrow that high draws nothing:
    // the connector's own height, sized as the nodes are, stands in for it.
    const int32_t height = figure.spacingHeight > 0 || heightFactor <= 0
                               ? figure.spacingHeight
                               : HeldConstLength(Finite(heightFactor) * figure.unitHeight);
    return {std::max(HeldConstLength(length), 1), std::max(height, 1)};
}

BCOfficeXConstBox CycleConnectorBox(const BCOfficeXCycleFigure& figure, bool centreNode,
                                    const BCOfficeXCycleConnectorKind& kind, BCOfficeXCycleConnectorSize size,
                                    int32_t placed)
{
    if (kind.around)
        return figure.fullCircle;
    const auto middle = [&](size_t k) {
        const BCOfficeXConstBox& b = figure.nodes[k % figure.nodes.size()];
        return BCOfficeXCyclePoint{HeldConstLength(b.x + b.w / 2.0), HeldConstLength(b.y + b.h / 2.0)};
    };
    double x = figure.centre.x, y = figure.centre.y;
    if (figure.nodes.size() > (centreNode ? 1u : 0u)) {
        if (centreNode) {
            const size_t ring = figure.nodes.size() - 1;
            const BCOfficeXCyclePoint spoke = middle(1 + static_cast<size_t>(std::max(placed - 1, 0)) % ring);
            if (kind.straightLine)
                return {HeldConstLength(spoke.x - size.length / 2.0),
                        HeldConstLength((spoke.y + double(figure.centre.y)) / 2), size.length, 0};
            x = spoke.x;
            y = spoke.y;
        } else {
            const size_t from = static_cast<size_t>(std::max(placed - 1, 0));
            const BCOfficeXCyclePoint a = middle(from), b = middle(from + 1);
            x = (double(a.x) + b.x) / 2;
            y = (double(a.y) + b.y) / 2;
        }
    }
    return {HeldConstLength(x - size.length / 2.0), HeldConstLength(y - size.height / 2.0), size.length, size.height};
}

// --- the cycle over a node's model ---

namespace {

double RelativeOrSum(const BCOfficeXLayoutNode& node, const _tagXCONST* v, uint8_t type)
{
    if (v == nullptr)
        return 0;
    if (v->kind == kXConstInfinite)
        return node.GetChildConstFact(type);
    return v->kind == kXConstRelative ? v->value : 0;
}

bool IsCycleNode(const BCOfficeXLayoutNode& child)
{
    return child.AlgorithmType() != smartart_algorithm::kSpace &&
           child.AlgorithmType() != smartart_algorithm::kConnector;
}

bool GoesAround(const _tagXCONNALG_PARAM& p)
{
    return (p.beginPoints == kXConnPtRadial && (p.routing == kXConnCurve || p.routing == kXConnLongCurve)) ||
           p.routing == kXConnLongCurve;
}

// The shape a cycle's connector takes, with the adjustments of its type.
void ShapeCycleConnector(BCOfficeXLayoutNode& child, const _tagXCONNNODE_INFO& info, const BCOfficeXCycleParams& params,
                         int32_t placed, int32_t divisor)
{
    BCOfficeXDMPresFrame& frame = *child.frame;
    const size_t next = static_cast<size_t>(frame.cursor + 1);
    BCOfficeXShapeNode* shape = next < frame.points.size() ? frame.GetShapeNode(*frame.points[next]) : nullptr;
    if (shape == nullptr)
        return;
    TakeConnShapeType(*shape, info.shapeType);
    const BCOfficeXArcAngles arc = CycleArcAngles(params, placed, divisor);
    switch (shape->type) {
        case kXShapeArc:
            shape->adjustments = {(arc.start - arc.sweep / 2) * 60000, (arc.start - arc.sweep / 2 + arc.sweep) * 60000};
            break;
        case kXShapeDownArrow: shape->adjustments = {16200, 5400}; break;
        case kXShapeLeftRightArrow:
        case kXShapeUpDownArrow: shape->adjustments = {20000, 25000}; break;
        case kXShapeBlockArc: {
            const int32_t sweep = arc.start == arc.sweep && divisor == 1 ? (arc.start + 359) % 360 : arc.sweep;
            shape->adjustments = {arc.start * 60000, (arc.start + sweep) * 60000, 3000};
            break;
        }
        default: break;
    }
}

// A cycle connector's rotation: towards its place on the circle, halfway between its nodes
// for sibling transitions, across for parent transitions.
int32_t CycleConnectorAngle(const BCOfficeXLayoutNode& child, const _tagXCONNNODE_INFO& info,
                            const BCOfficeXCycleParams& params, int32_t placed, int32_t divisor)
{
    const int32_t centre = params.centre ? 1 : 0;
    int64_t angle = int64_t{params.startAngle} + Turn(params, params.centre ? placed : placed - 1, divisor);
    const uint8_t bound = child.frame->GetPresPointPtType();
    if (bound == smartart_point::kSiblingTransition)
        angle = (angle + params.startAngle + Turn(params, placed + centre, divisor)) / 2;
    else if (bound == smartart_point::kParentTransition)
        angle += 270;
    if (GoesAround(*info.params))
        angle += 90;
    return Wrapped(angle);
}

// The frame of the entry next to entry k (cyclically), a space stepped over to the one beyond.
BCOfficeXDMPresFrame* NeighbourFrame(const BCOfficeXLayoutNode& node, const std::vector<int16_t>& group, size_t k,
                                     int step)
{
    const size_t n = group.size();
    size_t at = k;
    for (int hops = 0; hops < 2; ++hops) {
        at = step > 0 ? (at + 1) % n : (at + n - 1) % n;
        const BCOfficeXLayoutNode* child = ChildAt(node, group[at]);
        if (child == nullptr)
            return nullptr;
        if (child->AlgorithmType() != smartart_algorithm::kSpace)
            return child->frame;
    }
    return nullptr;
}

}  // namespace

int MakeLayoutUnit_CycleAlg(BCOfficeXLayoutNode& node, _tagCONST_STDFACT* primary)
{
    if (node.frame == nullptr || (primary == nullptr && node.stdFact == nullptr))
        return 0;
    _tagCONST_STDFACT* factor = primary != nullptr ? primary : node.stdFact.get();
    const std::vector<int16_t>* group = node.CurrentGroup();
    if (group == nullptr)
        return 0;
    const BCOfficeXCycleParams params = CycleParamsFrom(ParamsOf(node));
    const double f = RelativeOrSum(node, node.frame->GetConst(0, kXConstSibSp, false), kXConstSibSp);
    const _tagXCONST* sp = node.frame->GetConst(0, kXConstSp, false);
    const double t =
        sp != nullptr && sp->kind == kXConstAbsolute ? sp->value / 100 : RelativeOrSum(node, sp, kXConstSp);
    std::vector<BCOfficeXCycleItem> items;
    for (const auto& child : node.children) {
        if (!IsCycleNode(*child))
            continue;
        const _tagXCONST* w = ValueOf(*child, 0, kXConstW);
        const _tagXCONST* h = ValueOf(*child, 0, kXConstH);
        items.push_back({RelativeOrSum(*child, w, kXConstW), h != nullptr ? RelativeOrSum(*child, h, kXConstH) : -1});
    }
    int32_t nodes = 0;
    for (int16_t entry : *group)
        if (const BCOfficeXLayoutNode* child = ChildAt(node, entry))
            nodes += IsCycleNode(*child) ? 1 : 0;
    const BCOfficeXCycleFigure figure = MakeCycleFigure(params, nodes, f, t, items, CurrentBox(*node.frame));
    const int32_t ring = params.centre ? nodes - 1 : nodes;

    BCOfficeXConnInfoList connectors;
    std::vector<BCOfficeXDeferredConnector> deferred;
    std::vector<int32_t> angles;
    std::optional<BCOfficeXCycleConnectorSize> connectorSize;
    int32_t placed = 0;
    for (size_t k = 0; k < group->size(); ++k) {
        BCOfficeXLayoutNode* child = ChildAt(node, (*group)[k]);
        if (child == nullptr || child->AlgorithmType() == smartart_algorithm::kSpace)
            continue;
        if (IsCycleNode(*child)) {
            if (static_cast<size_t>(placed) < figure.nodes.size())
                SetConstSet(*child, figure.nodes[static_cast<size_t>(placed)], factor, nullptr, 0, nullptr);
            if (params.path && figure.divisor != 0 && !(params.centre && placed == 0)) {
                const int32_t along =
                    Wrapped(int64_t{params.startAngle} + TqMulDiv(params.span, placed, std::max(ring, 1)));
                if (along != 0 && child->frame != nullptr)
                    child->frame->SetRotateAngle(along);
            }
            ++placed;
            continue;
        }
        _tagXCONNNODE_INFO* info = GetConnData(*child, connectors, 0);
        if (info == nullptr || figure.nodes.empty())
            continue;
        const _tagXCONNALG_PARAM& p = *info->params;
        const BCOfficeXCycleConnectorKind kind{p.beginPoints != 0, p.endPoints != 0, GoesAround(p),
                                               p.routing == kXConnStraight && p.dimension == kXConnOneDimension};
        if (!connectorSize)
            connectorSize = CycleConnectorSize(figure, params.centre, kind,
                                               RelativeOrSum(*child, ValueOf(*child, 0, kXConstH), kXConstH));
        const BCOfficeXConstBox box = CycleConnectorBox(figure, params.centre, kind, *connectorSize, placed);
        BCOfficeXDMPresFrame* previous = NeighbourFrame(node, *group, k, -1);
        BCOfficeXDMPresFrame* next = NeighbourFrame(node, *group, k, +1);
        const bool wasBound = info->params->Bound();
        OfficeX_SetConnInfo(*child, *info, 0, previous, next);
        if (!wasBound)
            ShapeCycleConnector(*child, *info, params, placed, figure.divisor);
        angles.push_back(CycleConnectorAngle(*child, *info, params, placed, figure.divisor));
        deferred.push_back({child, box, info, kXLinFromL});
    }
    for (size_t k = 0; k < deferred.size(); ++k) {
        PlaceDeferredConnectors({deferred[k]}, factor);
        if (angles[k] != 0 && deferred.size() > 1 && deferred[k].node->frame != nullptr)
            deferred[k].node->frame->SetRotateAngle(angles[k]);
    }
    return 1;
}
