// Format states: the attributes a range shares, read from its cells, and applied back to
// every cell of a range through the format iterator.
#include "sheetmodel/xls_cell_format.h"

#include <algorithm>
#include <array>

#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_calc_engine.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_merged_cells.h"
#include "sheetmodel/xls_palette.h"
#include "sheetmodel/xls_rc_info.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_ssformat.h"
#include "sheetmodel/xls_value_format.h"

namespace {

constexpr int kLastPattern = 60;
// The four colours of a general state: font, pattern foreground, pattern background, line.
enum Colour { kFontColour, kForeground, kBackground, kLineColour };

// A border's four sides in the state's side order: top, left, bottom, right.
struct BorderSides {
    std::array<int, 4> styles = {};
    std::array<int, 4> colours = {};
};
static_assert(xlsCellFormat::kTop == 0 && xlsCellFormat::kLeft == 1 && xlsCellFormat::kBottom == 2 &&
              xlsCellFormat::kRight == 3);

// No border has no line on any side.
BorderSides SidesOf(const xlsBorder* border)
{
    if (border == nullptr) {
        return {};
    }
    return {{border->getTopStyle(), border->getLeftStyle(), border->getBottomStyle(), border->getRightStyle()},
            {border->getTopColor(), border->getLeftColor(), border->getBottomColor(), border->getRightColor()}};
}

}  // namespace

// General state.

xlsFormat::xlsFormat() = default;
xlsFormat::~xlsFormat() = default;

bool xlsFormat::Owns(int attribute) const
{
    return (attribute >= kFontName && attribute <= kShadow) || (attribute >= kPattern && attribute <= kNumberFormat2) ||
           (attribute >= kLineStyle && attribute <= kPatternAuto);
}

bool xlsFormat::isUndefined(int attribute) const { return !Owns(attribute) || !m_defined[attribute]; }

void xlsFormat::setUndefined(int attribute, bool undefined)
{
    if (Owns(attribute)) {
        m_defined[attribute] = !undefined;
    }
}

void xlsFormat::setAllDefined(bool defined)
{
    for (int a = 0; a < kAttributeCount; ++a) {
        if (Owns(a)) {
            m_defined[a] = defined;
        }
    }
}

void xlsFormat::init()
{
    m_defined.fill(false);
    m_groupUsed.fill(false);
}

void xlsFormat::useAllFormats() { m_groupUsed.fill(true); }

void xlsFormat::Define(int attribute, int group)
{
    m_defined[attribute] = true;
    m_groupUsed[group] = true;
}

void xlsFormat::DefineNumberFormat()
{
    m_defined[kNumberFormat2] = true;
    Define(kNumberFormat, kNumberGroup);
}

void xlsFormat::setFontName(const BString& name)
{
    m_fontName = name;
    Define(kFontName, kFontGroup);
}

void xlsFormat::setFontSize(int twips)
{
    if (twips < 0) {
        return;
    }
    m_fontSize = twips;
    Define(kFontSize, kFontGroup);
}

void xlsFormat::setFontSizeInPoints(double points) { setFontSize(static_cast<int>(points * 20 + 0.5)); }

void xlsFormat::setFontBold(bool on)
{
    m_bold = on;
    Define(kBold, kFontGroup);
}

void xlsFormat::setFontItalic(bool on)
{
    m_italic = on;
    Define(kItalic, kFontGroup);
}

void xlsFormat::setFontUnderline(bool on)
{
    m_underline = on;
    Define(kUnderline, kFontGroup);
}

void xlsFormat::setFontStrikeout(bool on)
{
    m_strikeout = on;
    Define(kStrikeout, kFontGroup);
}

void xlsFormat::setFontOutline(bool on)
{
    m_outline = on;
    Define(kOutline, kFontGroup);
}

void xlsFormat::setFontShadow(int shadow)
{
    m_shadow = shadow;
    Define(kShadow, kFontGroup);
}

void xlsFormat::setFontColor(int32_t rgb)
{
    m_fontColor = rgb;
    m_isRGB[kFontColour] = true;
    Define(kFontColor, kFontGroup);
}

void xlsFormat::setFontColorIndex(int index)
{
    m_fontColorIndex = index;
    m_isRGB[kFontColour] = false;
    Define(kFontColor, kFontGroup);
}

