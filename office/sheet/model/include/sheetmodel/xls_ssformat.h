// The cell-format tables of a workbook: borders, fills and extended formats (XFs), each an
// entry of an indexed table that cells, rows, columns and other XFs refer to by position.
#pragma once

#include <cstdint>

#include "sheetmodel/xls_index_array.h"

class xlsBook;
class xlsWndDC;

class xlsBorder : public xlsIndexObj {
public:
    enum Style : uint8_t {
        kNone = 0,
        kThin = 1,
        kMedium = 2,
        kDashed = 3,
        kDotted = 4,
        kThick = 5,
        kDouble = 6,
        kHair = 7,
        kMediumDashed = 8,
        kDashDot = 9,
        kMediumDashDot = 10,
        kDashDotDot = 11,
        kMediumDashDotDot = 12,
        kSlantedDashDot = 13,
    };
    enum Diagonal : uint8_t { kDown = 1, kUp = 2 };

    xlsObj* clone(xlsCopyInfo* info) const override;
    void copy(const xlsObj* source, xlsCopyInfo* info) override;
    int compare(const xlsObj* other) const override;
    int compare(const xlsObj* other, xlsCopyInfo*) const override { return compare(other); }
    const char* className() const override { return "xlsBorder"; }

    void set(int leftStyle, int topStyle, int rightStyle, int bottomStyle, int diagonalStyle, int leftColour,
             int topColour, int rightColour, int bottomColour, int diagonalColour, int diagonalFlags);
    bool equals(const xlsBorder* other) const;
    using xlsObj::equals;
    bool isAnythingToDraw() const;
    static bool isThinStyle(int style);
    static bool isMediumStyle(int style);
    static bool isThickStyle(int style);

    // Coordinates in device pixels; the sides that join the corners of double, medium and
    // thick lines so that neighbouring borders meet.
    void draw(xlsWndDC* dc, int left, int top, int right, int bottom, bool drawLeft, bool drawRight) const;
    // With thinOnly every line is drawn thin.
    void draw(xlsWndDC* dc, int left, int top, int right, int bottom, bool drawLeft, bool drawRight, bool thinOnly);
    void drawMerge(xlsWndDC* dc, int left, int top, int right, int bottom, bool leftAllowed, bool rightAllowed,
                   bool drawLeft, bool drawTop, bool drawRight, bool drawBottom) const;
    // Selects the pen of a border style; its width in device pixels.
    static int setPenByStyle(xlsWndDC* dc, int style, int colour);

    int getLeftStyle() const { return m_leftStyle; }
    int getTopStyle() const { return m_topStyle; }
    int getRightStyle() const { return m_rightStyle; }
    int getBottomStyle() const { return m_bottomStyle; }
    int getDiagonalStyle() const { return m_diagonalStyle; }
    int getLeftColor() const { return m_leftColour; }
    int getTopColor() const { return m_topColour; }
    int getRightColor() const { return m_rightColour; }
    int getBottomColor() const { return m_bottomColour; }
    int getDiagonalColor() const { return m_diagonalColour; }
    int getDiagonalFlags() const { return m_diagonalFlags; }
    // Thick or double (styles 5 and 6): the corners join differently.
    bool isBottomThick() const { return m_bottomThick; }
    bool isLeftThick() const { return m_leftThick; }
    bool isRightThick() const { return m_rightThick; }
    bool isTopThick() const { return m_topThick; }

private:
    void DrawSides(xlsWndDC* dc, int left, int top, int right, int bottom, bool drawTop, bool drawLeft, bool drawRight,
                   bool drawBottom) const;
    static void drawHorizontal(xlsWndDC* dc, bool top, int y, int x1, int x2, int style, int colour, int leftStyle,
                               int rightStyle);
    static void drawVertical(xlsWndDC* dc, bool left, int x, int y1, int y2, int style, int colour, int topStyle,
                             int bottomStyle);
    static void drawDiagonal(xlsWndDC* dc, bool down, int left, int top, int right, int bottom, int style, int colour);

    uint16_t m_bottomColour = 0;
    uint8_t m_bottomStyle = 0;
    uint16_t m_leftColour = 0;
    uint8_t m_leftStyle = 0;
    uint16_t m_rightColour = 0;
    uint8_t m_rightStyle = 0;
    uint16_t m_topColour = 0;
    uint8_t m_topStyle = 0;
    uint8_t m_diagonalFlags = 0;
    uint16_t m_diagonalColour = 0;
    uint8_t m_diagonalStyle = 0;
    bool m_bottomThick = false;
    bool m_leftThick = false;
    bool m_rightThick = false;
    bool m_topThick = false;
};

class xlsFill : public xlsIndexObj {
public:
    xlsFill() = default;
    xlsFill(int pattern, int32_t foreground, int32_t background)
        : m_foreground(foreground), m_background(background), m_pattern(static_cast<uint8_t>(pattern))
    {}
    xlsObj* clone(xlsCopyInfo* info) const override;
    void copy(const xlsObj* source, xlsCopyInfo* info) override;
    int compare(const xlsObj* other) const override;
    int compare(const xlsObj* other, xlsCopyInfo*) const override { return compare(other); }
    const char* className() const override { return "xlsFill"; }

    int32_t getForeground() const { return m_foreground; }
    int32_t getBackground() const { return m_background; }
    int getPattern() const { return m_pattern; }

private:
    int32_t m_foreground = 1;
    int32_t m_background = 0;
    uint8_t m_pattern = 0;
};

