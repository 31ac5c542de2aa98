// The linear algorithm over a layout node's model: the unit its children's factors are
// expressed in, then the children laid edge to edge in a row or a column.
#include <algorithm>
#include <cmath>

#include "smartart_engine.h"

namespace {

struct LinearEntry {
    BCOfficeXLayoutNode* child;
    int point;
};

std::vector<LinearEntry> GroupEntries(const BCOfficeXLayoutNode& node, bool backwards)
{
    std::vector<LinearEntry> entries;
    const std::vector<int16_t>* group = node.CurrentGroup();
    if (group == nullptr)
        return entries;
    const std::vector<int32_t> points = MakeChildNodeEnumIndex(
        *group,
        [&node](int16_t entry) {
            const BCOfficeXLayoutNode* child = ChildAt(node, entry);
            return child != nullptr && child->frame != nullptr ? child->frame->cursor + 1 : 0;
        },
        backwards);
    for (size_t k = 0; k < group->size(); ++k)
        if (BCOfficeXLayoutNode* child = ChildAt(node, (*group)[k]))
            entries.push_back({child, points[k]});
    return entries;
}

bool IsSelfFactor(const _tagXCONST& v, const BCOfficeXLayoutNode& child)
{
    return v.kind == kXConstFactorOnly && v.SourceNameIndex() == child.nameIndex && v.ReferenceType() == v.type;
}

// The primary factor the node lays its group out by; null when none. A font-size factor of
// the node's own across its direction becomes the `reference` of a `temporary` one along it.
_tagCONST_STDFACT* ChooseFactor(BCOfficeXLayoutNode& node, _tagCONST_STDFACT* given,
                                std::unique_ptr<_tagCONST_STDFACT>& temporary, _tagCONST_STDFACT*& reference)
{
    const BCOfficeXAlgPara& params = ParamsOf(node);
    const uint8_t direction = GetStdFactTypeByLinDir(&params);
    if (given == nullptr && node.stdFact == nullptr) {
        node.stdFact = std::make_unique<_tagCONST_STDFACT>(MakeDefaultStdFact(
            direction != 0 ? direction : kXConstW, nullptr, static_cast<uint16_t>(std::max<int>(node.nameIndex, 0))));
        return node.stdFact.get();
    }
    if (node.stdFact == nullptr) {
        if (direction == 0)
            return nullptr;
        node.stdFact = std::make_unique<_tagCONST_STDFACT>(
            MakeDefaultStdFact(direction, nullptr, static_cast<uint16_t>(std::max<int>(node.nameIndex, 0))));
        return node.stdFact.get();
    }
    _tagCONST_STDFACT& own = *node.stdFact;
    const bool underComposite =
        node.parent != nullptr && node.parent->AlgorithmType() == smartart_algorithm::kComposite;
    if (given != nullptr && !underComposite) {
        if (given->primaryType == own.primaryType) {
            if (given->referenceType != kXConstPrimFontSz && direction != 0 && direction != given->primaryType) {
                own.primaryType = own.referenceType = own.secondaryType = direction;
                own.value = 0;
                return &own;
            }
            if (given != &own)
                return given;
        } else if (given->primaryType == own.referenceType) {
            own.value = given->value;
        }
    }
    if (own.referenceType == kXConstPrimFontSz && direction != 0 && direction != own.primaryType) {
        temporary = std::make_unique<_tagCONST_STDFACT>(
            MakeDefaultStdFact(direction, nullptr, static_cast<uint16_t>(std::max<int>(node.nameIndex, 0))));
        reference = &own;
        return temporary.get();
    }
    return &own;
}

// The children of group 0 with a placed point, and that point's box.
struct PlacedChild {
    BCOfficeXLayoutNode* child;
    BCOfficeXConstBox box;
};
std::vector<PlacedChild> PlacedChildren(const BCOfficeXLayoutNode& node)
{
    std::vector<PlacedChild> placed;
    if (node.childGroups.empty())
        return placed;
    for (int16_t entry : node.childGroups.front()) {
        BCOfficeXLayoutNode* child = ChildAt(node, entry);
        if (child == nullptr || child->frame == nullptr || child->frame->GetPresPointOffset() == nullptr)
            continue;
        if (std::none_of(placed.begin(), placed.end(), [child](const PlacedChild& p) { return p.child == child; }))
            placed.push_back({child, CurrentBox(*child->frame)});
    }
    return placed;
}

// The lowest near edge and the highest far edge of the children's boxes along one axis.
std::pair<int64_t, int64_t> SpanOf(const std::vector<PlacedChild>& placed, bool horizontal)
{
    int64_t low = INT64_MAX, high = INT64_MIN;
    for (const PlacedChild& p : placed) {
        low = std::min<int64_t>(low, horizontal ? p.box.x : p.box.y);
        high = std::max<int64_t>(high, horizontal ? int64_t{p.box.x} + p.box.w : int64_t{p.box.y} + p.box.h);
    }
    return {low, high};
}

void MoveChild(BCOfficeXLayoutNode& child, int32_t dx, int32_t dy)
{
    if (BCOfficeXDMPresPoint* point = child.frame->cursor >= 0 ? child.frame->points[child.frame->cursor] : nullptr) {
        point->x = HeldConstLength(double(point->x) + dx);
        point->y = HeldConstLength(double(point->y) + dy);
    }
    ChildNodeMoveOffset(child, dx, dy);
}

// The cross alignments in the codes the alignment helpers take: 2 centre, 1 far end, 3 near end.
uint8_t AlignmentCode(uint8_t crossAlign) { return crossAlign == kXCrossCentre ? 2 : crossAlign == kXCrossFar ? 1 : 3; }

// Shrinks a node to the span of its children along one axis and moves them with it.
void AlignToSpan(BCOfficeXLayoutNode& node, uint8_t alignment, bool horizontal)
{
    if (alignment == 3 || node.groupCounter != 1 || node.frame == nullptr)
        return;
    const std::vector<PlacedChild> placed = PlacedChildren(node);
    if (placed.empty())
        return;
    const auto [low, high] = SpanOf(placed, horizontal);
    const BCOfficeXConstBox box = CurrentBox(*node.frame);
    const int64_t span = high - low;
    const int32_t extent = horizontal ? box.w : box.h;
    if (std::abs(extent - span) <= 10)
        return;
    const int64_t start = (horizontal ? box.x : box.y) + (alignment == 2 ? (extent - span) / 2 : extent - span);
    const int32_t shift = static_cast<int32_t>(std::clamp<int64_t>(start - low, INT32_MIN, INT32_MAX));
    for (const PlacedChild& p : placed)
        MoveChild(*p.child, horizontal ? shift : 0, horizontal ? 0 : shift);
    // The node itself takes the children's span.
    BCOfficeXDMPresPoint& own = *node.frame->points[static_cast<size_t>(node.frame->cursor)];
    own.hasExtent = true;
    own.cx = horizontal ? static_cast<int32_t>(std::min<int64_t>(span, INT32_MAX)) : box.w;
    own.cy = horizontal ? box.h : static_cast<int32_t>(std::min<int64_t>(span, INT32_MAX));
    (horizontal ? own.x : own.y) = static_cast<int32_t>(std::clamp<int64_t>(start, INT32_MIN, INT32_MAX));
}

// Aligns the children narrower (or shorter) than the node to their common near or far edge.
void AlignToEdge(BCOfficeXLayoutNode& node, bool nearEdge, bool horizontal)
{
    if (node.frame == nullptr)
        return;
    const BCOfficeXConstBox box = CurrentBox(*node.frame);
    std::vector<PlacedChild> placed = PlacedChildren(node);
    placed.erase(
        std::remove_if(placed.begin(), placed.end(),
                       [&](const PlacedChild& p) { return (horizontal ? p.box.w == box.w : p.box.h == box.h); }),
        placed.end());
    if (placed.empty())
        return;
    const auto [low, high] = SpanOf(placed, horizontal);
    for (const PlacedChild& p : placed) {
        const int64_t at = horizontal ? p.box.x : p.box.y;
        const int64_t size = horizontal ? p.box.w : p.box.h;
        const int64_t to = nearEdge ? low : high - size;
        const int32_t shift = static_cast<int32_t>(std::clamp<int64_t>(to - at, INT32_MIN, INT32_MAX));
        MoveChild(*p.child, horizontal ? shift : 0, horizontal ? 0 : shift);
    }
}

}  // namespace

