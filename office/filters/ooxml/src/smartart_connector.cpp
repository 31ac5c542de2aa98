// Diagram connectors: the shape of a connector, its binding and the geometry of its ends.
#include "ooxml/smartart_connector.h"

#include <algorithm>
#include <cmath>

#include "smartart_engine.h"

namespace {

constexpr uint16_t kBothArrows = kXConnArrow + 256 * kXConnArrow;
constexpr uint16_t kNoArrows = kXConnNoArrow + 256 * kXConnNoArrow;

int32_t WholeDegrees(double radians)
{
    double degrees = radians / kXRadiansPerDegree;
    if (degrees < 0)
        degrees += 360;
    return static_cast<int32_t>(degrees) % 360;
}

}  // namespace

void OffceX_SetConnShapeType(const _tagXCONNALG_PARAM& params, uint8_t direction, int16_t& out)
{
    const bool oneDimension = params.dimension == kXConnOneDimension;
    switch (params.routing) {
        case kXConnBend:
            out =
                direction == kXLinFromB || direction == kXLinFromT ? kXShapeBentConnector3 : kXShapeStraightConnector1;
            return;
        case kXConnStraight:
            if (oneDimension)
                out = kXShapeLine;
            else if (params.StyleWord() == kNoArrows)
                out = kXShapeRect;
            else if (params.StyleWord() == kBothArrows)
                out = kXShapeLeftRightArrow;
            else if (params.beginStyle == kXConnArrow)
                out = kXShapeLeftArrow;
            return;
        case kXConnCurve:
        case kXConnLongCurve:
            out = oneDimension ? kXShapeArc : params.StyleWord() == kNoArrows ? kXShapeBlockArc : kXShapeCircularArrow;
            return;
        default: out = kXShapeRightArrow;
    }
}

void TakeConnShapeType(BCOfficeXShapeNode& shape, int16_t chosen)
{
    if (chosen > 0)
        shape.type = chosen;
    else if (shape.type == kXShapeConn)
        shape.type = kXShapeRightArrow;
}

void BindConnOffsets(_tagXCONNALG_PARAM& params, int32_t connector, int32_t source, int32_t destination)
{
    if (connector < source)
        params.startOffset = 1;
    if (destination < source || connector < destination)
        params.endOffset = 1;
    if (source == destination)
        params.endOffset = static_cast<uint16_t>(params.startOffset + 1);
    params.flags |= 1;
}

bool GetConnectorPoint(BCOfficeXConnPoint& point, const BCOfficeXConstBox& box, uint32_t bit)
{
    const int32_t midX = HeldConstLength(box.x + box.w / 2.0), midY = HeldConstLength(box.y + box.h / 2.0);
    const int32_t right = HeldConstLength(static_cast<double>(box.x) + box.w),
                  bottom = HeldConstLength(static_cast<double>(box.y) + box.h);
    switch (bit) {
        case kXConnPtAuto:
        case kXConnPtCtr:
        case kXConnPtRadial: point = {midX, midY}; return true;
        case kXConnPtBCtr: point = {midX, bottom}; return true;
        case kXConnPtBL: point = {box.x, bottom}; return true;
        case kXConnPtBR: point = {right, bottom}; return true;
        case kXConnPtMidL: point = {box.x, midY}; return true;
        case kXConnPtMidR: point = {right, midY}; return true;
        case kXConnPtTCtr: point = {midX, box.y}; return true;
        case kXConnPtTL: point = {box.x, box.y}; return true;
        case kXConnPtTR: point = {right, box.y}; return true;
        default: return false;
    }
}

void GetConnectorPoints(BCOfficeXConnPoint& p1, BCOfficeXConnPoint& p2, const BCOfficeXConstBox& box1,
                        const BCOfficeXConstBox& box2, uint32_t bits1, uint32_t bits2)
{
    GetConnectorPoint(p1, box1, bits1);
    GetConnectorPoint(p2, box2, bits2);
    const BCOfficeXConnPoint start = p1, end = p2;
    if (bits1 == kXConnPtAuto) {
        if (start.x != end.x)
            p1.x = start.x < end.x ? box1.x + box1.w / 2 : box1.x;
        if (start.y != end.y)
            p1.y = start.y < end.y ? box1.y + box1.h / 2 : box1.y;
    }
    if (bits2 == kXConnPtAuto) {
        if (start.x != end.x)
            p2.x = end.x < start.x ? box2.x + box2.w / 2 : box2.x;
        if (start.y != end.y)
            p2.y = end.y < start.y ? box2.y + box2.h / 2 : box2.y;
    }
}

int32_t calcAngleBetweenTwoPoints(BCOfficeXConnPoint& p1, BCOfficeXConnPoint& p2)
{
    p1.y = -p1.y;
    p2.y = -p2.y;
    if (p1.y == p2.y)
        return p1.x < p2.x ? 0 : 180;
    if (p1.x == p2.x)
        return p1.y < p2.y ? 90 : 270;
    return WholeDegrees(std::atan2(static_cast<double>(p2.y) - p1.y, static_cast<double>(p2.x) - p1.x));
}

