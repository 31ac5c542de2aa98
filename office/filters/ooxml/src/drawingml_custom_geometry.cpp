#include "ooxml/drawingml_custom_geometry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include "ebase/tq_units.h"
#include "model/kdw_data.h"
#include "ooxml/drawingml_shape.h"
#include "ooxml_reading.h"

namespace {

using ooxml_read::CodeOf;
using ooxml_read::Named;
using ooxml_read::NamedCode;
namespace cg = custom_geometry;
namespace state = drawingml_state;

constexpr NamedCode kFillModes[] = {{"darken", 1}, {"darkenLess", 2}, {"lighten", 3}, {"lightenLess", 4}};

// The value of the attribute at `position` (0 the first), by position as documents write
// them (a guide's `name` then `fmla`, a point's `x` then `y`); null past the list.
const char* AttributeAt(const TQ_XML_Parser_Callback_Info* info, int position)
{
    const char** a = info->element->attributes;
    for (int i = 0; a != nullptr && a[0] != nullptr; a += 2, ++i) {
        if (i == position) {
            return a[1];
        }
    }
    return nullptr;
}

int32_t EmuTextToTwips(const char* value) { return ooxml_read::EmuToTwips(std::atof(value)); }

// The records as an engine array; null when the heap refuses the array or its room (held
// meanwhile: a refusal may unwind past us).
template <class T>
BArray<T>* EngineArray(const std::vector<T>& from)
{
    auto drop = [](BArray<T>* a) { KDWDelete(a); };
    std::unique_ptr<BArray<T>, decltype(drop)> to(KDWNew<BArray<T>>(), drop);
    if (to == nullptr || from.empty()) {
        return to.release();
    }
    if (to->resize(static_cast<uint32_t>(from.size())) == 0) {
        return nullptr;
    }
    std::memcpy(to->data(), from.data(), from.size() * sizeof(T));
    return to.release();
}

}  // namespace

BCCustomGeometry::BCCustomGeometry(BCOfficeXShapeProperty* o) : owner(o), path(this) {}

int BCCustomGeometry::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (info->word2 != 0) {
        return ProcessCustomGeometryChildElement(info);
    }
    if (Named(info, "rect")) {
        ReadTextRect(info);
    } else if (Named(info, "gdLst")) {
        info->word2 = state::kGuides;
    } else if (Named(info, "pathLst")) {
        info->word2 = state::kPaths;
    } else if (Named(info, "avLst")) {
        info->word2 = state::kAdjustValues;
    } else {
        // Arrow handles and connection sites (`ahLst`, `cxnLst`) are not drawn.
        info->flags |= kTqXmlSkip;
    }
    return 1;
}

void BCCustomGeometry::ReadTextRect(TQ_XML_Parser_Callback_Info* info)
{
    textLeft = textTop = textRight = textBottom = 0;
    struct Edge {
        const char* name;
        int32_t* edge;
        int64_t builtIn;  // the owner's edge, as read
    };
    const Edge edges[] = {{"l", &textLeft, owner->x},
                          {"t", &textTop, owner->y},
                          {"r", &textRight, int64_t{owner->x} + owner->cx},
                          {"b", &textBottom, int64_t{owner->y} + owner->cy}};
    for (const Edge& e : edges) {
        const char* value = TqXmlAttribute(info, e.name);
        if (value == nullptr) {
            continue;
        }
        *e.edge = std::strcmp(value, e.name) == 0 ? ooxml_read::Truncated(static_cast<double>(e.builtIn))
                                                  : EmuTextToTwips(value);
    }
}

int BCCustomGeometry::ProcessCustomGeometryChildElement(TQ_XML_Parser_Callback_Info* info)
{
    switch (info->word2) {
        case state::kGuides: {
            const char* name = AttributeAt(info, 0);
            const int32_t code =
                BCOfficeXShapeProperty::GetNameCode(name, name != nullptr ? static_cast<int>(std::strlen(name)) : 0);
            // The code first, so that a formula may name its own guide.
            guideNameCodes.push_back(code);
            firstGuideOfCode.emplace(code, static_cast<int>(calculations.size()));
            calculations.push_back({0, {0, 0, 0}});
            GetEquation(calculations.back(), AttributeAt(info, 1));
            info->word2 = 0;
            break;
        }
        case state::kAdjustValues:
            owner->AddAdjustment(info->element->attributes);
            info->word2 = 0;
            break;
        case state::kPaths:
            ReadPathAttributes(info);
            info->handler = &path;
            info->flags |= kTqXmlWantEnd;
            info->word2 = 0;
            break;
        default: info->flags |= kTqXmlSkip; break;
    }
    return 1;
}

