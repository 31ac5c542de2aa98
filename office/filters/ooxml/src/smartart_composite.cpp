// The composite root's aspect ratio: the box keeps the `ar` ratio inside the frame, centred.
#include <algorithm>
#include <cmath>

#include "ooxml/smartart_algorithms.h"
#include "smartart_engine.h"

BCOfficeXAspectFit CompositeAspectFit(const BCOfficeXConstBox& frame, double ratio)
{
    BCOfficeXAspectFit fit{frame, 0, 0};
    if (ratio == 0 || !std::isfinite(ratio) || ratio < 0)
        return fit;
    if (frame.w < frame.h * ratio) {
        fit.box.h = ClampConstLength(std::trunc(frame.w / ratio), frame.h);
        fit.offsetY = (frame.h - fit.box.h) / 2;
        fit.box.y += fit.offsetY;
    } else {
        fit.box.w = ClampConstLength(std::trunc(frame.h * ratio), frame.w);
        fit.offsetX = (frame.w - fit.box.w) / 2;
        fit.box.x += fit.offsetX;
    }
    return fit;
}

// --- the composite algorithm over a node's model ---

namespace {

// The box a position value refers to: the parent's box when it names the parent (or a frame
// not placed yet), else that frame's current box.
BCOfficeXConstBox ReferenceBox(const BCOfficeXLayoutNode& node, const _tagXCONST& v, const BCOfficeXConstBox& own)
{
    const BCOfficeXDMPresFrame* reference = node.dataModel->GetPresFrame(v.SourceNameIndex());
    if (reference == nullptr || reference->GetPresPointOffset() == nullptr)
        return own;
    BCOfficeXConstBox box = CurrentBox(*reference);
    box.w = reference->cx;
    box.h = reference->cy;
    return box;
}

int32_t SizeFrom(const _tagXCONST* v, int32_t whole, int32_t unit, int32_t second, uint8_t factorRef)
{
    if (v == nullptr || v->kind == kXConstInfinite)
        return whole;
    if (v->kind == kXConstAbsolute)
        return ClampConstLength(v->value, whole);
    return ClampConstLength(v->value * (v->ReferenceType() == factorRef ? unit : second), whole);
}

// A child's box as outside values left it, held near the frame: sizes to twice the frame's,
// places to two frame extents either side of it (the held lengths alone allow kilometres).
BCOfficeXConstBox HeldNearFrame(const BCOfficeXConstBox& b, const BCOfficeXConstBox& frame)
{
    const auto place = [](int32_t at, int32_t origin, int32_t extent) {
        const int64_t reach = 2 * int64_t{std::max(extent, 0)};
        return static_cast<int32_t>(std::clamp<int64_t>(at, origin - reach, origin + reach));
    };
    const auto size = [](int32_t length, int32_t extent) {
        return static_cast<int32_t>(std::clamp<int64_t>(length, 0, 2 * int64_t{std::max(extent, 0)}));
    };
    return {place(b.x, frame.x, frame.w), place(b.y, frame.y, frame.h), size(b.w, frame.w), size(b.h, frame.h)};
}

}  // namespace

namespace {

// The children of a node's first group, each once: a child stands in it once a point it has,
// and is moved with all its points at once.
std::vector<BCOfficeXLayoutNode*> FirstGroupChildren(const BCOfficeXLayoutNode& node)
{
    std::vector<BCOfficeXLayoutNode*> children;
    if (node.childGroups.empty())
        return children;
    std::vector<bool> seen(node.children.size(), false);
    for (int16_t entry : node.childGroups.front()) {
        BCOfficeXLayoutNode* child = ChildAt(node, entry);
        if (child == nullptr || child->frame == nullptr || seen[static_cast<size_t>(entry)])
            continue;
        seen[static_cast<size_t>(entry)] = true;
        children.push_back(child);
    }
    return children;
}

}  // namespace

void ChildNodeMoveOffset(BCOfficeXLayoutNode& node, int32_t dx, int32_t dy)
{
    for (BCOfficeXLayoutNode* child : FirstGroupChildren(node)) {
        for (int k = 0; k <= child->frame->cursor; ++k) {
            BCOfficeXDMPresPoint& point = *child->frame->points[static_cast<size_t>(k)];
            point.x = HeldConstLength(double(point.x) + dx);
            point.y = HeldConstLength(double(point.y) + dy);
        }
        ChildNodeMoveOffset(*child, dx, dy);
    }
}

