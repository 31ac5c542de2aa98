// Diagram constraint values and the helpers the layout algorithms read them through.
#include "ooxml/smartart_constraint.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "ebase/tq_units.h"
#include "ooxml/smartart_layout.h"

_tagXCONST* BCOfficeXConstLists::Find(int32_t list, uint8_t type)
{
    if (list < 0 || list >= ListCount())
        return nullptr;
    for (_tagXCONST& c : lists_[static_cast<size_t>(list)])
        if (c.type == type)
            return &c;
    return nullptr;
}

_tagXCONST* BCOfficeXConstLists::GetConst(int32_t list, uint8_t type, bool create)
{
    if (_tagXCONST* found = Find(list, type))
        return found;
    if (list > 0 && list < ListCount())
        if (_tagXCONST* shared = Find(0, type))
            return shared;
    return create ? AddConst(list, type, kXConstRelative, 0, 1) : nullptr;
}

_tagXCONST* BCOfficeXConstLists::AddConst(int32_t list, uint8_t type, uint8_t kind, uint16_t source, double value)
{
    _tagXCONST c;
    c.type = type;
    c.kind = kind;
    c.source = source;
    c.firstSource = source;
    c.value = value;
    return AddConst(list, c);
}

_tagXCONST* BCOfficeXConstLists::AddConst(int32_t list, const _tagXCONST& constant)
{
    if (list < 0 || list >= ListCount()) {
        lists_.emplace_back();
        list = ListCount() - 1;
    }
    std::vector<_tagXCONST>& target = lists_[static_cast<size_t>(list)];
    target.push_back(constant);
    return &target.back();
}

BCOfficeXConstKindValue ConstKindFromValue(bool infinite, double value, double factor, uint8_t op)
{
    if (infinite)
        return {kXConstInfinite, 0};
    if (value != 0)
        return {kXConstAbsolute, value};
    if (op == kXConstOpEqu)
        return {kXConstRelative, 1};
    return {kXConstFactorOnly, factor};
}

bool IsPositionConstType(uint8_t type)
{
    switch (type) {
        case kXConstB:
        case kXConstBMarg:
        case kXConstBOff:
        case kXConstCtrX:
        case kXConstCtrY:
        case kXConstHOff:
        case kXConstL:
        case kXConstLMarg:
        case kXConstR:
        case kXConstRMarg:
        case kXConstT:
        case kXConstTMarg:
        case kXConstWOff: return true;
        default: return false;
    }
}

_tagXCONST RelativeConstValue(uint8_t type, uint16_t source, double factor, const _tagXCONST* reference,
                              bool withOperator, int32_t ownNameIndex)
{
    _tagXCONST made;
    made.type = type;
    made.kind = kXConstRelative;
    made.source = made.firstSource = source;
    made.value = factor;
    const uint8_t refType = static_cast<uint8_t>(source & 0xFF);
    if (reference == nullptr || (reference->kind == kXConstAbsolute && refType != type))
        return made;
    if (reference->type != kXConstPrimFontSz)
        made.value = factor * reference->value;
    const auto namesOther = [ownNameIndex](uint16_t s) {
        const int32_t name = static_cast<int32_t>(s >> 8) - 1;
        return name >= 0 && name != ownNameIndex;
    };
    const bool takeSource = namesOther(reference->source) ||
                            (namesOther(source) && reference->value != 1 && reference->type != kXConstPrimFontSz);
    if (!withOperator && takeSource)
        made.source = reference->source;
    return made;
}

void MergeConstValue(_tagXCONST& existing, const _tagXCONST& incoming, double factor)
{
    if (existing.kind != kXConstFactorOnly && existing.value != 1) {
        existing.value *= factor;
        return;
    }
    if (existing.kind != kXConstFactorOnly && incoming.kind == kXConstFactorOnly)
        return;
    existing = incoming;
}

std::vector<int32_t> MakeChildNodeEnumIndex(const std::vector<int16_t>& group,
                                            const std::function<int32_t(int16_t child)>& groupCounter, bool backwards)
{
    std::vector<int32_t> points;
    points.reserve(group.size());
    std::unordered_map<int16_t, int32_t> entriesSoFar;
    for (int16_t child : group) {
        int32_t& earlier = entriesSoFar[child];
        const int64_t counter = groupCounter(child);
        const int64_t point = backwards ? counter - 1 - earlier : counter + earlier;
        points.push_back(static_cast<int32_t>(std::clamp<int64_t>(point, INT32_MIN, INT32_MAX)));
        ++earlier;
    }
    return points;
}