void ChildNodeHorzAlign(BCOfficeXLayoutNode& node, uint8_t alignment) { AlignToSpan(node, alignment, true); }
void ChildNodeVertiAlign(BCOfficeXLayoutNode& node, uint8_t alignment) { AlignToSpan(node, alignment, false); }

void ChildNodeHorzNodeAlign(BCOfficeXLayoutNode& node, uint8_t alignment)
{
    if (alignment != 1 && node.groupCounter == 0)
        AlignToEdge(node, alignment == 2, true);
}

void ChildNodeVertNodeAlign(BCOfficeXLayoutNode& node, uint8_t alignment)
{
    if (alignment != 2 && node.groupCounter == 0)
        AlignToEdge(node, alignment == 3, false);
}

int32_t MakeLayoutUnit_LinearAlgbyChildNode(BCOfficeXLayoutNode& child, const _tagCONST_STDFACT& primary,
                                            int32_t crossExtent, double& sum, bool& ratioFlag)
{
    if (child.childGroups.empty() || child.AlgorithmType() != smartart_algorithm::kLinear || child.frame == nullptr)
        return 0;
    const BCOfficeXAlgPara& params = ParamsOf(child);
    const uint8_t t = GetStdFactTypeByLinDir(&params);
    const bool perpendicular =
        (t == kXConstH && primary.primaryType == kXConstW) || (t == kXConstW && primary.primaryType == kXConstH);
    const std::vector<int16_t>* group = child.CurrentGroup();
    if (!perpendicular || group == nullptr)
        return 0;
    double d = 0, lines = 0;
    for (int16_t entry : *group) {
        const BCOfficeXLayoutNode* grandchild = ChildAt(child, entry);
        if (grandchild == nullptr || grandchild->frame == nullptr)
            continue;
        const _tagXCONST* v = grandchild->frame->GetConst(0, primary.primaryType, false);
        if (d == 0 && v != nullptr && v->kind == kXConstRelative && v->value != 1 && std::isfinite(v->value)) {
            if (v->SourceNameIndex() == grandchild->nameIndex && v->value > 1) {
                child.linearRatio = v->value;
                ratioFlag = true;
                d = 1;
            } else {
                d = v->value;
            }
        }
        if (const _tagXCONST* line = grandchild->frame->GetConst(0, t, false))
            if (std::isfinite(line->value))
                lines += line->value;
    }
    if (d == 0)
        return 0;
    sum = d;
    _tagXCONST share;
    share.type = primary.primaryType;
    share.kind = kXConstRelative;
    share.value = d;
    share.source = share.firstSource = MakeConstSource(child.nameIndex, primary.primaryType);
    if (_tagXCONST* existing = child.frame->GetConst(0, primary.primaryType, false))
        *existing = share;
    else
        child.frame->AddConst(0, share);
    return lines > 0 ? ClampConstLength(std::trunc(crossExtent / lines), crossExtent) : 0;
}