void xlsFormat::setLineAuto(bool on)
{
    m_lineAuto = on;
    Define(kLineAuto, kLineGroup);
}

void xlsFormat::setLineColor(int32_t rgb)
{
    m_lineColor = rgb;
    m_isRGB[kLineColour] = true;
    Define(kLineColor, kLineGroup);
}

void xlsFormat::setLineColorIndex(int index)
{
    m_lineColorIndex = index;
    m_isRGB[kLineColour] = false;
    Define(kLineColor, kLineGroup);
}

void xlsFormat::setLineStyle(int style)
{
    m_lineStyle = static_cast<int16_t>(style);
    Define(kLineStyle, kLineGroup);
}

void xlsFormat::setLineWeight(int weight)
{
    m_lineWeight = weight;
    Define(kLineWeight, kLineGroup);
}

void xlsFormat::setPattern(int pattern)
{
    if (pattern < 0 || pattern > kLastPattern) {
        return;
    }
    m_pattern = static_cast<int16_t>(pattern);
    Define(kPattern, kPatternGroup);
}

void xlsFormat::setPatternAuto(bool on)
{
    m_patternAuto = on;
    Define(kPatternAuto, kPatternGroup);
}

void xlsFormat::setPatternFG(int32_t rgb)
{
    m_patternFG = rgb;
    m_isRGB[kForeground] = true;
    Define(kPatternFG, kPatternGroup);
}

void xlsFormat::setPatternFGIndex(int index)
{
    m_patternFGIndex = index;
    m_isRGB[kForeground] = false;
    Define(kPatternFG, kPatternGroup);
}

void xlsFormat::setPatternBG(int32_t rgb)
{
    m_patternBG = rgb;
    m_isRGB[kBackground] = true;
    Define(kPatternBG, kPatternGroup);
}

void xlsFormat::setPatternBGIndex(int index)
{
    m_patternBGIndex = index;
    m_isRGB[kBackground] = false;
    Define(kPatternBG, kPatternGroup);
}

int xlsFormat::setValueFormat(const BString& code, int flags)
{
    auto parsed = std::make_unique<xlsValueFormat>();
    xlsCharBuffer text(code);
    if (!parsed->parse(nullptr, &text, nullptr, flags)) {
        m_groupUsed[kNumberGroup] = false;
        return 0;
    }
    m_valueFormat = std::move(parsed);
    DefineNumberFormat();
    return 1;
}

BString xlsFormat::getValueFormat() const
{
    if (m_valueFormat == nullptr) {
        return BString();
    }
    xlsCharBuffer text;
    m_valueFormat->unparse(nullptr, 0, &text);
    return text.toString();
}

BString xlsFormat::getValueFormatLocal() const { return getValueFormat(); }

int xlsFormat::getValueFormatType() const { return m_valueFormat != nullptr ? m_valueFormat->getType() : 0; }

int xlsFormat::color2Index(int32_t colour, int hint) const
{
    const xlsPalette* palette = getPalette();
    return palette != nullptr ? palette->getNearestPaletteIndex(colour, hint, false) : 0;
}

int32_t xlsFormat::index2Color(int index) const
{
    const xlsPalette* palette = getPalette();
    return palette != nullptr ? palette->getRGB(index) : 0;
}

void xlsFormat::values2Indexes()
{
    if (m_isRGB[kFontColour]) {
        m_fontColorIndex = color2Index(m_fontColor, 0);
    }
    if (m_isRGB[kForeground]) {
        m_patternFGIndex = color2Index(m_patternFG, 1);
    }
    if (m_isRGB[kBackground]) {
        m_patternBGIndex = color2Index(m_patternBG, 0);
    }
    if (m_isRGB[kLineColour]) {
        m_lineColorIndex = color2Index(m_lineColor, 0);
    }
}

void xlsFormat::indexes2Values()
{
    m_fontColor = index2Color(m_fontColorIndex);
    m_patternFG = index2Color(m_patternFGIndex);
    m_patternBG = index2Color(m_patternBGIndex);
    m_lineColor = index2Color(m_lineColorIndex);
}

// The iterator that applies a cell state.

