#include "pptx/pptx_shape.h"

#include "pptx/pptx_importer.h"

QbShapeX::QbShapeX()
{
    position = BPoint(-1, -1);
    width = -1;
    height = -1;
    ooxml = 1;
    ownText = 1;
}

bool QbShapeX::NeedToSetAnchor() const { return position.x == -1 && position.y == -1 && width == -1 && height == -1; }

void QbShapeX::SetClientAnchor(const BCOfficeXShapeProperty* property) { PptxSetAnchor(*this, property); }

void PptxSetBox(QbShape& shape, int32_t x, int32_t y, int32_t cx, int32_t cy)
{
    shape.position = BPoint(x, y);
    shape.width = cx;
    shape.height = cy;
    shape.anchorPosition = shape.position;
    shape.anchorWidth = cx;
    shape.anchorHeight = cy;
    shape.SetCentre();
}

void PptxSetAnchor(QbShape& shape, const BCOfficeXShapeProperty* property)
{
    if (property == nullptr) {
        return;
    }
    PptxSetBox(shape, property->x, property->y, property->cx, property->cy);
    // A flip is on only when written so ("1"); the record keeps 255 for one not written.
    const bool flipH = property->flipH == 1;
    const bool flipV = property->flipV == 1;
    shape.shapeFlags = static_cast<uint8_t>((shape.shapeFlags & ~(QbShape::kFlagFlipH | QbShape::kFlagFlipV)) |
                                            (flipH ? QbShape::kFlagFlipH : 0) | (flipV ? QbShape::kFlagFlipV : 0));
    // One mirror turns the drawing the other way round; two cancel out.
    const int32_t degrees = property->rotation % 360;
    const int32_t turned = flipH != flipV ? -degrees : degrees;
    shape.rotation = (turned % 360 + 360) % 360;
}

PptxColorContext PptxPageColors(const QbSlideX& slide)
{
    PptxColorContext colors;
    if (const PptxSlidePersistEntry* entry = slide.Entry()) {
        colors.map = &entry->colorMap;
    }
    if (const PptxSlidePersistEntry* master = slide.MasterEntry()) {
        colors.theme = master->theme.get();
    }
    return colors;
}

FennikThemeFonts PptxPageThemeFonts(const QbSlideX& slide)
{
    FennikThemeFonts fonts;
    if (const PptxSlidePersistEntry* master = slide.MasterEntry(); master != nullptr && master->theme != nullptr) {
        for (const auto& font : master->theme->fonts) {
            fonts.push_back(font.get());
        }
    }
    return fonts;
}