int MakeLayoutUnit_LinearAlg(BCOfficeXLayoutNode& node, _tagCONST_STDFACT* primaryGiven,
                             _tagCONST_SECFACT* secondaryGiven)
{
    if (node.frame == nullptr)
        return 0;
    std::unique_ptr<_tagCONST_STDFACT> temporary;
    _tagCONST_STDFACT* reference = nullptr;
    _tagCONST_STDFACT* primary = ChooseFactor(node, primaryGiven, temporary, reference);
    if (primary == nullptr)
        return 0;
    std::vector<LinearEntry> entries = GroupEntries(node, false);
    if (entries.empty())
        return 0;
    const BCOfficeXConstBox frameBox = CurrentBox(*node.frame);
    const bool column = primary->primaryType == kXConstH;
    const uint8_t mainType = column ? kXConstH : kXConstW;
    const uint8_t crossType = column ? kXConstW : kXConstH;
    const int32_t mainExtent = column ? frameBox.h : frameBox.w;
    const int32_t crossExtent = column ? frameBox.w : frameBox.h;

    // The unit: relative lengths share what the absolute ones leave.
    BCOfficeXLinearFactorSum sum;
    double fixed = 0;
    double crossLargest = 0, crossSum = 0;
    int32_t childUnit = 0;
    double childSum = 0;
    bool ratioFlag = false;
    for (const LinearEntry& e : entries) {
        const _tagXCONST* own = ValueOf(*e.child, e.point, mainType);
        if (own == nullptr && childUnit == 0)
            childUnit = MakeLayoutUnit_LinearAlgbyChildNode(*e.child, *primary, column ? frameBox.w : frameBox.h,
                                                            childSum, ratioFlag);
        if (const _tagXCONST* v = own) {
            if (v->kind == kXConstRelative)
                sum.Add(v->value);
            else if (v->kind == kXConstAbsolute && std::isfinite(v->value))
                fixed += std::trunc(v->value * 24);
            else if (v->kind == kXConstInfinite)
                sum.Add(e.child->GetChildConstFact(mainType));
        }
        if (const _tagXCONST* v = ValueOf(*e.child, e.point, crossType)) {
            if (reference != nullptr && v->kind == kXConstInfinite)
                crossSum += e.child->GetChildConstFact(crossType);
            else if (v->kind == kXConstRelative && std::isfinite(v->value)) {
                crossLargest = std::max(crossLargest, v->value);
                crossSum += v->value;
            }
        }
    }
    const double crossFactor = reference != nullptr ? crossSum : crossLargest;
    // A perpendicular linear child's own lines give the unit: its extent is their share.
    if (childUnit != 0 && primary->value == 0) {
        primary->value = childUnit;
        _tagCONST_SECFACT secondary{crossType, crossExtent};
        const int32_t content = ClampConstLength(double(childUnit) * childSum, mainExtent);
        return MakeConstSet_LinearAlg(node, column ? content : frameBox.h, column ? frameBox.w : content, primary,
                                      &secondary);
    }
    const bool unitGiven = primary->value != 0;
    if (!unitGiven && primary->referenceType == kXConstPrimFontSz)
        primary->value = FontSizeUnit(*node.dataModel, *primary, sum.Sum());
    else if (!unitGiven)
        primary->value = LinearUnit(mainExtent, ClampConstLength(fixed, mainExtent), sum.Sum());
    _tagCONST_SECFACT secondary{crossType, crossFactor == 0 || crossFactor == 1 ? crossExtent : primary->value};
    if (reference != nullptr) {
        if (reference->value == 0)
            reference->value = FontSizeUnit(*node.dataModel, *reference, crossFactor);
        secondary.value = reference->value;
    }
    // The content spans the frame unless the unit came from above.
    int64_t total = 0;
    for (const LinearEntry& e : entries)
        if (const _tagXCONST* v = ValueOf(*e.child, e.point, mainType))
            total += LinearChildMainLength(*v, IsSelfFactor(*v, *e.child), primary->value, 0, mainExtent);
    const int32_t content = unitGiven ? static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX)) : mainExtent;
    // Across, the content fills the frame when the parent measures it that way, else its factors.
    const int32_t across = secondaryGiven != nullptr && secondaryGiven->type == crossType
                               ? crossExtent
                               : ClampConstLength(crossFactor * secondary.value, crossExtent);
    return MakeConstSet_LinearAlg(node, column ? content : across, column ? across : content, primary, &secondary,
                                  reference);
}

