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

// The primary factor the node lays its group out by; null when none.
_tagCONST_STDFACT* ChooseFactor(BCOfficeXLayoutNode& node, _tagCONST_STDFACT* given)
{
    const BCOfficeXLayoutParams params = ParamsOf(node);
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
            return given;
        }
        if (given->primaryType == own.referenceType)
            own.value = given->value;
    }
    return &own;
}

}  // namespace

int MakeLayoutUnit_LinearAlg(BCOfficeXLayoutNode& node, _tagCONST_STDFACT* primaryGiven,
                             _tagCONST_SECFACT* secondaryGiven)
{
    if (node.frame == nullptr)
        return 0;
    _tagCONST_STDFACT* primary = ChooseFactor(node, primaryGiven);
    if (primary == nullptr)
        return 0;
    const BCOfficeXLinearAlign align = LinearAlignFromParams(ParamsOf(node));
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
    double crossLargest = 0;
    for (const LinearEntry& e : entries) {
        if (const _tagXCONST* v = ValueOf(*e.child, e.point, mainType)) {
            if (v->kind == kXConstRelative)
                sum.Add(v->value);
            else if (v->kind == kXConstAbsolute && std::isfinite(v->value))
                fixed += std::trunc(v->value * 24);
            else if (v->kind == kXConstInfinite)
                sum.Add(e.child->GetChildConstFact(mainType));
        }
        if (const _tagXCONST* v = ValueOf(*e.child, e.point, crossType))
            if (v->kind == kXConstRelative && std::isfinite(v->value))
                crossLargest = std::max(crossLargest, v->value);
    }
    int32_t unit = primary->value;
    if (unit == 0)
        unit = LinearUnit(mainExtent, ClampConstLength(fixed, mainExtent), sum.Sum());
    const int32_t crossUnit = crossLargest == 0 || crossLargest == 1 ? crossExtent : unit;

    // The row's lengths, then its origin by the alignments.
    std::vector<int32_t> mains, crosses;
    int64_t total = 0;
    for (const LinearEntry& e : entries) {
        const _tagXCONST* v = ValueOf(*e.child, e.point, mainType);
        int32_t main = 0;
        if (v != nullptr)
            main = LinearChildMainLength(*v, IsSelfFactor(*v, *e.child), unit, 0, mainExtent);
        const _tagXCONST* c = ValueOf(*e.child, e.point, crossType);
        int32_t cross = crossExtent;
        if (c != nullptr && c->kind == kXConstRelative)
            cross = ClampConstLength(c->value * (c->ReferenceType() == mainType ? unit : crossUnit), crossExtent);
        else if (c != nullptr && c->kind == kXConstAbsolute)
            cross = ClampConstLength(c->value * 24, crossExtent);
        mains.push_back(main);
        crosses.push_back(cross);
        total += main;
    }
    const int32_t content = static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
    const BCOfficeXLinearOrigin origin =
        LinearContentOrigin(align, column, frameBox, column ? content : frameBox.h, column ? frameBox.w : content);
    const int32_t mainStart = column ? origin.y : origin.x;
    const int32_t crossStart = column ? frameBox.x : frameBox.y;
    const std::vector<int32_t> at = LinearMainPositions(mains, mainStart, content, align.backwards);

    BCOfficeXConnInfoList connectors;
    std::vector<BCOfficeXDeferredConnector> deferred;
    for (size_t k = 0; k < entries.size(); ++k) {
        BCOfficeXLayoutNode& child = *entries[k].child;
        if (ValueOf(child, entries[k].point, mainType) == nullptr &&
            child.AlgorithmType() != smartart_algorithm::kConnector)
            continue;
        int32_t w = column ? crosses[k] : mains[k];
        int32_t h = column ? mains[k] : crosses[k];
        if (child.frame != nullptr)
            child.frame->CheckConstOPCode(w, h, *node.dataModel);
        const int32_t across = AlignAcross(origin.crossAlign, crossStart, crossExtent, column ? w : h);
        // Lengths are held to the frame one by one; their sum may not be: positions are too.
        const int32_t frameStart = column ? frameBox.y : frameBox.x;
        const int32_t along = static_cast<int32_t>(
            std::clamp<int64_t>(at[k], std::min<int64_t>(frameStart, mainStart), int64_t{frameStart} + mainExtent));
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
        SetConstSet(child, box, primary, nullptr, align.direction, nullptr);
    }
    PlaceDeferredConnectors(deferred, primary);
    (void)secondaryGiven;
    return 1;
}
