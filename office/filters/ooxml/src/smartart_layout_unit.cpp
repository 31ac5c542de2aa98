// The layout engine's start: the layout nodes' constraints analysed into their frames'
// values, the children grouped by the presentation points they belong to, and the root's
// algorithm run over the diagram's frame box.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "ooxml/smartart_layout.h"
#include "smartart_engine.h"

namespace {

// The `for` relations of a constraint.
constexpr uint8_t kForDescendants = 1;
constexpr uint8_t kForSelf = 2;

bool IsSizingType(uint8_t type)
{
    return type == kXConstW || type == kXConstH || type == kXConstCtrX || type == kXConstCtrY || type == kXConstSibSp ||
           type == kXConstSp;
}

uint8_t FactorTypeOf(uint8_t type)
{
    if (type == kXConstCtrX || type == kXConstSibSp || type == kXConstSp)
        return kXConstW;
    if (type == kXConstCtrY)
        return kXConstH;
    return type;
}

void StoreValue(BCOfficeXDMPresFrame& frame, int list, const _tagXCONST& value, double factor)
{
    if (_tagXCONST* existing = frame.GetConst(list, value.type, false))
        MergeConstValue(*existing, value, factor);
    else
        frame.AddConst(list, value);
}

bool SameConstraint(const _tagXCONSTATT& a, const _tagXCONSTATT& b)
{
    return a.flags == b.flags && a.fact == b.fact && a.forRel == b.forRel && a.forName == b.forName &&
           a.ptType == b.ptType && a.refFor == b.refFor && a.refForName == b.refForName && a.refPtType == b.refPtType &&
           a.refType == b.refType && a.type == b.type && a.val == b.val;
}

template <typename Node, typename Visit>
void ForEachDescendant(Node& node, const Visit& visit)
{
    // The tree is no deeper than kFennikOfficeXLayoutDepth: the recursion is bounded.
    for (const auto& child : node.children) {
        visit(*child);
        ForEachDescendant(*child, visit);
    }
}

// An upper bound of the steps the constraint analysis takes: each constraint may walk the
// tree (descendants' values, a named node's search).
int64_t ConstraintWork(const BCOfficeXLayoutNode& root)
{
    int64_t nodes = 0, constraints = 0;
    const auto count = [&](const BCOfficeXLayoutNode& node) {
        ++nodes;
        for (const auto& list : node.constraints)
            constraints += static_cast<int64_t>(list.size());
    };
    count(root);
    ForEachDescendant(root, count);
    return nodes * constraints;
}

}  // namespace

// --- presentation frames ---

_tagXCONST* BCOfficeXDMPresFrame::GetConstByPresPointIndex(int point, uint8_t type)
{
    const int list = point >= 0 && static_cast<size_t>(point) < points.size() ? points[point]->constraintListIndex : 0;
    return GetConst(list, type, false);
}

void BCOfficeXDMPresFrame::SetConstByPtType(int list, uint8_t ptType, const _tagXCONST& value, double factor)
{
    if (GetPresPointPtType() == ptType)
        StoreValue(*this, list, value, factor);
}

void BCOfficeXDMPresFrame::AddOpConstAtt(const _tagXCONSTATT* constraint)
{
    for (auto it = operatorConstraints.begin(); it != operatorConstraints.end(); ++it) {
        if (!SameConstraint(**it, *constraint))
            continue;
        const bool tighter = (constraint->fact < 0 && constraint->op == kXConstOpGte) ||
                             (constraint->fact > 0 && constraint->op == kXConstOpLte);
        if (tighter) {
            operatorConstraints.erase(it);
            operatorConstraints.push_back(constraint);
        }
        return;
    }
    if (operatorConstraints.size() < kMaxOperatorConstraints)
        operatorConstraints.push_back(constraint);
}

