// DrawingML table styles (a presentation's `tblStyle` entries, or a `tableStyle` embedded in
// a table's properties) as written: the background of the whole table and, per part of a
// table (the whole table, the bands, the first and last row and column, the four corner
// cells), a fill, borders and a text style. Which part answers for a cell is the table's
// business (`BCOfficeXTable`, drawingml_table.h).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ebase/bstring.h"
#include "opc/xml_glue.h"

class FennikPackage;
class BCOfficeXColor;
class BCOfficeXEffectStyle;
class BCOfficeXFillStyle;
class BCOfficeXFontEntityAtom;
class BCOfficeXLineStyle;
class BCOfficeXShapeStyleRef;

// The part of a table a cell style is for, by its element's name.
enum FennikOfficeXCellStyleType : uint8_t {
    kCellStyleNone = 0,
    kCellStyleBand1H = 1,
    kCellStyleBand1V = 2,
    kCellStyleBand2H = 3,
    kCellStyleBand2V = 4,
    kCellStyleFirstCol = 5,
    kCellStyleFirstRow = 6,
    kCellStyleLastCol = 7,
    kCellStyleLastRow = 8,
    kCellStyleNeCell = 9,
    kCellStyleNwCell = 10,
    kCellStyleSeCell = 11,
    kCellStyleSwCell = 12,
    kCellStyleWholeTbl = 13,
};

// Which edge (or inner line, or diagonal) a cell style's border draws, by its element's name.
enum FennikOfficeXCellBorderType : uint8_t {
    kCellBorderLeft = 1,
    kCellBorderTop = 2,
    kCellBorderRight = 3,
    kCellBorderBottom = 4,
    kCellBorderInsideH = 5,
    kCellBorderInsideV = 6,
    kCellBorderTl2br = 7,
    kCellBorderTr2bl = 8,
};

class BCOfficeXCellBorder : public TqCallbackBase {
public:
    BCOfficeXCellBorder(FennikPackage* p, uint8_t borderType);
    ~BCOfficeXCellBorder() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;

    FennikPackage* package;
    uint8_t type;  // FennikOfficeXCellBorderType
    std::unique_ptr<BCOfficeXLineStyle> line;
    std::unique_ptr<BCOfficeXShapeStyleRef> lineRef;  // kind 2, `idx` read
};

// A `tcStyle`: the fill of the cells, or a reference to the theme's, and their borders.
class BCOfficeXCellStyle : public TqCallbackBase {
public:
    // The child states of the children of `fill` and `tcBdr`.
    static constexpr int32_t kFill = 34;
    static constexpr int32_t kBorders = 35;

    explicit BCOfficeXCellStyle(FennikPackage* p);
    ~BCOfficeXCellStyle() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;

    FennikPackage* package;
    std::unique_ptr<BCOfficeXFillStyle> fill;
    std::unique_ptr<BCOfficeXShapeStyleRef> fillRef;  // kind 0, `idx` not read
    std::vector<std::unique_ptr<BCOfficeXCellBorder>> borders;
};

// A `tcTxStyle`: the font, or a reference to the theme's, and the colour of the text.
class BCOfficeXCellTextStyle : public TqCallbackBase {
public:
    explicit BCOfficeXCellTextStyle(FennikPackage* p);
    ~BCOfficeXCellTextStyle() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;

    FennikPackage* package;
    std::unique_ptr<BCOfficeXFontEntityAtom> font;
    std::unique_ptr<BCOfficeXShapeStyleRef> fontRef;  // kind 3, `idx` kept as text
    std::unique_ptr<BCOfficeXColor> color;
};

// One part of a table style (`wholeTbl`, `band1H`, `firstRow`…).
class BCOfficeXTableCellStyle : public TqCallbackBase {
public:
    BCOfficeXTableCellStyle(FennikPackage* p, uint8_t cellStyleType);
    ~BCOfficeXTableCellStyle() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;

    FennikPackage* package;
    uint8_t type;  // FennikOfficeXCellStyleType
    std::unique_ptr<BCOfficeXCellStyle> cellStyle;
    std::unique_ptr<BCOfficeXCellTextStyle> textStyle;
};

class BCOfficeXTableStyle : public TqCallbackBase {
public:
    // The child states below `tblBg` and below its `fill`.
    static constexpr int32_t kBackground = 32;
    static constexpr int32_t kBackgroundFill = 33;
    // The parts of one type a style keeps: the first answers, and the text colour looks no
    // further than the first few; more are skipped, so that no query walks a list of any
    // length.
    static constexpr size_t kPartsOfAType = 16;

    explicit BCOfficeXTableStyle(FennikPackage* p);
    ~BCOfficeXTableStyle() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    // The first part of `type`, or null.
    BCOfficeXTableCellStyle* CellStyleOfType(uint8_t type) const;
    // The first part of `type` that has a text style, or null.
    BCOfficeXTableCellStyle* TextStyleOfType(uint8_t type) const;

    FennikPackage* package;
    std::vector<std::unique_ptr<BCOfficeXTableCellStyle>> cellStyles;
    std::unique_ptr<BCOfficeXEffectStyle> bgEffects;
    std::unique_ptr<BCOfficeXFillStyle> bgFill;
    std::vector<std::unique_ptr<BCOfficeXShapeStyleRef>> bgRefs;  // `fillRef` kind 0, `effectRef` kind 1
    BString styleId;
    BString styleName;

private:
    int ProcessBackgroundElement(TQ_XML_Parser_Callback_Info* info);
};

// A document's table styles, in the order of its table styles part.
using FennikOfficeXTableStyleList = std::vector<std::unique_ptr<BCOfficeXTableStyle>>;

// A new table style with the `styleId` and `styleName` of the element in `info`, made the
// handler of its children; what the table styles part's reader keeps for each `tblStyle`.
BCOfficeXTableStyle* FennikOfficeXMakeTableStyle(FennikPackage* package, TQ_XML_Parser_Callback_Info* info);
