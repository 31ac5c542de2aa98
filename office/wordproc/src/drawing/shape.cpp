// The shape base: geometry state, re-shaping, boundary and text rectangle, copies, flips and
// the attribute helpers.
#include "wordproc/drawing/shape.h"

#include <cstring>
#include <new>
#include <type_traits>

#include "rt/mem_pool.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"

// The geometry records share their names with the viewer model's.
using shape_geometry::_tagCSCalculation;
using shape_geometry::_tagShapeProperty;
using shape_geometry::_tagShapeSegment;
using shape_geometry::_tagShapeVertex;
using shape_geometry::_tagShapeVertices;

CShapeInfo::CShapeInfo(int count, unsigned char mode, unsigned char shadeKind) : pathMode(mode), shade(shadeKind)
{
    if (count > 0 && units.resize(static_cast<uint32_t>(count)) == 0) {
        return;  // the caller sees the short list
    }
    for (uint32_t i = 0; i < units.count(); ++i) {
        units[i] = CShapeUnit{0.0, 0.0, CShapeUnit::kData};
    }
}

tagBPoint* CShapeInfo::getDrawablePoints(double scaleX, double scaleY, BRect rect, int first, int count)
{
    int total = static_cast<int>(units.count());
    if (first < 0 || first > total) {
        return nullptr;
    }
    int n = count == 0 ? total - first : count;
    if (n <= 0 || n > total - first) {
        return nullptr;
    }
    auto* points = static_cast<tagBPoint*>(TqMalloc(static_cast<int>(sizeof(tagBPoint)) * n));
    if (points == nullptr) {
        return nullptr;
    }
    for (int i = 0; i < n; ++i) {
        const CShapeUnit& u = units[first + i];
        points[i].x = static_cast<int32_t>(rect.left + scaleX * u.x);
        points[i].y = static_cast<int32_t>(rect.top + scaleY * u.y);
    }
    return points;
}

CShape::CShape() = default;

CShape::~CShape()
{
    delete wordartInfo;
    freeGeometryAtts();
    reset();
}

CShapeTemp::~CShapeTemp() = default;
CShapeNone::~CShapeNone() = default;

CShapeWordArt::CShapeWordArt(short type, BRect /*rect*/) { shapeType = type; }
CShapeWordArt::~CShapeWordArt() = default;

void CShape::makeUnitShape(BRect /*rect*/) {}

int32_t* CShape::getArrowInfo() { return nullptr; }

void CShape::reCreateShape(BRect rect)
{
    bool anySet = false;
    for (uint8_t flag : adjust.set) {
        anySet = anySet || flag != 0;
    }
    if (!anySet) {
        return;
    }
    reset();
    buildFailed = 0;
    makeUnitShape(rect);
    recalcBoundary();
}

void CShape::reset()
{
    for (uint32_t i = 0; i < unitLists.size(); ++i) {
        delete unitLists.at(i);
    }
    unitLists.RemoveAll();
}

CShapeInfo* CShape::makePolygon(int count, unsigned char mode, unsigned char shadeKind)
{
    auto* info = new CShapeInfo(count, mode, shadeKind);
    if (info == nullptr || info->units.count() != static_cast<uint32_t>(count < 0 ? 0 : count)) {
        delete info;
        buildFailed = 1;
        return nullptr;
    }
    try {
        if (unitLists.Add(info) == 0) {
            delete info;
            buildFailed = 1;
            return nullptr;
        }
    } catch (...) {
        delete info;
        throw;
    }
    return info;
}

void CShape::setRcText(double left, double top, double right, double bottom)
{
    textRect.left = static_cast<int32_t>(left);
    textRect.top = static_cast<int32_t>(top);
    textRect.right = static_cast<int32_t>(right);
    textRect.bottom = static_cast<int32_t>(bottom);
}

void CShape::setRuleInfo(unsigned short propertyId, uint32_t value)
{
    constexpr unsigned short kFirstAdjust = 327;
    if (propertyId < kFirstAdjust || propertyId >= kFirstAdjust + kAdjustCount) {
        return;
    }
    int i = propertyId - kFirstAdjust;
    adjust.value[i] = static_cast<int32_t>(value);
    adjust.set[i] = 1;
}

