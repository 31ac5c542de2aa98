// The VML path and formula language into the engine shape's custom geometry.
#include "docx/docx_vml_geometry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "docx/docx_conv.h"
#include "docx/docx_util.h"
#include "docx/docx_vml.h"
#include "rt/mem_pool.h"

namespace docx_vml {

namespace {

using shape_geometry::_tagCSCalculation;
using shape_geometry::_tagShapeSegment;
using shape_geometry::_tagShapeVertex;
using shape_geometry::_tagShapeVertices;

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

constexpr const char* kTwoLetterCommands[] = {"ae", "al", "ar", "at", "wa", "wr", "qx", "qy", "nf", "ns"};

// The command starting at `at`: its length (1 or 2 letters).
size_t CommandLength(const char* at)
{
    for (const char* two : kTwoLetterCommands) {
        if (at[0] == two[0] && at[1] == two[1]) {
            return 2;
        }
    }
    return 1;
}

struct Command {
    std::string name;
    std::string parameters;
};

// The next command and the text of its parameters; false at the end.
bool GetShapePathToken(const char*& at, Command& out)
{
    while (*at != '\0' && !IsLetter(*at)) {
        ++at;  // blanks and stray characters before a command
    }
    if (*at == '\0') {
        return false;
    }
    const size_t length = CommandLength(at);
    out.name.assign(at, length);
    at += length;
    const char* start = at;
    while (*at != '\0' && !IsLetter(*at)) {
        ++at;
    }
    out.parameters.assign(start, static_cast<size_t>(at - start));
    if (out.parameters.size() > kMaxPathToken) {
        const size_t comma = out.parameters.rfind(',', kMaxPathToken);
        out.parameters.resize(comma != std::string::npos ? comma : 0);
    }
    return true;
}

// The kind of one coordinate: "#n" an adjust value, "@n" a formula, else a number (or empty).
int16_t GetVtxTokenType(const std::string& text, size_t at)
{
    if (at < text.size() && text[at] == '#') {
        return kVertexAdjust;
    }
    return at < text.size() && text[at] == '@' ? kVertexFormula : kVertexValue;
}

// One coordinate's kind and value.
_tagShapeVertex ChgVtxTokenValue(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    const int16_t kind = GetVtxTokenType(text, i);
    return _tagShapeVertex{kind, DocxDecimal(text.c_str() + i + (kind == kVertexValue ? 0 : 1))};
}

// The parameters as coordinate pairs (a last lone x pairs with 0).
std::vector<_tagShapeVertices> GetShapeSegVtxAnalyze(const std::string& parameters)
{
    std::vector<_tagShapeVertex> coordinates;
    // Parameters are numbers, references and commas; anything else between commands is none.
    if (parameters.find_first_of("0123456789#@,") != std::string::npos) {
        size_t from = 0;
        while (true) {
            const size_t comma = parameters.find(',', from);
            coordinates.push_back(ChgVtxTokenValue(parameters.substr(from, comma - from)));
            if (comma == std::string::npos) {
                break;
            }
            from = comma + 1;
        }
    }
    std::vector<_tagShapeVertices> pairs;
    for (size_t i = 0; i < coordinates.size(); i += 2) {
        pairs.push_back({coordinates[i], i + 1 < coordinates.size() ? coordinates[i + 1] : _tagShapeVertex{0, 0}});
    }
    return pairs;
}

bool IsRelative(const std::string& command) { return command == "r" || command == "t" || command == "v"; }

// The segment of a command: its type and its count from its number of points.
shape_geometry::_tagShapeSegment setSegment(uint16_t type, size_t points)
{
    switch (type) {
        case kSegmentCurve:
        case kSegmentAngleEllipse:
        case kSegmentAngleEllipseClosed: return {type, static_cast<uint32_t>(points / 3)};
        case kSegmentArc:
        case kSegmentArcTo:
        case kSegmentClockwiseArc:
        case kSegmentClockwiseArcTo: return {type, static_cast<uint32_t>(points / 4)};
        default: return {type, static_cast<uint32_t>(points)};
    }
}

// AddVertices: the pairs after those of the path, as many as the path has room for.
void AddVertices(VmlPath& out, std::vector<_tagShapeVertices>& pairs)
{
    pairs.resize(ShapePathRoom(out.vertices.size(), pairs.size()));
    out.vertices.insert(out.vertices.end(), pairs.begin(), pairs.end());
}

// AddSegment: merged with the one before when of the same type.
void AddSegment(VmlPath& out, const _tagShapeSegment& segment)
{
    const uint16_t type = segment.type;
    const uint32_t count = segment.count;
    if (!out.segments.empty() && out.segments.back().type == type) {
        out.segments.back().count += count;
    } else {
        out.segments.push_back(_tagShapeSegment{type, count});
    }
}

_tagShapeVertex Moved(const _tagShapeVertex& v, int32_t by)
{
    // Only a plain value can be moved by the reference point; a reference stays as it is.
    return v.kind == kVertexValue ? _tagShapeVertex{v.kind, static_cast<int32_t>(int64_t{v.value} + by)} : v;
}

}  // namespace

uint16_t GetSegmentType(const char* command)
{
    struct Entry {
        const char* name;
        uint16_t type;
    };
    static constexpr Entry kTypes[] = {
        {"m", kSegmentMove},          {"t", kSegmentMove},
        {"l", kSegmentLine},          {"r", kSegmentLine},
        {"c", kSegmentCurve},         {"v", kSegmentCurve},
        {"x", kSegmentClose},         {"e", kSegmentEnd},
        {"al", kSegmentAngleEllipse}, {"ae", kSegmentAngleEllipseClosed},
        {"ar", kSegmentArc},          {"at", kSegmentArcTo},
        {"wr", kSegmentClockwiseArc}, {"wa", kSegmentClockwiseArcTo},
        {"qx", kSegmentQuadrantX},    {"qy", kSegmentQuadrantY},
        {"nf", kSegmentNoFill},       {"ns", kSegmentNoStroke},
    };
    for (const Entry& e : kTypes) {
        if (std::strcmp(e.name, command) == 0) {
            return e.type;
        }
    }
    return kSegmentNone;
}

void ShapePathAnalyze(const char* path, VmlPath& out)
{
    out = VmlPath{};
    const char* at = path != nullptr ? path : "";
    Command command;
    int32_t referenceX = 0, referenceY = 0;
    bool severalRelativeSeen = false;
    bool previousAbsolute = false;
    std::vector<_tagShapeVertices> lastAbsolute;
    while (GetShapePathToken(at, command)) {
        const uint16_t type = GetSegmentType(command.name.c_str());
        std::vector<_tagShapeVertices> pairs = GetShapeSegVtxAnalyze(command.parameters);
        const bool relative = IsRelative(command.name);
        if (relative && previousAbsolute && !lastAbsolute.empty()) {
            // The absolute command just before gives the point the relative pairs start from.
            const _tagShapeVertices& p = lastAbsolute.back();
            referenceX = p.x.kind == kVertexValue ? p.x.value : 0;
            referenceY = p.y.kind == kVertexValue ? p.y.value : 0;
        }
        if (relative) {
            for (_tagShapeVertices& p : pairs) {
                p = _tagShapeVertices{Moved(p.x, referenceX), Moved(p.y, referenceY)};
            }
            severalRelativeSeen = severalRelativeSeen || pairs.size() > 1;
            if (pairs.size() == 1 && !severalRelativeSeen) {
                referenceX = referenceY = 0;
            }
        }
        AddVertices(out, pairs);
        AddSegment(out, setSegment(type, pairs.size()));
        previousAbsolute = !relative && !pairs.empty();
        lastAbsolute = previousAbsolute ? std::move(pairs) : std::vector<_tagShapeVertices>{};
    }
}

uint16_t GetEquationFlag(const char* name)
{
    struct Entry {
        const char* name;
        uint16_t code;
    };
    static constexpr Entry kOperations[] = {
        {"val", 0},  {"sum", 0},    {"product", 1},   {"abs", 3},       {"min", 4},   {"max", 5},
        {"if", 6},   {"mod", 7},    {"cosatan2", 11}, {"sinatan2", 12}, {"sqrt", 13}, {"tan", 16},
        {"mid", 17}, {"atan2", 18}, {"sumangle", 23}, {"sin", 24},      {"cos", 25},
    };
    for (const Entry& e : kOperations) {
        if (std::strcmp(e.name, name) == 0) {
            return e.code;
        }
    }
    return 0;
}

bool GetEquationPara(int16_t& value, const char* text)
{
    if (text[0] == '#') {
        const int32_t n = DocxDecimal(text + 1);
        value = static_cast<int16_t>(327 + (n >= 0 && n <= 9 ? n : 0));
        return true;
    }
    if (text[0] == '@') {
        // A formula's own number names at most the formulas a shape can hold.
        value = static_cast<int16_t>((DocxDecimal(text + 1) & 0x3FF) | 0x400);
        return true;
    }
    if (text[0] == 'w' || text[0] == 'h') {
        value = static_cast<int16_t>(text[0] == 'w' ? 322 : 323);
        return true;
    }
    if ((text[0] >= '0' && text[0] <= '9') || text[0] == '-' || text[0] == '+') {
        value = static_cast<int16_t>(std::clamp(DocxDecimal(text), -32768, 32767));
        return false;
    }
    value = 0;
    return text[0] != '\0';
}

shape_geometry::_tagCSCalculation FormulaRecord(const CDocxDrawFormula& formula)
{
    _tagCSCalculation record{GetEquationFlag(formula.field[0]), {0, 0, 0}};
    for (int i = 0; i < 3; ++i) {
        int16_t value = 0;
        if (GetEquationPara(value, formula.field[i + 1])) {
            record.flags = static_cast<uint16_t>(record.flags | (0x2000 << i));
        }
        record.operand[i] = static_cast<uint16_t>(value);
    }
    return record;
}

}  // namespace docx_vml

