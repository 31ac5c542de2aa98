// Format states: every cell attribute with a defined flag. Reading a range keeps what all its
// cells share and marks the rest undefined; applying changes, in every cell of a range, the
// defined attributes of the groups in use.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "ebase/bstring.h"
#include "sheetmodel/xls_format_iterator.h"
#include "sheetmodel/xls_obj.h"
#include "sheetmodel/xls_validation_rule.h"

class xlsBook;
class xlsCalcFormula;
class xlsGroup;
class xlsPalette;
class xlsSSFormat;
class xlsSheet;
class xlsValueFormat;
struct _tagFENNIKSHEETFORMATINFO;

class xlsFormat : public xlsObj {
public:
    enum Attribute {
        kFontName = 0,
        kFontSize = 1,
        kBold = 2,
        kItalic = 3,
        kUnderline = 4,
        kStrikeout = 5,
        kFontColor = 6,
        kOutline = 7,
        kShadow = 8,
        kHorizontal = 9,
        kVertical = 10,
        kWrap = 11,
        kPattern = 13,
        kPatternFG = 14,
        kPatternBG = 15,
        kNumberFormat = 16,
        // A second flag of the number format, set together with 16; applying reads 16 alone.
        kNumberFormat2 = 17,
        kValidationFormula = 18,
        kValidationText = 19,
        kBorderStyle = 20,  // six: top, left, bottom, right, inner vertical, inner horizontal
        kBorderColor = 26,  // the same six
        kHidden = 32,
        kLocked = 33,
        kLineStyle = 34,
        kLineColor = 35,
        kLineWeight = 36,
        kLineAuto = 37,
        kPatternAuto = 38,
        kAttributeCount = 39,
    };
    enum Group { kFontGroup = 0, kLineGroup = 1, kPatternGroup = 2, kNumberGroup = 3 };

    xlsFormat();
    ~xlsFormat() override;
    xlsFormat(const xlsFormat&) = delete;
    xlsFormat& operator=(const xlsFormat&) = delete;
    const char* className() const override { return "xlsFormat"; }
    virtual xlsPalette* getPalette() const { return nullptr; }
    virtual xlsGroup* getGroup() const { return nullptr; }

    void setFontName(const BString& name);
    void setFontSize(int twips);
    void setFontSizeInPoints(double points);
    void setFontBold(bool on);
    void setFontItalic(bool on);
    void setFontUnderline(bool on);
    void setFontStrikeout(bool on);
    void setFontOutline(bool on);
    void setFontShadow(int shadow);
    void setFontColor(int32_t rgb);
    void setFontColorIndex(int index);
    void setLineAuto(bool on);
    void setLineColor(int32_t rgb);
    void setLineColorIndex(int index);
    void setLineStyle(int style);
    void setLineWeight(int weight);
    void setPattern(int pattern);
    void setPatternAuto(bool on);
    void setPatternFG(int32_t rgb);
    void setPatternFGIndex(int index);
    void setPatternBG(int32_t rgb);
    void setPatternBGIndex(int index);
    // Parses the code (invariant syntax: flags 256; the user's: flags 1); 0 when it fails,
    // the number-format group then out of use.
    int setValueFormat(const BString& code, int flags);
    int setValueFormat(const BString& code) { return setValueFormat(code, 256); }
    int setValueFormatLocal(const BString& code) { return setValueFormat(code, 1); }

    BString getFontName() const { return m_fontName; }
    int getFontSize() const { return m_fontSize; }
    double getFontSizeInPoints() const { return m_fontSize / 20.0; }
    bool isFontBold() const { return m_bold; }
    bool isFontItalic() const { return m_italic; }
    bool isFontUnderline() const { return m_underline; }
    bool isFontStrikeout() const { return m_strikeout; }
    bool isFontOutline() const { return m_outline; }
    bool isFontShadow() const { return m_shadow != -1; }
    int32_t getFontColor() const { return m_fontColor; }
    int getFontColorIndex() const { return m_fontColorIndex; }
    int32_t getLineColor() const { return m_lineColor; }
    int getLineColorIndex() const { return m_lineColorIndex; }
    int getLineStyle() const { return m_lineStyle; }
    int getLineWeight() const { return m_lineWeight; }
    bool isLineAuto() const { return m_lineAuto; }
    int getPattern() const { return m_pattern; }
    bool isPatternAuto() const { return m_patternAuto; }
    int32_t getPatternFG() const { return m_patternFG; }
    int getPatternFGIndex() const { return m_patternFGIndex; }
    int32_t getPatternBG() const { return m_patternBG; }
    int getPatternBGIndex() const { return m_patternBGIndex; }
    const xlsValueFormat* getNumberFormat() const { return m_valueFormat.get(); }
    BString getValueFormat() const;
    BString getValueFormatLocal() const;
    int getValueFormatType() const;
    bool isGroupUsed(int group) const { return m_groupUsed[group & 3]; }
    void setGroupUsed(int group, bool on) { m_groupUsed[group & 3] = on; }

