// A complete record of the CSS 2 visual properties: per property whether a declaration
// set it, the kind of its value and the value, read from declaration texts, resolved
// through the record it inherits from, and combined with other records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ebase/HString.h"

class CFontArray;

enum CssProperty : uint8_t {
    kCssBackground = 0,
    kCssBackgroundAttachment = 1,
    kCssBackgroundColor = 2,
    kCssBackgroundImage = 3,
    kCssBackgroundPosition = 4,
    kCssBackgroundRepeat = 5,
    kCssBorder = 6,
    kCssBorderBottom = 7,
    kCssBorderBottomColor = 8,
    kCssBorderBottomStyle = 9,
    kCssBorderBottomWidth = 10,
    kCssBorderCollapse = 11,
    kCssBorderColor = 12,
    kCssBorderLeft = 13,
    kCssBorderLeftColor = 14,
    kCssBorderLeftStyle = 15,
    kCssBorderLeftWidth = 16,
    kCssBorderRight = 17,
    kCssBorderRightColor = 18,
    kCssBorderRightStyle = 19,
    kCssBorderRightWidth = 20,
    kCssBorderSpacing = 21,
    kCssBorderStyle = 22,
    kCssBorderTop = 23,
    kCssBorderTopColor = 24,
    kCssBorderTopStyle = 25,
    kCssBorderTopWidth = 26,
    kCssBorderWidth = 27,
    kCssBottom = 28,
    kCssCaptionSide = 29,
    kCssClear = 30,
    kCssClip = 31,
    kCssColor = 32,
    kCssContent = 33,
    kCssCounterIncrement = 34,
    kCssCounterReset = 35,
    kCssCursor = 36,
    kCssDirection = 37,
    kCssDisplay = 38,
    kCssEmptyCells = 39,
    kCssFloat = 40,
    kCssFont = 41,
    kCssFontFamily = 42,
    kCssFontSize = 43,
    kCssFontSizeAdjust = 44,
    kCssFontStretch = 45,
    kCssFontStyle = 46,
    kCssFontVariant = 47,
    kCssFontWeight = 48,
    kCssHeight = 49,
    kCssLeft = 50,
    kCssLetterSpacing = 51,
    kCssLineHeight = 52,
    kCssListStyle = 53,
    kCssListStyleImage = 54,
    kCssListStylePosition = 55,
    kCssListStyleType = 56,
    kCssMargin = 57,
    kCssMarginBottom = 58,
    kCssMarginLeft = 59,
    kCssMarginRight = 60,
    kCssMarginTop = 61,
    kCssMarkerOffset = 62,
    kCssMarks = 63,
    kCssMaxHeight = 64,
    kCssMaxWidth = 65,
    kCssMinHeight = 66,
    kCssMinWidth = 67,
    kCssOrphans = 68,
    kCssOutline = 69,
    kCssOutlineColor = 70,
    kCssOutlineStyle = 71,
    kCssOutlineWidth = 72,
    kCssOverflow = 73,
    kCssPadding = 74,
    kCssPaddingBottom = 75,
    kCssPaddingLeft = 76,
    kCssPaddingRight = 77,
    kCssPaddingTop = 78,
    kCssPage = 79,
    kCssPageBreakAfter = 80,
    kCssPageBreakBefore = 81,
    kCssPageBreakInside = 82,
    kCssPosition = 83,
    kCssQuotes = 84,
    kCssRight = 85,
    kCssSize = 86,
    kCssTableLayout = 87,
    kCssTextAlign = 88,
    kCssTextDecoration = 89,
    kCssTextIndent = 90,
    kCssTextShadow = 91,
    kCssTextTransform = 92,
    kCssTop = 93,
    kCssUnicodeBidi = 94,
    kCssVerticalAlign = 95,
    kCssVisibility = 96,
    kCssWhiteSpace = 97,
    kCssWidows = 98,
    kCssWidth = 99,
    kCssWordSpacing = 100,
    kCssZIndex = 101,
    kCssPropertyCount = 102,
    kCssNoProperty = 255,
};