_tagCONST_STDFACT MakeDefaultStdFact(uint8_t type, const _tagCONST_STDFACT* copy, uint16_t ownNameIndex)
{
    _tagCONST_STDFACT made;
    if (copy) {
        made = *copy;
    } else {
        made.primaryType = made.referenceType = made.secondaryType = type;
        made.sourceNameIndex = ownNameIndex;
    }
    made.value = 0;
    return made;
}

int32_t ClampConstLength(double length, int32_t frameExtent)
{
    if (std::isnan(length))
        return 0;
    const double limit = std::abs(static_cast<double>(frameExtent));
    return static_cast<int32_t>(std::clamp(length, -limit, limit));
}

namespace {

int32_t HeldSum(int64_t a, int64_t b) { return static_cast<int32_t>(std::clamp<int64_t>(a + b, INT32_MIN, INT32_MAX)); }

}  // namespace

int32_t PrimFontSzToConstUnit(double fontSize, int32_t frameHeight, double factorSum)
{
    const double size = fontSize > 0 && !std::isnan(fontSize) ? fontSize : 65;
    const int32_t divisor = HeldConstLength(57 * factorSum);
    double chosen = size;
    if (divisor != 0)
        chosen = std::min(static_cast<double>(frameHeight / divisor), size);
    // 800 points is the largest size the engine draws; the product stays in 32 bits.
    return TqMulDiv(static_cast<int32_t>(std::clamp(chosen, -800.0, 800.0)), 14400, 254);
}

uint8_t CheckConstOPCode(const std::vector<BCOfficeXOpConst>& constraints, int32_t& width, int32_t& height)
{
    uint8_t changed = 0;
    bool passed = false;
    bool tied = false;
    for (const BCOfficeXOpConst& c : constraints) {
        const bool sizes = c.type == kXConstW || c.type == kXConstH;
        const bool bySize = c.refType == kXConstW || c.refType == kXConstH;
        if (!sizes || !bySize)
            continue;
        const int32_t refWidth = c.refersToOwnNode ? width : c.referenceWidth;
        const int32_t refHeight = c.refersToOwnNode ? height : c.referenceHeight;
        const int32_t r = HeldConstLength((c.refType == kXConstW ? refWidth : refHeight) * c.factor);
        if (r == 0)
            continue;
        if (c.type != c.refType && c.refersToOwnNode && c.op == kXConstOpEqu)
            tied = true;
        int32_t& dimension = c.type == kXConstW ? width : height;
        if (OfficeX_CheckValue(dimension, r, c.op)) {
            passed = true;
        } else if (tied) {
            width = height = r;
            changed |= kXOpChangedWidth | kXOpChangedHeight;
        } else {
            dimension = r;
            changed |= c.type == kXConstW ? kXOpChangedWidth : kXOpChangedHeight;
        }
    }
    return changed == 0 && passed ? kXOpPassedOnly : changed;
}

int32_t GetSpecialConstOffsetValue(const _tagXCONST& value, int32_t d, uint8_t asked, const BCOfficeXConstBox& box)
{
    const int32_t alongW = HeldConstLength(box.w * value.value);
    const int32_t alongH = HeldConstLength(box.h * value.value);
    switch (value.ReferenceType()) {
        case kXConstCtrX: return HeldSum(asked == kXConstL || asked == kXConstCtrX ? box.x : box.y, alongW / 2);
        case kXConstCtrY: return HeldSum(asked == kXConstT || asked == kXConstCtrY ? box.y : box.x, alongH / 2);
        case kXConstL: return box.x;
        case kXConstR:
        case kXConstW:
            if (asked == kXConstW)
                return box.w;
            if (asked == kXConstWOff || asked == kXConstBOff)
                return HeldSum(d, alongW);
            return HeldSum(asked == kXConstT || asked == kXConstCtrY ? box.y : box.x, alongW);
        case kXConstT: return box.y;
        case kXConstB:
        case kXConstH:
            if (asked == kXConstH)
                return box.h;
            if (asked == kXConstHOff)
                return alongH;
            if (asked == kXConstBOff)
                return HeldSum(d, alongH);
            return HeldSum(asked == kXConstL || asked == kXConstCtrX ? box.x : box.y, alongH);
        default:
            // hOff references are followed by the caller, which knows the frames; lMarg to
            // pyraAcctRatio and the other types keep the given coordinate.
            return d;
    }
}

int32_t GetSpecialConstRefValue(const _tagXCONST& value, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t m)
{
    if (value.ReferenceType() == kXConstConnDist) {
        const double measure = m != 0 ? m : std::hypot(static_cast<double>(x2) - x1, static_cast<double>(y2) - y1);
        return HeldConstLength(measure * value.value);
    }
    if (value.ReferenceType() == kXConstW)
        return HeldConstLength(m * value.value);
    return 0;
}