xlsFmtIter::xlsFmtIter(xlsCellFormat* owner) : xlsFormatIterator(nullptr, xlsTRange(0, 0)), m_owner(owner) {}

void xlsFmtIter::changeFormat(xlsSSFormat* format) { m_owner->changeFormat(format); }

// Cell state.

xlsCellFormat::xlsCellFormat(xlsSheet* sheet, int firstRow, int firstCol, int lastRow, int lastCol) : m_iterator(this)
{
    getCellFormats(sheet, firstRow, firstCol, lastRow, lastCol);
}

xlsCellFormat::xlsCellFormat(xlsBook* book, int firstSheet, int firstRow, int firstCol, int lastSheet, int lastRow,
                             int lastCol)
    : m_iterator(this)
{
    getCellFormats(book, firstSheet, firstRow, firstCol, lastSheet, lastRow, lastCol);
}

xlsCellFormat::~xlsCellFormat() = default;

xlsPalette* xlsCellFormat::getPalette() const { return m_book != nullptr ? m_book->getPalette() : nullptr; }

xlsGroup* xlsCellFormat::getGroup() const { return m_book != nullptr ? m_book->getGroup() : nullptr; }

bool xlsCellFormat::Owns(int attribute) const
{
    return xlsFormat::Owns(attribute) || (attribute >= kHorizontal && attribute <= kWrap) ||
           (attribute >= kValidationFormula && attribute <= kLocked);
}

void xlsCellFormat::init()
{
    xlsFormat::init();
    m_cellGroupUsed.fill(false);
}

void xlsCellFormat::useAllFormats()
{
    xlsFormat::useAllFormats();
    m_cellGroupUsed.fill(true);
}

void xlsCellFormat::DefineCell(int attribute, CellGroup group)
{
    m_defined[attribute] = true;
    m_cellGroupUsed[group] = true;
}

void xlsCellFormat::setDef()
{
    m_horizontal = 0;
    m_vertical = 0;
    m_wrap = false;
    m_ruleFormula.reset();
    m_ruleSource = nullptr;
    m_ruleText = BString();
    m_borderStyle.fill(0);
    m_borderColor.fill(0);
    m_borderColorIndex.fill(0);
    m_borderIsRGB.fill(false);
    m_hidden = false;
    m_locked = false;
    m_numberFormatIndex = 0;
    m_defined.fill(false);
    m_groupUsed.fill(false);
    m_cellGroupUsed.fill(false);
    m_clearSides = 0;
}

void xlsCellFormat::setHorizontalAlignment(int alignment)
{
    m_horizontal = static_cast<int16_t>(alignment);
    DefineCell(kHorizontal, kAlignmentGroup);
}

void xlsCellFormat::setVerticalAlignment(int alignment)
{
    m_vertical = static_cast<int16_t>(alignment);
    DefineCell(kVertical, kAlignmentGroup);
}

void xlsCellFormat::setWrap(bool on)
{
    m_wrap = on;
    DefineCell(kWrap, kAlignmentGroup);
}

void xlsCellFormat::setBorderStyle(int side, int style)
{
    side %= 6;
    m_borderStyle[side] = static_cast<int16_t>(style);
    DefineCell(kBorderStyle + side, kBorderGroup);
}

void xlsCellFormat::setBorderColor(int side, int32_t rgb)
{
    side %= 6;
    m_borderColor[side] = rgb;
    m_borderIsRGB[side] = true;
    DefineCell(kBorderColor + side, kBorderGroup);
}

void xlsCellFormat::setBorderColorIndex(int side, int index)
{
    side %= 6;
    m_borderColorIndex[side] = index;
    m_borderIsRGB[side] = false;
    DefineCell(kBorderColor + side, kBorderGroup);
}

void xlsCellFormat::setHidden(bool on)
{
    m_hidden = on;
    DefineCell(kHidden, kProtectionGroup);
}

void xlsCellFormat::setLocked(bool on)
{
    m_locked = on;
    DefineCell(kLocked, kProtectionGroup);
}

void xlsCellFormat::setNumberFormatIndex(int index)
{
    m_numberFormatIndex = index;
    DefineNumberFormat();
}