void BCCustomGeometry::ReadPathAttributes(TQ_XML_Parser_Callback_Info* info)
{
    if (const char* fill = TqXmlAttribute(info, "fill")) {
        if (std::strcmp(fill, "none") == 0) {
            AddSegment(kSegmentNoFill, 0);
        } else {
            pathFillModes.push_back(CodeOf(fill, kFillModes, 0));
        }
    }
    for (const char* side : {"w", "h"}) {
        if (const char* value = TqXmlAttribute(info, side)) {
            if (pathSize == nullptr) {
                pathSize = std::make_unique<_TqRect>(_TqRect{0, 0, 0, 0});
            }
            // A path's coordinate space is never negative: a negative side is none.
            (side[0] == 'w' ? pathSize->right : pathSize->bottom) = std::max(TqAtoi(value), 0);
        }
    }
    if (ooxml_read::Flag(info, "stroke", 1) == 0) {
        AddSegment(kSegmentNoStroke, 0);
    }
}

int BCCustomGeometry::CallbackEndElement(TQ_XML_Parser_Callback_Info* info)
{
    if (Named(info, "path")) {
        AddSegment(kSegmentEnd, 0, true);
    }
    return 1;
}

void BCCustomGeometry::AddSegment(int16_t command, uint16_t count, bool onlyIfAny)
{
    if (onlyIfAny && segments.empty()) {
        return;
    }
    // A run of one command longer than its count field holds goes on in a segment of its own.
    if (!segments.empty() && segments.back().kind == command &&
        segments.back().count <= std::numeric_limits<uint16_t>::max() - count) {
        segments.back().count = static_cast<uint16_t>(segments.back().count + count);
        return;
    }
    segments.push_back({command, count, 0});
}

void BCCustomGeometry::AddVertices(const char* x, const char* y)
{
    if (ShapePathRoom(points.size(), 1) == 0) {
        return;
    }
    _tagShapeVertices& point = points.emplace_back(_tagShapeVertices{0, 0, 0, 0});
    SetVertex(point.xKind, point.x, x);
    SetVertex(point.yKind, point.y, y);
}

void BCCustomGeometry::SetVertex(int16_t& kind, int32_t& value, const char* text)
{
    const int length = text != nullptr ? static_cast<int>(std::strlen(text)) : 0;
    const int simple = IsSimpleTypeCoord(value, text, length);
    if (simple >= 0) {
        kind = static_cast<int16_t>(simple);
    } else {
        const int guide = IsRegEquation(text, length);
        kind = guide >= 0 ? 1 : 0;
        value = guide >= 0 ? guide : 0;
    }
    if (kind == 1) {
        hasReference = 1;
    }
}

int BCCustomGeometry::IsSimpleTypeCoord(int32_t& value, const char* text, int length)
{
    if (text == nullptr || length <= 0) {
        value = 0;
        return 0;
    }
    if (text[0] == '-' || (text[0] >= '0' && text[0] <= '9')) {
        value = TqAtoi(text);
        return 0;
    }
    if (length == 1 && (text[0] == 'w' || text[0] == 'h')) {
        value = text[0] == 'w' ? cg::kShapeWidth : cg::kShapeHeight;
        return 1;
    }
    return -1;
}

int BCCustomGeometry::IsRegEquation(const char* name, int length) const
{
    const auto found = firstGuideOfCode.find(BCOfficeXShapeProperty::GetNameCode(name, length));
    return found != firstGuideOfCode.end() ? found->second : -1;
}

uint16_t BCCustomGeometry::GetEquationFlag(const char* token)
{
    const char second = token[0] != 0 ? token[1] : 0;
    switch (token[0]) {
        case '*': return 1;
        case '+': return second == '-' ? 0 : 17;
        case '?': return 6;
        case 'a': return second == 'b' ? 3 : 18;
        case 'c': return second == 'o' ? 21 : 11;
        case 'm': return second == 'a' ? 5 : second == 'i' ? 4 : second == 'o' ? 7 : 0;
        case 'p': return 20;
        case 's': return second == 'a' ? 12 : second == 'i' ? 19 : second == 'q' ? 13 : 0;
        case 't': return 16;
        default: return 0;
    }
}

void BCCustomGeometry::GetEquation(_tagCSCalculation& calculation, const char* formula)
{
    // An absent or empty formula is the literal 0 (add-subtract of nothing).
    calculation = {0, {0, 0, 0}};
    const char* rest = formula;
    for (int k = 0; rest != nullptr && k <= 3; ++k) {
        char token[cg::kTokenCapacity + 1] = {};
        int length = 0;
        rest = BCOfficeXShapeProperty::GetFormulaToken(rest, token, cg::kTokenCapacity, length);
        if (length == 0) {
            break;
        }
        if (k == 0) {
            calculation.flags = GetEquationFlag(token);
        } else if (GetEquationPara(calculation.params[k - 1], token, length, k - 1) == 1) {
            calculation.flags |= static_cast<uint16_t>(cg::kRef1 << (k - 1));
        }
    }
}