namespace {

// An owned geometry property of the shape (BArray of `T`, kinds 2 to 4); false when memory
// was refused.
// A block of the pool, freed unless taken (also when the engine unwinds past it).
struct PoolBlock {
    void* block;
    explicit PoolBlock(size_t size) : block(TqMalloc(static_cast<int>(size))) {}
    ~PoolBlock() { TqFree(block); }
    PoolBlock(const PoolBlock&) = delete;
    PoolBlock& operator=(const PoolBlock&) = delete;
    void* take() { return std::exchange(block, nullptr); }
};

// An owned geometry property of the shape (an array of `T`, kinds 2 to 4), held as the shape
// frees it: pool memory, the array built in place; false when memory was refused.
template <typename T>
bool AddArrayProperty(CShape& shape, int16_t kind, const std::vector<T>& values)
{
    PoolBlock block(sizeof(BArray<T>));
    if (block.block == nullptr) {
        return false;
    }
    auto* array = new (block.block) BArray<T>();
    struct Built {
        BArray<T>* array;
        ~Built()
        {
            if (array != nullptr) {
                array->~BArray<T>();
            }
        }
    } built{array};
    const bool whole = values.empty() || array->resize(static_cast<uint32_t>(values.size())) != 0;
    for (size_t i = 0; whole && i < values.size(); ++i) {
        (*array)[static_cast<uint32_t>(i)] = values[i];
    }
    if (!whole || !CDocxConv::setShapeGeometry(kind, array, &shape)) {
        return false;
    }
    built.array = nullptr;
    block.take();
    return true;
}

}  // namespace