bool xlsCellFormat::setValidationRule(xlsBook* book, const BString& text, int row, int col)
{
    xlsCalcEngine* engine = book != nullptr ? book->getCalcEngine() : nullptr;
    xlsCalcFormula* formula = engine != nullptr ? engine->parse(book, text, row, col, 2) : nullptr;
    if (formula == nullptr) {
        return false;
    }
    m_ruleFormula.reset(formula);
    m_ruleSource = formula;
    m_ruleText = text;
    m_ruleRow = row;
    m_ruleCol = col;
    DefineCell(kValidationFormula, kValidationGroup);
    return true;
}

bool xlsCellFormat::setValidationRuleLocal(xlsBook* book, const BString& text, int row, int col)
{
    return setValidationRule(book, text, row, col);
}

BString xlsCellFormat::getValidationRule() const { return m_ruleSource != nullptr ? m_ruleText : BString(); }

void xlsCellFormat::Bind(xlsSheet* sheet, int firstRow, int firstCol, int lastRow, int lastCol)
{
    m_sheet = sheet;
    m_book = sheet->getBook();
    m_firstRow = std::clamp(std::min(firstRow, lastRow), 0, xlsSheet::kLastRow);
    m_lastRow = std::clamp(std::max(firstRow, lastRow), 0, xlsSheet::kLastRow);
    m_firstCol = std::clamp(std::min(firstCol, lastCol), 0, xlsSheet::kLastCol);
    m_lastCol = std::clamp(std::max(firstCol, lastCol), 0, xlsSheet::kLastCol);
    m_firstCellRow = m_firstRow;
    m_firstCellCol = m_firstCol;
    if (const xlsMergedCells* merged = sheet->getMergedCells(m_firstRow, m_firstCol)) {
        m_firstCellRow = merged->getRow1();
        m_firstCellCol = merged->getCol1();
    }
}

const xlsSSFormat* xlsCellFormat::FormatAt(int row, int col) const
{
    return m_sheet->getTmpFormat(m_sheet->getCell(row, col), row, col, 0);
}

void xlsCellFormat::EffectiveSide(int row, int col, int side, int* style, int* colour) const
{
    auto sideOf = [&](int r, int c, int s) {
        const xlsSSFormat* xf = FormatAt(r, c);
        const BorderSides sides = SidesOf(xf != nullptr ? m_book->getBorder(xf->getBorderIndex()) : nullptr);
        *style = sides.styles[s];
        *colour = sides.colours[s];
    };
    sideOf(row, col, side);
    if (*style != 0) {
        return;
    }
    // The neighbour's facing side: above's bottom, left's right, below's top, right's left.
    static const int kRowStep[4] = {-1, 0, 1, 0};
    static const int kColStep[4] = {0, -1, 0, 1};
    static const int kFacing[4] = {kBottom, kRight, kTop, kLeft};
    int r = row + kRowStep[side];
    int c = col + kColStep[side];
    if (r < 0 || c < 0 || r > xlsSheet::kLastRow || c > xlsSheet::kLastCol) {
        return;
    }
    sideOf(r, c, kFacing[side]);
}

void xlsCellFormat::getCellFormat(const xlsSSFormat* xf, int, int)
{
    if (xf == nullptr) {
        return;
    }
    if (const xlsFont* font = m_book->getFont(xf)) {
        m_fontName = font->getName();
        m_fontSize = font->m_height;
        m_bold = font->m_bold;
        m_italic = font->m_italic;
        m_underline = font->m_underline;
        m_strikeout = font->m_strikeout;
        m_fontColorIndex = font->m_colour;
        m_outline = font->m_outline;
        m_shadow = font->m_shadow;
    }
    m_horizontal = static_cast<int16_t>(xf->getHorizontalAlignment());
    m_vertical = static_cast<int16_t>(xf->getVerticalAlignment());
    m_wrap = xf->isWrap();
    if (const xlsFill* fill = m_book->getFill(xf->getFillIndex())) {
        m_pattern = static_cast<int16_t>(fill->getPattern());
        m_patternFGIndex = fill->getForeground();
        m_patternBGIndex = fill->getBackground();
    }
    m_numberFormatIndex = xf->getValueFormatIndex();
    const xlsValidationRule* rule = m_book->getValidationRule(xf);
    m_ruleSource = rule != nullptr ? rule->getFormula() : nullptr;
    m_ruleText = rule != nullptr ? rule->getText() : BString();
    m_ruleRow = m_firstCellRow;
    m_ruleCol = m_firstCellCol;
    m_hidden = xf->isHidden();
    m_locked = xf->isLocked();
    setAllDefined(true);
}