int32_t GetDistanceBetweenTwoPoints(const BCOfficeXConnPoint& p1, const BCOfficeXConnPoint& p2)
{
    return HeldConstLength(std::hypot(static_cast<double>(p2.x) - p1.x, static_cast<double>(p2.y) - p1.y));
}

BCOfficeXConnPoint GetPosWithIdenticalDistanceFromTwoPoints(BCOfficeXConstBox& box, const BCOfficeXConnPoint& p1,
                                                            const BCOfficeXConnPoint& p2, int32_t c, int32_t d,
                                                            bool flip)
{
    const int32_t r = d / 2;
    // Points further apart than the diameter, or none apart, still give an angle.
    const double across = r != 0 ? std::clamp(c / (2.0 * r), -1.0, 1.0) : 1.0;
    const double rise = c != 0 ? std::clamp(std::abs(static_cast<double>(p2.y) - p1.y) / c, 0.0, 1.0) : 0.0;
    double a = (std::acos(across) + std::asin(rise)) / kXRadiansPerDegree;
    if (flip)
        a = 360 - a;
    const double radians = a * kXRadiansPerDegree;
    const BCOfficeXConnPoint centre{HeldConstLength(p1.x + std::trunc(r * std::cos(radians))),
                                    HeldConstLength(p1.y + std::trunc(r * std::sin(radians)))};
    box = {HeldConstLength(static_cast<double>(centre.x) - r), HeldConstLength(static_cast<double>(centre.y) - r),
           HeldConstLength(2.0 * r), HeldConstLength(2.0 * r)};
    return centre;
}

BCOfficeXCircularArrowAdjust CircularArrowAdjustments(BCOfficeXConnPoint centre, BCOfficeXConnPoint p1,
                                                      BCOfficeXConnPoint p2, bool flip)
{
    BCOfficeXConnPoint from = centre, to = flip ? p1 : p2;
    const int32_t a1 = calcAngleBetweenTwoPoints(from, to) % 360;
    from = centre;
    to = flip ? p2 : p1;
    const int32_t a2 = calcAngleBetweenTwoPoints(from, to) % 360;
    return {{6000, 600000, a2 * 60000 - 600000, a1 * 60000, 6000}};
}

bool OfficeX_GetAngleByLinDir(uint8_t direction, int32_t& angle)
{
    switch (direction) {
        case kXLinFromB: angle = 270; break;
        case kXLinFromR: angle = 180; break;
        case kXLinFromT: angle = 90; break;
        default: angle = 0;
    }
    return angle != 0;
}

// --- connector nodes of a layout ---

_tagXCONNALG_PARAM OfficeX_LoadConnData(const BCOfficeXLayoutNode& node)
{
    _tagXCONNALG_PARAM params = ConnParamsFrom(ParamsOf(node));
    if (node.algorithm != nullptr && node.dataModel != nullptr) {
        const BCOfficeXAlgPara& p = node.algorithm->params;
        const auto frameNamed = [&](uint8_t id) -> BCOfficeXDMPresFrame* {
            const std::string& name = p.String(id);
            return name.empty() ? nullptr : node.dataModel->GetPresFrame(node.dataModel->GetRegPresName(name.c_str()));
        };
        params.source = frameNamed(kXParamSrcNode);
        params.destination = frameNamed(kXParamDstNode);
    }
    return params;
}

_tagXCONNNODE_INFO* GetConnData(BCOfficeXLayoutNode& node, BCOfficeXConnInfoList& list, uint8_t direction)
{
    // A connector without parameters is one of every default, not a box that joins nothing.
    if (node.algorithm == nullptr || node.frame == nullptr)
        return nullptr;
    BCOfficeXDMPresFrame& frame = *node.frame;
    if (frame.connParams == nullptr) {
        if (frame.cursor >= 0)
            return nullptr;
        frame.connParams = std::make_unique<_tagXCONNALG_PARAM>(OfficeX_LoadConnData(node));
    }
    auto info = std::make_unique<_tagXCONNNODE_INFO>();
    info->params = frame.connParams.get();
    if (info->params->routing != kXConnBend)
        info->shapeType = info->params->shapeType;
    else
        OffceX_SetConnShapeType(*info->params, direction, info->shapeType);
    list.push_back(std::move(info));
    return list.back().get();
}

void OfficeX_SetConnInfo(BCOfficeXLayoutNode& node, _tagXCONNNODE_INFO& info, uint8_t direction,
                         BCOfficeXDMPresFrame* previous, BCOfficeXDMPresFrame* next)
{
    _tagXCONNALG_PARAM& p = *info.params;
    if (p.routing == kXConnBend)
        OffceX_SetConnShapeType(p, direction, info.shapeType);
    if (!p.Bound()) {
        if (p.source == nullptr && p.destination == nullptr) {
            p.source = previous;
            p.destination = next;
        } else if (p.source == nullptr) {
            p.source = p.destination;
        } else if (p.destination == nullptr) {
            p.destination = p.source;
        }
        const BCOfficeXDMDataProperty& model = *node.dataModel;
        BindConnOffsets(p, model.GetFrameIndex(node.frame), model.GetFrameIndex(p.source),
                        model.GetFrameIndex(p.destination));
    }
    info.startPoint = p.startOffset + (p.source != nullptr ? p.source->cursor : 0);
    info.endPoint = p.endOffset + (p.destination != nullptr ? p.destination->cursor : 0);
}

