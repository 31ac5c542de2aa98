// `choose`, `if` and `else` of a layout node, decided while the layout part is read against
// the counts the data model records.
#include <cstring>

#include "ooxml/smartart_layout.h"
#include "ooxml_reading.h"

using ooxml_read::HandChildrenTo;
using ooxml_read::Is;
using ooxml_read::Named;
using ooxml_read::Skip;

namespace {

// Functions of an `if`.
constexpr uint8_t kVariable = 0;
constexpr uint8_t kCount = 1;
constexpr uint8_t kMaxDepth = 3;
constexpr uint8_t kPosition = 4;
constexpr uint8_t kOddPosition = 6;
constexpr uint8_t kReversePosition = 7;

// Axes of a selection.
constexpr uint8_t kAxisNone = 0;
constexpr uint8_t kAxisChild = 3;
constexpr uint8_t kAxisFollowingSibling = 7;
constexpr uint8_t kAxisRoot = 11;
constexpr uint8_t kAxisSelf = 12;
constexpr uint8_t kAxisPreceding = 13;

char Letter(const char* value, size_t at)
{
    for (size_t i = 0; i < at; ++i) {
        if (value[i] == '\0') {
            return '\0';
        }
    }
    return value[at];
}

uint8_t ArgumentOf(const char* value)
{
    switch (value[0]) {
        case 'a': return Letter(value, 4) == 'L' ? 1 : 2;
        case 'b': return 3;
        case 'c': return Letter(value, 2) == 'M' ? 4 : 5;
        case 'd': return 6;
        case 'h': return 7;
        case 'o': return 8;
        case 'r': return 9;
        default: return 0;
    }
}

uint8_t FunctionOf(const char* value)
{
    switch (value[0]) {
        case 'c': return kCount;
        case 'd': return 2;
        case 'm': return kMaxDepth;
        case 'p':
            if (Letter(value, 3) == '\0') {
                return kPosition;
            }
            return Letter(value, 3) == 'E' ? 5 : kOddPosition;
        case 'r': return kReversePosition;
        default: return 0;
    }
}

uint8_t OperatorOf(const char* value)
{
    const bool third = Letter(value, 2) != '\0';
    switch (value[0]) {
        case 'g': return third ? 2 : 1;
        case 'l': return third ? 4 : 3;
        case 'n': return 5;
        default: return 0;
    }
}

int32_t ValueOf(uint8_t argument, const char* value)
{
    switch (argument) {
        case 1: return value[0] == 'c' ? 1 : value[0] == 'l' ? 2 : 0;
        case 2: return value[0] == 'b' ? 1 : value[0] == 'o' ? 2 : 0;
        case 6:
        case 9: return value[0] == 'r' ? 1 : 0;
        case 7: return OfficeX_GetHierBranchType(value);
        default: return TqAtoi(value);
    }
}

int32_t VariableOf(const _tagXPRESLOVARS& variables, uint8_t argument)
{
    switch (argument) {
        case 3: return variables.bulletEnabled;
        case 4: return variables.chMax;
        case 5: return variables.chPref;
        case 6: return variables.dir;
        case 7: return variables.hierBranch;
        case 9: return variables.resizeHandles;
        default: return 0;
    }
}

int32_t CountOf(const BCOfficeXDMPresFrame* frame) { return frame != nullptr ? frame->StyleCount() : -1; }

int32_t PointsOf(const BCOfficeXDMPresFrame* frame)
{
    return frame != nullptr ? static_cast<int32_t>(frame->points.size()) : 0;
}

}  // namespace

bool OfficeX_CheckValue(int32_t a, int32_t b, uint8_t op)
{
    switch (op) {
        case 0: return a == b;
        case 1: return a > b;
        case 2: return a >= b;
        case 3: return a < b;
        case 4: return a <= b;
        case 5: return a != b;
        default: return false;
    }
}

