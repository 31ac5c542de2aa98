// The lines around and across a table cell, the settings a border command applies, and a
// cell named by its row and column instead of a pointer.
#pragma once

#include <cstdint>

#include "ebase/brect.h"
#include "wordproc/drawing/grap_attr_data.h"
#include "wordproc/pool_object.h"

// One border line. The style word holds the dash style in its low byte and the single or
// compound kind in the byte above; a word of 0 is "no line".
class CCellLine {
public:
    static constexpr uint32_t kNoColour = 0xFFFFFFFFu;

    void setData(const CCellLine& other) { *this = other; }
    void setData(uint32_t colour, uint32_t styleWord, int32_t lineWidth);
    bool isEqual(const CCellLine& other) const;

    uint8_t lineStyle() const { return static_cast<uint8_t>(style & 0xFF); }
    uint8_t lineKind() const { return static_cast<uint8_t>((style >> 8) & 0xFF); }
    void setLineStyle(uint8_t dash) { style = (style & ~0xFFu) | dash; }
    void setLineKind(uint8_t kind) { style = (style & ~0xFF00u) | (static_cast<uint32_t>(kind) << 8); }
    bool isNone() const { return style == 0; }

    uint32_t color = 0;
    uint32_t style = 0x0101;
    int32_t width = 5;
};

// The diagonals of a cell: the line from top right to bottom left, then from top left to
// bottom right, and which of them are drawn.
class CCrossLine : public WpPoolObject {
public:
    static constexpr uint32_t kDownDiagonal = 1;  // top left to bottom right
    static constexpr uint32_t kUpDiagonal = 2;    // top right to bottom left

    void setData(const CCrossLine& other) { *this = other; }
    bool isEqual(const CCrossLine& other) const;

    CCellLine upLine;
    CCellLine downLine;
    uint32_t mask = 0;
};

// The four borders of a cell.
class CCellPen {
public:
    enum Side { kLeft = 0, kTop = 1, kRight = 2, kBottom = 3 };

    CCellPen() = default;
    CCellPen(const CCellPen&) = default;
    CCellPen& operator=(const CCellPen&) = default;
    virtual ~CCellPen() = default;
    void setData(const CCellPen& other) { *this = other; }
    bool isEqual(const CCellPen& other) const;

    CCellLine lines[4];
};

// A cell by its 0-based row and column within its table.
class CCellDrawUnit {
public:
    CCellDrawUnit() = default;
    CCellDrawUnit(int32_t rowNumber, int32_t columnNumber) : row(rowNumber), column(columnNumber) {}
    CCellDrawUnit(const CCellDrawUnit&) = default;
    CCellDrawUnit& operator=(const CCellDrawUnit&) = default;
    virtual ~CCellDrawUnit() = default;
    void setData(const CCellDrawUnit& other) { *this = other; }
    bool isEqual(const CCellDrawUnit& other) const { return row == other.row && column == other.column; }

    int32_t row = 0;
    int32_t column = 0;
};

// The fill a cell shows behind its text: a rectangle of the cell's size whose outline draws
// no line, its brush solid in one colour or empty.
class CCellFillShape : public WpPoolObject {
public:
    static constexpr int32_t kRectangle = 1;
    enum Brush : int32_t { kEmptyBrush = 0, kSolidBrush = 1 };

    bool isShown() const { return brushType == kSolidBrush && foreColor != CCellLine::kNoColour; }

    int32_t shapeType = kRectangle;
    uint32_t penColor = CCellLine::kNoColour;
    uint32_t penStyle = 0;
    int32_t brushType = kEmptyBrush;
    uint32_t foreColor = CCellLine::kNoColour;
    uint32_t backColor = CCellLine::kNoColour;
};

// What the border dialog shows of the concerned cells: bit 0x10 of `availability` when an
// inner vertical line applies, 0x20 an inner horizontal one; six 4-bit style codes (left in
// bits 20 to 23 down to inner horizontal in 0 to 3); the lines' colours, left, top, right,
// bottom, inner vertical, inner horizontal (-1 where they differ); the fill (-1 likewise).
struct _tagGUIBORDERINFO {
    uint32_t availability = 0;
    uint32_t style = 0;
    uint32_t colors[6] = {CCellLine::kNoColour, CCellLine::kNoColour, CCellLine::kNoColour,
                          CCellLine::kNoColour, CCellLine::kNoColour, CCellLine::kNoColour};
    uint32_t fillColor = CCellLine::kNoColour;
};

// The border and fill settings a dialog or an importer applies to a table or marked cells.
class CTableBorderInfo {
public:
    enum Line { kOuterLeft, kOuterTop, kOuterRight, kOuterBottom, kInnerVertical, kInnerHorizontal, kLineCount };
    static constexpr uint32_t kAllLines = 63;

    // `from` given to `to` in the parts the width, style and colour flags name.
    void applyLine(CCellLine& to, const CCellLine& from) const
    {
        if (widthFlag != 0) {
            to.width = from.width;
        }
        if (styleFlag != 0) {
            to.style = from.style;
        }
        if (colourFlag != 0) {
            to.color = from.color;
        }
    }

    uint8_t singleCell = 0;
    uint8_t hasDiagonals = 0;
    uint8_t innerVertical = 0;
    uint8_t innerHorizontal = 0;
    BRect margins;
    uint8_t marginsFlag = 0;
    CCrossLine diagonals;
    uint8_t diagonalFlag = 0;
    uint8_t diagonalColourFlag = 0;
    uint32_t lineMask = 0;
    CCellLine lines[kLineCount];
    CGrapAttrData graphic;
    uint8_t widthFlag = 0;
    uint8_t styleFlag = 0;
    uint8_t colourFlag = 0;
    uint8_t fillFlag = 0;
    uint32_t fillColor = CCellLine::kNoColour;
};

// The 4-bit style codes the border dialog shows, to and from a line. Reading takes the dash
// style from the byte writing puts it in, so a code written reads back as itself.
int GetBorderLineStyle(const CCellLine& line);
void SetBorderLineStyle(CCellLine& line, int code);