void ChildNodeHorzNodeCentetAlign(BCOfficeXLayoutNode& node)
{
    if (node.frame == nullptr)
        return;
    const BCOfficeXConstBox box = CurrentBox(*node.frame);
    int64_t left = INT64_MAX, right = INT64_MIN;
    std::vector<BCOfficeXLayoutNode*> moved;
    for (BCOfficeXLayoutNode* child : FirstGroupChildren(node)) {
        if (child->frame->cursor < 0 || child->frame->cx == box.w)
            continue;
        const BCOfficeXConstBox c = CurrentBox(*child->frame);
        left = std::min<int64_t>(left, c.x);
        right = std::max<int64_t>(right, int64_t{c.x} + c.w);
        moved.push_back(child);
    }
    if (moved.empty() || right - left >= box.w)
        return;
    const int32_t dx = static_cast<int32_t>((box.w + left - right) / 2);
    for (BCOfficeXLayoutNode* child : moved) {
        for (int k = 0; k <= child->frame->cursor; ++k)
            child->frame->points[static_cast<size_t>(k)]->x = HeldConstLength(double(child->frame->points[k]->x) + dx);
        ChildNodeMoveOffset(*child, dx, 0);
    }
}

int MakeLayoutUnit_ComptAlg(BCOfficeXLayoutNode& node, _tagCONST_STDFACT* primary)
{
    if (node.frame == nullptr)
        return 0;
    BCOfficeXDMPresFrame& frame = *node.frame;
    if (node.stdFact == nullptr)
        node.stdFact = std::make_unique<_tagCONST_STDFACT>(
            MakeDefaultStdFact(kXConstW, primary, static_cast<uint16_t>(std::max<int>(node.nameIndex, 0))));
    _tagCONST_STDFACT& factor = *node.stdFact;
    const double ratio = CompositeAspectRatioFrom(ParamsOf(node));
    if (ratio != 0 && frame.cursor == 0 && !frame.points.empty()) {
        const BCOfficeXAspectFit fit = CompositeAspectFit({frame.x, frame.y, frame.cx, frame.cy}, ratio);
        BCOfficeXDMPresPoint& first = *frame.points.front();
        frame.x = fit.box.x;
        frame.y = fit.box.y;
        frame.cx = first.cx = fit.box.w;
        frame.cy = first.cy = fit.box.h;
        first.x += fit.offsetX;
        first.y += fit.offsetY;
        first.hasExtent = false;
        frame.dx = fit.offsetX;
        frame.dy = fit.offsetY;
    }
    const BCOfficeXConstBox box = CurrentBox(frame);
    const bool byWidth = factor.primaryType == kXConstW;
    _tagCONST_SECFACT secondary{byWidth ? kXConstH : kXConstW, 0};
    if (factor.value == 0 && factor.referenceType == kXConstPrimFontSz) {
        double sum = 0;
        for (const auto& child : node.children)
            if (const _tagXCONST* v = ValueOf(*child, 0, factor.primaryType))
                sum += v->kind == kXConstInfinite   ? child->GetChildConstFact(factor.primaryType)
                       : v->kind == kXConstRelative ? v->value
                                                    : 0;
        factor.value = FontSizeUnit(*node.dataModel, factor, sum);
        secondary.value = box.w;
    } else if (byWidth) {
        if (factor.value == 0)
            factor.value = factor.referenceType == kXConstH ? box.h : box.w;
        secondary.value = factor.referenceType == kXConstH ? box.w : box.h;
    } else {
        if (factor.value == 0)
            factor.value = factor.referenceType == kXConstW ? box.w : box.h;
        secondary.value = factor.referenceType == kXConstW ? box.h : box.w;
    }
    return MakeConstSet_ComptAlg(node, &factor, &secondary);
}

