// A frame of the editable document as a drawing property table: the inverse of the
// import's mapping wherever the format lets the value come back as it was written.
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "ole/ms_draw_mapping.h"
#include "ole/ms_shape_property.h"
#include "wordproc/char_set.h"
#include "wordproc/draw_obj.h"
#include "wordproc/drawing/draw_arrow.h"
#include "wordproc/drawing/draw_line.h"
#include "wordproc/drawing/draw_poly.h"
#include "wordproc/drawing/draw_round_rect.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"

namespace {

using msdraw::kBehindTextBit;
using msdraw::kCustomShapeType;
using msdraw::kNoWrapInShape;
using msdraw::kPlacementBits;
using msdraw::TwipsToEmu;

constexpr int32_t kDefaultSideWrap = 181;

bool WrapsInShape(const CFrame& frame) { return (frame.m_flags2 & kNoWrapInShape) == 0; }

// The bytes of a string as UTF-16 units, low byte first.
std::vector<uint8_t> Utf16Of(const BString& text)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(text.length()) * 2);
    for (uint32_t i = 0; i < text.length(); ++i) {
        bytes[2 * i] = static_cast<uint8_t>(text.at(i).unicode);
        bytes[2 * i + 1] = static_cast<uint8_t>(text.at(i).unicode >> 8);
    }
    return bytes;
}

// An array record of the complex data: count, allocated count, element size, elements.
class ArrayBytes {
public:
    ArrayBytes(uint16_t count, uint16_t allocated, uint16_t elementSize)
    {
        put16(count);
        put16(allocated);
        put16(elementSize);
    }
    void put16(uint32_t value)
    {
        bytes_.push_back(static_cast<uint8_t>(value));
        bytes_.push_back(static_cast<uint8_t>(value >> 8));
    }
    void put32(uint32_t value)
    {
        put16(value & 0xFFFF);
        put16(value >> 16);
    }
    const uint8_t* data() const { return bytes_.data(); }
    uint32_t size() const { return static_cast<uint32_t>(bytes_.size()); }

private:
    std::vector<uint8_t> bytes_;
};

// Whether a frame with a shape object carries text.
bool ShapeHasText(CFrame& frame, const CShape& shape)
{
    if (shape.shapeType == 20 || shape.shapeType == 32) {
        return false;
    }
    CLine* first = frame.getFirstLine();
    if (first == nullptr) {
        return false;
    }
    if (first->getNext() == nullptr || first->getNext() == first) {
        if (first->getCharNum() == 1 && first->getCharSet(0) != nullptr && first->getCharSet(0)->isCRLink()) {
            return false;
        }
    }
    return true;
}

// The vertex word of a typed coordinate.
uint32_t VertexWord(const shape_geometry::_tagShapeVertex& vertex)
{
    const auto low = static_cast<uint32_t>(vertex.value) & 0xFFFF;
    switch (vertex.kind) {
        case 1: return low + 0x80000000u;
        case 3: return low + 0x40000000u;
        case 4: return low - 0x40000000u;
        case 5: return low + 0x20000000u;
        case 6: return low - 0x60000000u;
        default: return static_cast<uint32_t>(vertex.value);
    }
}

}  // namespace