// Kind codes of property values; keywords not listed have their code in the keyword table.
enum : int16_t {
    kCssInherit = 0,
    kCssNone = 1,
    kCssColorValue = 2,
    kCssNumber = 3,
    kCssPt = 4,
    kCssPc = 5,
    kCssPx = 6,
    kCssMm = 7,
    kCssCm = 8,
    kCssIn = 9,
    kCssEm = 10,
    kCssEx = 11,
    kCssPercent = 12,
    kCssAuto = 19,
    kCssNormal = 27,
    kCssDecorations = 34,
    kCssHidden = 45,
    kCssMedium = 58,
    kCssUri = 113,
    kCssInitialContent = 135,
    kCssInitialListPosition = 136,
    kCssFamilyList = 128,
};

class CHtmlStyleProperty {
public:
    // The id of a lower-case property name; kCssNoProperty for any other.
    static int GetHtmlStylePropertyId(const char* name);
    // What CSS 2 passes from parent to child without being asked.
    static bool IsAutoInheritProperty(int id);
};

class CHtmlStyleExt {
public:
    CHtmlStyleExt() { init(); }
    virtual ~CHtmlStyleExt() = default;
    void init();
    // Every declaration of the text that a setter accepts; 1.
    int SetStyleValue(const char* text);

    int setBackground(const char* value) { return SetProperty(kCssBackground, value); }
    int setBackgroundAttachment(const char* value) { return SetProperty(kCssBackgroundAttachment, value); }
    int setBackgroundColor(const char* value) { return SetProperty(kCssBackgroundColor, value); }
    int setBackgroundImage(const char* value) { return SetProperty(kCssBackgroundImage, value); }
    int setBackgroundPosition(const char* value) { return SetProperty(kCssBackgroundPosition, value); }
    int setBackgroundRepeat(const char* value) { return SetProperty(kCssBackgroundRepeat, value); }
    int setBorder(const char* value) { return SetProperty(kCssBorder, value); }
    int setBorderBottom(const char* value) { return SetProperty(kCssBorderBottom, value); }
    int setBorderBottomColor(const char* value) { return SetProperty(kCssBorderBottomColor, value); }
    int setBorderBottomStyle(const char* value) { return SetProperty(kCssBorderBottomStyle, value); }
    int setBorderBottomWidth(const char* value) { return SetProperty(kCssBorderBottomWidth, value); }
    int setBorderCollapse(const char* value) { return SetProperty(kCssBorderCollapse, value); }
    int setBorderColor(const char* value) { return SetProperty(kCssBorderColor, value); }
    int setBorderLeft(const char* value) { return SetProperty(kCssBorderLeft, value); }
    int setBorderLeftColor(const char* value) { return SetProperty(kCssBorderLeftColor, value); }
    int setBorderLeftStyle(const char* value) { return SetProperty(kCssBorderLeftStyle, value); }
    int setBorderLeftWidth(const char* value) { return SetProperty(kCssBorderLeftWidth, value); }
    int setBorderRight(const char* value) { return SetProperty(kCssBorderRight, value); }
    int setBorderRightColor(const char* value) { return SetProperty(kCssBorderRightColor, value); }
    int setBorderRightStyle(const char* value) { return SetProperty(kCssBorderRightStyle, value); }
    int setBorderRightWidth(const char* value) { return SetProperty(kCssBorderRightWidth, value); }
    int setBorderSpacing(const char* value) { return SetProperty(kCssBorderSpacing, value); }
    int setBorderStyle(const char* value) { return SetProperty(kCssBorderStyle, value); }
    int setBorderTop(const char* value) { return SetProperty(kCssBorderTop, value); }
    int setBorderTopColor(const char* value) { return SetProperty(kCssBorderTopColor, value); }
    int setBorderTopStyle(const char* value) { return SetProperty(kCssBorderTopStyle, value); }
    int setBorderTopWidth(const char* value) { return SetProperty(kCssBorderTopWidth, value); }
    int setBorderWidth(const char* value) { return SetProperty(kCssBorderWidth, value); }
    int setBottom(const char* value) { return SetProperty(kCssBottom, value); }
    int setCaptionSide(const char* value) { return SetProperty(kCssCaptionSide, value); }
    int setClear(const char* value) { return SetProperty(kCssClear, value); }
    int setClip(const char* value) { return SetProperty(kCssClip, value); }
    int setColor(const char* value) { return SetProperty(kCssColor, value); }
    int setContent(const char* value) { return SetProperty(kCssContent, value); }
    int setCounterIncrement(const char* value) { return SetProperty(kCssCounterIncrement, value); }
    int setCounterReset(const char* value) { return SetProperty(kCssCounterReset, value); }
    int setCursor(const char* value) { return SetProperty(kCssCursor, value); }
    int setDirection(const char* value) { return SetProperty(kCssDirection, value); }
    int setDisplay(const char* value) { return SetProperty(kCssDisplay, value); }
    int setEmptyCells(const char* value) { return SetProperty(kCssEmptyCells, value); }
    int setFloat(const char* value) { return SetProperty(kCssFloat, value); }
    int setFont(const char* value) { return SetProperty(kCssFont, value); }
    int setFontFamily(const char* value) { return SetProperty(kCssFontFamily, value); }
    int setFontSize(const char* value) { return SetProperty(kCssFontSize, value); }
    int setFontSizeAdjust(const char* value) { return SetProperty(kCssFontSizeAdjust, value); }
    int setFontStretch(const char* value) { return SetProperty(kCssFontStretch, value); }
    int setFontStyle(const char* value) { return SetProperty(kCssFontStyle, value); }
    int setFontVariant(const char* value) { return SetProperty(kCssFontVariant, value); }
    int setFontWeight(const char* value) { return SetProperty(kCssFontWeight, value); }
    int setHeight(const char* value) { return SetProperty(kCssHeight, value); }
    int setLeft(const char* value) { return SetProperty(kCssLeft, value); }
    int setLetterSpacing(const char* value) { return SetProperty(kCssLetterSpacing, value); }
    int setLineHeight(const char* value) { return SetProperty(kCssLineHeight, value); }
    int setListStyle(const char* value) { return SetProperty(kCssListStyle, value); }
    int setListStyleImage(const char* value) { return SetProperty(kCssListStyleImage, value); }
    int setListStylePosition(const char* value) { return SetProperty(kCssListStylePosition, value); }
    int setListStyleType(const char* value) { return SetProperty(kCssListStyleType, value); }
    int setMargin(const char* value) { return SetProperty(kCssMargin, value); }
    int setMarginBottom(const char* value) { return SetProperty(kCssMarginBottom, value); }
    int setMarginLeft(const char* value) { return SetProperty(kCssMarginLeft, value); }
    int setMarginRight(const char* value) { return SetProperty(kCssMarginRight, value); }
    int setMarginTop(const char* value) { return SetProperty(kCssMarginTop, value); }
    int setMarkerOffset(const char* value) { return SetProperty(kCssMarkerOffset, value); }
    int setMarks(const char* value) { return SetProperty(kCssMarks, value); }
    int setMaxHeight(const char* value) { return SetProperty(kCssMaxHeight, value); }
    int setMaxWidth(const char* value) { return SetProperty(kCssMaxWidth, value); }
    int setMinHeight(const char* value) { return SetProperty(kCssMinHeight, value); }
    int setMinWidth(const char* value) { return SetProperty(kCssMinWidth, value); }
    int setOrphans(const char* value) { return SetProperty(kCssOrphans, value); }
    int setOutline(const char* value) { return SetProperty(kCssOutline, value); }
    int setOutlineColor(const char* value) { return SetProperty(kCssOutlineColor, value); }
    int setOutlineStyle(const char* value) { return SetProperty(kCssOutlineStyle, value); }
    int setOutlineWidth(const char* value) { return SetProperty(kCssOutlineWidth, value); }
    int setOverflow(const char* value) { return SetProperty(kCssOverflow, value); }
    int setPadding(const char* value) { return SetProperty(kCssPadding, value); }
    int setPaddingBottom(const char* value) { return SetProperty(kCssPaddingBottom, value); }
    int setPaddingLeft(const char* value) { return SetProperty(kCssPaddingLeft, value); }
    int setPaddingRight(const char* value) { return SetProperty(kCssPaddingRight, value); }
    int setPaddingTop(const char* value) { return SetProperty(kCssPaddingTop, value); }
    int setPage(const char* value) { return SetProperty(kCssPage, value); }
    int setPageBreakAfter(const char* value) { return SetProperty(kCssPageBreakAfter, value); }
    int setPageBreakBefore(const char* value) { return SetProperty(kCssPageBreakBefore, value); }
    int setPageBreakInside(const char* value) { return SetProperty(kCssPageBreakInside, value); }
    int setPosition(const char* value) { return SetProperty(kCssPosition, value); }
    int setQuotes(const char* value) { return SetProperty(kCssQuotes, value); }
    int setRight(const char* value) { return SetProperty(kCssRight, value); }
    int setSize(const char* value) { return SetProperty(kCssSize, value); }
    int setTableLayout(const char* value) { return SetProperty(kCssTableLayout, value); }
    int setTextAlign(const char* value) { return SetProperty(kCssTextAlign, value); }
    int setTextDecoration(const char* value) { return SetProperty(kCssTextDecoration, value); }
    int setTextIndent(const char* value) { return SetProperty(kCssTextIndent, value); }
    int setTextShadow(const char* value) { return SetProperty(kCssTextShadow, value); }
    int setTextTransform(const char* value) { return SetProperty(kCssTextTransform, value); }
    int setTop(const char* value) { return SetProperty(kCssTop, value); }
    int setUnicodeBidi(const char* value) { return SetProperty(kCssUnicodeBidi, value); }
    int setVerticalAlign(const char* value) { return SetProperty(kCssVerticalAlign, value); }
    int setVisibility(const char* value) { return SetProperty(kCssVisibility, value); }
    int setWhiteSpace(const char* value) { return SetProperty(kCssWhiteSpace, value); }
    int setWidows(const char* value) { return SetProperty(kCssWidows, value); }
    int setWidth(const char* value) { return SetProperty(kCssWidth, value); }
    int setWordSpacing(const char* value) { return SetProperty(kCssWordSpacing, value); }
    int setZIndex(const char* value) { return SetProperty(kCssZIndex, value); }