void xlsCellFormat::CompareSide(int side, int style, int colour)
{
    if (style != m_borderStyle[side]) {
        m_defined[kBorderStyle + side] = false;
    }
    if (colour != m_borderColorIndex[side]) {
        m_defined[kBorderColor + side] = false;
    }
}

void xlsCellFormat::addCellFormat(const xlsSSFormat* xf, int row, int col)
{
    if (xf == nullptr) {
        return;
    }
    auto differs = [&](int attribute, bool different) {
        if (different) {
            m_defined[attribute] = false;
        }
    };
    if (const xlsFont* font = m_book->getFont(xf)) {
        differs(kFontName, font->getName() != m_fontName);
        differs(kFontSize, font->m_height != m_fontSize);
        differs(kBold, font->m_bold != m_bold);
        differs(kItalic, font->m_italic != m_italic);
        differs(kUnderline, font->m_underline != m_underline);
        differs(kStrikeout, font->m_strikeout != m_strikeout);
        differs(kFontColor, font->m_colour != m_fontColorIndex);
        differs(kOutline, font->m_outline != m_outline);
        differs(kShadow, font->m_shadow != m_shadow);
    }
    differs(kHorizontal, xf->getHorizontalAlignment() != m_horizontal);
    differs(kVertical, xf->getVerticalAlignment() != m_vertical);
    differs(kWrap, xf->isWrap() != m_wrap);
    if (const xlsFill* fill = m_book->getFill(xf->getFillIndex())) {
        differs(kPattern, fill->getPattern() != m_pattern);
        differs(kPatternFG, fill->getForeground() != m_patternFGIndex);
        differs(kPatternBG, fill->getBackground() != m_patternBGIndex);
    }
    const bool otherNumberFormat = xf->getValueFormatIndex() != m_numberFormatIndex;
    differs(kNumberFormat, otherNumberFormat);
    differs(kNumberFormat2, otherNumberFormat);
    const xlsValidationRule* rule = m_book->getValidationRule(xf);
    differs(kValidationFormula, (rule != nullptr ? rule->getFormula() : nullptr) != m_ruleSource);
    differs(kValidationText, (rule != nullptr ? rule->getText() : BString()) != m_ruleText);
    differs(kHidden, xf->isHidden() != m_hidden);
    differs(kLocked, xf->isLocked() != m_locked);

    int style, colour;
    EffectiveSide(row, col, kTop, &style, &colour);
    if (row == m_firstRow) {
        CompareSide(kTop, style, colour);
    } else if (style != 0) {
        CompareSide(kInnerHorizontal, style, colour);
    }
    EffectiveSide(row, col, kBottom, &style, &colour);
    CompareSide(row < m_lastRow ? kInnerHorizontal : kBottom, style, colour);
    EffectiveSide(row, col, kLeft, &style, &colour);
    if (col == m_firstCol) {
        CompareSide(kLeft, style, colour);
    } else if (style != 0) {
        CompareSide(kInnerVertical, style, colour);
    }
    EffectiveSide(row, col, kRight, &style, &colour);
    CompareSide(col < m_lastCol ? kInnerVertical : kRight, style, colour);
}