int CMSShapeProperty::convertZadDrawToMsDraw(CFrame* frame, char& hasText, char connection)
{
    hasText = 0;
    if (frame == nullptr) {
        return 0;
    }
    const bool drawingKind = CFrame::isDrawObjType(frame->m_nType);
    CGrapAtt* attribute = msdraw::AttributeObjectOf(*frame);
    CShape* shape = drawingKind ? nullptr : frame->getShape();
    auto* image = dynamic_cast<CImageObject*>(frame);
    int ok = 1;
    if (shape != nullptr) {
        hasText = ShapeHasText(*frame, *shape) ? 1 : 0;
        if (hasText != 0) {
            ok &= saveTextBoxAttributes(frame);
        }
        if (shape->shapeType == kCustomShapeType) {
            ok &= saveShapeGeometryAttributes(*shape);
        }
    } else if (frame->isTextFrame() || frame->m_nType == CFrame::kSlideNotes) {
        hasText = 1;
        ok &= saveTextBoxAttributes(frame);
    } else if (drawingKind) {
        if (image != nullptr && image->isPictureFrame()) {
            ok &= saveShapeBlipAttributes(image);
        } else if (frame->m_nType == CFrame::kPoly) {
            ok &= savePolyFrameData(frame);
        }
    }
    if (ok == 0) {
        return 0;
    }
    if (attribute != nullptr) {
        ok &= saveTransform(*attribute);
        ok &= saveShapeFillStyleAttributes(frame, *attribute);
        const bool flipped = (attribute->m_bFlip1 != 0) != (attribute->m_bFlip2 != 0);
        ok &= saveShapeLineStyleAttributes(*attribute, flipped);
        ok &= saveShapeShadowAttributes(*attribute);
        ok &= saveGroupShapeAttributes(frame);
        ok &= savePlacement(frame);
    } else {
        ok &= AddData(447, 0, 0, 0x100000);
        if (frame->m_nType != CFrame::kCell) {
            ok &= AddData(511, 0, 0, 0x80000);
        }
    }
    if (frame->m_drawingMarks.diagram != 0) {
        ok &= AddData(1280, 0, 0, 0);
    } else if (connection != 0) {
        ok &= AddData(344, 0, 0, 0);
    }
    return ok != 0 ? 1 : 0;
}

int CMSShapeProperty::saveTransform(const CGrapAtt& attribute)
{
    int ok = 1;
    if (attribute.m_nRotation != 0) {
        ok &= AddData(4, 0, 0, static_cast<int>(static_cast<uint32_t>(attribute.m_nRotation) << 16));
    }
    return ok;
}

int CMSShapeProperty::saveTextBoxAttributes(CFrame* frame)
{
    // The text id names the shape's text to a reader: the caller's when it gives one.
    int ok = AddData(128, 0, 0, m_nTextId != 0 ? static_cast<int>(m_nTextId) : std::rand());
    const bool wideKind = m_nDocKind == 11 || m_nDocKind == 20;
    const int32_t sideDefault = wideKind ? 144 : 142;
    const int32_t endDefault = wideKind ? 72 : 74;
    const int32_t insets[4] = {frame->m_rcInner.left, frame->m_rcInner.top, frame->m_rcInner.right,
                               frame->m_rcInner.bottom};
    for (int i = 0; i < 4 && frame->m_drawingMarks.noInset == 0; ++i) {
        const int32_t fallback = i % 2 == 0 ? sideDefault : endDefault;
        if (insets[i] != 0 && insets[i] != fallback) {
            ok &= AddData(129 + i, 0, 0, TwipsToEmu(insets[i]));
        }
    }
    // A frame that does not wrap its text says so: the reader's default wraps.
    ok &= AddData(133, 0, 0, WrapsInShape(*frame) ? 0 : 2);
    const int anchor = frame->verticalAlign();
    ok &= AddData(135, 0, 0, anchor == 3 ? 1 : anchor);
    if (frame->isVertical()) {
        ok &= AddData(136, 0, 0, 1);
    }
    if (WrapsInShape(*frame)) {
        // The shape grows to its text only when the frame does: a box of a fixed height
        // read as growing would shrink to its one line.
        constexpr int kFitShapeToText = 0x2;
        ok &= AddData(191, 0, 0, frame->heightFollowsText() ? 0x20012 : 0x20012 & ~kFitShapeToText);
    }
    return ok;
}

int CMSShapeProperty::saveImageCrop(const CImageObject* image)
{
    if (image->m_bCropMode == 0) {
        return 1;
    }
    // Top, bottom, left and right as 16.16 fractions.
    static constexpr int kEdge[4] = {2, 3, 0, 1};
    int ok = 1;
    for (int i = 0; i < 4; ++i) {
        ok &= AddData(256 + i, 0, 0, static_cast<int>(image->m_dCrop[kEdge[i]] * 65536.0));
    }
    return ok;
}