    virtual bool isUndefined(int attribute) const;
    virtual void setUndefined(int attribute, bool undefined);
    // Defines, or undefines, every attribute number this kind of state owns.
    virtual void setAllDefined(bool defined);
    virtual void init();
    virtual void useAllFormats();
    int color2Index(int32_t colour, int hint) const;
    int32_t index2Color(int index) const;
    virtual void values2Indexes();
    virtual void indexes2Values();

protected:
    // Whether the attribute number belongs to this kind of state.
    virtual bool Owns(int attribute) const;
    void Define(int attribute, int group);
    // Marks both number-format flags defined and the number-format group in use.
    void DefineNumberFormat();
    std::unique_ptr<xlsValueFormat>& ValueFormatSlot() { return m_valueFormat; }

    BString m_fontName;
    int32_t m_fontSize = 0;
    bool m_bold = false;
    bool m_italic = false;
    bool m_underline = false;
    bool m_strikeout = false;
    bool m_outline = false;
    int32_t m_shadow = -1;
    int32_t m_fontColor = 0;
    int32_t m_fontColorIndex = 0;
    bool m_lineAuto = false;
    int32_t m_lineColor = 0;
    int32_t m_lineColorIndex = 0;
    int16_t m_lineStyle = 1;
    int32_t m_lineWeight = 0;
    int16_t m_pattern = 0;
    bool m_patternAuto = false;
    int32_t m_patternFG = 0;
    int32_t m_patternFGIndex = 0;
    int32_t m_patternBG = 0;
    int32_t m_patternBGIndex = 0;
    std::unique_ptr<xlsValueFormat> m_valueFormat;
    std::array<bool, 4> m_groupUsed = {};
    // Font colour, pattern foreground, pattern background, line colour set as RGB.
    std::array<bool, 4> m_isRGB = {};
    std::array<bool, kAttributeCount> m_defined = {};
};

class xlsCellFormat;

// The format iterator that applies a cell format state.
class xlsFmtIter : public xlsFormatIterator {
public:
    explicit xlsFmtIter(xlsCellFormat* owner);
    const char* className() const override { return "xlsFmtIter"; }
    void changeFormat(xlsSSFormat* format) override;

private:
    xlsCellFormat* m_owner;
};

class xlsCellFormat : public xlsFormat {
public:
    // Border sides, in the order of the state's border attributes.
    static constexpr int kTop = 0;
    static constexpr int kLeft = 1;
    static constexpr int kBottom = 2;
    static constexpr int kRight = 3;
    static constexpr int kInnerVertical = 4;
    static constexpr int kInnerHorizontal = 5;
    enum CellGroup { kValidationGroup = 0, kAlignmentGroup = 1, kBorderGroup = 2, kProtectionGroup = 3 };

    xlsCellFormat(xlsSheet* sheet, int firstRow, int firstCol, int lastRow, int lastCol);
    xlsCellFormat(xlsBook* book, int firstSheet, int firstRow, int firstCol, int lastSheet, int lastRow, int lastCol);
    ~xlsCellFormat() override;
    const char* className() const override { return "xlsCellFormat"; }
    xlsPalette* getPalette() const override;
    xlsGroup* getGroup() const override;
    virtual bool equals(const xlsCellFormat*) const { return false; }
    using xlsObj::equals;

    void getCellFormats(xlsSheet* sheet, int firstRow, int firstCol, int lastRow, int lastCol);
    void getCellFormats(xlsBook* book, int firstSheet, int firstRow, int firstCol, int lastSheet, int lastRow,
                        int lastCol);
    void setCellFormats(xlsSheet* sheet, int firstRow, int firstCol, int lastRow, int lastCol);
    void setCellFormats(xlsBook* book, int firstSheet, int firstRow, int firstCol, int lastSheet, int lastRow,
                        int lastCol);

    // Compiles the rule text at the cell (invariant syntax, or the user's); false when it
    // does not compile.
    bool setValidationRule(xlsBook* book, const BString& text, int row, int col);
    bool setValidationRuleLocal(xlsBook* book, const BString& text, int row, int col);
    BString getValidationRule() const;
    BString getValidationRuleLocal() const { return getValidationRule(); }

