#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <iterator>

#include "shapes/kdw_shape.h"

KDWShape::KDWShape(int16_t type) : shapeType(type) {}

KDWShape::~KDWShape()
{
    TqFree(guideCache);
    guideCache = nullptr;
}

int IsEditorMode(const ShapePainterView* view) { return view != nullptr ? view->editorMode : 0; }

namespace {

// A box edge or centre of a page's record held to the int range: a hostile box must not
// overflow.
int32_t HeldBoxCoordinate(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

void KDWShape::setBox(int32_t left, int32_t top, int32_t width, int32_t height)
{
    sizeInfo.origin = BPoint(left, top);
    sizeInfo.width = width;
    sizeInfo.height = height;
    sizeInfo.centre =
        BPoint(HeldBoxCoordinate(int64_t{left} + width / 2), HeldBoxCoordinate(int64_t{top} + height / 2));
}

BRect KDWShape::GetImageRect() const
{
    return BRect(sizeInfo.origin.x, sizeInfo.origin.y, HeldBoxCoordinate(int64_t{sizeInfo.origin.x} + sizeInfo.width),
                 HeldBoxCoordinate(int64_t{sizeInfo.origin.y} + sizeInfo.height));
}

namespace {

void CopyPicture(KDWTmplPropImageInfo& to, const KDWTmplPropImageInfo& from)
{
    to.value1 = from.value1;
    to.imageId = from.imageId;
    to.imageType = from.imageType;
    to.value2 = from.value2;
    to.transparentColor = from.transparentColor;
    std::copy(std::begin(from.values), std::end(from.values), std::begin(to.values));
    to.brightness = from.brightness;
    to.contrast = from.contrast;
    to.sharpen = from.sharpen;
    to.effectValue = from.effectValue;
    to.value3 = from.value3;
    std::copy(std::begin(from.effectFlags), std::end(from.effectFlags), std::begin(to.effectFlags));
    to.isFill = from.isFill;
    to.rotateWithShape = from.rotateWithShape;
}

void CopyShadow(_TqShapeShadowInfo& to, const KDWTmplPropShadow& from)
{
    to.kind = from.on;
    to.style = static_cast<uint8_t>(from.preset);
    int32_t* values[14] = {reinterpret_cast<int32_t*>(&to.color),
                           reinterpret_cast<int32_t*>(&to.highlight),
                           &to.offsetX,
                           &to.offsetY,
                           &to.secondOffsetX,
                           &to.secondOffsetY,
                           &to.scaleXToX,
                           &to.scaleXToY,
                           &to.scaleYToX,
                           &to.scaleYToY,
                           &to.perspectiveX,
                           &to.perspectiveY,
                           &to.originX,
                           &to.originY};
    for (int i = 0; i < 14; ++i) {
        *values[i] = from.values[i];
    }
    to.weight = from.value;
    to.opacity = from.opacity;
}

template <class Record>
const Record& As(const KDWTmplProp* prop)
{
    return *static_cast<const Record*>(prop);
}

}  // namespace

void KDWShape::SetTmplProperty(KDWTmplProp* prop, int dx, int dy)
{
    if (prop == nullptr) {
        return;
    }
    switch (prop->kind) {
        case 0: rotation = static_cast<int16_t>(As<KDWTmplPropRotate>(prop).value); break;
        case 1: {
            const uint16_t v = As<KDWTmplPropFlip>(prop).value;
            flipV = v & 1;
            flipH = (v >> 1) & 1;
            flipsAfterTurn = (v & kTmplFlipAfterTurn) != 0 ? 1 : 0;
            break;
        }
        case 2: fillType = As<KDWTmplPropFillType>(prop).value; break;
        case 3: fillColour = static_cast<uint32_t>(As<KDWTmplPropFillColor>(prop).value); break;
        case 4: fillBackColour = static_cast<uint32_t>(As<KDWTmplPropBackColor>(prop).value); break;
        case 5: {
            const auto& picture = As<KDWTmplPropImageInfo>(prop);
            CopyPicture(picture.isFill != 0 ? fillPicture : ownPicture, picture);
            break;
        }
        case 6:
            gradientType = static_cast<uint8_t>(As<KDWTmplPropGradientType>(prop).gradientType);
            gradientVariant = static_cast<uint8_t>(As<KDWTmplPropGradientType>(prop).gradientVariant);
            break;
        case 7: CopyShadow(shadow, As<KDWTmplPropShadow>(prop)); break;
        case 8: {
            const auto& a = As<KDWTmplPropAdjust>(prop);
            if (a.index >= 0 && a.index <= 9) {
                adjust[a.index] = static_cast<int32_t>(a.value);
                adjustGiven[a.index] = 1;
            }
            break;
        }
        case 9: fillPattern = As<KDWTmplPropPattern>(prop).value; break;
        case 10: transparency = As<KDWTmplPropSemiTrans>(prop).value; break;
        case 11: penStyle = static_cast<uint8_t>(As<KDWTmplPropDashStyle>(prop).value); break;
        case 12: lineStyle = static_cast<uint8_t>(As<KDWTmplPropLineStyle>(prop).value); break;
        case 13: lineColour = static_cast<uint32_t>(As<KDWTmplPropLineFColor>(prop).value); break;
        case 14: lineBackColour = static_cast<uint32_t>(As<KDWTmplPropLineBColor>(prop).value); break;
        case 15: lineWidth = As<KDWTmplPropLineWidth>(prop).value; break;
        case 16:
        case 17: {
            const auto& arrow = As<KDWTmplPropArrow>(prop);
            uint8_t* to = prop->kind == 16 ? tailArrow : headArrow;
            to[0] = static_cast<uint8_t>(arrow.arrowKind);
            to[1] = static_cast<uint8_t>(arrow.arrowSize);
            break;
        }
        case 18: {
            const auto& line = As<KDWTmplLinePoints>(prop);
            const uint32_t n = line.points.count();
            if (geometry.vertices.resize(n) == 0 && n != 0) {
                return;
            }
            for (uint32_t i = 0; i < n; ++i) {
                const int64_t x = int64_t{line.points[i].x} - dx;
                const int64_t y = int64_t{line.points[i].y} - dy;
                geometry.vertices[i] =
                    _tagShapeVertices{5, static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)), 5,
                                      static_cast<int32_t>(std::clamp<int64_t>(y, INT32_MIN, INT32_MAX))};
            }
            break;
        }
        case 19: SetWordartInfoFromTemplate(&wordart, As<KDWTmplPropWordArt>(prop), wordart.shapeType); break;
        case 21: linePattern = static_cast<int16_t>(As<KDWTmplLinePattern>(prop).value); break;
        case 22: {
            const auto& bullet = As<KDWTmplPropBullet>(prop);
            bulletKind = static_cast<uint8_t>(bullet.bulletKind);
            bulletValue = static_cast<int16_t>(bullet.bulletValue);
            if (bulletKind != 2 && bulletKind != 6) {
                fillType = 1;
                fillColour = static_cast<uint32_t>(bullet.color);
            }
            if (bulletKind == 2 || bulletKind == 6 || bulletKind == 7) {
                penStyle = 1;
                lineStyle = 1;
                lineWidth = 1;
                lineColour = static_cast<uint32_t>(bullet.color);
            }
            break;
        }
        case 23: setGeometryAtts(static_cast<const KDWGeometryAtts*>(prop)); break;
        default: break;  // 20, the line segments, is not read
    }
}