int CMSShapeProperty::saveShapeBlipAttributes(CImageObject* image)
{
    int ok = saveImageCrop(image);
    // A reader takes a picture id of 0 for the store's first picture: a frame without one
    // names none.
    if (image->m_settings.pictureId > 0) {
        ok &= AddData(260, 1, 0, image->m_settings.pictureId);
    }
    const std::vector<uint8_t> name = Utf16Of(image->getImageName());
    ok &= AddComplex(261, 0, name.data(), static_cast<uint32_t>(name.size()));
    const CPictureSettings& settings = image->m_settings;
    if ((settings.given & CPictureSettings::kHasContrast) != 0) {
        ok &= AddData(264, 0, 0, static_cast<int>(msdraw::ContrastValueOf(settings.contrast)));
    }
    if ((settings.given & CPictureSettings::kHasBrightness) != 0) {
        ok &= AddData(265, 0, 0, msdraw::BrightnessValueOf(settings.brightness));
    }
    ok &= AddData(319, 0, 0, 0x600000);
    m_bPictureWritten = 1;
    return ok;
}

int CMSShapeProperty::savePolyFrameData(CFrame* frame)
{
    auto* poly = dynamic_cast<CDrawPoly*>(frame->getDrawObj());
    if (poly == nullptr || poly->m_pPoints == nullptr || poly->m_nCount <= 0) {
        return 1;
    }
    const auto n = static_cast<uint32_t>(poly->m_nCount);
    const bool curved = poly->m_bCurve != 0;
    const bool closed = poly->m_bClosed != 0;
    int ok = AddData(322, 0, 0, frame->width());
    ok &= AddData(323, 0, 0, frame->height());
    ok &= AddData(324, 0, 0, (curved ? 2 : 0) | (closed ? 1 : 0));
    ArrayBytes vertices(static_cast<uint16_t>(n), static_cast<uint16_t>(n), 0xFFF0);
    for (uint32_t i = 0; i < n; ++i) {
        vertices.put16(static_cast<uint32_t>(poly->m_pPoints[i].x) & 0xFFFF);
        vertices.put16(static_cast<uint32_t>(poly->m_pPoints[i].y) & 0xFFFF);
    }
    const uint32_t m = curved ? n / 3 : n - 1;
    const uint32_t count = closed ? 2 * m + 4 : 2 * m + 3;
    const uint32_t allocated = closed ? (m - (m & 1)) * 2 + 8 : 2 * m + 2 * (m & 1) + 4;
    ArrayBytes segments(static_cast<uint16_t>(count), static_cast<uint16_t>(allocated), 2);
    segments.put16(0x4000);
    for (uint32_t i = 0; i < m; ++i) {
        segments.put16(curved ? 0xAD00 : 0xAC00);
        segments.put16(curved ? 0x2001 : 0x0001);
    }
    segments.put16(0xAC00);
    if (closed) {
        segments.put16(0x6001);
    }
    segments.put16(0x8000);
    ok &= AddComplex(325, 0, vertices.data(), vertices.size());
    ok &= AddComplex(326, 0, segments.data(), segments.size());
    ok &= AddData(383, 0, 0, 0x10001);
    return ok;
}