uint8_t BCOfficeXDMPresFrame::CheckConstOPCode(int32_t& width, int32_t& height,
                                               const BCOfficeXDMDataProperty& model) const
{
    std::vector<BCOfficeXOpConst> checks;
    checks.reserve(operatorConstraints.size());
    const int own = layoutNode != nullptr ? layoutNode->nameIndex : -1;
    for (const _tagXCONSTATT* c : operatorConstraints) {
        const BCOfficeXDMPresFrame* reference = model.GetPresFrame(c->refForName);
        const bool ownNode = c->refForName == own || reference == nullptr || reference == this;
        checks.push_back({c->type, c->refType, c->op, c->fact, ownNode, reference != nullptr ? reference->cx : 0,
                          reference != nullptr ? reference->cy : 0});
    }
    return ::CheckConstOPCode(checks, width, height);
}

// --- constraint analysis ---

void BCOfficeXLayoutNode::ConstAttListAnalyze()
{
    for (size_t list = 0; list < constraints.size(); ++list)
        ConstAttAnalyze(static_cast<int>(list), constraints[list]);
    for (const auto& child : children)
        child->ConstAttListAnalyze();
}

const _tagXCONST* BCOfficeXLayoutNode::GetRefConst(int list, const _tagXCONSTATT& c) const
{
    if (c.refForName < 0 && c.forName >= 0 && c.type == c.refType)
        return nullptr;
    BCOfficeXDMPresFrame* reference = c.refForName >= 0 ? dataModel->GetPresFrame(c.refForName) : frame;
    if (reference == nullptr)
        return nullptr;
    return reference->GetConst(reference == frame ? list : 0, c.refType, false);
}

void BCOfficeXLayoutNode::ConstAttAnalyze(int list, std::vector<_tagXCONSTATT>& constraintList)
{
    for (_tagXCONSTATT& c : constraintList) {
        if (c.forName == -1)
            continue;
        BCOfficeXDMPresFrame* target = c.forName >= 0 ? dataModel->GetPresFrame(c.forName) : frame;
        if (c.op != kXConstOpNone && c.ptType == smartart_point::kNone) {
            if (c.refForName < 0)
                c.refForName = nameIndex;
            if (target != nullptr)
                target->AddOpConstAtt(&c);
            if (c.op == kXConstOpGte || c.op == kXConstOpLte) {
                SetConstStdFact(c, GetRefConst(list, c));
                continue;
            }
        }
        const uint16_t source =
            MakeConstSource(c.refForName >= 0 ? c.refForName : nameIndex, c.refType != 0 ? c.refType : c.type);
        _tagXCONST value;
        if (c.refType != 0 && !IsPositionConstType(c.type) && !IsPositionConstType(c.refType)) {
            const _tagXCONST* reference = GetRefConst(list, c);
            value = RelativeConstValue(c.type, source, c.fact, reference, c.op != kXConstOpNone, nameIndex);
            SetConstStdFact(c, reference);
        } else {
            const BCOfficeXConstKindValue kind =
                ConstKindFromValue((c.flags & _tagXCONSTATT::kInfinite) != 0, c.val, c.fact, c.op);
            value.type = c.type;
            value.kind = kind.kind;
            value.value = kind.value;
            value.source = value.firstSource = source;
        }
        if (c.ptType == smartart_point::kNone) {
            if (target != nullptr)
                StoreValue(*target, list, value, c.fact);
            continue;
        }
        if (c.forRel == kForDescendants) {
            DesConstAnalyze(list, c.ptType, value, c.fact);
        } else if (c.forRel == kForSelf) {
            if (frame != nullptr)
                frame->SetConstByPtType(list, c.ptType, value, c.fact);
        } else {
            for (const auto& child : children)
                if (child->frame != nullptr)
                    child->frame->SetConstByPtType(list, c.ptType, value, c.fact);
        }
    }
}

void BCOfficeXLayoutNode::DesConstAnalyze(int list, uint8_t ptType, const _tagXCONST& value, double factor)
{
    ForEachDescendant(*this, [&](BCOfficeXLayoutNode& d) {
        if (d.frame != nullptr)
            d.frame->SetConstByPtType(list, ptType, value, factor);
    });
}

