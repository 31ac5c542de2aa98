// What the chart conversion shares: texts, fonts and turns of DrawingML text bodies, manual
// layouts and the DrawingML formats of chart elements as the model's.
#pragma once

#include <cstdint>

#include "ebase/bstring.h"

class BCOfficeXLayout;
class BCOfficeXShapeProperty;
class BCOfficeXShapeText;
class BCOfficeXTextRunProp;
class xlsBrush;
class xlsLabel;
class xlsLocation;
class xlsPen;
class xlsxBook;

namespace xlsx_chart {

// The dark styles' (41 to 48) palette entries: the chart area's fill and the texts on it.
constexpr int kDarkStyleGroup = 6;
constexpr int kDarkFill = 8;
constexpr int kLightText = 9;

// The runs of every paragraph joined; with `breaks` a carriage return and line feed between
// paragraphs.
BString TextOf(const BCOfficeXShapeText* text, bool breaks);
// The properties of the first run, else of the first paragraph's default run.
const BCOfficeXTextRunProp* FirstRunProperties(const BCOfficeXShapeText* text);
// A font of the book from run properties (sizes in whole points); the default height (twips)
// and boldness where they give none. The index of the font found or added.
int FontOf(xlsxBook* book, const BCOfficeXTextRunProp* run, int defaultTwips, bool defaultBold);
// The run's fill colour as a palette index, -1 without one.
int RunColour(xlsxBook* book, const BCOfficeXTextRunProp* run);
// The body's turn as a label angle: -d for d of 0 or below, d + 90 above; `fallback` without
// body properties.
int16_t BodyAngle(const BCOfficeXShapeText* text, int16_t fallback);
// The text's font, colour and turn onto a label.
void ApplyTextFormat(xlsxBook* book, const BCOfficeXShapeText* text, xlsLabel* label, int defaultTwips,
                     bool defaultBold);
// A manual layout onto a location: modes 2 edge, 1 factor, the fractions, automatic position
// off; nothing without a manual layout. `units` also stores them in 1/4000 of the chart.
void ApplyLayout(const BCOfficeXLayout* layout, xlsLocation* location, bool units);
// The property's fill and line onto the brush and pen (none: pattern 0, no line); nothing
// without a property.
void ApplyFormat(xlsxBook* book, const BCOfficeXShapeProperty* property, xlsBrush* brush, xlsPen* pen);
// The book's number format of a code, added at the end of its table when it has none; -1 for
// the general format ("General", or a code beginning "G/").
int FormatIndex(xlsxBook* book, const BString& code);
// A palette index of the standard colours the chart model names, added with search.
int PaletteOf(xlsxBook* book, int32_t rgb);

}  // namespace xlsx_chart
