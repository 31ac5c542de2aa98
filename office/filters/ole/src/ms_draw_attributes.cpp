// A shape's property table given to an editable-document frame: transform, text box,
// geometric text, picture, custom geometry, fill, line, shadow, wrapping and placement.
// Each step reads one property set in table order; a complex value is applied only when
// its table's complex data holds it.
#include <algorithm>
#include <memory>
#include <new>

#include "ebase/tq_alloc.h"
#include "ebase/tq_units.h"
#include "ole/ms_draw_mapping.h"
#include "ole/ms_draw_manager.h"
#include "rt/mem_pool.h"
#include "wordproc/draw_obj.h"
#include "wordproc/drawing/draw_arrow.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/frame.h"

namespace {

using msdraw::EmuToTwips;
using msdraw::kBehindTextBit;
using msdraw::kCustomShapeType;
using msdraw::kNoWrapInShape;
using msdraw::kPictureFrameType;
using msdraw::kPlacementBits;

// What one conversion works on.
struct Target {
    CMSDrawManager& manager;
    CFrame* frame;
    CMSShape* shape;
    const CMSShapeProperty& table;
    CGrapAtt* attribute;  // the drawing object or the shape object
    CShape* shapeObject;  // null for drawing kinds
    CImageObject* image;  // the frame as a picture frame; null for others
    SvStream* stream;
    bool wordArt;
};

uint32_t ColourOf(int32_t value) { return static_cast<uint32_t>(value) & 0x00FFFFFF; }

double FractionOf(int32_t value) { return static_cast<double>(value) / 65536.0; }

// Calls `apply(entry)` for each entry of the set in table order.
template <class Apply>
void ForEach(const CMSShapeProperty& table, MSPropertySet set, Apply&& apply)
{
    const BArray<_FOPTE>* entries = table.entries(set);
    for (uint32_t i = 0; entries != nullptr && i < entries->count(); ++i) {
        apply(*entries->at(i));
    }
}

// The UTF-16 units of a complex entry; `count` 0 when it has none.
const uint8_t* UnitsOf(const CMSShapeProperty& table, const _FOPTE& entry, uint32_t& count)
{
    uint32_t length = 0;
    const uint8_t* bytes = table.complexOf(entry, length);
    count = length / 2;
    return bytes;
}

BString StringOf(const uint8_t* bytes, uint32_t count)
{
    BString text;
    for (uint32_t i = 0; i < count; ++i) {
        text += BString(BChar(static_cast<uint16_t>(TqUtil::getBChar(bytes, 2 * i))));
    }
    return text;
}

void ApplyTransform(Target& t)
{
    ForEach(t.table, kSetTransform, [&](const _FOPTE& e) {
        switch (e.propertyId()) {
            case 4: t.attribute->m_nRotation = e.value >> 16; break;
            case 62: t.attribute->m_bFlip1 = e.value != 0 ? 1 : 0; break;
            case 63: t.attribute->m_bFlip2 = e.value != 0 ? 1 : 0; break;
            default: break;
        }
    });
}

void SetWrapInShape(CFrame& frame, bool wrap)
{
    frame.m_flags2 = wrap ? frame.m_flags2 & ~kNoWrapInShape : frame.m_flags2 | kNoWrapInShape;
}

void ApplyTextBox(Target& t)
{
    CFrame& frame = *t.frame;
    ForEach(t.table, kSetText, [&](const _FOPTE& e) {
        switch (e.propertyId()) {
            case 129: frame.m_rcInner.left = EmuToTwips(e.value); break;
            case 130: frame.m_rcInner.top = EmuToTwips(e.value); break;
            case 131: frame.m_rcInner.right = EmuToTwips(e.value); break;
            case 132: frame.m_rcInner.bottom = EmuToTwips(e.value); break;
            case 133:
                if (e.value == 2) {
                    SetWrapInShape(frame, false);
                } else if (e.value == 0 || e.value == 1 || e.value == 3 || e.value == 4) {
                    SetWrapInShape(frame, true);
                }
                break;
            case 135: {
                static constexpr int kAlign[] = {0, 1, 2, 0, 1, 2, 0, 2, 0, 2};
                if (e.value >= 0 && e.value < 10) {
                    frame.setVerticalAlign(kAlign[e.value]);
                }
                break;
            }
            case 136:
                if (e.value >= 1 && e.value <= 3) {
                    frame.m_nTextDir = 1;
                    if (e.value != 2) {
                        frame.m_nCharOrient = e.value == 1 ? 2 : 1;
                    }
                } else if (e.value == 4) {
                    frame.m_nTextDir = 0;
                    frame.m_nCharOrient = 2;
                }
                break;
            default: break;
        }
    });
}

int AlignmentOf(int32_t value)
{
    static constexpr int kAlign[] = {0, 2, 1, 3};
    return value >= 0 && value < 4 ? kAlign[value] : 0;
}

int32_t FontSizeOf(int32_t value) { return (value >> 16) * 20 / 2; }

// The font name behind the text: up to `count` units, ending before a 0 or a mark.
void CopyFontName(CMSWordArtInfo& info, const uint8_t* units, uint32_t count)
{
    uint32_t n = 0;
    for (; n < count && n < CMSWordArtInfo::kFontNameUnits - 1; ++n) {
        const char16_t unit = TqUtil::getBChar(units, 2 * n);
        if (unit == 0 || unit == 0x00F0 || unit == 0x2013 || unit == 0x201C || unit == 0x201D) {
            break;
        }
        info.m_fontName[n] = unit;
    }
    info.m_fontName[n] = 0;
}

void ApplyGeometricText(Target& t)
{
    if (t.shape->m_pWordArt == nullptr) {
        t.shape->m_pWordArt = new CMSWordArtInfo();
    }
    CMSWordArtInfo* info = t.shape->m_pWordArt;
    if (info == nullptr) {
        return;
    }
    ForEach(t.table, kSetGeoText, [&](const _FOPTE& e) {
        uint32_t count = 0;
        switch (e.propertyId()) {
            case 192:
            case 197:
                if (const uint8_t* units = UnitsOf(t.table, e, count)) {
                    if (e.propertyId() == 197) {
                        CopyFontName(*info, units, count);
                        break;
                    }
                    info->m_text = BArray<char16_t>();
                    for (uint32_t i = 0; i < count; ++i) {
                        info->m_text.Add(TqUtil::getBChar(units, 2 * i));
                    }
                }
                break;
            case 194: info->m_nAlignment = static_cast<uint8_t>(AlignmentOf(e.value)); break;
            case 195: info->m_nFontSize = FontSizeOf(e.value); break;
            case 250: info->m_bBold = 1; break;
            case 251: info->m_bItalic = 1; break;
            default: break;
        }
    });
    if (const _FOPTE* colour = t.table.find(385)) {
        info->m_nColor = ColourOf(colour->value);
    }
    if (t.table.find(513) != nullptr) {
        info->m_bShadow = 1;
    }
}

void ApplyWordArt(Target& t)
{
    CShape& shape = *t.shapeObject;
    if (shape.wordartInfo == nullptr) {
        shape.wordartInfo = new CShapeWordartInfo();
    }
    CShapeWordartInfo* info = shape.wordartInfo;
    if (info == nullptr) {
        return;
    }
    ForEach(t.table, kSetGeoText, [&](const _FOPTE& e) {
        switch (e.propertyId()) {
            case 192: {
                uint32_t count = 0;
                if (const uint8_t* units = UnitsOf(t.table, e, count)) {
                    info->text += StringOf(units, count);
                }
                break;
            }
            case 194: info->alignment = AlignmentOf(e.value); break;
            case 195: info->size = FontSizeOf(e.value); break;
            case 242: info->vertical = 1; break;
            case 250: info->bold = 1; break;
            case 251: info->italic = 1; break;
            case 252: info->underline = 1; break;
            case 255: info->strikeOut = 1; break;
            default: break;
        }
    });
}

void ApplyPicture(Target& t)
{
    CImageObject* image = t.image;
    if (image == nullptr || !image->isPictureFrame() || t.manager.m_blips.count() == 0) {
        return;
    }
    CImageClipInfo crop;
    CPictureSettings& settings = image->m_settings;
    int32_t pictureId = 1;
    uint32_t pictureFlags = 0;
    ForEach(t.table, kSetPicture, [&](const _FOPTE& e) {
        switch (e.propertyId()) {
            case 256: crop.crop[2] = FractionOf(e.value), crop.cropSet = 1; break;
            case 257: crop.crop[3] = FractionOf(e.value), crop.cropSet = 1; break;
            case 258: crop.crop[0] = FractionOf(e.value), crop.cropSet = 1; break;
            case 259: crop.crop[1] = FractionOf(e.value), crop.cropSet = 1; break;
            case 260: pictureId = e.value; break;
            case 261: {
                uint32_t count = 0;
                if (const uint8_t* units = UnitsOf(t.table, e, count)) {
                    image->SetPath(StringOf(units, count));
                }
                break;
            }
            case 263:
                if (e.value != 0) {
                    settings.transparentColor = ColourOf(e.value);
                    settings.given |= CPictureSettings::kHasTransparentColor;
                }
                break;
            case 264:
                settings.contrast = msdraw::ContrastOf(static_cast<uint32_t>(e.value));
                settings.given |= CPictureSettings::kHasContrast;
                break;
            case 265:
                settings.brightness = msdraw::BrightnessOf(e.value);
                settings.given |= CPictureSettings::kHasBrightness;
                break;
            case 319: pictureFlags = static_cast<uint32_t>(e.value); break;
            default: break;
        }
    });
    // The washed-out look other writers give as a flag and a fixed contrast and brightness.
    if ((pictureFlags & 0x4) != 0 && (pictureFlags & 0x2) == 0 && settings.contrast == -70 &&
        settings.brightness == 70) {
        settings.contrast = 0;
        settings.brightness = 0;
    }
    if (crop.cropSet != 0) {
        image->SetClipInfo(crop);
    }
    const CMSFBSE* entry = t.manager.pictureEntry(pictureId);
    settings.pictureId = t.manager.pictureIdOf(pictureId);
    t.manager.setImageInfo(image, entry, t.stream);
}

// An owned geometry array of the shape, made in pool memory as the shape frees it.
template <class T>
BArray<T>* AddGeometryArray(CShape& shape, int16_t kind)
{
    // Held until the shape owns it, also when a refused request unwinds past us.
    TqPoolBlock block(TqMalloc(static_cast<int>(sizeof(BArray<T>))));
    if (block.get() == nullptr) {
        return nullptr;
    }
    auto* array = new (block.get()) BArray<T>();
    if (shape.geometryAtts.Add(shape_geometry::_tagShapeProperty{kind, array}) == nullptr) {
        return nullptr;  // an empty array holds nothing of its own
    }
    block.release();
    return array;
}

// A complex array: its count and element size and its elements, held to the entry's data.
struct ComplexArray {
    const uint8_t* elements = nullptr;
    uint32_t count = 0;
    uint32_t elementSize = 0;
};

bool ArrayOf(const CMSShapeProperty& table, const _FOPTE& e, ComplexArray& array)
{
    uint32_t length = 0;
    const uint8_t* bytes = table.complexOf(e, length);
    if (bytes == nullptr) {
        return false;
    }
    const uint32_t available = table.complexData().count() - e.complexOffset;
    if (available < 6) {
        return false;
    }
    array.count = static_cast<uint16_t>(TqUtil::getShort(bytes, 0));
    const auto element = static_cast<uint16_t>(TqUtil::getShort(bytes, 4));
    array.elementSize = element == 0xFFF0 ? 4 : element;
    array.elements = bytes + 6;
    if (array.elementSize == 0) {
        return false;
    }
    // Vertices whose value leaves the array's header out run 6 bytes past it.
    const auto value = static_cast<uint32_t>(e.value);
    uint64_t held = length;
    if (e.propertyId() == 325 && static_cast<uint64_t>(array.count) * array.elementSize == value) {
        held = std::min<uint64_t>(static_cast<uint64_t>(value) + 6, available);
    }
    const uint32_t fit = held >= 6 ? static_cast<uint32_t>((held - 6) / array.elementSize) : 0;
    array.count = std::min(array.count, fit);
    return true;
}

void AddVertices(CShape& shape, const CMSShapeProperty& table, const _FOPTE& e)
{
    ComplexArray array;
    if (!ArrayOf(table, e, array)) {
        return;
    }
    auto* vertices = AddGeometryArray<shape_geometry::_tagShapeVertices>(shape, 3);
    if (vertices == nullptr || (array.count > 0 && vertices->resize(array.count) == 0)) {
        return;
    }
    const bool wide = array.elementSize == 8;
    for (uint32_t i = 0; i < array.count; ++i) {
        const uint8_t* at = array.elements + i * array.elementSize;
        const int32_t x = wide ? TqUtil::getInt(at, 0) : static_cast<uint16_t>(TqUtil::getShort(at, 0));
        const int32_t y = wide ? TqUtil::getInt(at, 4) : static_cast<uint16_t>(TqUtil::getShort(at, 2));
        CShape::setShapeVertiex((*vertices)[i].x, x);
        CShape::setShapeVertiex((*vertices)[i].y, y);
    }
}

void AddSegments(CShape& shape, const CMSShapeProperty& table, const _FOPTE& e)
{
    auto* segments = AddGeometryArray<shape_geometry::_tagShapeSegment>(shape, 4);
    ComplexArray array;
    if (segments == nullptr || e.value == 0 || !ArrayOf(table, e, array) || array.elementSize != 2) {
        return;
    }
    if (array.count > 0 && segments->resize(array.count) == 0) {
        return;
    }
    for (uint32_t i = 0; i < array.count; ++i) {
        const auto code = static_cast<uint16_t>(TqUtil::getShort(array.elements, 2 * i));
        const msdraw::Segment segment = msdraw::SegmentOf(code);
        (*segments)[i] = shape_geometry::_tagShapeSegment{segment.kind, segment.count, code};
    }
}

// A complex property's bytes kept whole under `kind`, for the writer to give back.
void AddRawBytes(CShape& shape, int16_t kind, const CMSShapeProperty& table, const _FOPTE& e)
{
    uint32_t length = 0;
    const uint8_t* bytes = table.complexOf(e, length);
    if (bytes == nullptr) {
        return;
    }
    auto* raw = AddGeometryArray<uint8_t>(shape, kind);
    if (raw == nullptr || (length > 0 && raw->resize(length) == 0)) {
        return;
    }
    std::copy(bytes, bytes + length, raw->at(0));
}

// A limit (one 32-bit value) kept under `kind`.
void AddLimit(CShape& shape, int16_t kind, int32_t value)
{
    TqPoolBlock block(TqMalloc(static_cast<int>(sizeof(int32_t))));
    if (block.get() == nullptr) {
        return;
    }
    *block.get<int32_t>() = value;
    if (shape.geometryAtts.Add(shape_geometry::_tagShapeProperty{kind, block.get()}) != nullptr) {
        block.release();
    }
}

void AddGuides(CShape& shape, const CMSShapeProperty& table, const _FOPTE& e)
{
    ComplexArray array;
    if (!ArrayOf(table, e, array) || array.elementSize < 8) {
        return;
    }
    auto* guides = AddGeometryArray<shape_geometry::_tagCSCalculation>(shape, 2);
    if (guides == nullptr || (array.count > 0 && guides->resize(array.count) == 0)) {
        return;
    }
    for (uint32_t i = 0; i < array.count; ++i) {
        const uint8_t* at = array.elements + i * array.elementSize;
        auto& guide = (*guides)[i];
        guide.flags = static_cast<uint16_t>(TqUtil::getShort(at, 0));
        for (int k = 0; k < 3; ++k) {
            guide.operand[k] = static_cast<uint16_t>(TqUtil::getShort(at, 2 + 2 * k));
        }
    }
}

// The adjust-handle mask: handle i marks value i as 16.16 when its flags have bit 3 and
// its third value lies outside 264 to 597.
uint32_t AdjustMaskOf(const CMSShapeProperty& table, const _FOPTE& e)
{
    ComplexArray array;
    uint32_t mask = 0;
    if (!ArrayOf(table, e, array) || array.elementSize != 36) {
        return 0;
    }
    for (uint32_t i = 0; i < array.count && i < CShape::kAdjustCount; ++i) {
        const uint8_t* at = array.elements + i * array.elementSize;
        const int32_t third = TqUtil::getInt(at, 12);
        if ((TqUtil::getInt(at, 0) & 0x8) != 0 && (third < 264 || third > 597)) {
            mask |= 1u << i;
        }
    }
    return mask;
}

void SetAdjust(CShape& shape, uint16_t id, int32_t value)
{
    const int i = id - 327;
    const bool fixed = (shape.fixedPointAdjustMask & (1u << i)) != 0;
    shape.setRuleInfo(id, static_cast<uint32_t>(fixed ? value / 65536 : value));
}

void ApplyGeometry(Target& t)
{
    CShape* shape = t.shapeObject;
    int32_t bounds[4] = {0, 0, 0, 0};
    bool boundsGiven = false;
    bool boundsAdded = false;
    bool haveVertices = false;
    int32_t rawAdjust[CShape::kAdjustCount] = {};
    ForEach(t.table, kSetGeometry, [&](const _FOPTE& e) {
        const uint16_t id = e.propertyId();
        if (id == 383) {
            if (e.value != 0 && t.attribute != nullptr) {
                t.attribute->m_Brush.setForeColor(0x00FFFFFF);
            }
            return;
        }
        if (shape == nullptr) {
            return;
        }
        if (id >= 320 && id <= 323) {
            bounds[id - 320] = e.value;
            boundsGiven = true;
            return;
        }
        if (boundsGiven && !boundsAdded && id > 323) {
            boundsAdded = true;
            TqPoolBlock rect(TqMalloc(static_cast<int>(sizeof(bounds))));
            if (rect.get() != nullptr) {
                std::copy(std::begin(bounds), std::end(bounds), rect.get<int32_t>());
                if (shape->geometryAtts.Add(shape_geometry::_tagShapeProperty{1, rect.get()}) != nullptr) {
                    rect.release();
                }
            }
        }
        if (id >= 327 && id <= 336) {
            rawAdjust[id - 327] = e.value;
            SetAdjust(*shape, id, e.value);
            return;
        }
        switch (id) {
            case 325:
                AddVertices(*shape, t.table, e);
                haveVertices = true;
                break;
            case 326:
                if (haveVertices) {
                    AddSegments(*shape, t.table, e);
                }
                break;
            case 341:
                AddRawBytes(*shape, msdraw::kGeometryAdjustHandles, t.table, e);
                shape->fixedPointAdjustMask = AdjustMaskOf(t.table, e);
                for (int i = 0; i < CShape::kAdjustCount; ++i) {
                    if (shape->adjust.set[i] != 0) {
                        SetAdjust(*shape, static_cast<uint16_t>(327 + i), rawAdjust[i]);
                    }
                }
                break;
            case 342: AddGuides(*shape, t.table, e); break;
            case 337:
            case 338:
            case 343: AddRawBytes(*shape, msdraw::GeometryKindOf(id), t.table, e); break;
            case 339:
            case 340: AddLimit(*shape, msdraw::GeometryKindOf(id), e.value); break;
            default: break;
        }
    });
}

int GradientOfFillType(int32_t type)
{
    switch (type) {
        case 4:
        case 7:
        case 8: return 3;
        case 5: return 16;
        case 6: return 24;
        default: return -1;
    }
}

void ApplyFillType(Target& t, CBrushObj& brush, int32_t type)
{
    const int gradient = GradientOfFillType(type);
    if (gradient >= 0) {
        brush.m_nFillType = CBrushObj::kFillGradient;
        brush.m_nGradient = gradient;
        return;
    }
    switch (type) {
        case 1: brush.m_nFillType = CBrushObj::kFillPattern; break;
        case 2:
        case 3:
            brush.m_nFillType = CBrushObj::kFillByContext;
            if (type == 2 && t.image != nullptr) {
                t.image->m_nImageFlags |= CImageObject::kTiled;
            }
            break;
        default: brush.m_nFillType = CBrushObj::kFillSolid; break;
    }
}

void ApplyFillPicture(Target& t, CBrushObj& brush, int32_t pictureId)
{
    const CMSFBSE* entry = t.manager.pictureEntry(pictureId);
    if (entry == nullptr) {
        return;
    }
    if (brush.m_nFillType == CBrushObj::kFillPattern) {
        std::unique_ptr<CFennikImage> pattern(ImageRead(nullptr, entry, t.stream, 0, nullptr, nullptr));
        if (pattern != nullptr) {
            brush.setPattern(CBrushObj::ComparePattern(pattern.get()) + 1);
        }
    } else if (brush.m_nFillType == CBrushObj::kFillByContext && t.image != nullptr) {
        t.image->m_settings.pictureId = t.manager.pictureIdOf(pictureId);
        t.manager.setImageInfo(t.image, entry, t.stream);
    }
}

// A gradient's angle (whole degrees, already negated) on its kind.
void ApplyFillAngle(CBrushObj& brush, int32_t degrees)
{
    if (brush.m_nGradient == 16 || brush.m_nGradient == 24) {
        return;
    }
    switch (degrees) {
        case 90: brush.m_nGradient = 1; break;
        case 135: brush.m_nGradient = 9; break;
        case 45: brush.m_nGradient = 10; break;
        default: return;
    }
    brush.m_nFillType = CBrushObj::kFillGradient;
}

void ApplyFillFocus(CBrushObj& brush, int32_t focus)
{
    struct Row {
        int32_t from, half, whole, other;
    };
    static constexpr Row kRows[] = {{1, 5, 0, 4}, {3, 6, 2, 7}, {9, 13, 8, 12}, {10, 15, 11, 14}, {24, 24, 25, 24}};
    for (const Row& row : kRows) {
        if (brush.m_nGradient == row.from) {
            brush.m_nGradient = focus == 50 ? row.half : focus == 100 ? row.whole : row.other;
            brush.m_nFillType = CBrushObj::kFillGradient;
            return;
        }
    }
}

bool BothBits(uint32_t value, uint32_t bit) { return (value & (1u << bit)) != 0 && (value & (1u << (bit + 16))) != 0; }

void ApplyFill(Target& t)
{
    CBrushObj& brush = t.attribute->m_Brush;
    if (t.table.entries(kSetFill) == nullptr) {
        brush.m_nFillType =
            t.manager.m_nDocKind == CMSDrawManager::kKindNoDefaultFill ? CBrushObj::kFillNone : CBrushObj::kFillSolid;
        return;
    }
    ForEach(t.table, kSetFill, [&](const _FOPTE& e) {
        switch (e.propertyId()) {
            case 384: ApplyFillType(t, brush, e.value); break;
            case 385: brush.setForeColor(ColourOf(e.value)); break;
            case 386: brush.m_nOpacity = static_cast<int32_t>(static_cast<int64_t>(e.value) * 255 / 65536); break;
            case 387: brush.setBackColor(ColourOf(e.value)); break;
            case 390: ApplyFillPicture(t, brush, e.value); break;
            case 395: ApplyFillAngle(brush, -(e.value >> 16)); break;
            case 396: ApplyFillFocus(brush, e.value); break;
            case 397:
                if (brush.m_nGradient == 16) {
                    brush.m_nGradient = 17;
                }
                break;
            case 398:
                if (brush.m_nGradient == 16 || brush.m_nGradient == 17) {
                    brush.m_nGradient += 2;
                }
                break;
            case 447: {
                const auto flags = static_cast<uint32_t>(e.value);
                if (BothBits(flags, 1) || BothBits(flags, 4)) {
                    if (brush.m_nFillType == CBrushObj::kFillNone) {
                        brush.m_nFillType = CBrushObj::kFillSolid;
                    }
                } else {
                    brush.m_nFillType = CBrushObj::kFillNone;
                }
                break;
            }
            default: break;
        }
    });
}

int32_t ArrowSizeOf(int32_t width, int32_t length)
{
    auto part = [](int32_t v) { return v == -1 ? 1 : v; };
    const int32_t w = part(width);
    const int32_t l = part(length);
    return w >= 0 && w <= 2 && l >= 0 && l <= 2 ? 1 + 3 * w + l : 1;
}

void SetDefaultPen(Target& t)
{
    CPenObj& pen = t.attribute->m_Pen;
    if (t.shape->m_nType == kPictureFrameType) {
        pen.m_nLineStyle = 0;
        pen.m_nColor = CDrawObj::kNoColour;
    } else {
        pen.m_nColor = 0;
        pen.m_nLineStyle = 1;
    }
    pen.m_nWidth = 15;
}

void ApplyLine(Target& t)
{
    if (t.table.entries(kSetLine) == nullptr) {
        SetDefaultPen(t);
        return;
    }
    CPenObj& pen = t.attribute->m_Pen;
    int32_t arrow[2] = {-1, -1};
    int32_t size[4] = {-1, -1, -1, -1};  // start width, start length, end width, end length
    ForEach(t.table, kSetLine, [&](const _FOPTE& e) {
        const uint16_t id = e.propertyId();
        switch (id) {
            case 448:
                pen.m_nColor = ColourOf(e.value);
                pen.m_nLineKind = 1;
                pen.m_nLineStyle = 1;
                break;
            case 450:
                if (t.wordArt) {
                    pen.m_nColor = ColourOf(e.value);
                }
                break;
            case 452: pen.m_nLineKind = 1; break;
            case 459: pen.m_nWidth = t.wordArt ? e.value / 12700 : TqMulDiv(e.value, 20, 12700); break;
            case 461:
                if (e.value >= 0 && e.value <= 4) {
                    pen.m_nLineKind = static_cast<uint8_t>(e.value + 1);
                }
                break;
            case 462:
                if (const int dash = msdraw::EngineDashOf(e.value); dash >= 0) {
                    pen.m_nLineStyle = static_cast<uint8_t>(dash);
                }
                break;
            case 464:
            case 465:
                if (t.shape->m_nType != 1) {
                    arrow[id - 464] = msdraw::EngineArrowOf(e.value) >= 0 ? msdraw::EngineArrowOf(e.value) : 0;
                }
                break;
            case 466:
            case 467:
            case 468:
            case 469: size[id - 466] = e.value; break;
            case 511: {
                const auto flags = static_cast<uint32_t>(e.value);
                if (BothBits(flags, 1) || BothBits(flags, 3)) {
                    pen.m_nLineKind = pen.m_nLineKind == 0 ? 1 : pen.m_nLineKind;
                    pen.m_nLineStyle = pen.m_nLineStyle == 0 ? 1 : pen.m_nLineStyle;
                } else {
                    pen.m_nLineKind = 0;
                    pen.m_nLineStyle = 0;
                }
                break;
            }
            default: break;
        }
    });
    if (arrow[0] >= 0 || arrow[1] >= 0) {
        pen.setArrowType(arrow[0] > 0 ? arrow[0] : 0, arrow[1] > 0 ? arrow[1] : 0);
        pen.setStartArrowSizeIndex(arrow[0] >= 0 ? ArrowSizeOf(size[0], size[1]) : 1);
        pen.setEndArrowSizeIndex(arrow[1] >= 0 ? ArrowSizeOf(size[2], size[3]) : 1);
    }
}

void ApplyShadow(Target& t)
{
    if (t.table.entries(kSetShadow) == nullptr) {
        return;
    }
    std::unique_ptr<CShadowObj> shadow(new CShadowObj());
    if (shadow == nullptr) {
        return;
    }
    bool on = false;
    auto offset = [&](int32_t value) { return t.wordArt ? value / 575 : EmuToTwips(value); };
    auto scaled = [](int32_t value) { return TqMulDiv(value, 1440, 575); };
    ForEach(t.table, kSetShadow, [&](const _FOPTE& e) {
        const uint16_t id = e.propertyId();
        switch (id) {
            case 512: shadow->m_nShadowType = static_cast<uint8_t>(e.value); break;
            case 513: shadow->m_nForeColor = ColourOf(e.value); break;
            case 514: shadow->m_nBackColor = ColourOf(e.value); break;
            case 516: shadow->m_nOpacity = static_cast<int32_t>((static_cast<int64_t>(e.value) * 255) >> 16); break;
            case 517: shadow->m_nOffsetX = offset(e.value); break;
            case 518: shadow->m_nOffsetY = offset(e.value); break;
            case 519: shadow->m_nSecondOffsetX = offset(e.value); break;
            case 520: shadow->m_nSecondOffsetY = offset(e.value); break;
            case 521:
            case 522:
            case 523:
            case 524: shadow->m_nScale[id - 521] = scaled(e.value); break;
            case 525:
            case 526: shadow->m_nPerspective[id - 525] = scaled(e.value); break;
            case 527: shadow->m_nFurther[0] = e.value; break;
            case 528:
            case 529: shadow->m_nFurther[id - 527] = scaled(e.value); break;
            case 574: on = true; break;
            case 575: {
                const auto flags = static_cast<uint32_t>(e.value);
                if (!t.wordArt) {
                    on = (flags & 0x2FFFF) != 0x20000;
                } else if (flags == 0x20002) {
                    on = true;
                } else if (flags == 0x30000) {
                    on = false;
                }
                break;
            }
            default: break;
        }
    });
    if (!on) {
        return;
    }
    if (shadow->m_nShadowType == CShadowObj::kShadowNone) {
        shadow->m_nShadowType = CShadowObj::kShadowOffset;
    }
    // The offset the shadow is drawn at, from the imported one's direction.
    shadow->setShadowKind();
    delete t.attribute->m_pShadow;
    t.attribute->m_pShadow = shadow.release();
}

void ApplyFlagsAndPlacement(Target& t)
{
    CFrame& frame = *t.frame;
    if (t.table.entries(kSetShape) != nullptr && t.table.find(831) != nullptr) {
        frame.m_flags[0] |= kBehindTextBit;
    }
    ForEach(t.table, kSetGroupShape, [&](const _FOPTE& e) {
        switch (e.propertyId()) {
            case 897:
                if (t.image != nullptr && t.image->isPictureFrame()) {
                    uint32_t count = 0;
                    if (const uint8_t* units = UnitsOf(t.table, e, count)) {
                        t.image->SetPath(StringOf(units, count));
                    }
                }
                break;
            case 900: frame.m_rcDist.left = EmuToTwips(e.value); break;
            case 901: frame.m_rcDist.top = EmuToTwips(e.value); break;
            case 902: frame.m_rcDist.right = EmuToTwips(e.value); break;
            case 903: frame.m_rcDist.bottom = EmuToTwips(e.value); break;
            default: break;
        }
    });
    ForEach(t.table, kSetOther, [&](const _FOPTE& e) {
        if (e.propertyId() != 959) {
            return;
        }
        if ((e.value & 0x20) != 0) {
            frame.m_flags[0] |= kBehindTextBit;
        }
        if ((e.value & msdraw::kExtraLayoutFlags) == msdraw::kExtraLayoutFlags) {
            frame.m_drawingMarks.extraLayout = 1;
        }
    });
    const CMSShapeProperty* diagram = t.table.entries(kSetDiagram) != nullptr ? &t.table : t.shape->m_pTertiaryOPT;
    if (diagram == nullptr) {
        return;
    }
    ForEach(*diagram, kSetDiagram, [&](const _FOPTE& e) {
        if (e.propertyId() == 1280 && e.value == 0) {
            t.shape->m_bDiagram = 1;
            frame.m_drawingMarks.diagram = 1;
        } else if (e.propertyId() == 1343 && (e.value & 0xFFFF) == ((e.value >> 16) & 0xFFFF)) {
            frame.m_flags[1] = static_cast<uint8_t>((frame.m_flags[1] & ~kPlacementBits) | 1);
        }
    });
}

// The object the properties go to: the drawing object of a drawing kind, else the shape
// object (made over a group frame that has none).
CGrapAtt* AttributeObjectMadeOf(CFrame& frame)
{
    if (!CFrame::isDrawObjType(frame.m_nType) && frame.getShape() == nullptr && frame.m_nType == CFrame::kGroup) {
        frame.setShape(CShape::createShape(1, frame.m_rcFrame, false, false));
    }
    return msdraw::AttributeObjectOf(frame);
}

}  // namespace