    // Readers: the kind a text gives (-1 when it is none of this reader's values) and its value.
    static int get_Color(const std::string& text, double& value);
    static int get_Number(const std::string& text, double& value);
    static int get_Int(const std::string& text, double& value);
    static int get_BorderStyle(const std::string& text, double& value);
    static int get_BorderWidth(const std::string& text, double& value);
    static int get_BorderColor(const std::string& text, double& value);
    static int get_MarginWidth(const std::string& text, double& value);
    static int get_PaddingWidth(const std::string& text, double& value);
    static int get_FontSize(const std::string& text, double& value);
    static int get_FontStretch(const std::string& text, double& value);
    static int get_FontVariant(const std::string& text, double& value);
    static int get_FontStyle(const std::string& text, double& value);
    static int get_FontWeight(const std::string& text, double& value);
    static int get_FontFamily(const std::string& text, std::string& name);
    static int get_ListStyleType(const std::string& text, double& value);
    static int get_ListStylePosition(const std::string& text, double& value);
    static int get_ListStyleImage(const std::string& text, std::string& uri);
    static int get_OutlineColor(const std::string& text, double& value);
    static int get_OutlineStyle(const std::string& text, double& value);
    static int get_OutlineWidth(const std::string& text, double& value);
    static int get_BorderCollapse(const std::string& text, double& value);
    static int get_BorderSpacing(const std::string& text, double& value);
    static int get_BackgroundColor(const std::string& text, double& value);
    static int get_BackgroundRepeat(const std::string& text, double& value);
    static int get_BackgroundAttachment(const std::string& text, double& value);
    static int get_BackgroundPosition(const std::string& text, double& value);
    static int get_BackgroundImage(const std::string& text, std::string& uri);
    static int get_LineHeight(const std::string& text, double& value);
    static int get_Uri(const std::string& text, std::string& uri);
    // The trimmed text before the first separator and the rest after it, trimmed at the left.
    static void TokenString(const std::string& text, char separator, std::string& head, std::string& rest);
    // Twips of a number in the kinds 3 to 9; -1 for any other kind.
    static int getLength(int kind, double number);