int KDWShape::setCustomAtts(const _tagCustomShapeAtts* atts)
{
    if (atts == nullptr) {
        return 0;
    }
    if (atts->guideCount > 0 && atts->guides != nullptr) {
        geometry.guides.store(atts->guides, static_cast<uint32_t>(atts->guideCount) * sizeof(_tagCSCalculation));
    }
    if (atts->segmentCount > 0 && atts->segments != nullptr) {
        geometry.segments.store(atts->segments, static_cast<uint32_t>(atts->segmentCount) * sizeof(_tagShapeSegment));
    }
    if (atts->shadingCount > 0 && atts->shading != nullptr) {
        geometry.shading.store(atts->shading, static_cast<uint32_t>(atts->shadingCount) * sizeof(int32_t));
    }
    const uint32_t n =
        atts->vertexCount > 0 && atts->vertexWords != nullptr ? static_cast<uint32_t>(atts->vertexCount) : 0;
    if (geometry.vertices.resize(n) == 0 && n != 0) {
        return 0;
    }
    const bool swap = (atts->flags & kShapeSwapVertexWords) != 0;
    for (uint32_t i = 0; i < n; ++i) {
        _tagShapeVertex x{0, 0};
        _tagShapeVertex y{0, 0};
        setShapeVertiex(x, atts->vertexWords[2 * i + (swap ? 1 : 0)]);
        setShapeVertiex(y, atts->vertexWords[2 * i + (swap ? 0 : 1)]);
        geometry.vertices[i] = _tagShapeVertices{x.kind, x.value, y.kind, y.value};
    }
    customFlags = atts->flags;
    return 1;
}