void BCOfficeXLayoutNode::SetConstStdFact(const _tagXCONSTATT& c, const _tagXCONST* reference)
{
    if (c.fact == 1 || !IsSizingType(c.type))
        return;
    BCOfficeXLayoutNode* target = this;
    if (c.forRel != 0 && c.forName >= 0) {
        BCOfficeXLayoutNode* named = GetDesLayoutNode(c.forName);
        target = named != nullptr ? named->parent : nullptr;
    }
    if (target == nullptr)
        return;
    if (target->stdFact != nullptr) {
        _tagCONST_STDFACT& f = *target->stdFact;
        if (f.primaryType == c.type || c.refType == f.referenceType || c.refType != kXConstPrimFontSz)
            return;
        f.primaryType = c.type;
        f.referenceType = c.refType;
        f.sourceNameIndex = static_cast<uint16_t>(std::max<int>(c.refForName, 0));
        return;
    }
    auto made = std::make_unique<_tagCONST_STDFACT>();
    const bool crossed = (c.type == kXConstH && c.refType == kXConstW) || (c.type == kXConstW && c.refType == kXConstH);
    if (target == this && reference != nullptr && crossed) {
        made->referenceType = reference->ReferenceType();
        made->primaryType = made->secondaryType = reference->type;
    } else {
        made->primaryType = made->secondaryType = FactorTypeOf(c.type);
        made->referenceType = c.refType;
    }
    made->sourceNameIndex = static_cast<uint16_t>(std::max<int>(c.refForName >= 0 ? c.refForName : nameIndex, 0));
    made->value = 0;
    target->stdFact = std::move(made);
}

// --- grouping ---

namespace {

// A named descendant and its place among its parent's children.
struct NamedPlace {
    BCOfficeXLayoutNode* node = nullptr;
    int16_t at = -1;
};

NamedPlace PlaceOf(const BCOfficeXLayoutNode& root, int index)
{
    BCOfficeXLayoutNode* found = root.GetDesLayoutNode(index);
    if (found == nullptr || found->parent == nullptr)
        return {};
    const auto& siblings = found->parent->children;
    const auto at =
        std::find_if(siblings.begin(), siblings.end(), [found](const auto& child) { return child.get() == found; });
    return {found, static_cast<int16_t>(at - siblings.begin())};
}

void AddToGroups(const NamedPlace& place)
{
    if (place.node == nullptr)
        return;
    BCOfficeXLayoutNode& owner = *place.node->parent;
    if (owner.childGroups.empty())
        owner.childGroups.emplace_back();
    owner.childGroups.back().push_back(place.at);
    if (!place.node->children.empty())
        place.node->childGroups.emplace_back();
}

}  // namespace

void BCOfficeXLayoutNode::AddChildLayoutNodeIndex(int index) { AddToGroups(PlaceOf(*this, index)); }

namespace {

// Each name's first node in the order GetDesLayoutNode searches (a child, then its
// descendants, then the next child), with its place, found in one walk of the tree.
void IndexPlaces(const BCOfficeXLayoutNode& node, std::unordered_map<int, NamedPlace>& places)
{
    for (size_t k = 0; k < node.children.size(); ++k) {
        BCOfficeXLayoutNode* child = node.children[k].get();
        places.try_emplace(child->nameIndex,
                           child->parent == nullptr ? NamedPlace{} : NamedPlace{child, static_cast<int16_t>(k)});
        IndexPlaces(*child, places);
    }
}

}  // namespace

void BCOfficeXLayoutNode::MakeNodeGenealogy()
{
    // Many points share a few names, and a layout can have thousands of names: every name's
    // node is found in one walk, not searched for once a name (20,000 names over as many
    // nodes would search for half a minute).
    std::unordered_map<int, NamedPlace> places;
    IndexPlaces(*this, places);
    const auto& presPoints = dataModel->presPoints;
    for (size_t k = 1; k < presPoints.size(); ++k) {
        const BCOfficeXPropertySet* set = presPoints[k]->propertySet.get();
        if (set == nullptr || set->presName < 0)
            continue;
        if (const auto place = places.find(set->presName); place != places.end())
            AddToGroups(place->second);
    }
}

