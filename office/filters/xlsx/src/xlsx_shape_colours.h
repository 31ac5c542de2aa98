// What the shape formatting and the shape text share: DrawingML colours as palette indexes
// of the book, and a shape's style references.
#pragma once

#include <cstdint>

class BCOfficeXEffectStyle;
class BCOfficeXFillStyle;
class BCOfficeXShape;
class BCOfficeXShapeStyleRef;
class xlsShape;
class xlsxBook;

namespace xlsx {

// The fill's colour (its background colour with `background`) as a palette index found or
// appended, or -1 when the fill gives none.
int PaletteColour(xlsxBook* book, BCOfficeXFillStyle* fill, bool background);
// The palette entry as the 0x00BBGGRR value pens, brushes and fonts keep; `fallback` for -1.
int32_t RgbOfPalette(const xlsxBook* book, int index, int32_t fallback);
// The shape's style reference of the kind (FennikOfficeXSpStyleRefType), null for none.
BCOfficeXShapeStyleRef* StyleReference(BCOfficeXShape* shape, uint8_t kind);
// The colour of a style reference as a palette index, -1 without one.
int ReferenceColour(xlsxBook* book, BCOfficeXShapeStyleRef* reference);
// The effects' shadows onto the shape's shadow (SetObjectShadow with the book's scheme).
void ApplyShadow(xlsxBook* book, xlsShape& shape, const BCOfficeXEffectStyle* effects);

}  // namespace xlsx
