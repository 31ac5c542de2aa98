// The brush and pen of a shape, the brushes of shaded faces and their colour arithmetic.
// The engine units first: the page model redeclares one of their C functions.
#include "ebase/tq_units.h"

#include <algorithm>

#include "graphics/tq_brush.h"
#include "graphics/tq_kdw_pen.h"
#include "shapes/kdw_shape.h"
#include "kdw_shape_paint.h"

namespace {

// Rounded to nearest for either sign: a negative hue difference rounds like a positive one.
int RoundedQuotient(int numerator, int twiceD)
{
    const int q = numerator / twiceD;
    return numerator % twiceD != 0 && numerator < 0 ? q - 1 : q;
}

}  // namespace

void hsv_TqBrush(uint32_t colour, int& hue, int& saturation, int& value)
{
    const int r = static_cast<int>(colour & 0xFF);
    const int g = static_cast<int>((colour >> 8) & 0xFF);
    const int b = static_cast<int>((colour >> 16) & 0xFF);
    const int v = std::max({r, g, b});
    const int d = v - std::min({r, g, b});
    value = v;
    saturation = v != 0 ? (510 * d + v) / (2 * v) : 0;
    if (saturation == 0) {
        hue = -1;
        return;
    }
    int h = 0;
    if (g > r && g >= b) {
        h = 120 + RoundedQuotient(120 * (b - r) + d, 2 * d);
    } else if (b > r && b > g) {
        h = 240 + RoundedQuotient(120 * (r - g) + d, 2 * d);
    } else {
        h = RoundedQuotient(120 * (g - b) + d, 2 * d);
    }
    hue = h < 0 ? h + 360 : h;
}

uint32_t setHsv_TqBrush(int hue, int saturation, int value)
{
    auto rgb = [](int r, int g, int b) {
        return static_cast<uint32_t>(std::clamp(r, 0, 255) | std::clamp(g, 0, 255) << 8 | std::clamp(b, 0, 255) << 16);
    };
    const int v = value;
    const int s = saturation;
    if (hue == -1 || s == 0) {
        return rgb(v, v, v);
    }
    int h = hue > 359 ? hue % 360 : hue;
    if (h < 0) {
        h = ((h % 360) + 360) % 360;
    }
    const int f = h % 60;
    const int p = (2 * v * (255 - s) + 255) / 510;
    const int q = (v * (30600 - 2 * s * f) + 15300) / 30600;
    const int t = (v * (30600 - 2 * s * (60 - f)) + 15300) / 30600;
    switch (h / 60) {
        case 0: return rgb(v, t, p);
        case 1: return rgb(q, v, p);
        case 2: return rgb(p, v, t);
        case 3: return rgb(p, q, v);
        case 4: return rgb(t, p, v);
        default: return rgb(v, p, q);
    }
}

uint32_t dark_TqBrush(uint32_t colour, int percent)
{
    if (percent <= 0) {
        return 0;
    }
    if (percent < 100) {
        return light_TqBrush(colour, 10000 / percent);
    }
    int h = 0;
    int s = 0;
    int v = 0;
    hsv_TqBrush(colour, h, s, v);
    return setHsv_TqBrush(h, s, v * 100 / percent);
}

uint32_t light_TqBrush(uint32_t colour, int percent)
{
    if (percent <= 0) {
        return 0;
    }
    if (percent < 100) {
        return dark_TqBrush(colour, 10000 / percent);
    }
    int h = 0;
    int s = 0;
    int v = 0;
    hsv_TqBrush(colour, h, s, v);
    // Measured in 64 bits: a percentage from a file may be far above 100.
    const int64_t lighter = int64_t{percent} * v / 100;
    if (lighter >= 256) {
        s = static_cast<int>(std::max<int64_t>(0, s - (lighter - 255)));
        return setHsv_TqBrush(h, s, 255);
    }
    return setHsv_TqBrush(h, s, static_cast<int>(lighter));
}

void MakeEmptyBrush(TqKdwBrush& brush)
{
    brush.clearPattern();
    brush.kind = kTqBrushNone;
}

void KDWShape::setAddedPolygonBrushInfo(TqKdwBrush& brush, int mode, char shadowPass) const
{
    if (shadowPass != 0) {
        return;
    }
    switch (mode) {
        case 1: brush.createSolidBrush(light_TqBrush(fillColour, 107)); break;
        case 2: brush.createSolidBrush(light_TqBrush(fillColour, 113)); break;
        // Darkening divides the value: by 1.25 to 80 %, by 1.66 to 60 %.
        case 3: brush.createSolidBrush(dark_TqBrush(fillColour, 10000 / 80)); break;
        case 4: brush.createSolidBrush(dark_TqBrush(fillColour, 10000 / 60)); break;
        default: break;
    }
}