bool OfficeX_CheckValueForRevPos(int32_t a, int32_t b, uint8_t op, bool& decided)
{
    switch (op) {
        case 0:
            if (a == b) {
                decided = true;
                return true;
            }
            if (a > b) {
                return true;
            }
            decided = true;
            return false;
        case 1:
            if (a > b) {
                return true;
            }
            decided = true;
            return false;
        case 3:
            if (a < b) {
                return true;
            }
            if (a > b) {
                decided = false;
            }
            return false;
        default: return OfficeX_CheckValue(a, b, op);
    }
}

int OfficeX_DigitValueIndex(const char* name, int& after)
{
    after = 0;
    if (name == nullptr) {
        return -1;
    }
    const char* digit = name;
    while (*digit != '\0' && (*digit < '0' || *digit > '9')) {
        ++digit;
    }
    if (*digit == '\0') {
        return -1;
    }
    const char* end = digit;
    while (*end >= '0' && *end <= '9') {
        ++end;
    }
    after = static_cast<int>(std::strlen(end));
    return static_cast<int>(digit - name);
}

int BCOfficeXDMDataProperty::GetSblingCountByName(int index, uint8_t ptType) const
{
    if (index < 0 || static_cast<size_t>(index) >= presNames.size()) {
        return 0;
    }
    const std::string& name = presNames[static_cast<size_t>(index)];
    int after = 0;
    const int digit = OfficeX_DigitValueIndex(name.c_str(), after);
    if (digit < 0) {
        for (size_t i = static_cast<size_t>(index); i < frames.size(); ++i) {
            if (frames[i]->GetPresPointPtType() == ptType) {
                const int32_t count = frames[i]->StyleCount();
                return count != 0 ? count : static_cast<int>(frames[i]->points.size());
            }
        }
        return 0;
    }
    const std::string prefix = name.substr(0, static_cast<size_t>(digit));
    const std::string suffix = name.substr(name.size() - static_cast<size_t>(after));
    int siblings = 0;
    for (size_t i = 1; i < presNames.size(); ++i) {
        const std::string& other = presNames[i];
        if (i == static_cast<size_t>(index) || other.size() <= prefix.size() ||
            other.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        const bool endsInDigit = other.back() >= '0' && other.back() <= '9';
        const bool sameEnd =
            other.size() >= suffix.size() && other.compare(other.size() - suffix.size(), suffix.size(), suffix) == 0;
        if (after == 0 ? endsInDigit : sameEnd) {
            ++siblings;
        }
    }
    return siblings > 0 ? siblings + 1 : 0;
}

void BCOfficeXIf::Reset()
{
    selection = _tagXPRESENT();
    arg = 0;
    func = 0;
    op = 0;
    value = 0;
}

void BCOfficeXIf::ReadAttributes(const TQ_XML_Parser_Callback_Info* info)
{
    const char** attributes = info->element->attributes;
    for (int i = 0; attributes != nullptr && attributes[i] != nullptr && attributes[i + 1] != nullptr; i += 2) {
        const char* name = attributes[i];
        const char* text = attributes[i + 1];
        if (Is(name, "arg")) {
            arg = ArgumentOf(text);
        } else if (Is(name, "func")) {
            func = FunctionOf(text);
        } else if (Is(name, "op")) {
            op = OperatorOf(text);
        } else if (Is(name, "val")) {
            value = ValueOf(arg, text);
        } else if (!Is(name, "name")) {
            OfficeX_SetPresentationValue(selection, name, text);
        }
    }
}

bool BCOfficeXIf::Operation(bool& decided, const _tagXPRESENT* around)
{
    uint8_t axis = selection.axis;
    if ((axis == kAxisNone || axis == kAxisSelf) && around != nullptr && around->axis == kAxisChild) {
        axis = kAxisChild;
    }
    switch (axis) {
        case kAxisNone:
        case kAxisSelf: return Operation(*node, decided);
        case kAxisChild:
        case kAxisPreceding: return ChildOperation(decided, around != nullptr ? around->ptType : selection.ptType);
        case kAxisFollowingSibling: {
            if (Operation(node->frame, decided)) {
                decided = true;
                return true;
            }
            if (func != kCount) {
                return false;
            }
            const int64_t point = static_cast<int64_t>(CountOf(node->frame)) - value - 1;
            node->currentPoint = point >= INT16_MIN && point <= INT16_MAX ? static_cast<int16_t>(point) : -1;
            return true;
        }
        case kAxisRoot:
            if (func != kMaxDepth) {
                return false;
            }
            decided = OfficeX_CheckValue(node->variables.chMax, value, op);
            return decided;
        default: return false;
    }
}

bool BCOfficeXIf::Evaluate(const BCOfficeXDMPresFrame* frame, const _tagXPRESLOVARS* variables, bool selectPoint,
                           bool& decided)
{
    int32_t quantity = 0;
    bool settles = true;
    const int32_t count = CountOf(frame);
    switch (func) {
        case kVariable: quantity = variables != nullptr ? VariableOf(*variables, arg) : 0; break;
        case kCount: quantity = count; break;
        case kPosition:
            quantity = count;
            if (value < count) {
                quantity = value;
                settles = false;
            }
            break;
        case kReversePosition:
            quantity = count;
            if (count >= value) {
                quantity = value;
                settles = false;
            }
            break;
        default: break;
    }
    const bool result = OfficeX_CheckValue(quantity, value, op);
    if (settles) {
        decided = result;
    }
    // The branch then applies to that one point of the frame.
    if (result && func == kPosition && selectPoint) {
        node->currentPoint = value >= 1 && value <= INT16_MAX ? static_cast<int16_t>(value - 1) : -1;
    }
    return result;
}

bool BCOfficeXIf::Operation(const BCOfficeXLayoutNode& on, bool& decided)
{
    return Evaluate(on.frame, &on.variables, true, decided);
}

bool BCOfficeXIf::Operation(const BCOfficeXDMPresFrame* frame, bool& decided)
{
    if (func != kCount && func != kPosition && func != kReversePosition) {
        return false;
    }
    return Evaluate(frame, nullptr, frame == node->frame, decided);
}

std::vector<int> BCOfficeXIf::ChildFrameIndex(uint8_t ptType, int32_t& largestCount) const
{
    std::vector<int> taken;
    largestCount = 0;
    const BCOfficeXDMDataProperty& model = *node->dataModel;
    auto isTaken = [&taken](int index) {
        for (int known : taken) {
            if (known == index) {
                return true;
            }
        }
        return false;
    };
    for (const _tagXCONSTATT& constraint : node->constraints.front()) {
        const BCOfficeXDMPresFrame* frame = model.GetPresFrame(constraint.forName);
        if (constraint.forRel != 0 || frame == nullptr || isTaken(constraint.forName)) {
            continue;
        }
        const uint8_t frameType = frame->GetPresPointPtType();
        if (ptType != smartart_point::kNone && frameType != ptType && frameType != smartart_point::kDocument) {
            continue;
        }
        taken.push_back(constraint.forName);
        int32_t count = frame->StyleCount();
        int after = 0;
        if (count == 0 &&
            OfficeX_DigitValueIndex(model.presNames[static_cast<size_t>(constraint.forName)].c_str(), after) >= 0) {
            count = CountOf(model.GetPresFrame(constraint.forName + 1));
        }
        largestCount = std::max(largestCount, count);
    }
    if (!taken.empty()) {
        for (const auto& child : node->children) {
            if (child->nameIndex >= 0 && !isTaken(child->nameIndex)) {
                taken.push_back(child->nameIndex);
            }
        }
    }
    return taken;
}

bool BCOfficeXIf::HasSTCountOperation(int start, uint8_t ptType) const
{
    const BCOfficeXDMDataProperty& model = *node->dataModel;
    const int64_t first = static_cast<int64_t>(start) + selection.st;
    const int64_t last =
        std::min<int64_t>(first + std::max(selection.cnt, 0), static_cast<int64_t>(model.frames.size()) - 1);
    for (int64_t i = std::max<int64_t>(first, 0); i <= last; ++i) {
        const BCOfficeXDMPresFrame* frame = model.GetPresFrame(static_cast<int>(i));
        if (frame->GetPresPointPtType() != ptType) {
            continue;
        }
        int32_t count = frame->StyleCount();
        if (count == -1) {
            continue;
        }
        if (count == 0) {
            count = PointsOf(frame);
        }
        if (OfficeX_CheckValue(count, value, op)) {
            return true;
        }
    }
    return false;
}

bool BCOfficeXIf::ChildOperation(bool& decided, uint8_t ptType)
{
    const BCOfficeXDMDataProperty& model = *node->dataModel;
    int32_t largest = 0;
    const std::vector<int> candidates = ChildFrameIndex(ptType, largest);
    if (candidates.size() < 2) {
        const int own = model.GetFrameIndex(node->frame);
        if (own < 0) {
            return false;
        }
        if (func == kReversePosition) {
            return OfficeX_CheckValueForRevPos(static_cast<int32_t>(model.frames.size()) - own, value, op, decided);
        }
        if (func == kCount) {
            if (selection.st != 0) {
                return HasSTCountOperation(own + 1, ptType);
            }
            const int siblings = model.GetSblingCountByName(own + 1, ptType);
            if (siblings != 0) {
                decided = OfficeX_CheckValue(siblings, value, op);
                return decided;
            }
        }
        bool any = false;
        bool all = true;
        bool settled = false;
        for (size_t i = static_cast<size_t>(own) + 1; i < model.frames.size(); ++i) {
            bool frameDecided = false;
            const bool result = Operation(model.frames[i].get(), frameDecided);
            any = any || result;
            all = all && result;
            settled = settled || frameDecided;
        }
        decided = any && (all || settled);
        return any;
    }
    const auto n = static_cast<int32_t>(candidates.size());
    switch (func) {
        case kCount:
            if (selection.st > 0 && selection.st < n) {
                bool result = false;
                const auto end =
                    static_cast<int32_t>(std::min<int64_t>(n, int64_t{selection.st} - 1 + std::max(selection.cnt, 0)));
                for (int32_t k = selection.st - 1; k <= end && k < n && !decided; ++k) {
                    const BCOfficeXDMPresFrame* frame = model.GetPresFrame(candidates[static_cast<size_t>(k)]);
                    int32_t index = !frame->points.empty() && frame->points.front()->propertySet != nullptr
                                        ? frame->points.front()->propertySet->presStyleIdx
                                        : 0;
                    result = OfficeX_CheckValue(index != 0 ? index : largest, value, op);
                    decided = result;
                }
                return result;
            }
            decided = OfficeX_CheckValue(largest != 0 ? largest : n, value, op);
            return decided;
        case kMaxDepth: decided = OfficeX_CheckValue(node->variables.chMax, value, op); return decided;
        case kOddPosition: return true;
        case kReversePosition: {
            int32_t total = 0;
            for (int index : candidates) {
                total += PointsOf(model.GetPresFrame(index));
            }
            return OfficeX_CheckValueForRevPos(total, value, op, decided);
        }
        default: return false;
    }
}

BCOfficeXChoose::BCOfficeXChoose(BCOfficeXLayoutNode* owner, int nesting) : node(owner), depth(nesting) {}

BCOfficeXChoose::~BCOfficeXChoose() = default;

int BCOfficeXChoose::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    const bool branch = Named(info, "if") || Named(info, "else");
    if (decided || !branch || !node->MayNest(depth + 1)) {
        Skip(info);
        return 1;
    }
    if (Named(info, "else")) {
        decided = true;
        elseHandler = std::make_unique<BCOfficeXOperator>(node, depth + 1);
        HandChildrenTo(info, elseHandler.get());
        return 1;
    }
    if (condition == nullptr) {
        condition = std::make_unique<BCOfficeXIf>(node, depth + 1);
    }
    condition->Reset();
    condition->ReadAttributes(info);
    if (condition->Operation(decided, body != nullptr ? body->ForEachSelection() : nullptr)) {
        HandChildrenTo(info, condition.get());
    } else {
        Skip(info);
    }
    return 1;
}

int BCOfficeXChoose::CallbackEndElement(TQ_XML_Parser_Callback_Info* info)
{
    if (Named(info, "choose")) {
        node->currentPoint = -1;
    }
    return 1;
}

const _tagXPRESENT* BCOfficeXOperator::ForEachSelection() const
{
    return forEach != nullptr ? &forEach->selection : nullptr;
}