int BCCustomGeometry::GetEquationPara(int16_t& parameter, const char* token, int length, int slot)
{
    int32_t value = 0;
    const int simple = IsSimpleTypeCoord(value, token, length);
    if (simple == 0 && (value < INT16_MIN || value > INT16_MAX) && !calculations.empty()) {
        // Kept whole through a constant guide of its own, filled in by Finish.
        wideLiterals.push_back({static_cast<uint32_t>(calculations.size() - 1), slot, value});
        parameter = 0;
        return 1;
    }
    if (simple >= 0) {
        parameter = static_cast<int16_t>(value);
        return simple;
    }
    if (length >= 3 && std::strncmp(token, "adj", 3) == 0) {
        const char digit = length > 3 ? token[3] : '1';
        if (digit == '1') {
            parameter = length > 4 ? cg::kFirstAdjust + 9 : cg::kFirstAdjust;
        } else if (digit >= '2' && digit <= '9') {
            parameter = static_cast<int16_t>(cg::kFirstAdjust + (digit - '1'));
        } else {
            parameter = 0;
        }
        return 1;
    }
    const int guide = IsRegEquation(token, length);
    if (guide >= 0 && guide <= INT16_MAX - cg::kFirstGuide) {
        parameter = static_cast<int16_t>(cg::kFirstGuide + guide);
        return 1;
    }
    parameter = 0;
    return 0;
}

void BCCustomGeometry::Finish()
{
    if (finished) {
        return;
    }
    finished = true;
    std::unordered_map<int32_t, size_t> guideOfValue;
    for (const WideLiteral& wide : wideLiterals) {
        auto [at, made] = guideOfValue.emplace(wide.value, calculations.size());
        if (made) {
            // value = low + high * 65536 with low the signed low half; high past 16 bits is
            // b - c.
            const auto low = static_cast<int16_t>(static_cast<uint32_t>(wide.value) & 0xFFFF);
            const int64_t high = (int64_t{wide.value} - low) / 65536;
            const int64_t b = high > INT16_MAX ? INT16_MAX : high;
            calculations.push_back({cg::kWideConstant, {low, static_cast<int16_t>(b), static_cast<int16_t>(b - high)}});
            guideNameCodes.push_back(0);
        }
        if (at->second <= static_cast<size_t>(INT16_MAX - cg::kFirstGuide)) {
            calculations[wide.calculation].params[wide.slot] = static_cast<int16_t>(cg::kFirstGuide + at->second);
        }
    }
    wideLiterals.clear();
}

std::unique_ptr<KDWGeometryAtts> BCCustomGeometry::MakeGeometryAtts() const
{
    auto atts = std::make_unique<KDWGeometryAtts>();
    atts->owns = 1;
    if (pathSize != nullptr) {
        atts->rect = KDWNew<BRect>(*pathSize);
    }
    atts->guides = EngineArray(calculations);
    atts->vertices = EngineArray(points);
    atts->segments = EngineArray(segments);
    // A geometry short of a part would draw another outline: none instead.
    const bool whole = (pathSize == nullptr || atts->rect != nullptr) && atts->guides != nullptr &&
                       atts->vertices != nullptr && atts->segments != nullptr;
    return whole ? std::move(atts) : nullptr;
}

int BCOfficeXPath::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (info->word2 != 0) {
        return ProcessPathChildElement(info);
    }
    struct Command {
        const char* name;
        int16_t segment;
        size_t points;
    };
    constexpr Command kCommands[] = {{"moveTo", kSegmentMove, 1},
                                     {"lnTo", kSegmentLine, 1},
                                     {"cubicBezTo", kSegmentCubic, 3},
                                     {"quadBezTo", kSegmentQuadratic, 2}};
    for (const Command& command : kCommands) {
        if (Named(info, command.name)) {
            // A command whose points the path has no room for is dropped whole, with the rest.
            if (ShapePathRoom(geometry->points.size(), command.points) < command.points) {
                info->flags |= kTqXmlSkip;
                return 1;
            }
            geometry->AddSegment(command.segment, 1);
            info->word2 = state::kPathPoints;
            return 1;
        }
    }
    if (Named(info, "arcTo")) {
        geometry->AddSegment(kSegmentArc, 0);
    } else if (Named(info, "close")) {
        geometry->AddSegment(kSegmentClose, 0);
    } else {
        info->flags |= kTqXmlSkip;
    }
    return 1;
}

int BCOfficeXPath::ProcessPathChildElement(TQ_XML_Parser_Callback_Info* info)
{
    if (Named(info, "pt")) {
        geometry->AddVertices(AttributeAt(info, 0), AttributeAt(info, 1));
        info->word2 = 0;
    } else {
        info->flags |= kTqXmlSkip;
    }
    return 1;
}