int CMSShapeProperty::saveShapeGeometryAttributes(const CShape& shape)
{
    int ok = 1;
    for (uint32_t i = 0; i < shape.geometryAtts.count(); ++i) {
        const shape_geometry::_tagShapeProperty& p = shape.geometryAtts[i];
        if (p.data == nullptr) {
            continue;
        }
        switch (p.kind) {
            case 1: {
                const auto* bounds = static_cast<const int32_t*>(p.data);
                for (int k = 0; k < 4; ++k) {
                    if (bounds[k] != 0) {
                        ok &= AddData(320 + k, 0, 0, bounds[k]);
                    }
                }
                ok &= AddData(324, 0, 0, 4);
                break;
            }
            case 2: {
                const auto& guides = *static_cast<const BArray<shape_geometry::_tagCSCalculation>*>(p.data);
                const uint32_t count = guides.count();
                ArrayBytes array(static_cast<uint16_t>(count), static_cast<uint16_t>(count + 1), 8);
                for (uint32_t g = 0; g < count; ++g) {
                    array.put16(guides[g].flags);
                    for (const uint16_t operand : guides[g].operand) {
                        array.put16(operand);
                    }
                }
                ok &= AddComplex(342, 0, array.data(), array.size());
                break;
            }
            case 3: {
                const auto& vertices = *static_cast<const BArray<shape_geometry::_tagShapeVertices>*>(p.data);
                const uint32_t count = vertices.count();
                bool narrow = true;
                for (uint32_t v = 0; v < count; ++v) {
                    narrow = narrow && VertexWord(vertices[v].x) <= 0xFFFF && VertexWord(vertices[v].y) <= 0xFFFF;
                }
                ArrayBytes array(static_cast<uint16_t>(count), static_cast<uint16_t>(narrow ? count : count + 4),
                                 narrow ? 0xFFF0 : 8);
                for (uint32_t v = 0; v < count; ++v) {
                    if (narrow) {
                        array.put16(VertexWord(vertices[v].x));
                        array.put16(VertexWord(vertices[v].y));
                    } else {
                        array.put32(VertexWord(vertices[v].x));
                        array.put32(VertexWord(vertices[v].y));
                    }
                }
                ok &= AddComplex(325, 0, array.data(), array.size());
                break;
            }
            case 4: {
                const auto& segments = *static_cast<const BArray<shape_geometry::_tagShapeSegment>*>(p.data);
                const uint32_t count = segments.count();
                ArrayBytes array(static_cast<uint16_t>(count), static_cast<uint16_t>(count + 1), 2);
                for (uint32_t s = 0; s < count; ++s) {
                    const shape_geometry::_tagShapeSegment& segment = segments[s];
                    array.put16(segment.code != 0 ? segment.code
                                                  : msdraw::SegmentCodeOf({segment.type, segment.count}));
                }
                ok &= AddComplex(326, 0, array.data(), array.size());
                break;
            }
            default: break;
        }
    }
    for (int i = 0; i < CShape::kAdjustCount; ++i) {
        if (shape.adjust.set[i] != 0) {
            const bool fixed = (shape.fixedPointAdjustMask & (1u << i)) != 0;
            const auto value = static_cast<uint32_t>(shape.adjust.value[i]);
            ok &= AddData(327 + i, 0, 0, static_cast<int>(fixed ? value << 16 : value));
        }
    }
    for (uint32_t i = 0; i < shape.geometryAtts.count() && ok != 0; ++i) {
        ok &= saveKeptGeometry(shape.geometryAtts[i]);
    }
    return ok;
}

int CMSShapeProperty::saveKeptGeometry(const shape_geometry::_tagShapeProperty& p)
{
    const uint16_t id = msdraw::GeometryPropertyOf(p.kind);
    if (id == 0 || p.data == nullptr) {
        return 1;
    }
    if (p.kind == msdraw::kGeometryXLimit || p.kind == msdraw::kGeometryYLimit) {
        return AddData(id, 0, 0, *static_cast<const int32_t*>(p.data));
    }
    const auto& bytes = *static_cast<const BArray<uint8_t>*>(p.data);
    if (bytes.count() == 0) {
        // Handles with no array are a table the reader would take for a broken shape.
        return p.kind == msdraw::kGeometryAdjustHandles ? 0 : 1;
    }
    return AddComplex(id, 0, bytes.at(0), bytes.count());
}