// An extended format: indexes into the book's font, number-format, validation, fill and
// border tables, with the alignment and protection settings of a BIFF8 XF record.
class xlsSSFormat : public xlsIndexObj {
public:
    static constexpr int kNoParent = 4095;

    xlsObj* clone(xlsCopyInfo* info) const override;
    void copy(const xlsObj* source, xlsCopyInfo* info) override;
    int compare(const xlsObj* other, xlsCopyInfo* info) const override;
    int compare(const xlsObj* other) const override { return compare(other, nullptr); }
    const char* className() const override { return "xlsSSFormat"; }

    void set(int font, int valueFormat, bool locked, bool hidden, bool style, bool prefix, int parent, int horizontal,
             bool wrap, int vertical, int orientation, int readingOrder, bool numberUsed, bool fontUsed,
             bool alignmentUsed, bool borderUsed, bool patternUsed, bool protectionUsed, int rotation, bool shrink);
    // Merges the groups the other entry uses over this one.
    void add(const xlsSSFormat* other);

    int getFontIndex() const { return m_font; }
    void setFontIndex(int index) { m_font = static_cast<uint16_t>(index); }
    int getValueFormatIndex() const { return m_valueFormat; }
    void setValueFormatIndex(int index) { m_valueFormat = static_cast<uint16_t>(index); }
    int getValidationIndex() const { return m_validation; }
    void setValidationIndex(int index) { m_validation = static_cast<uint16_t>(index); }
    int getHorizontalAlignment() const { return m_horizontal; }
    int getVerticalAlignment() const { return m_vertical; }
    int getOrientation() const { return m_orientation; }
    int getReadingOrder() const { return m_readingOrder; }
    bool isLocked() const { return m_locked; }
    bool isHidden() const { return m_hidden; }
    bool isStyle() const { return m_style; }
    void setStyle(bool on) { m_style = on; }
    bool isPrefix() const { return m_prefix; }
    void setPrefix(bool on) { m_prefix = on; }
    int getParent() const { return m_parent; }
    void setParent(int parent) { m_parent = static_cast<uint16_t>(parent); }
    bool isWrap() const { return m_wrap; }
    void setWrap(bool on) { m_wrap = on; }
    void setReadingOrder(int order) { m_readingOrder = static_cast<uint16_t>(order); }
    void setAlignmentUsed(bool on) { m_alignmentUsed = on; }
    void setNumberUsed(bool on) { m_numberUsed = on; }
    void setFontUsed(bool on) { m_fontUsed = on; }
    void setBorderUsed(bool on) { m_borderUsed = on; }
    void setPatternUsed(bool on) { m_patternUsed = on; }
    void setProtectionUsed(bool on) { m_protectionUsed = on; }
    void setHorizontalAlignment(int alignment) { m_horizontal = static_cast<uint16_t>(alignment); }
    void setVerticalAlignment(int alignment) { m_vertical = static_cast<uint16_t>(alignment); }
    void setLocked(bool on) { m_locked = on; }
    void setHidden(bool on) { m_hidden = on; }
    bool isNumberUsed() const { return m_numberUsed; }
    bool isFontUsed() const { return m_fontUsed; }
    bool isAlignmentUsed() const { return m_alignmentUsed; }
    bool isBorderUsed() const { return m_borderUsed; }
    bool isPatternUsed() const { return m_patternUsed; }
    bool isProtectionUsed() const { return m_protectionUsed; }
    // The six attribute-used flags at once.
    void setUsedFlags(bool number, bool font, bool alignment, bool border, bool pattern, bool protection);
    bool isShrinkToFit() const { return m_shrink; }
    void setShrinkToFit(bool on) { m_shrink = on; }
    int getRotation() const { return m_rotation; }
    int getFillIndex() const { return m_fill; }
    void setFillIndex(int index) { m_fill = index; }
    int getBorderIndex() const { return m_border; }
    void setBorderIndex(int index) { m_border = index; }
    bool isHit() const { return m_hit[0]; }
    void setHit(bool on) { m_hit[0] = on; }
    bool isHit2() const { return m_hit[1]; }
    void setHit2(bool on) { m_hit[1] = on; }

private:
    uint16_t m_font = 0;
    uint16_t m_valueFormat = 0;
    uint16_t m_validation = 0;
    uint16_t m_validation2 = 0;
    uint16_t m_horizontal = 0;
    uint16_t m_vertical = 0;
    uint16_t m_orientation = 0;
    uint16_t m_readingOrder = 0;
    bool m_locked = false;
    bool m_hidden = false;
    bool m_style = false;
    bool m_prefix = false;
    uint16_t m_parent = 0;
    bool m_wrap = false;
    bool m_numberUsed = false;
    bool m_fontUsed = false;
    bool m_alignmentUsed = false;
    bool m_borderUsed = false;
    bool m_patternUsed = false;
    bool m_protectionUsed = false;
    bool m_hit[2] = {};
    bool m_shrink = false;
    int32_t m_rotation = 0;
    int32_t m_fill = 0;
    int32_t m_border = 0;
};

class xlsFormats : public xlsIndexArray {
public:
    xlsObj* clone(xlsCopyInfo* info) const override;
    const char* className() const override { return "xlsFormats"; }
    xlsSSFormat* getFormat(int index) const { return static_cast<xlsSSFormat*>(getMember(index)); }
};

class xlsFills : public xlsIndexArray {
public:
    xlsObj* clone(xlsCopyInfo* info) const override;
    const char* className() const override { return "xlsFills"; }
};

class xlsBorders : public xlsIndexArray {
public:
    xlsObj* clone(xlsCopyInfo* info) const override;
    const char* className() const override { return "xlsBorders"; }
};