namespace {

bool takesBoundaryFromUnits(int type)
{
    return (type >= 41 && type <= 52) || (type >= 61 && type <= 63) || type == 99 || type == 106 ||
           (type >= 178 && type <= 181);
}

// Units a unit of this kind takes, itself included.
uint32_t unitSpan(uint8_t kind)
{
    switch (kind) {
        case CShapeUnit::kEllipse: return 2;
        case CShapeUnit::kArc:
        case CShapeUnit::kArcNoFlag:
        case CShapeUnit::kRoundRect: return 3;
        default: return 1;
    }
}

}  // namespace

void CShape::recalcBoundary()
{
    if (!takesBoundaryFromUnits(shapeType)) {
        boundary = BRect(0, 0, kUnitSize, kUnitSize);
        return;
    }
    boundary = getBoundaryRect();
    if (boundary.right < kUnitSize) {
        boundary.right = kUnitSize - 1;
    }
    if (boundary.bottom < kUnitSize) {
        boundary.bottom = kUnitSize - 1;
    }
}

BRect CShape::getBoundaryRect()
{
    BRect bounds(0, 0, kUnitSize, kUnitSize);
    for (uint32_t l = 0; l < unitLists.size(); ++l) {
        const BArray<CShapeUnit>& units = unitLists.at(l)->units;
        uint32_t n = units.count();
        for (uint32_t i = 0; i < n;) {
            const CShapeUnit& u = units[i];
            auto x = static_cast<int32_t>(u.x);
            auto y = static_cast<int32_t>(u.y);
            bounds.unionBoundaryRect(x, y);
            uint32_t span = unitSpan(u.kind);
            if (span > 1 && i + 1 < n) {
                bounds.unionBoundaryRect(static_cast<int32_t>(u.x + units[i + 1].x),
                                         static_cast<int32_t>(u.y + units[i + 1].y));
            }
            i += span;
        }
    }
    return bounds;
}

BRect CShape::getTextRect(BRect rect)
{
    double bw = boundary.right - boundary.left;
    double bh = boundary.bottom - boundary.top;
    double sx = bw != 0 ? (rect.right - rect.left) / bw : 0.0;
    double sy = bh != 0 ? (rect.bottom - rect.top) / bh : 0.0;
    BRect out;
    out.left = rect.left + static_cast<int32_t>((textRect.left - boundary.left) * sx);
    out.top = rect.top + static_cast<int32_t>((textRect.top - boundary.top) * sy);
    out.right = rect.right - static_cast<int32_t>((textRect.right - boundary.left) * sx);
    out.bottom = rect.bottom - static_cast<int32_t>((textRect.bottom - boundary.top) * sy);
    return out;
}

int CShape::hitTest(BPoint point, char /*unused*/, CFrame* frame)
{
    FennikDoc* doc = frame != nullptr ? frame->getDocument() : nullptr;
    if (doc == nullptr) {
        return 0;
    }
    const CCmdEngine& engine = doc->cmdEngine;
    const BRect& r = frame->m_rcFrame;
    int32_t left = engine.doc2LogicalX(r.left);
    int32_t top = engine.doc2LogicalY(r.top);
    BRect screen(0, 0, engine.doc2LogicalX(r.right) - left, engine.doc2LogicalY(r.bottom) - top);
    return screen.PtInRect(engine.doc2LogicalX(r.left + point.x) - left, engine.doc2LogicalY(r.top + point.y) - top)
               ? 1
               : 0;
}