    void setHorizontalAlignment(int alignment);
    void setVerticalAlignment(int alignment);
    void setWrap(bool on);
    void setBorderStyle(int side, int style);
    void setBorderColor(int side, int32_t rgb);
    void setBorderColorIndex(int side, int index);
    void setHidden(bool on);
    void setLocked(bool on);
    void setNumberFormatIndex(int index);
    int getHorizontalAlignment() const { return m_horizontal; }
    int getVerticalAlignment() const { return m_vertical; }
    bool isWrap() const { return m_wrap; }
    int getBorderStyle(int side) const { return m_borderStyle[side % 6]; }
    int32_t getBorderColor(int side) const { return m_borderColor[side % 6]; }
    int getBorderColorIndex(int side) const { return m_borderColorIndex[side % 6]; }
    bool isHidden() const { return m_hidden; }
    bool isLocked() const { return m_locked; }
    int getNumberFormatIndex() const { return m_numberFormatIndex; }
    bool isCellGroupUsed(int group) const { return m_cellGroupUsed[group & 3]; }
    void setCellGroupUsed(int group, bool on) { m_cellGroupUsed[group & 3] = on; }
    bool affectsRowHeights() const { return m_rowHeights; }

    void setDef();
    void useAllFormats() override;
    void init() override;
    void values2Indexes() override;
    void indexes2Values() override;

    // The first cell read completely, every further cell compared.
    void getCellFormat(const xlsSSFormat* xf, int row, int col);
    void addCellFormat(const xlsSSFormat* xf, int row, int col);
    // The new format derived from a copy of a cell's old one.
    void changeFormat(xlsSSFormat* format);

    // ---- the viewer's format record and number-format texts (xls_format_info.cpp,
    // xls_format_builders.cpp) ----
    // getAllFormats without a number-format text.
    static constexpr int kNoNumberFormat = 255;
    // Fills the record from the state (only the number-format fields when asked): 1, or
    // kNoNumberFormat, the record untouched.
    int getAllFormats(_tagFENNIKSHEETFORMATINFO* info, bool numberFormatOnly) const;
    // A format text from the dialog's category and options.
    static void makeSingleFormatString(BString& out, int category, int decimals, bool thousands, int currency,
                                       int negativeStyle, int dateKind, int timeKind, int fractionKind);
    // The currency part of a currency format; the locale number of a bracketed one.
    static void getCurrencyString(int currency, BString& out, int16_t* locale);
    // The state's accounting format rebuilt with the choices: 1, or 0 (nothing written) when
    // the state's format is no accounting currency format of that category.
    int changeAccountingFormat(BString& out, int category, int decimals, bool thousands, int currency,
                               int negativeStyle, int dateKind, int timeKind, int fractionKind) const;

protected:
    bool Owns(int attribute) const override;

private:
    void ReadNumberFormatInfo(const BString& code, _tagFENNIKSHEETFORMATINFO* info) const;
    void ReadAlignmentInfo(_tagFENNIKSHEETFORMATINFO* info) const;
    void ReadFontInfo(_tagFENNIKSHEETFORMATINFO* info) const;
    void ReadBorderInfo(_tagFENNIKSHEETFORMATINFO* info) const;
    // Marks a cell-only attribute defined and its group in use, as every setter does.
    void DefineCell(int attribute, CellGroup group);
    // The style and colour index of a side of the format at a position, the neighbour's
    // facing side standing in for a side without a line.
    void EffectiveSide(int row, int col, int side, int* style, int* colour) const;
    const xlsSSFormat* FormatAt(int row, int col) const;
    void CompareSide(int side, int style, int colour);
    void ReadSheet(xlsSheet* sheet, bool firstPass);
    void ApplySheet(xlsSheet* sheet);
    void Bind(xlsSheet* sheet, int firstRow, int firstCol, int lastRow, int lastCol);

    int16_t m_horizontal = 0;
    int16_t m_vertical = 0;
    bool m_wrap = false;
    // The rule formula set on the state (owned), or the one read from a cell (the rule's).
    std::unique_ptr<xlsCalcFormula> m_ruleFormula;
    const xlsCalcFormula* m_ruleSource = nullptr;
    BString m_ruleText;
    int32_t m_ruleRow = 0;
    int32_t m_ruleCol = 0;
    xlsValidationRule m_rule;
    std::array<int16_t, 6> m_borderStyle = {};
    std::array<int32_t, 6> m_borderColor = {};
    std::array<int32_t, 6> m_borderColorIndex = {};
    std::array<bool, 6> m_borderIsRGB = {};
    bool m_hidden = false;
    bool m_locked = false;
    int32_t m_numberFormatIndex = 0;
    std::array<bool, 4> m_cellGroupUsed = {};
    bool m_rowHeights = false;
    int32_t m_clearSides = 0;
    xlsBook* m_book = nullptr;
    xlsSheet* m_sheet = nullptr;
    int32_t m_firstCellRow = 0;
    int32_t m_firstCellCol = 0;
    int32_t m_firstRow = 0;
    int32_t m_firstCol = 0;
    int32_t m_lastRow = 0;
    int32_t m_lastCol = 0;
    // The rule index given for each old rule in this run, -1 while none.
    std::vector<int32_t> m_newRules;
    xlsFmtIter m_iterator;
    friend class xlsFmtIter;
};