const std::vector<int16_t>* BCOfficeXLayoutNode::CurrentGroup() const
{
    if (groupCounter < 0 || static_cast<size_t>(groupCounter) >= childGroups.size())
        return nullptr;
    return &childGroups[static_cast<size_t>(groupCounter)];
}

double BCOfficeXLayoutNode::GetChildConstFact(uint8_t type) const
{
    const std::vector<int16_t>* group = CurrentGroup();
    if (children.empty() || group == nullptr)
        return 0;
    double sum = 0;
    for (int16_t entry : *group) {
        const BCOfficeXLayoutNode* child = ChildAt(*this, entry);
        if (child == nullptr || child->frame == nullptr)
            continue;
        const _tagXCONST* v = ValueOf(*child, std::max<int>(child->frame->cursor + 1, 0), type);
        if (v != nullptr && v->kind == kXConstRelative && std::isfinite(v->value))
            sum += v->value;
    }
    return sum;
}

uint8_t BCOfficeXLayoutNode::AlgorithmType() const
{
    return algorithm != nullptr ? algorithm->type : smartart_algorithm::kNone;
}

int BCOfficeXLayoutNode::MakeLayoutUnit()
{
    if (frame == nullptr || frame->points.empty())
        return 0;
    if (frame->cursor < 0)
        frame->SetPresPointOffset(dataModel->x, dataModel->y, dataModel->cx, dataModel->cy);
    if (ConstraintWork(*this) > kFennikOfficeXConstraintWork)
        return 0;
    ConstAttListAnalyze();
    MakeNodeGenealogy();
    _tagCONST_STDFACT* primary = stdFact.get();
    switch (AlgorithmType()) {
        case smartart_algorithm::kComposite: return MakeLayoutUnit_ComptAlg(*this, primary);
        case smartart_algorithm::kCycle: return MakeLayoutUnit_CycleAlg(*this, primary);
        case smartart_algorithm::kLinear: return MakeLayoutUnit_LinearAlg(*this, primary, nullptr);
        case smartart_algorithm::kSnake: return MakeLayoutUnit_SnakeAlg(*this, primary);
        default: return 0;
    }
}

// --- views shared by the algorithms ---

const BCOfficeXAlgPara& ParamsOf(const BCOfficeXLayoutNode& node)
{
    static const BCOfficeXAlgPara kNone;
    return node.algorithm != nullptr ? node.algorithm->params : kNone;
}

int32_t FontSizeUnit(const BCOfficeXDMDataProperty& model, const _tagCONST_STDFACT& factor, double sum)
{
    BCOfficeXDMPresFrame* source = model.GetPresFrame(factor.sourceNameIndex);
    const _tagXCONST* size = source != nullptr ? source->GetConst(0, kXConstPrimFontSz, false) : nullptr;
    return PrimFontSzToConstUnit(size != nullptr ? size->value : -1, source != nullptr ? source->cy : 0, sum);
}

BCOfficeXConstBox CurrentBox(const BCOfficeXDMPresFrame& frame)
{
    BCOfficeXConstBox box{frame.x, frame.y, frame.cx, frame.cy};
    if (const BCOfficeXDMPresPoint* point = frame.GetPresPointOffset()) {
        box.x = point->x;
        box.y = point->y;
        frame.GetPresPointExtent(box.w, box.h);
    }
    return box;
}

const _tagXCONST* ValueOf(const BCOfficeXLayoutNode& node, int point, uint8_t type)
{
    return node.frame != nullptr ? node.frame->GetConstByPresPointIndex(point, type) : nullptr;
}

BCOfficeXLayoutNode* ChildAt(const BCOfficeXLayoutNode& node, int16_t index)
{
    return index >= 0 && static_cast<size_t>(index) < node.children.size() ? node.children[index].get() : nullptr;
}