CShape* CShape::Clone(BRect rect)
{
    CShape* copy = createShape(shapeType, rect, false, false);
    if (copy == nullptr) {
        return nullptr;
    }
    try {
        // A copy that lost its shadow or arrow heads to a refused request is no copy.
        if (copy->setData(*this) == 0) {
            delete copy;
            return nullptr;
        }
        copy_AdjustValue(&copy->adjust, &adjust);
        copy->keepsNotchedArrow = keepsNotchedArrow;
        copy->fixedPointAdjustMask = fixedPointAdjustMask;
        copy->presentationFlags = presentationFlags;
        copy->textRotation = textRotation;
        copy->groupMode1 = groupMode1;
        copy->groupMode2 = groupMode2;
        copy->flipsAfterTurn = flipsAfterTurn;
        copy->reCreateShape(rect);
        if (flipVertical != 0) {
            copy->flip();
        }
        if (flipHorizontal != 0) {
            copy->mirror();
        }
        if (wordartInfo != nullptr) {
            auto* art = new CShapeWordartInfo();
            if (art == nullptr) {
                delete copy;
                return nullptr;
            }
            copy->wordartInfo = art;
            art->text = wordartInfo->text;
            art->alignment = wordartInfo->alignment;
            art->secondText = wordartInfo->secondText;
            art->size = wordartInfo->size;
            art->bold = wordartInfo->bold;
            art->italic = wordartInfo->italic;
            art->underline = wordartInfo->underline;
            art->strikeOut = wordartInfo->strikeOut;
            art->colour = wordartInfo->colour;
            art->vertical = wordartInfo->vertical;
            art->further[0] = wordartInfo->further[0];
            art->further[1] = wordartInfo->further[1];
        }
        if (copy->buildFailed != 0 || copy->copyGeometryAtts(*this) == 0) {
            delete copy;
            return nullptr;
        }
    } catch (...) {
        delete copy;
        throw;
    }
    return copy;
}

void CShape::flip() { flipShape(false, true); }

void CShape::mirror() { flipShape(true, false); }

void CShape::flipShape(bool mirrored, bool flipped)
{
    if (flipped) {
        flipVertical = 1;
    }
    if (mirrored) {
        flipHorizontal = 1;
    }
}

int CShape::getFigureFlipType()
{
    bool x = false;
    bool y = false;
    if (m_nLineMarker == 0) {
        x = flipHorizontal != 0;
        y = flipVertical != 0;
    } else {
        x = m_bFlip2 != 0;
        y = m_bFlip1 != 0;
    }
    return (x ? 1 : 0) | (y ? 2 : 0);
}

void CShape::setAttr()
{
    switch (shapeType) {
        case 19:
        case 85:
        case 86:
        case 87:
        case 88:
        case 185:
        case 186: m_Brush.setForeColor(CBrushObj::kNoColor); break;
        default: break;
    }
}

int CShape::hasArrow()
{
    int t = shapeType;
    return t == 19 || t == 20 || t == 32 || (t >= 41 && t <= 52) || (t >= 85 && t <= 88) || (t >= 178 && t <= 181) ? 1
                                                                                                                   : 0;
}

int CShape::isWordArt() { return shapeType >= 136 && shapeType <= 175 ? 1 : 0; }

int CShape::isTransparentShape()
{
    for (uint32_t i = 0; i < unitLists.size(); ++i) {
        if (unitLists.at(i)->shade == 7) {
            return 1;
        }
    }
    return 0;
}

void CShape::makeDisplayablePen(uint32_t colour, int lineStyle, int width)
{
    if (colour == 0 && lineStyle == 0) {
        if (width == -1) {
            m_Pen.m_nColor = 0;
            m_Pen.m_nLineStyle = 0;
            m_Pen.m_nWidth = 0;
            return;
        }
        m_Pen.m_nWidth = width;
    } else {
        if (colour != 0) {
            m_Pen.m_nColor = colour;
        }
        if (lineStyle != 0) {
            m_Pen.m_nLineStyle = static_cast<uint8_t>(lineStyle);
        }
        if (width != -1) {
            m_Pen.m_nWidth = width;
        }
    }
    if (m_Pen.m_nColor == 0xFFFFFFFF) {
        m_Pen.m_nColor = 0;
    }
    if (m_Pen.m_nLineKind == 0) {
        m_Pen.m_nLineKind = 1;
        m_Pen.m_nLineStyle = 1;
    }
    if (m_Pen.m_nWidth == 0) {
        m_Pen.m_nWidth = 1;
    }
}

void CShape::makeDisplayableBrush(uint32_t colour) { m_Brush.setForeColor(colour); }