int CMSDrawManager::setDrawAttribute(CFrame* frame, CMSShape* shape, SvStream* stream)
{
    if (frame == nullptr || shape == nullptr) {
        return 0;
    }
    CGrapAtt* attribute = AttributeObjectMadeOf(*frame);
    if (attribute == nullptr) {
        return 0;
    }
    m_pCurShape = shape;
    CShape* shapeObject = CFrame::isDrawObjType(frame->m_nType) ? nullptr : frame->getShape();
    if (shape->m_pOPT == nullptr) {
        attribute->m_Brush.m_nFillType =
            m_nDocKind == kKindNoDefaultFill ? CBrushObj::kFillNone : CBrushObj::kFillSolid;
        return 1;
    }
    const bool wordArt = shapeObject != nullptr && shapeObject->isWordArt() != 0;
    Target t{*this,  frame,  shape, *shape->m_pOPT, attribute, shapeObject, dynamic_cast<CImageObject*>(frame),
             stream, wordArt};
    ApplyTransform(t);
    ApplyTextBox(t);
    if (wordArt) {
        ApplyWordArt(t);
    } else if (t.table.entries(kSetGeoText) != nullptr) {
        ApplyGeometricText(t);
    }
    ApplyPicture(t);
    ApplyGeometry(t);
    ApplyFill(t);
    ApplyLine(t);
    ApplyShadow(t);
    ApplyFlagsAndPlacement(t);
    return 1;
}