int MakeConstSet_ComptAlg(BCOfficeXLayoutNode& node, _tagCONST_STDFACT* primary, _tagCONST_SECFACT* secondary)
{
    const _tagCONST_STDFACT& factor = *primary;
    const BCOfficeXConstBox box = CurrentBox(*node.frame);
    // The main length lies along the primary type's dimension: the height for `h`, else the width.
    const bool byHeight = factor.primaryType == kXConstH;
    const uint8_t mainType = factor.primaryType, crossType = secondary->type;
    const int32_t unit = factor.value;
    const int32_t second = secondary->value;

    const std::vector<int16_t>* group = node.CurrentGroup();
    if (group == nullptr)
        return 0;
    BCOfficeXConnInfoList connectors;
    std::vector<BCOfficeXDeferredConnector> deferred;
    // The root's widest child while the children stand left of its centre.
    bool tracking = node.parent == nullptr;
    int32_t widest = 0;
    const auto frameAt = [&](size_t k) {
        const BCOfficeXLayoutNode* c = k < group->size() ? ChildAt(node, (*group)[k]) : nullptr;
        return c != nullptr ? c->frame : nullptr;
    };
    for (size_t k = 0; k < group->size(); ++k) {
        BCOfficeXLayoutNode* child = ChildAt(node, (*group)[k]);
        if (child == nullptr || child->frame == nullptr)
            continue;
        const int point = child->frame->cursor + 1;
        const auto value = [&](uint8_t type) { return ValueOf(*child, point, type); };
        BCOfficeXConstBox b{box.x, box.y, 0, 0};
        if (child->frame->cursor >= 0) {
            b.w = child->frame->cx;
            b.h = child->frame->cy;
        } else {
            const int32_t main =
                SizeFrom(value(mainType), byHeight ? box.h : box.w, unit, second, factor.referenceType);
            // A cross value referring to the factor's own type scales by the unit, any other
            // (its own dimension) by the secondary value: `h` of `h` is a share of H.
            const int32_t cross =
                SizeFrom(value(crossType), byHeight ? box.w : box.h, unit, second, factor.referenceType);
            b.w = byHeight ? cross : main;
            b.h = byHeight ? main : cross;
            child->frame->CheckConstOPCode(b.w, b.h, *node.dataModel);
        }
        const auto offset = [&](uint8_t type, int32_t d) {
            const _tagXCONST* v = value(type);
            return v == nullptr ? d : GetSpecialConstOffsetValue(*v, d, type, ReferenceBox(node, *v, box));
        };
        if (value(kXConstL) != nullptr)
            b.x = offset(kXConstL, b.x);
        else if (value(kXConstCtrX) != nullptr)
            b.x = HeldConstLength(offset(kXConstCtrX, b.x) - b.w / 2.0);
        if (value(kXConstR) != nullptr) {
            const int32_t right = offset(kXConstR, b.x + b.w);
            if (value(kXConstL) != nullptr)
                b.w = std::max(right - b.x, 0);
            else
                b.x = HeldConstLength(double(right) - b.w);
        }
        const _tagXCONST* horizontalOffset = value(kXConstLOff);
        if (horizontalOffset == nullptr && value(kXConstR) == nullptr)
            horizontalOffset = value(kXConstROff);
        if (horizontalOffset != nullptr)
            b.x = HeldConstLength(b.x + horizontalOffset->value * (byHeight ? second : unit));
        const bool fresh = child->frame->cursor < 0;
        if (value(kXConstT) != nullptr)
            b.y = offset(kXConstT, b.y);
        else if (value(kXConstCtrY) != nullptr)
            b.y = HeldConstLength(offset(kXConstCtrY, b.y) - b.h / 2.0);
        if (const _tagXCONST* grow = fresh ? value(kXConstHOff) : nullptr) {
            const int32_t o =
                grow->kind == kXConstAbsolute ? ClampConstLength(grow->value, box.h) : offset(kXConstHOff, 0);
            if (grow->value != 0 && o != 0) {
                b.y = HeldConstLength(b.y - o / 2.0);
                b.h = HeldConstLength(double(b.h) + o / 2 * 2);
            }
        }
        if (value(kXConstB) != nullptr) {
            const int32_t bottom = offset(kXConstB, b.y + b.h);
            if (value(kXConstT) != nullptr)
                b.h = std::max(bottom - b.y, 0);
            else
                b.y = HeldConstLength(double(bottom) - b.h);
        }
        if (fresh && value(kXConstBOff) != nullptr)
            b.h = std::max(HeldConstLength(double(offset(kXConstBOff, b.y + b.h)) - b.y), 0);
        if (fresh && value(kXConstWOff) != nullptr)
            b.w = std::max(HeldConstLength(double(offset(kXConstWOff, b.x + b.w)) - b.x), 0);
        b = HeldNearFrame(b, box);
        if (tracking && int64_t{b.x} < int64_t{box.x} + (int64_t{box.w} - std::max(widest, b.w)) / 2)
            widest = std::max(widest, b.w);
        else
            tracking = false;
        if (child->AlgorithmType() == smartart_algorithm::kConnector) {
            if (_tagXCONNNODE_INFO* info = GetConnData(*child, connectors, 0)) {
                OfficeX_SetConnInfo(*child, *info, 0, k > 0 ? frameAt(k - 1) : nullptr, frameAt(k + 1));
                deferred.push_back({child, b, info, 0});
                continue;
            }
        }
        SetConstSet(*child, b, primary, nullptr, 0, nullptr);
    }
    PlaceDeferredConnectors(deferred, primary);
    if (node.parent == nullptr && node.groupCounter == 0 && widest > 0 && widest < box.w)
        ChildNodeHorzNodeCentetAlign(node);
    return 1;
}
