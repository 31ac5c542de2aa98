// BFont: a font description (face, size, styles, colours, scaling, rotation, units) pushed
// lazily into the engine's one font manager before any measurement or drawing. The manager
// remembers the BFont last applied; only that font's changed attributes are sent again.
#pragma once

#include <cstdint>

#include "ebase/tq_geometry.h"
#include "ebase/bstring.h"
#include "fonts/fennik_font.h"

class BFont {
public:
    enum Dirty : uint32_t {
        kName = 0x1,
        kItalic = 0x2,
        kBold = 0x4,
        kUnderline = 0x8,
        kStrikeout = 0x10,
        kShadow = 0x20,
        kRotation = 0x40,
        kOutline = 0x80,
        kSize = 0x100,
        kColour = 0x200,
        kCoordinates = 0x400,
        kBackground = 0x800,
        kWidthRatio = 0x1000,
        kHorizScale = 0x2000,
        kEmboss = 0x4000,
        kEngrave = 0x8000,
    };
    static constexpr int kMaxName = 32;

    BFont() = default;
    BFont(const BFont&) = default;
    BFont& operator=(const BFont&) = default;
    ~BFont();

    void setFontName(const uint16_t* text, int n);
    void setFontInfo(int32_t newSize, uint8_t newBold, uint8_t newUnderline, uint8_t newStrikeout, uint8_t newItalic,
                     int32_t newShadow, uint16_t newRotation, uint8_t newOutline);
    void setFontAttribute(int32_t newSize, uint8_t newBold, uint8_t newItalic, uint8_t r, uint8_t g, uint8_t b,
                          uint16_t scale);
    void setFontAttributeEx(int32_t newSize, uint8_t newBold, uint8_t newItalic, uint8_t r, uint8_t g, uint8_t b,
                            uint16_t scale);
    int32_t setFontSize(int32_t newSize, uint16_t scale);
    void setFontCoordinateType(uint8_t type, int16_t newZoom, int16_t newDpiX, int16_t newDpiY);
    void setFontWidthRatio(uint16_t ratio);
    void setBold(uint8_t v) { Set(bold, v, kBold); }
    void setItalic(uint8_t v) { Set(italic, v, kItalic); }
    void setFontUnderline(uint8_t v) { Set(underline, v, kUnderline); }
    void setFontStrikeout(uint8_t v) { Set(strikeout, v, kStrikeout); }
    void setFontShadow(int32_t v) { Set(shadow, v, kShadow); }
    void setFontOutline(uint8_t v) { Set(outline, v, kOutline); }
    void setFontEmboss(uint8_t v) { Set(emboss, v, kEmboss); }
    void setFontEngrave(uint8_t v) { Set(engrave, v, kEngrave); }
    void setFontHorizScaling(uint16_t v) { Set(horizScale, v, kHorizScale); }
    void setFontBackground(uint8_t r, uint8_t g, uint8_t b);
    uint32_t setFontColor(uint8_t r, uint8_t g, uint8_t b);
    uint32_t setFontColor(uint32_t rgb);
    int32_t setFontRotate(int32_t angle);
    void SetMatrixMode(uint8_t mode);
    void setCenterPoint(const BPoint& point);
    void setFontAllAttribute();

    void getForegroundColor(uint8_t& r, uint8_t& g, uint8_t& b) const { getTextColor(r, g, b); }
    void getTextColor(uint8_t& r, uint8_t& g, uint8_t& b) const;
    uint32_t getTextColor() const { return color[0] | color[1] << 8 | color[2] << 16; }
    int16_t getRotateAngle() const { return static_cast<int16_t>(rotation); }

    int32_t getCharHeight();
    int32_t getCharAscent();
    int32_t getCharDescent();
    int32_t getDescenderHeight();
    int32_t getFontCharHeight();
    int32_t getCharWidth(uint8_t c);
    int32_t getCharWidthForString(uint32_t ch);
    int32_t getStringWidth(const BString& text, int32_t n);
    int32_t DrawString(TqTextTarget* dc, int32_t x, int32_t y, const BString& text, int32_t n, const int32_t* advances);
    int32_t getBCharWidth(BChar ch);
    // getBCharWidth unrounded, in 1/kFineWidthUnits of the caller's unit: glyphs summed and
    // rounded once.
    int64_t getBCharWidthFine(BChar ch);
    int32_t getBCharWidthExact(BChar ch);
    int32_t getBCharWidthExactEx(BChar ch);
    int32_t getStringWidth(const BString* text);
    int32_t getStringWidthExact(const BString* text);
    int32_t getStringWidthExactEx(const BString* text);
    int32_t getBCharsWidthExact(const BChar* chars, int32_t start, int32_t n);
    int32_t GetCoordinateX(int32_t v, bool toTwips) const;
    int32_t GetCoordinateY(int32_t v, bool toTwips) const;

    int32_t getRatiobyWidth(int32_t a, int32_t b);
    int isBulletFont(const uint16_t* text, int n, uint32_t c);
    const uint8_t* GetEmFontData(int type, int row, int32_t* outSize, int kind, int* outKind);
    int GetFamilyFontCount();
    int GetFamilyFontNames(char** names);
    int IsAvailableThinMatrixMode();

    uint16_t name[kMaxName] = {};
    uint16_t nameLen = 0;
    uint16_t horizScale = 1000;
    uint8_t italic = 0;
    uint8_t bold = 0;
    uint8_t underline = 0;
    uint8_t strikeout = 0;
    int32_t shadow = -1;
    uint16_t rotation = 0;
    uint8_t outline = 0;
    int32_t size = 10;
    uint8_t color[3] = {0, 0, 0};
    uint32_t dirty = 0;
    uint8_t emboss = 0;
    uint8_t engrave = 0;
    uint8_t coordType = 0;
    int16_t zoom = 100;
    int16_t dpiX = 96;
    int16_t dpiY = 96;
    uint16_t widthRatio = 100;
    uint8_t background[3] = {255, 255, 255};
    uint8_t matrixMode = 0;
    BPoint center{0, 0};

private:
    template <class Field, class Value>
    void Set(Field& field, Value v, uint32_t bit)
    {
        field = static_cast<Field>(v);
        dirty |= bit;
    }
    // The width of a CJK or Hangul character without the font manager, or -1.
    int32_t FixedWidth(BChar ch) const;
    int32_t ManagerWidthExact(BChar ch, bool exactMeasure);
};
