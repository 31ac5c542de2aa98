// Find and replace by cell format: the cell's formats compared with the find format the
// interface gives (the fields it sets; the others stand for any value), and the
// replacement format written to replaced cells.
#include "sheetframe/xls_find_replace_info.h"
#include "sheetmodel/xls_cell_format.h"
#include "sheetmodel/xls_format_info.h"
#include "sheetmodel/xls_sheet.h"

namespace {

// Number-format kinds of the record: any, and the last one compared.
constexpr int16_t kAnyKind = -1;
constexpr int16_t kLastComparedKind = 7;

// The record keeps colours as 0x00BBGGRR, the cell format as 0x00RRGGBB.
int32_t SwapRedAndBlue(int32_t colour) { return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF); }

bool NumberFormatMatches(const _tagFENNIKSHEETFORMATINFO& want, const _tagFENNIKSHEETFORMATINFO& cell)
{
    if (want.numberCategory == kAnyKind) {
        return true;
    }
    if (cell.numberCategory != want.numberCategory || want.numberCategory < 0 ||
        want.numberCategory > kLastComparedKind) {
        return false;
    }
    const bool decimals = cell.decimalPlaces == want.decimalPlaces;
    switch (want.numberCategory) {
        case 1:
            return decimals && cell.thousandsSeparator == want.thousandsSeparator &&
                   cell.negativeStyle == want.negativeStyle;
        case 2: return decimals && cell.currencyCode == want.currencyCode && cell.negativeStyle == want.negativeStyle;
        case 3: return cell.dateKind == want.dateKind;
        case 4: return cell.timeKind == want.timeKind;
        case 5:
        case 7: return decimals;
        case 6: return cell.fractionKind == want.fractionKind;
        default: return true;
    }
}

bool FontStyleEquals(const _tagFENNIKSHEETFORMATINFO& a, const _tagFENNIKSHEETFORMATINFO& b)
{
    return a.bold == b.bold && a.italic == b.italic && a.underline == b.underline && a.strikeout == b.strikeout;
}

// The alignment codes of the record as the cell format's values.
int HorizontalOf(int16_t code)
{
    switch (code) {
        case xlsFormatInfo::kAlignLeft: return 1;
        case xlsFormatInfo::kAlignCentre: return 2;
        case xlsFormatInfo::kAlignRight: return 3;
        case xlsFormatInfo::kAlignJustify: return 5;
        default: return -1;
    }
}

int VerticalOf(int16_t code)
{
    switch (code) {
        case xlsFormatInfo::kAlignTop: return 0;
        case xlsFormatInfo::kAlignMiddle: return 1;
        case xlsFormatInfo::kAlignBottom: return 2;
        default: return -1;
    }
}

}  // namespace

bool xlsFindReplaceInfo::isFindFormatGiven() const
{
    return m_findFormat != nullptr && m_findFormat->numberCategory != kAnyKind;
}

bool xlsFindReplaceInfo::findFormat() const
{
    if (m_findFormat == nullptr || m_walkSheet == nullptr) {
        return false;
    }
    const _tagFENNIKSHEETFORMATINFO& want = *m_findFormat;
    const xlsCellFormat state(m_walkSheet, m_row, m_col, m_row, m_col);
    _tagFENNIKSHEETFORMATINFO cell{};
    state.getAllFormats(&cell, false);
    if (!NumberFormatMatches(want, cell)) {
        return false;
    }
    if (want.horizontalAlignment != 0 &&
        (cell.horizontalAlignment != want.horizontalAlignment || cell.verticalAlignment != want.verticalAlignment)) {
        return false;
    }
    if (want.fontSize > 0 && (cell.fontSize != want.fontSize || !FontStyleEquals(cell, want))) {
        return false;
    }
    return (want.fontColor == -1 || cell.fontColor == want.fontColor) &&
           (want.fillColor == -1 || cell.fillColor == want.fillColor);
}

void xlsFindReplaceInfo::ApplyReplaceFormat()
{
    if (m_replaceFormat == nullptr) {
        return;
    }
    const _tagFENNIKSHEETFORMATINFO& with = *m_replaceFormat;
    xlsCellFormat state(m_walkSheet, m_row, m_col, m_row, m_col);
    BString code;
    xlsCellFormat::makeSingleFormatString(code, with.numberCategory, with.decimalPlaces, with.thousandsSeparator != 0,
                                          with.currencyCode, with.negativeStyle, with.dateKind, with.timeKind,
                                          with.fractionKind);
    if (!code.isEmpty() && code != state.getValueFormatLocal()) {
        state.setValueFormatLocal(code);
    }
    if (HorizontalOf(with.horizontalAlignment) >= 0) {
        state.setHorizontalAlignment(HorizontalOf(with.horizontalAlignment));
    }
    if (VerticalOf(with.verticalAlignment) >= 0) {
        state.setVerticalAlignment(VerticalOf(with.verticalAlignment));
    }
    if (with.fontSize > 0) {
        state.setFontSizeInPoints(with.fontSize);
    }
    if (with.fontColor != -1) {
        state.setFontColor(SwapRedAndBlue(with.fontColor));
    }
    state.setFontItalic(with.italic != 0);
    state.setFontBold(with.bold != 0);
    state.setFontStrikeout(with.strikeout != 0);
    state.setFontUnderline(with.underline != 0);
    if (with.fillColor != -1) {
        state.setPattern(1);
        state.setPatternFG(SwapRedAndBlue(with.fillColor));
    }
    state.setCellFormats(m_walkSheet, m_row, m_col, m_row, m_col);
}