namespace {

// The fill type, angle and focus whose import gives the gradient kind: -1 for none given.
struct GradientForm {
    int32_t fillType;
    int32_t angle;
    int32_t focus;
    bool focusChange;   // 397
    bool secondChange;  // 398
};

GradientForm GradientFormOf(int32_t kind)
{
    // Kinds 0 to 15 come from fill type 4 with an angle and a focus; 16 to 19 from type 5
    // and its two changes; 24 and 25 from type 6.
    static constexpr int32_t kAngle[16] = {90, 90, -1, -1, 90, 90, -1, -1, 135, 135, 45, 45, 135, 135, 45, 45};
    static constexpr int32_t kFocus[16] = {100, -1, 100, -1, 0, 50, 50, 0, 100, -1, -1, 100, 0, 50, 0, 50};
    if (kind >= 0 && kind < 16) {
        return {4, kAngle[kind], kFocus[kind], false, false};
    }
    switch (kind) {
        case 16: return {5, -1, -1, false, false};
        case 17: return {5, -1, -1, true, false};
        case 18: return {5, -1, -1, false, true};
        case 19: return {5, -1, -1, true, true};
        case 25: return {6, -1, 100, false, false};
        default: return {6, -1, -1, false, false};
    }
}

}  // namespace

int CMSShapeProperty::saveShapeFillStyle(CFrame* frame)
{
    const CGrapAtt* attribute = frame != nullptr ? msdraw::AttributeObjectOf(*frame) : nullptr;
    return attribute != nullptr ? saveShapeFillStyleAttributes(frame, *attribute) : 0;
}

int CMSShapeProperty::saveShapeFillStyleAttributes(CFrame* frame, const CGrapAtt& attribute)
{
    const CBrushObj& brush = attribute.m_Brush;
    if (brush.m_nFillType == CBrushObj::kFillNone) {
        return AddData(447, 0, 0, 0x100000);
    }
    int ok = 1;
    if (brush.m_nFillType == CBrushObj::kFillGradient) {
        const GradientForm form = GradientFormOf(brush.m_nGradient);
        ok &= AddData(384, 0, 0, form.fillType);
        ok &= AddData(385, 0, 0, static_cast<int>(brush.m_nForeColor));
        ok &= AddData(387, 0, 0, static_cast<int>(brush.m_nBackColor));
        if (form.angle >= 0) {
            ok &= AddData(395, 0, 0, static_cast<int>(static_cast<uint32_t>(-form.angle) << 16));
        }
        if (form.focus >= 0) {
            ok &= AddData(396, 0, 0, form.focus);
        }
        if (form.focusChange) {
            ok &= AddData(397, 0, 0, 0);
        }
        if (form.secondChange) {
            ok &= AddData(398, 0, 0, 0);
        }
        return ok & AddData(447, 0, 0, 0x100010);
    }
    const bool picture = brush.m_nFillType == CBrushObj::kFillByContext;
    const bool pattern = brush.m_nFillType == CBrushObj::kFillPattern;
    ok &= AddData(384, 0, 0, pattern ? 1 : picture ? 3 : 0);
    ok &= AddData(385, 0, 0, static_cast<int>(brush.m_nForeColor));
    if (brush.m_nOpacity != 255) {
        // Rounded up, so that the import's truncation gives the opacity back.
        ok &= AddData(386, 0, 0, static_cast<int>(((static_cast<uint32_t>(brush.m_nOpacity) << 16) + 254) / 255));
    }
    auto* image = dynamic_cast<CImageObject*>(frame);
    if ((picture || pattern) && m_bFillPictureWritten == 0) {
        m_bFillPictureWritten = 1;
        if (image != nullptr) {
            ok &= saveImageCrop(image);
        }
        ok &= AddData(387, 0, 0, static_cast<int>(brush.m_nBackColor));
        const int32_t own = image != nullptr ? image->m_settings.pictureId : 0;
        ok &= AddData(390, 1, 0, m_nFillPictureId != 0 ? m_nFillPictureId : own);
    }
    return ok & AddData(447, 0, 0, picture ? 0x500050 : 0x100010);
}