    // Twips, document codes or -999999 ("not given"); kind 0 asks the parent.
    int _getFontSize() const;
    int _getWidth() const { return Extent(kCssWidth); }
    int _getHeight() const { return Extent(kCssHeight); }
    int _getLeft() const { return Extent(kCssLeft); }
    int _getRight() const { return Extent(kCssRight); }
    int _getTop() const { return Extent(kCssTop); }
    int _getBottom() const { return Extent(kCssBottom); }
    int _getLineHeight() const;
    int _getMarginTop() const { return Margin(kCssMarginTop); }
    int _getMarginRight() const { return Margin(kCssMarginRight); }
    int _getMarginBottom() const { return Margin(kCssMarginBottom); }
    int _getMarginLeft() const { return Margin(kCssMarginLeft); }
    int _getPaddingTop() const { return Padding(kCssPaddingTop); }
    int _getPaddingRight() const { return Padding(kCssPaddingRight); }
    int _getPaddingBottom() const { return Padding(kCssPaddingBottom); }
    int _getPaddingLeft() const { return Padding(kCssPaddingLeft); }
    int _getTextIndent() const;
    int _getBorderTopWidth() const { return BorderWidth(kCssBorderTopWidth, kCssBorderTopStyle); }
    int _getBorderRightWidth() const { return BorderWidth(kCssBorderRightWidth, kCssBorderRightStyle); }
    int _getBorderBottomWidth() const { return BorderWidth(kCssBorderBottomWidth, kCssBorderBottomStyle); }
    int _getBorderLeftWidth() const { return BorderWidth(kCssBorderLeftWidth, kCssBorderLeftStyle); }
    int _getBorderTopStyle() const { return BorderLine(kCssBorderTopStyle); }
    int _getBorderRightStyle() const { return BorderLine(kCssBorderRightStyle); }
    int _getBorderBottomStyle() const { return BorderLine(kCssBorderBottomStyle); }
    int _getBorderLeftStyle() const { return BorderLine(kCssBorderLeftStyle); }
    int32_t _getBorderTopColor() const { return Colour(kCssBorderTopColor); }
    int32_t _getBorderRightColor() const { return Colour(kCssBorderRightColor); }
    int32_t _getBorderBottomColor() const { return Colour(kCssBorderBottomColor); }
    int32_t _getBorderLeftColor() const { return Colour(kCssBorderLeftColor); }
    int32_t _getColor() const { return Colour(kCssColor); }
    int32_t _getBackgroundColor() const { return Colour(kCssBackgroundColor); }
    int _getTextDecoration() const;
    int _getTextAlign() const;
    int _getVerticalAlign() const;
    int _getFontWeight() const;
    int _getFontFamily(CFontArray* fonts) const;
    int _getFontStyle() const { return 0; }
    int _getWordSpacing() const { return 0; }
    int _getLetterSpacing() const { return 0; }

