#include "pptx/pptx_shape.h"

QbShapeX::QbShapeX()
{
    position = BPoint(-1, -1);
    width = -1;
    height = -1;
    ooxml = 1;
    ownText = 1;
}

bool QbShapeX::NeedToSetAnchor() const { return position.x == -1 && position.y == -1 && width == -1 && height == -1; }

void QbShapeX::SetClientAnchor(const BCOfficeXShapeProperty* property)
{
    if (property == nullptr) {
        return;
    }
    position = BPoint(property->x, property->y);
    width = property->cx;
    height = property->cy;
    anchorPosition = position;
    anchorWidth = width;
    anchorHeight = height;
    SetCentre();
    const bool flipH = property->flipH == 1;
    const bool flipV = property->flipV == 1;
    shapeFlags = static_cast<uint8_t>((shapeFlags & ~(kFlagFlipH | kFlagFlipV)) | (flipH ? kFlagFlipH : 0) |
                                      (flipV ? kFlagFlipV : 0));
    // One mirror turns the drawing the other way round; two cancel out.
    const int32_t degrees = property->rotation % 360;
    const int32_t turned = flipH != flipV ? -degrees : degrees;
    rotation = (turned % 360 + 360) % 360;
}