int CMSShapeProperty::saveShapeLineStyleAttributes(const CGrapAtt& attribute, bool flipped)
{
    const CPenObj& pen = attribute.m_Pen;
    const bool styled = pen.m_nLineStyle != 0 && pen.m_nColor != CDrawObj::kNoColour;
    int ok = 1;
    if (styled) {
        ok &= AddData(448, 0, 0, static_cast<int>(pen.m_nColor));
        ok &= AddData(459, 0, 0, TwipsToEmu(pen.m_nWidth));
        ok &= AddData(461, 0, 0, msdraw::ConvertLineStyle(pen.m_nLineKind));
        ok &= AddData(462, 0, 0, msdraw::ConvertLineDashStyle(pen.m_nLineStyle));
    }
    const bool arrows = pen.m_pArrow != nullptr;
    if (arrows) {
        int32_t style[2] = {pen.getStartArrowType(), pen.getEndArrowType()};
        int32_t size[2] = {pen.getStartArrowSizeIndex(), pen.getEndArrowSizeIndex()};
        const int first = flipped ? 1 : 0;
        for (int end = 0; end < 2; ++end) {
            const int32_t head = msdraw::ArrowheadOf(style[end ^ first]);
            ok &= AddData(464 + end, 0, 0, head >= 0 ? head : 0);
        }
        for (int end = 0; end < 2; ++end) {
            const int32_t s = size[end ^ first];
            if (s >= 1 && s <= 9) {
                ok &= AddData(466 + 2 * end, 0, 0, (s - 1) / 3);
                ok &= AddData(467 + 2 * end, 0, 0, (s - 1) % 3);
            }
        }
    }
    return ok & AddData(511, 0, 0, 0x80000 | (styled ? 8 : 0) | (arrows ? 0x100000 : 0));
}

int CMSShapeProperty::saveShapeShadowAttributes(CGrapAtt& attribute)
{
    const CShadowObj* shadow = attribute.m_pShadow;
    if (shadow == nullptr) {
        return 1;
    }
    int ok = 1;
    if (shadow->m_nShadowType == CShadowObj::kShadowNone) {
        if (shadow->m_ptOffset.x == 0 && shadow->m_ptOffset.y == 0) {
            return 1;
        }
        ok &= AddData(512, 0, 0, 0);
        ok &= AddData(517, 0, 0, CShadowObj::kDefaultImportedOffset);
        ok &= AddData(518, 0, 0, CShadowObj::kDefaultImportedOffset);
    } else if (shadow->m_nShadowType == CShadowObj::kShadowOffset) {
        ok &= AddData(512, 0, 0, 0);
        ok &= AddData(513, 0, 0, static_cast<int>(shadow->m_nForeColor));
        ok &= AddData(517, 0, 0, TwipsToEmu(shadow->m_nOffsetX));
        ok &= AddData(518, 0, 0, TwipsToEmu(shadow->m_nOffsetY));
    } else {
        return 1;
    }
    // The reader keeps a shadow only when the table switches it on.
    return ok & AddData(575, 0, 0, 0x20002);
}

int CMSShapeProperty::saveGroupShapeAttributes(CFrame* frame)
{
    int ok = 1;
    auto* image = dynamic_cast<CImageObject*>(frame);
    if (image != nullptr && image->isPictureFrame()) {
        const std::vector<uint8_t> name = Utf16Of(image->getImageName());
        ok &= AddComplex(897, 1, name.data(), static_cast<uint32_t>(name.size()));
    }
    const BRect& wrap = frame->m_rcDist;
    if (wrap.left != kDefaultSideWrap) {
        ok &= AddData(900, 0, 0, TwipsToEmu(wrap.left));
    }
    if (wrap.top != 0) {
        ok &= AddData(901, 0, 0, TwipsToEmu(wrap.top));
    }
    if (wrap.right != kDefaultSideWrap) {
        ok &= AddData(902, 0, 0, TwipsToEmu(wrap.right));
    }
    if (wrap.bottom != 0) {
        ok &= AddData(903, 0, 0, TwipsToEmu(wrap.bottom));
    }
    return ok;
}