    // Takes every property the other record set; ApplyStyle only those not set here.
    void ApplyStyleForce(const CHtmlStyleExt& other);
    void ApplyStyle(const CHtmlStyleExt& other);
    // Links the parent and takes its inherited properties and those given as inherit.
    void InheritFrom(const CHtmlStyleExt* parent);
    void InheritBorderFrom(const CHtmlStyleExt* parent);

    uint8_t m_bSet[kCssPropertyCount];
    int16_t m_nKind[kCssPropertyCount];
    // Numbers in the unit of their kind, and colours as 0x00BBGGRR, per property.
    double m_dValue[kCssPropertyCount];
    CHString m_styleText;
    uint8_t m_nTextDecoration = 0;  // 1 underline, 2 overline, 4 line-through, 8 blink
    std::vector<std::string> m_fontFamilies;
    std::string m_backgroundImage, m_listStyleImage;
    const CHtmlStyleExt* m_pParent = nullptr;

private:
    int SetProperty(int id, const char* value);
    int SetOne(int id, const std::string& value);
    int SetBox(const int ids[4], const std::string& value);
    int SetBorderShorthand(const int* sides, int count, const std::string& value);
    int SetOutline(const std::string& value);
    int SetBackgroundShorthand(const std::string& value);
    int SetListStyle(const std::string& value);
    int SetFont(const std::string& value);
    int SetTextDecoration(const std::string& value);
    int SetFontFamily(const std::string& value);
    void Store(int id, int kind, double value);
    void CopyProperty(const CHtmlStyleExt& from, int id);
    // The record whose kind answers: this one, or up the parents for inherit.
    const CHtmlStyleExt* Resolving(int id) const;
    int Extent(int id) const;
    int Margin(int id) const;
    int Padding(int id) const;
    int BorderWidth(int id, int styleId) const;
    int BorderLine(int id) const;
    int32_t Colour(int id) const;
    int FromFontSize(int kind, double number) const;
};