bool CDocxConv::setShapeGeometry(int16_t kind, void* data, CShape* shape)
{
    return shape->geometryAtts.Add(shape_geometry::_tagShapeProperty{kind, data}) != nullptr;
}

bool CDocxConv::setShapeGeoViewBox(CShape* shape, const CDocxShape* record)
{
    if (record->coordWidth <= 0 || record->coordHeight <= 0) {
        return true;  // no view box: the shape's own
    }
    return setShapeGeoBox(shape, {0, 0, record->coordWidth, record->coordHeight});
}

bool CDocxConv::setShapeGeoBox(CShape* shape, const std::vector<int32_t>& values)
{
    PoolBlock block(4 * sizeof(int32_t));
    auto* box = static_cast<int32_t*>(block.block);
    if (box == nullptr || values.size() != 4) {
        return false;
    }
    std::copy(values.begin(), values.end(), box);
    if (!setShapeGeometry(1, box, shape)) {
        return false;
    }
    block.take();
    return true;
}

bool CDocxConv::setShapeGeoEquation(CShape* shape, const CDocxShape* record)
{
    if (record->formulas.empty()) {
        return true;
    }
    std::vector<shape_geometry::_tagCSCalculation> records;
    records.reserve(record->formulas.size());
    for (const CDocxDrawFormula& f : record->formulas) {
        records.push_back(docx_vml::FormulaRecord(f));
    }
    return setShapeGeoGuides(shape, records);
}

bool CDocxConv::setShapeGeoGuides(CShape* shape, const std::vector<shape_geometry::_tagCSCalculation>& guides)
{
    return guides.empty() || AddArrayProperty(*shape, 2, guides);
}

bool CDocxConv::ShapePathAnalyze(CShape* shape, const CDocxShape* record)
{
    if (record->path.empty()) {
        return true;
    }
    docx_vml::VmlPath path;
    docx_vml::ShapePathAnalyze(record->path.c_str(), path);
    return setShapeGeoVertex(shape, path.vertices) && setShapeGeoSegment(shape, path.segments);
}

bool CDocxConv::setShapeGeoVertex(CShape* shape, const std::vector<shape_geometry::_tagShapeVertices>& vertices)
{
    return AddArrayProperty(*shape, 3, vertices);
}

bool CDocxConv::setShapeGeoSegment(CShape* shape, const std::vector<shape_geometry::_tagShapeSegment>& segments)
{
    return AddArrayProperty(*shape, 4, segments);
}

bool CDocxConv::setShapeGeoText(const CDocxShape* record, CShape* shape)
{
    if (record->textPath == nullptr || shape->isWordArt() == 0) {
        return true;
    }
    if (shape->wordartInfo == nullptr) {
        shape->wordartInfo = new CShapeWordartInfo();
        if (shape->wordartInfo == nullptr) {
            return false;
        }
    }
    return DocxString(DocxUtf16(record->textPath->string.c_str()), shape->wordartInfo->text);
}

bool CDocxConv::setShapeGeometryAttributes(CShape* shape, const CDocxShape* record)
{
    return setShapeGeoText(record, shape) && setShapeGeoViewBox(shape, record) && setShapeGeoEquation(shape, record) &&
           ShapePathAnalyze(shape, record);
}