bool AdjustCircularArrow(const BCOfficeXLayoutNode& node, BCOfficeXShapeNode& shape, BCOfficeXConnPoint p1,
                         BCOfficeXConnPoint p2, BCOfficeXConstBox& box, bool radial)
{
    bool flip = false;
    BCOfficeXConnPoint centre{HeldConstLength(box.x + box.w / 2.0), HeldConstLength(box.y + box.h / 2.0)};
    const _tagXCONST* diameter =
        node.frame != nullptr ? node.frame->GetConstByPresPointIndex(node.frame->cursor + 1, kXConstDiam) : nullptr;
    BCOfficeXCircularArrowAdjust adjust{{6000, 600000, -600000, 0, 6000}};
    if (diameter != nullptr) {
        if (diameter->ReferenceType() == kXConstConnDist) {
            flip = diameter->value < 0;
            const int32_t c = GetDistanceBetweenTwoPoints(p1, p2);
            centre = GetPosWithIdenticalDistanceFromTwoPoints(box, p1, p2, c,
                                                              HeldConstLength(std::abs(diameter->value) * c), flip);
        } else if (!radial) {
            const BCOfficeXDMPresFrame* reference = node.dataModel->GetPresFrame(diameter->SourceNameIndex());
            if (reference != nullptr && reference->GetPresPointOffset() != nullptr) {
                const BCOfficeXConstBox r = CurrentBox(*reference);
                const int32_t side = std::min(r.w, r.h);
                box = {HeldConstLength(r.x + (r.w - side) / 2.0), HeldConstLength(r.y + (r.h - side) / 2.0), side,
                       side};
            }
            centre = {HeldConstLength(box.x + box.w / 2.0), HeldConstLength(box.y + box.h / 2.0)};
        }
        adjust = CircularArrowAdjustments(centre, p1, p2, flip);
    }
    shape.adjustments.assign(std::begin(adjust.values), std::end(adjust.values));
    return flip;
}

// --- connector nodes with children of their own ---

int MakeLayoutUnit_ConnAlg(BCOfficeXLayoutNode& node, _tagCONST_STDFACT* given)
{
    if (given == nullptr && node.stdFact == nullptr)
        return 0;
    _tagCONST_STDFACT* primary = node.stdFact.get();
    const bool underConnector =
        node.parent != nullptr && node.parent->AlgorithmType() == smartart_algorithm::kConnector;
    if (primary == nullptr || (!underConnector && given != nullptr && given->primaryType == primary->primaryType))
        primary = given;
    _tagCONST_SECFACT secondary{primary->primaryType == kXConstW ? kXConstH : kXConstW,
                                primary->referenceType == kXConstPrimFontSz ? 1 : 0};
    return MakeConstSet_ConnAlg(node, primary, &secondary);
}

int MakeConstSet_ConnAlg(BCOfficeXLayoutNode& node, _tagCONST_STDFACT* primary, _tagCONST_SECFACT* secondary)
{
    const std::vector<int16_t>* group = node.CurrentGroup();
    if (group == nullptr || node.frame == nullptr)
        return 0;
    const BCOfficeXConstBox box = CurrentBox(*node.frame);
    double sum = 0;
    for (int16_t entry : *group)
        if (const BCOfficeXLayoutNode* child = ChildAt(node, entry))
            if (const _tagXCONST* v = ValueOf(*child, 0, primary->primaryType))
                if (v->kind == kXConstRelative && std::isfinite(v->value))
                    sum += v->value;
    int32_t unit = primary->value;
    if (unit == 0)
        unit = LinearUnit(primary->primaryType == kXConstW ? box.w : box.h, 0, sum);
    secondary->value = unit;
    int64_t x = box.x;
    int32_t previousWidth = 0;
    for (int16_t entry : *group) {
        BCOfficeXLayoutNode* child = ChildAt(node, entry);
        if (child == nullptr || child->frame == nullptr)
            continue;
        const int point = child->frame->cursor + 1;
        const _tagXCONST* main = ValueOf(*child, point, primary->primaryType);
        if (main != nullptr && ValueOf(*child, point, kXConstL) == nullptr)
            x += previousWidth;
        if (const _tagXCONST* offset = ValueOf(*child, point, kXConstROff))
            x += HeldConstLength(offset->value * (primary->primaryType == kXConstH ? secondary->value : unit));
        BCOfficeXConstBox b{static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)), box.y, box.w, box.h};
        if (main != nullptr && main->kind != kXConstInfinite) {
            const _tagXCONST* cross = ValueOf(*child, point, secondary->type);
            if (cross != nullptr)
                b.h = ClampConstLength(secondary->value * cross->value, box.h);
            b.w = ClampConstLength(unit * main->value, box.w);
        }
        previousWidth = b.w;
        SetConstSet(*child, b, primary, nullptr, 0, nullptr);
    }
    return 1;
}