void xlsCellFormat::ReadSheet(xlsSheet* sheet, bool firstPass)
{
    if (firstPass) {
        getCellFormat(FormatAt(m_firstCellRow, m_firstCellCol), m_firstCellRow, m_firstCellCol);
        int style, colour;
        auto read = [&](int row, int col, int side, int into) {
            EffectiveSide(row, col, side, &style, &colour);
            m_borderStyle[into] = static_cast<int16_t>(style);
            m_borderColorIndex[into] = colour;
            m_defined[kBorderStyle + into] = true;
            m_defined[kBorderColor + into] = true;
        };
        read(m_firstRow, m_firstCol, kTop, kTop);
        read(m_firstRow, m_firstCol, kLeft, kLeft);
        read(m_lastRow, m_lastCol, kBottom, kBottom);
        read(m_lastRow, m_lastCol, kRight, kRight);
        for (int inner : {kInnerHorizontal, kInnerVertical}) {
            bool spans = inner == kInnerHorizontal ? m_lastRow > m_firstRow : m_lastCol > m_firstCol;
            if (spans) {
                read(m_firstRow, m_firstCol, inner == kInnerHorizontal ? kBottom : kRight, inner);
            } else {
                m_borderStyle[inner] = 0;
                m_borderColorIndex[inner] = 0;
                m_defined[kBorderStyle + inner] = false;
                m_defined[kBorderColor + inner] = false;
            }
        }
    }
    // Existing cells one by one; empty positions once for each pair of row and column runs,
    // at the run's ends within the range (where the edge borders are compared).
    auto visitRow = [&](int row) {
        const xlsRow* cells = sheet->getRow(row);
        for (int col = m_firstCol; cells != nullptr && col <= std::min(m_lastCol, cells->getSize() - 1); ++col) {
            if (const xlsCell* cell = cells->getCell(col)) {
                addCellFormat(m_book->getFormat(cell), row, col);
            }
        }
        for (const xlsRCInfoItem* run = sheet->getColInfos()->getHead(); run != nullptr; run = run->m_next) {
            if (run->m_last < m_firstCol || run->m_first > m_lastCol) {
                continue;
            }
            for (int col : {std::max(run->m_first, m_firstCol), std::min(run->m_last, m_lastCol)}) {
                if (sheet->getCell(row, col) == nullptr) {
                    addCellFormat(FormatAt(row, col), row, col);
                }
            }
        }
    };
    for (int row = m_firstRow; row <= std::min(m_lastRow, sheet->getSize() - 1); ++row) {
        if (sheet->getRow(row) != nullptr) {
            visitRow(row);
        }
    }
    for (const xlsRCInfoItem* run = sheet->getRowInfos()->getHead(); run != nullptr; run = run->m_next) {
        if (run->m_last < m_firstRow || run->m_first > m_lastRow) {
            continue;
        }
        for (int row : {std::max(run->m_first, m_firstRow), std::min(run->m_last, m_lastRow)}) {
            if (sheet->getRow(row) == nullptr) {
                visitRow(row);
            }
        }
    }
}

void xlsCellFormat::getCellFormats(xlsSheet* sheet, int firstRow, int firstCol, int lastRow, int lastCol)
{
    init();
    Bind(sheet, firstRow, firstCol, lastRow, lastCol);
    m_book->clearFormatHits();
    ReadSheet(sheet, true);
    indexes2Values();
}

void xlsCellFormat::getCellFormats(xlsBook* book, int firstSheet, int firstRow, int firstCol, int lastSheet,
                                   int lastRow, int lastCol)
{
    init();
    book->clearFormatHits();
    for (int s = firstSheet; s <= lastSheet; ++s) {
        if (xlsSheet* sheet = book->getSheet(s)) {
            Bind(sheet, firstRow, firstCol, lastRow, lastCol);
            ReadSheet(sheet, s == firstSheet);
        }
    }
    indexes2Values();
}

void xlsCellFormat::indexes2Values()
{
    xlsFormat::indexes2Values();
    if (m_book == nullptr) {
        return;
    }
    if (const xlsValueFormat* format = m_book->getValueFormat(m_numberFormatIndex)) {
        ValueFormatSlot().reset(static_cast<xlsValueFormat*>(format->clone(nullptr)));
    }
    for (int side = 0; side < 6; ++side) {
        m_borderColor[side] = index2Color(m_borderColorIndex[side]);
    }
}

void xlsCellFormat::values2Indexes()
{
    if (m_groupUsed[kNumberGroup] && m_defined[kNumberFormat] && m_valueFormat != nullptr && m_book != nullptr) {
        int index = m_book->newValueFormat(static_cast<xlsValueFormat*>(m_valueFormat->clone(nullptr)));
        m_numberFormatIndex = index >= 0 ? index : m_numberFormatIndex;
    }
    xlsFormat::values2Indexes();
    for (int side = 0; side < 6; ++side) {
        if (m_borderIsRGB[side]) {
            m_borderColorIndex[side] = color2Index(m_borderColor[side], 0);
        }
    }
    m_rowHeights = m_groupUsed[kFontGroup] || m_cellGroupUsed[kAlignmentGroup] ||
                   (m_cellGroupUsed[kProtectionGroup] && m_defined[kHidden]);
}

