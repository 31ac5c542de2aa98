// A four-sided CSS border: per side a colour, a style and a width, each with the code of
// how it was given, read from the border properties and their shorthands.
#pragma once

#include <cstdint>

#include "ebase/HString.h"
#include "mime/ptr_array.h"

enum : int16_t {
    kBorderUnset = -1,
    kBorderColorExplicit = 25,
    kBorderStyleNone = 0,
    kBorderStyleHidden = 1,
    kBorderStyleDotted = 15,
    kBorderStyleDashed = 16,
    kBorderStyleSolid = 17,
    kBorderStyleDouble = 18,
    kBorderStyleDotDotDash = 19,
    kBorderStyleGroove = 20,
    kBorderStyleRidge = 21,
    kBorderStyleInset = 22,
    kBorderStyleOutset = 23,
    kBorderWidthThin = 2,
    kBorderWidthMedium = 3,
    kBorderWidthThick = 4,
    kBorderWidthNumber = 5,
    kBorderWidthPoint = 6,
    kBorderWidthPica = 7,
    kBorderWidthPixel = 8,
    kBorderWidthMm = 9,
    kBorderWidthCm = 10,
    kBorderWidthInch = 11,
    kBorderWidthEm = 12,
    kBorderWidthEx = 13,
    kBorderWidthPercent = 14,
};

enum BorderSide { kSideTop = 0, kSideRight = 1, kSideBottom = 2, kSideLeft = 3 };

class CHtmlStyleBorder {
public:
    virtual ~CHtmlStyleBorder() = default;

    // The width kind of a number with its unit: 0 for an empty text, -1 for an unknown unit.
    static int get__Number(const char* text, double& number);
    // The keywords thin, medium and thick, else get__Number.
    static int get_BorderWidth(const char* text, double& number);
    static int get_BorderStyle(const char* text);
    static bool get__Color(const char* text, int32_t& color);
    // kBorderColorExplicit with the colour, or -1 with 0.
    static int get_BorderColor(const char* text, int32_t& color);
    // The HTML line type of a style code, -1 for none.
    static int LineTypeOf(int style);
    // Twips of a width kind; -1 for one without twips.
    static int TwipsOf(int widthKind, double width);

    int setBorder(const char* text);
    int setBorderTop(const char* text) { return SetSide(kSideTop, text); }
    int setBorderRight(const char* text) { return SetSide(kSideRight, text); }
    int setBorderBottom(const char* text) { return SetSide(kSideBottom, text); }
    int setBorderLeft(const char* text) { return SetSide(kSideLeft, text); }
    int setBorderColor(const char* text);
    int setBorderStyle(const char* text);
    int setBorderWidth(const char* text);
    int setBorderTopColor(const char* text) { return SetSideColor(kSideTop, text); }
    int setBorderRightColor(const char* text) { return SetSideColor(kSideRight, text); }
    int setBorderBottomColor(const char* text) { return SetSideColor(kSideBottom, text); }
    int setBorderLeftColor(const char* text) { return SetSideColor(kSideLeft, text); }
    int setBorderTopStyle(const char* text) { return SetSideStyle(kSideTop, text); }
    int setBorderRightStyle(const char* text) { return SetSideStyle(kSideRight, text); }
    int setBorderBottomStyle(const char* text) { return SetSideStyle(kSideBottom, text); }
    int setBorderLeftStyle(const char* text) { return SetSideStyle(kSideLeft, text); }
    int setBorderTopWidth(const char* text) { return SetSideWidth(kSideTop, text); }
    int setBorderRightWidth(const char* text) { return SetSideWidth(kSideRight, text); }
    int setBorderBottomWidth(const char* text) { return SetSideWidth(kSideBottom, text); }
    int setBorderLeftWidth(const char* text) { return SetSideWidth(kSideLeft, text); }

    int _getBorderTopStyle() const { return LineTypeOf(m_style[kSideTop]); }
    int _getBorderRightStyle() const { return LineTypeOf(m_style[kSideRight]); }
    int _getBorderBottomStyle() const { return LineTypeOf(m_style[kSideBottom]); }
    int _getBorderLeftStyle() const { return LineTypeOf(m_style[kSideLeft]); }
    int32_t _getBorderTopColor() const { return SideColor(kSideTop); }
    int32_t _getBorderRightColor() const { return SideColor(kSideRight); }
    int32_t _getBorderBottomColor() const { return SideColor(kSideBottom); }
    int32_t _getBorderLeftColor() const { return SideColor(kSideLeft); }
    int _getBorderTopWidth() const { return SideWidth(kSideTop); }
    int _getBorderRightWidth() const { return SideWidth(kSideRight); }
    int _getBorderBottomWidth() const { return SideWidth(kSideBottom); }
    int _getBorderLeftWidth() const { return SideWidth(kSideLeft); }

    // A side's colour (-1 when none is given) and width in twips (0 when it draws no line).
    int32_t SideColor(int side) const { return m_colorKind[side] == kBorderColorExplicit ? m_color[side] : -1; }
    int SideWidth(int side) const;
    // Takes what other gives: with force everywhere, else only where this record has nothing.
    CHtmlStyleBorder& Update(const CHtmlStyleBorder& other, bool force);
    int IsEmpty() const;

    int32_t m_color[4] = {-1, -1, -1, -1};
    double m_width[4] = {-1.0, -1.0, -1.0, -1.0};
    CHString m_name;
    uint8_t m_bShorthand = 0;
    int16_t m_colorKind[4] = {kBorderUnset, kBorderUnset, kBorderUnset, kBorderUnset};
    int16_t m_style[4] = {kBorderUnset, kBorderUnset, kBorderUnset, kBorderUnset};
    int16_t m_widthKind[4] = {kBorderUnset, kBorderUnset, kBorderUnset, kBorderUnset};

private:
    int SetSide(int side, const char* text);
    int SetSideColor(int side, const char* text);
    int SetSideStyle(int side, const char* text);
    int SetSideWidth(int side, const char* text);
    // Reads one token into the sides selected; false when it is no colour, style or width.
    bool TakeToken(const char* token, const bool sides[4]);
};

// Named borders; owns them.
class CHtmlStyleBorderArray : public CHPtrArray {
public:
    CHtmlStyleBorderArray() = default;
    CHtmlStyleBorderArray(const CHtmlStyleBorderArray&) = delete;
    CHtmlStyleBorderArray& operator=(const CHtmlStyleBorderArray&) = delete;
    ~CHtmlStyleBorderArray();
    CHtmlStyleBorder* GetAt(int index) const;
    int Find(const char* name) const;
    // The new index; -1 for a border without a name, or when the name was present (that
    // entry then takes the border's values and the caller keeps it).
    int Add(CHtmlStyleBorder* border);
};