void KDWShape::setGeometryAtts(const KDWGeometryAtts* atts)
{
    if (atts == nullptr) {
        return;
    }
    if (atts->rect != nullptr) {
        geometry.left = atts->rect->left;
        geometry.top = atts->rect->top;
        geometry.width = static_cast<int32_t>(
            std::min<int64_t>(std::llabs(int64_t{atts->rect->right} - atts->rect->left), INT32_MAX));
        geometry.height = static_cast<int32_t>(
            std::min<int64_t>(std::llabs(int64_t{atts->rect->bottom} - atts->rect->top), INT32_MAX));
    }
    if (atts->guides != nullptr) {
        geometry.guides.TqDuplicate(*atts->guides);
    }
    if (atts->vertices != nullptr) {
        geometry.vertices.TqDuplicate(*atts->vertices);
    }
    if (atts->segments != nullptr) {
        geometry.segments.TqDuplicate(*atts->segments);
    }
    if (atts->shading != nullptr) {
        geometry.shading.TqDuplicate(*atts->shading);
    }
    if (atts->xLock != nullptr) {
        xLock = *atts->xLock;
    }
    if (atts->yLock != nullptr) {
        yLock = *atts->yLock;
    }
}

void KDWShape::setShapeNormalVertices(int count, int x0, int y0, ...)
{
    const uint32_t n = count > 0 ? static_cast<uint32_t>(count) : 0;
    if (geometry.vertices.resize(n) == 0 && n != 0) {
        return;
    }
    if (n == 0) {
        return;
    }
    geometry.vertices[0u] = _tagShapeVertices{0, x0, 0, y0};
    va_list rest;
    va_start(rest, y0);
    for (uint32_t i = 1; i < n; ++i) {
        const int x = va_arg(rest, int);
        const int y = va_arg(rest, int);
        geometry.vertices[i] = _tagShapeVertices{0, x, 0, y};
    }
    va_end(rest);
}

void KDWShape::setShapeVertiex(_tagShapeVertex& vertex, int32_t word)
{
    const auto upper = static_cast<uint16_t>(static_cast<uint32_t>(word) >> 16);
    const int32_t low = static_cast<int32_t>(static_cast<uint32_t>(word) & 0xFFFF);
    switch (upper) {
        case 0x8000: vertex = {1, low}; break;
        case 0x4000: vertex = {3, low}; break;
        case 0x2000: vertex = {5, low}; break;
        case 0xC000: vertex = {4, low}; break;
        case 0xA000: vertex = {6, low}; break;
        default: vertex = {0, word}; break;
    }
}

namespace {

// Fills the adjust values the template did not give, then, for DrawingML, turns all of
// them from 100000ths into grid units.
void CalloutDefaults(KDWShape& shape, const int32_t* drawingML, const int32_t* binary, int n)
{
    const bool dml = shape.fromDrawingML != 0;
    for (int i = 0; i < n; ++i) {
        if (shape.adjustGiven[i] == 0) {
            shape.adjust[i] = dml ? drawingML[i] : binary[i];
        }
    }
    if (dml) {
        for (int i = 0; i < n; ++i) {
            shape.adjust[i] = static_cast<int32_t>(static_cast<double>(shape.adjust[i]) * 21600 / 100000);
        }
    }
}

}  // namespace

void KDWShape::setCalloutAdjustment_Default12(char accent)
{
    const int32_t dml[] = {18750, -8333, 112500, -38333};
    const int32_t bin[] = {accent != 0 ? -8280 : -1800, 24300, -1800, 4050};
    CalloutDefaults(*this, dml, bin, 4);
}

void KDWShape::setCalloutAdjustment_Default3()
{
    const int32_t dml[] = {18750, -8333, 18750, -16667, 112500, -46667};
    const int32_t bin[] = {-10080, 24300, -3600, 4050, -1800, 4050};
    CalloutDefaults(*this, dml, bin, 6);
}

void KDWShape::setCalloutAdjustment_Default4()
{
    const int32_t dml[] = {18750, -8333, 18750, -16667, 100000, -16667, 112963, -8333};
    const int32_t bin[] = {23400, 24500, 25200, 21600, 25200, 4000, 23400, 4000};
    CalloutDefaults(*this, dml, bin, 8);
}