void xlsCellFormat::ApplySheet(xlsSheet* sheet)
{
    m_newRules.assign(static_cast<size_t>(m_book->getValidationRuleCount()), -1);
    bool borders = m_cellGroupUsed[kBorderGroup];
    m_iterator.setForce(borders);
    m_iterator.iterate(sheet, m_firstRow, m_firstCol, m_lastRow, m_lastCol, m_rowHeights);
    if (borders) {
        auto clean = [&](bool defined, bool exists, int mask, int r1, int c1, int r2, int c2) {
            if (defined && exists) {
                m_clearSides = mask;
                m_iterator.iterate(sheet, r1, c1, r2, c2, false);
            }
        };
        clean(m_defined[kBorderStyle + kTop], m_firstRow > 0, 4, m_firstRow - 1, m_firstCol, m_firstRow - 1, m_lastCol);
        clean(m_defined[kBorderStyle + kLeft], m_firstCol > 0, 8, m_firstRow, m_firstCol - 1, m_lastRow,
              m_firstCol - 1);
        clean(m_defined[kBorderStyle + kBottom], m_lastRow < xlsSheet::kLastRow, 1, m_lastRow + 1, m_firstCol,
              m_lastRow + 1, m_lastCol);
        clean(m_defined[kBorderStyle + kRight], m_lastCol < xlsSheet::kLastCol, 2, m_firstRow, m_lastCol + 1, m_lastRow,
              m_lastCol + 1);
        m_clearSides = 0;
    }
    m_iterator.setForce(false);
    // The neighbour runs moved the iterator's range; the state keeps its own.
}

void xlsCellFormat::setCellFormats(xlsSheet* sheet, int firstRow, int firstCol, int lastRow, int lastCol)
{
    Bind(sheet, firstRow, firstCol, lastRow, lastCol);
    values2Indexes();
    ApplySheet(sheet);
}

void xlsCellFormat::setCellFormats(xlsBook* book, int firstSheet, int firstRow, int firstCol, int lastSheet,
                                   int lastRow, int lastCol)
{
    for (int s = firstSheet; s <= lastSheet; ++s) {
        xlsSheet* sheet = book->getSheet(s);
        if (sheet == nullptr) {
            continue;
        }
        Bind(sheet, firstRow, firstCol, lastRow, lastCol);
        if (s == firstSheet) {
            values2Indexes();
        }
        ApplySheet(sheet);
    }
}