int CMSShapeProperty::savePlacement(CFrame* frame)
{
    // The frame's references (page, margin, paragraph, line, column) as the relations'
    // numbers (margin 0, page 1, column or paragraph 2, character or line 3).
    static constexpr int kRelation[] = {1, 0, 2, 3, 2};
    const auto relationOf = [](uint8_t reference) {
        return kRelation[std::min<size_t>(reference, std::size(kRelation) - 1)];
    };
    int ok = 1;
    if ((frame->m_flags[0] & kBehindTextBit) != 0) {
        ok &= AddData(959, 0, 0, 0x200020);
    }
    if (frame->m_drawingMarks.extraLayout != 0) {
        ok &= AddData(959, 0, 0, msdraw::kExtraLayoutFlags);
    }
    if ((frame->m_flags[1] & kPlacementBits) != 0) {
        ok &= AddData(912, 0, 0, 3);
        ok &= AddData(914, 0, 0, 3);
        ok &= AddData(959, 0, 0, 0x2000000);
        ok &= AddData(1343, 0, 0, 0x10001);
    } else {
        ok &= AddData(912, 0, 0, relationOf(frame->m_nHorzRel));
        ok &= AddData(914, 0, 0, relationOf(frame->m_nVertRel));
    }
    return ok;
}

uint32_t CMSShapeProperty::getShapeFlipFlags(CFrame* frame)
{
    const CGrapAtt* attribute = frame != nullptr ? msdraw::AttributeObjectOf(*frame) : nullptr;
    if (attribute == nullptr) {
        return 0;
    }
    // A line record runs from its box's top left to its bottom right: a line of two points
    // of its own goes the other way on each axis where its end lies before its start.
    const auto* line = frame->m_nType == CFrame::kLine ? dynamic_cast<const CDrawLine*>(frame->getDrawObj()) : nullptr;
    if (line != nullptr && (line->m_ptStart.x != line->m_ptEnd.x || line->m_ptStart.y != line->m_ptEnd.y)) {
        return (line->m_ptEnd.y < line->m_ptStart.y ? kShapeFlipV : 0u) |
               (line->m_ptEnd.x < line->m_ptStart.x ? kShapeFlipH : 0u);
    }
    return (attribute->m_bFlip1 != 0 ? kShapeFlipV : 0u) | (attribute->m_bFlip2 != 0 ? kShapeFlipH : 0u);
}

int16_t CMSShapeProperty::getShapeType(CFrame* frame)
{
    if (frame == nullptr) {
        return 1;
    }
    if (!CFrame::isDrawObjType(frame->m_nType) && frame->getShape() != nullptr) {
        const CShape* shape = frame->getShape();
        if (shape->shapeType == 324) {
            return 12;
        }
        if (shape->shapeType == kCustomShapeType) {
            return shape->geometryAtts.count() > 0 ? kCustomShapeType : 0;
        }
        return shape->shapeType > 203 ? kCustomShapeType : shape->shapeType;
    }
    if (frame->isTextFrame()) {
        return frame->m_nType == CFrame::kCell ? 1 : 202;
    }
    switch (frame->m_nType) {
        case CFrame::kTextBox: return 202;
        case CFrame::kLine: return 20;
        case 5: return 1;
        case CFrame::kRect: {
            const auto* image = dynamic_cast<const CImageObject*>(frame);
            if (image != nullptr && image->isPictureFrame()) {
                return 75;
            }
            const auto* round = dynamic_cast<const CDrawRoundRect*>(frame->getDrawObj());
            return round != nullptr && round->m_nRound != 0 ? 2 : 1;
        }
        case CFrame::kEllipse:
        case CFrame::kPie: return 3;
        case CFrame::kPoly: return 0;
        case CFrame::kArc: return 19;
        default: return 1;
    }
}