namespace {

template <class T>
BArray<T>* newGeometryArray()
{
    void* block = TqMalloc(static_cast<int>(sizeof(BArray<T>)));
    return block != nullptr ? new (block) BArray<T>() : nullptr;
}

template <class T>
void deleteGeometryArray(void* data)
{
    auto* array = static_cast<BArray<T>*>(data);
    if (array != nullptr) {
        array->~BArray<T>();
        TqFree(array);
    }
}

template <class T>
void* copyGeometryArray(const void* data)
{
    BArray<T>* copy = newGeometryArray<T>();
    if (copy == nullptr) {
        return nullptr;
    }
    const auto* source = static_cast<const BArray<T>*>(data);
    uint32_t n = source != nullptr ? source->count() : 0;
    try {
        if (n > 0 && copy->resize(n) == 0) {
            deleteGeometryArray<T>(copy);
            return nullptr;
        }
    } catch (...) {
        deleteGeometryArray<T>(copy);
        throw;
    }
    for (uint32_t i = 0; i < n; ++i) {
        (*copy)[i] = (*source)[i];
    }
    return copy;
}

// Kinds kept as a block of 32-bit values: the rectangle's four, a limit's one; 0 for others.
int valueBlockLength(int16_t kind)
{
    switch (kind) {
        case 1: return 4;
        case 5:
        case 6: return 1;
        default: return 0;
    }
}

// Runs `action` on the data of an owned kind; false for a kind the shape only refers to.
template <class Action>
bool withOwnedKind(int16_t kind, Action&& action)
{
    switch (kind) {
        case 2: action(static_cast<_tagCSCalculation*>(nullptr)); return true;
        case 3: action(static_cast<_tagShapeVertices*>(nullptr)); return true;
        case 4: action(static_cast<_tagShapeSegment*>(nullptr)); return true;
        case 7: action(static_cast<int32_t*>(nullptr)); return true;
        case 8:
        case 9:
        case 10:
        case 11: action(static_cast<uint8_t*>(nullptr)); return true;
        default: return false;
    }
}

// Frees what the shape owns of one attribute.
void freeGeometryData(const _tagShapeProperty& p)
{
    if (valueBlockLength(p.kind) != 0) {
        TqFree(p.data);
        return;
    }
    withOwnedKind(p.kind, [&](auto* tag) { deleteGeometryArray<std::remove_pointer_t<decltype(tag)>>(p.data); });
}

// The copy's own data for an owned kind, the same pointer for the others; false when
// memory ran short.
bool copyGeometryData(const _tagShapeProperty& p, _tagShapeProperty& copy)
{
    copy = _tagShapeProperty{p.kind, p.data};
    if (const int values = valueBlockLength(p.kind); values != 0) {
        const size_t bytes = sizeof(int32_t) * static_cast<size_t>(values);
        copy.data = TqMalloc(static_cast<int>(bytes));
        if (copy.data == nullptr) {
            return false;
        }
        if (p.data != nullptr) {
            memcpy(copy.data, p.data, bytes);
        } else {
            memset(copy.data, 0, bytes);
        }
        return true;
    }
    bool made = true;
    withOwnedKind(p.kind, [&](auto* tag) {
        copy.data = copyGeometryArray<std::remove_pointer_t<decltype(tag)>>(p.data);
        made = copy.data != nullptr;
    });
    return made;
}

}  // namespace

void CShape::freeGeometryAtts()
{
    for (uint32_t i = 0; i < geometryAtts.count(); ++i) {
        freeGeometryData(geometryAtts[i]);
        geometryAtts[i].data = nullptr;
    }
    geometryAtts.RemoveAll();
}

int CShape::copyGeometryAtts(const CShape& source)
{
    for (uint32_t i = 0; i < source.geometryAtts.count(); ++i) {
        _tagShapeProperty copy{0, nullptr};
        if (!copyGeometryData(source.geometryAtts[i], copy)) {
            return 0;
        }
        try {
            if (geometryAtts.Add(copy) == nullptr) {
                freeGeometryData(copy);
                return 0;
            }
        } catch (...) {
            freeGeometryData(copy);
            throw;
        }
    }
    return 1;
}

int CShape::isTextSero()
{
    int t = shapeType;
    return t == 67 || t == 68 || t == 70 || t == 97 ? 1 : 0;
}

void CShape::setShapeVertiex(_tagShapeVertex& vertex, int value)
{
    auto word = static_cast<uint32_t>(value);
    uint32_t high = word >> 16;
    int16_t kind = 0;
    switch (high) {
        case 0x8000: kind = 1; break;
        case 0x4000: kind = 3; break;
        case 0xC000: kind = 4; break;
        case 0x2000: kind = 5; break;
        case 0xA000: kind = 6; break;
        default:
            vertex.kind = 0;
            vertex.value = value;
            return;
    }
    vertex.kind = kind;
    vertex.value = static_cast<int32_t>(word & 0xFFFF);
}