int MakeConstSet_LinearAlg(BCOfficeXLayoutNode& node, int32_t height, int32_t width, _tagCONST_STDFACT* primary,
                           _tagCONST_SECFACT* secondary, const _tagCONST_STDFACT* reference)
{
    const BCOfficeXLinearAlign align = LinearAlignFromParams(ParamsOf(node));
    const std::vector<LinearEntry> entries = GroupEntries(node, false);
    const BCOfficeXConstBox frameBox = CurrentBox(*node.frame);
    const bool column = primary->primaryType == kXConstH;
    const uint8_t mainType = column ? kXConstH : kXConstW;
    const int32_t mainExtent = column ? frameBox.h : frameBox.w;
    const int32_t crossExtent = column ? frameBox.w : frameBox.h;
    const int32_t unit = primary->value;
    std::vector<int32_t> mains, crosses;
    for (const LinearEntry& e : entries) {
        const _tagXCONST* v = ValueOf(*e.child, e.point, mainType);
        mains.push_back(v != nullptr ? LinearChildMainLength(*v, IsSelfFactor(*v, *e.child), unit, 0, mainExtent) : 0);
        const _tagXCONST* c = ValueOf(*e.child, e.point, secondary->type);
        int32_t cross = crossExtent;
        if (c != nullptr && c->kind == kXConstRelative)
            cross =
                ClampConstLength(c->value * (c->ReferenceType() == mainType ? unit : secondary->value), crossExtent);
        else if (c != nullptr && c->kind == kXConstAbsolute)
            cross = ClampConstLength(c->value * 24, crossExtent);
        crosses.push_back(cross);
    }
    const BCOfficeXLinearOrigin origin = LinearContentOrigin(align, column, frameBox, height, width);
    const int32_t mainStart = column ? origin.y : origin.x;
    const int32_t crossStart = column ? frameBox.x : frameBox.y;
    const std::vector<int32_t> at = LinearMainPositions(mains, mainStart, column ? height : width, align.backwards);

    // With a factor that measures across in the cross type, children stack across instead.
    const bool stacking = node.stdFact != nullptr && node.stdFact->secondaryType == secondary->type;
    int64_t crossAt = crossStart;
    int64_t drift = 0;  // what infinite children moved the row by
    bool first = true;
    BCOfficeXConnInfoList connectors;
    std::vector<BCOfficeXDeferredConnector> deferred;
    for (size_t k = 0; k < entries.size(); ++k) {
        BCOfficeXLayoutNode& child = *entries[k].child;
        const int point = entries[k].point;
        // A child sized by the reference factor lies behind the row, from the node's own corner.
        if (const _tagXCONST* r = reference != nullptr ? ValueOf(child, point, reference->primaryType) : nullptr) {
            const int32_t length = ClampConstLength(r->value * reference->value, column ? frameBox.w : frameBox.h);
            int32_t w = column ? length : frameBox.w, h = column ? frameBox.h : length;
            if (child.frame != nullptr)
                child.frame->CheckConstOPCode(w, h, *node.dataModel);
            BCOfficeXConstBox box{frameBox.x, frameBox.y, w, h};
            if (first || reference->primaryType == secondary->type)
                (column ? box.x : box.y) = AlignAcross(origin.crossAlign, crossStart, crossExtent, column ? w : h);
            _tagCONST_STDFACT byReference = *reference;
            SetConstSet(child, box, &byReference, nullptr, align.direction, nullptr);
            if (child.frame != nullptr && child.frame->cursor >= 0)
                child.frame->points[static_cast<size_t>(child.frame->cursor)]->flags |=
                    BCOfficeXDMPresPoint::kDrawBehind;
            first = false;
            continue;
        }
        const _tagXCONST* mainValue = ValueOf(child, point, mainType);
        if (mainValue == nullptr && child.AlgorithmType() != smartart_algorithm::kConnector)
            continue;
        int32_t w = column ? crosses[k] : mains[k];
        int32_t h = column ? mains[k] : crosses[k];
        const uint8_t changed = child.frame != nullptr ? child.frame->CheckConstOPCode(w, h, *node.dataModel) : 0;
        const int32_t size = column ? w : h;
        const int32_t across = first || !stacking
                                   ? AlignAcross(origin.crossAlign, crossStart, crossExtent, size)
                                   : static_cast<int32_t>(std::clamp<int64_t>(crossAt, INT32_MIN, INT32_MAX));
        first = false;
        // Lengths are held to the frame one by one; their sum may not be: positions are too.
        const int32_t frameStart = column ? frameBox.y : frameBox.x;
        const int32_t along = static_cast<int32_t>(std::clamp<int64_t>(
            at[k] + drift, std::min<int64_t>(frameStart, mainStart), int64_t{frameStart} + mainExtent));
        const BCOfficeXConstBox box =
            column ? BCOfficeXConstBox{across, along, w, h} : BCOfficeXConstBox{along, across, w, h};
        if (child.AlgorithmType() == smartart_algorithm::kConnector) {
            if (_tagXCONNNODE_INFO* info = GetConnData(child, connectors, align.direction)) {
                BCOfficeXDMPresFrame* previous = k > 0 ? entries[k - 1].child->frame : nullptr;
                BCOfficeXDMPresFrame* next = k + 1 < entries.size() ? entries[k + 1].child->frame : nullptr;
                OfficeX_SetConnInfo(child, *info, align.direction, previous, next);
                deferred.push_back({&child, box, info, align.direction});
                continue;
            }
        }
        if (mainValue != nullptr && mainValue->kind == kXConstInfinite) {
            // An infinite child takes what it needs: the row goes on from its far edge.
            _tagCONST_SECFACT farEdge{mainType, 0};
            SetConstSet(child, box, primary, &farEdge, align.direction, nullptr);
            if (!align.backwards)
                drift += int64_t{farEdge.value} - (int64_t{along} + mains[k]);
        } else {
            SetConstSet(child, box, primary, nullptr, align.direction, nullptr);
        }
        const _tagXCONST* crossValue = ValueOf(child, point, secondary->type);
        if (crossValue != nullptr && (changed != 0 || crossValue->value != 1)) {
            if (stacking)
                crossAt = int64_t{across} + size;
        } else if (column) {
            ChildNodeHorzAlign(child, AlignmentCode(origin.crossAlign));
        } else {
            ChildNodeVertiAlign(child, AlignmentCode(origin.crossAlign));
        }
    }
    PlaceDeferredConnectors(deferred, primary);
    if (align.nodeVertical != 0 && align.nodeVertical != align.vertical)
        ChildNodeVertNodeAlign(node, align.nodeVertical);
    if (align.nodeHorizontal != 0 && align.nodeHorizontal != align.horizontal)
        ChildNodeHorzNodeAlign(node, align.nodeHorizontal);
    return 1;
}