void xlsCellFormat::changeFormat(xlsSSFormat* format)
{
    const xlsBorder* oldBorder = m_book->getBorder(format->getBorderIndex());
    BorderSides sides = SidesOf(oldBorder);
    auto& styles = sides.styles;
    auto& colours = sides.colours;
    auto storeBorder = [&]() {
        auto* border = new xlsBorder;
        border->set(styles[kLeft], styles[kTop], styles[kRight], styles[kBottom],
                    oldBorder != nullptr ? oldBorder->getDiagonalStyle() : 0, colours[kLeft], colours[kTop],
                    colours[kRight], colours[kBottom], oldBorder != nullptr ? oldBorder->getDiagonalColor() : 0,
                    oldBorder != nullptr ? oldBorder->getDiagonalFlags() : 0);
        int index = m_book->newBorderFormat(border);
        if (index >= 0) {
            format->setBorderIndex(index);
        }
    };
    if (m_clearSides != 0) {
        for (int side = 0; side < 4; ++side) {
            if ((m_clearSides & (1 << side)) != 0) {
                styles[side] = 0;
            }
        }
        storeBorder();
        return;
    }
    if (m_groupUsed[kFontGroup]) {
        const xlsFont* old = m_book->getFont(format);
        auto* font = old != nullptr ? old->clone() : new xlsFont;
        if (m_defined[kFontName])
            font->setFontName(m_fontName);
        if (m_defined[kFontSize])
            font->m_height = m_fontSize;
        if (m_defined[kBold])
            font->m_bold = m_bold;
        if (m_defined[kItalic])
            font->m_italic = m_italic;
        if (m_defined[kUnderline])
            font->m_underline = m_underline;
        if (m_defined[kStrikeout])
            font->m_strikeout = m_strikeout;
        if (m_defined[kFontColor])
            font->m_colour = m_fontColorIndex;
        if (m_defined[kOutline])
            font->m_outline = m_outline;
        if (m_defined[kShadow])
            font->m_shadow = m_shadow;
        int index = m_book->makeNewFont(font, true);
        if (index >= 0) {
            format->setFontIndex(index);
        }
        format->setFontUsed(true);
    }
    if (m_cellGroupUsed[kAlignmentGroup]) {
        if (m_defined[kHorizontal])
            format->setHorizontalAlignment(m_horizontal);
        if (m_defined[kVertical])
            format->setVerticalAlignment(m_vertical);
        if (m_defined[kWrap])
            format->setWrap(m_wrap);
        format->setAlignmentUsed(true);
    }
    if (m_groupUsed[kPatternGroup]) {
        const xlsFill* old = m_book->getFill(format->getFillIndex());
        int pattern = m_defined[kPattern] ? m_pattern : old != nullptr ? old->getPattern() : 0;
        int foreground = m_defined[kPatternFG] ? m_patternFGIndex : old != nullptr ? old->getForeground() : 1;
        int background = m_defined[kPatternBG] ? m_patternBGIndex : old != nullptr ? old->getBackground() : 0;
        int index = m_book->newFillFormat(new xlsFill(pattern, foreground, background));
        if (index >= 0) {
            format->setFillIndex(index);
        }
        format->setPatternUsed(true);
    }
    if (m_groupUsed[kNumberGroup]) {
        if (m_defined[kNumberFormat]) {
            format->setValueFormatIndex(m_numberFormatIndex);
        }
        format->setNumberUsed(true);
    }
    if (m_cellGroupUsed[kValidationGroup]) {
        int old = format->getValidationIndex();
        if (old >= static_cast<int>(m_newRules.size())) {
            m_newRules.resize(static_cast<size_t>(old) + 1, -1);
        }
        if (m_newRules[old] < 0) {
            const xlsValidationRule* oldRule = m_book->getValidationRule(old);
            const xlsCalcFormula* formula = m_defined[kValidationFormula] ? m_ruleSource
                                            : oldRule != nullptr          ? oldRule->getFormula()
                                                                          : nullptr;
            BString text = m_defined[kValidationText] || m_defined[kValidationFormula]
                               ? m_ruleText
                               : (oldRule != nullptr ? oldRule->getText() : BString());
            auto* rule = new xlsValidationRule;
            rule->set(formula != nullptr ? formula->duplicate() : nullptr, text);
            m_newRules[old] = m_book->newValidationRule(rule);
        }
        if (m_newRules[old] >= 0) {
            format->setValidationIndex(m_newRules[old]);
        }
    }
    if (m_cellGroupUsed[kBorderGroup]) {
        int row = m_iterator.getCurrentRow();
        int col = m_iterator.getCurrentCol();
        // Where each side of this cell takes its line from.
        const int from[4] = {row == m_firstRow ? kTop : kInnerHorizontal, col == m_firstCol ? kLeft : kInnerVertical,
                             row < m_lastRow ? kInnerHorizontal : kBottom, col < m_lastCol ? kInnerVertical : kRight};
        for (int side = 0; side < 4; ++side) {
            int source = from[side];
            bool inner = source == kInnerHorizontal || source == kInnerVertical;
            if (m_defined[kBorderStyle + source]) {
                styles[side] = m_borderStyle[source];
            }
            // The top and left sides of inner cells take the inner colour only with its style.
            bool leading = side == kTop || side == kLeft;
            if (m_defined[kBorderColor + source] && (!inner || !leading || m_defined[kBorderStyle + source])) {
                colours[side] = m_borderColorIndex[source];
            }
        }
        storeBorder();
        format->setBorderUsed(true);
    }
    if (m_cellGroupUsed[kProtectionGroup]) {
        if (m_defined[kHidden])
            format->setHidden(m_hidden);
        if (m_defined[kLocked])
            format->setLocked(m_locked);
        format->setProtectionUsed(true);
    }
}