void KDWShape::setPenInfo(ShapePainterView* view, TqKdwPen* pen, char shadowPass, char noLine)
{
    if (pen == nullptr) {
        return;
    }
    if (noLine == 0 && (shadowPass == 0 || fillType == 0) && penStyle != 0 && lineStyle != 0 && view != nullptr) {
        pen->createPen(penStyle, twips2DeviceX(lineWidth, view->zoom, view->dpiX),
                       shadowPass != 0 ? shadow.color : lineColour);
        pen->setLineStyle(static_cast<int8_t>(lineStyle));
        if (tailArrow[0] != 0 && tailArrowPath == -1) {
            pen->tailArrow = _tagLOGARROW{tailArrow[0], tailArrow[1]};
        }
        if (headArrow[0] != 0 && headArrowPath == -1) {
            pen->headArrow = _tagLOGARROW{headArrow[0], headArrow[1]};
        }
        pen->setScleFact(view->zoom);
        return;
    }
    pen->createPen(kNullPenStyle, 0, uint8_t{0}, uint8_t{0}, uint8_t{0});
}

void KDWShape::setBrushInfo(ShapePainterView* view, KDWImage* image, TqKdwBrush* brush, BRect& box, BPoint offset,
                            _tBITMAPINFOHEADER*& picture, char& owned, char shadowPass)
{
    if (brush == nullptr) {
        return;
    }
    MakeEmptyBrush(*brush);
    if (IsConnector(shapeType)) {
        return;
    }
    BRect device = DeviceBox(view, box, offset);
    const bool editor = IsPictureCachingMode(view);
    ImageCache cache(image);
    unsigned long option = 0xFFFFFFFFul;
    // The picture of a descriptor: the editor's cached copy, or decoded for the box.
    auto take = [&](char fromFill, char noDirect) -> _tBITMAPINFOHEADER* {
        if (editor && cache.Holds()) {
            option = cache.ScaleOption();
            owned = 0;
            return cache.Picture();
        }
        _tBITMAPINFOHEADER* got =
            GetImagePtr(view, image, device, owned, option, fromFill, noDirect, editor ? 0 : 1, 0);
        if (image != nullptr) {
            cache.SetScaleOption(option);
        }
        return got;
    };
    const bool waitForCache = editor && image != nullptr && !cache.Holds();
    if (shadowPass != 0) {
        if (fillType == 0 && shapeType != kPictureFrame) {
            return;
        }
        if (shapeType == kPictureFrame && fillType == 0 && ownPicture.transparentColor != -1) {
            picture = take(0, 1);
            brush->setEnableRotate(1);
            if (picture == nullptr || waitForCache) {
                return;
            }
            brush->createDIBBrush(picture, 0, static_cast<uint32_t>(option), shadow.color | kSilhouetteFlag, nullptr);
            return;
        }
        brush->createSolidBrush(shadow.color);
        return;
    }
    const uint8_t tile = fillPicture.effectFlags[kTileFlagByte];
    switch (fillType) {
        case 1: brush->createSolidBrush(fillColour); break;
        case 2:
            if (fillPattern >= 1 && fillPattern <= 59) {
                brush->createPatternBrush(g_bPatterns[fillPattern - 1], fillBackColour, fillColour, 8, 8);
            } else {
                brush->createSolidBrush(fillColour);
            }
            break;
        case 3:
            brush->createGradientBrush(static_cast<int8_t>(gradientType), static_cast<int8_t>(gradientVariant),
                                       fillColour, fillBackColour, nullptr, nullptr);
            break;
        case 4:
        case 5: {
            picture = take(1, 0);
            if (picture == nullptr) {
                break;
            }
            if (fillType == 5 && tile != 0) {
                brush->createDIBPatternBrush(picture, static_cast<uint32_t>(option), view->zoom);
                break;
            }
            brush->setEnableRotate(fillPicture.rotateWithShape);
            if (waitForCache) {
                break;
            }
            brush->createDIBBrush(picture, fillType == 4 ? tile : 0, static_cast<uint32_t>(option), kCopyRop, nullptr);
            if (fillType == 5) {
                brush->setEnableRotate(1);
            }
            break;
        }
        default: break;
    }
}
