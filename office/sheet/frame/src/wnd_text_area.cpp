// The formula field's text area: every change of the text or caret shown in the field.
#include "sheetframe/wnd_text_area.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ebase/tq_text.h"
#include "sheetframe/sheet_ui_callbacks.h"

std::vector<uint16_t> xlsWndTextArea::fieldUnits(const BString& text)
{
    std::vector<uint16_t> units;
    units.reserve(std::min<size_t>(text.length(), kFormulaFieldUnits));
    for (uint32_t i = 0; i < text.length() && units.size() < kFormulaFieldUnits; ++i) {
        const uint16_t unit = text.at(i).unicode;
        if (unit != 0) {
            units.push_back(unit);
        }
    }
    // A pair's first half at the cut would reach the field as a replacement character.
    if (units.size() == kFormulaFieldUnits && units.back() >= 0xD800 && units.back() <= 0xDBFF) {
        units.pop_back();
    }
    return units;
}

void xlsWndTextArea::textChanged()
{
    if (m_fromUI) {
        return;  // the field shows it already
    }
    const std::vector<uint16_t> units = fieldUnits(getText());
    std::vector<char> bytes(kFormulaFieldBytes, '\0');
    FennikWideCharToUTF8(units.data(), static_cast<int>(units.size()), bytes.data(), kFormulaFieldBytes - 1);
    m_sent = bytes.data();
    BOnSetFormulaFieldText(bytes.data());
    const int shown = static_cast<int>(units.size());
    BOnSetFormulaFieldSelection(std::min(getSelectionStart(), shown), std::min(getSelectionEnd(), shown));
}

void xlsWndTextArea::OnFocusInputField()
{
    if (m_press) {
        m_press(this);
    }
}

void xlsWndTextArea::getTextFromUI()
{
    if (!HasFormulaField()) {
        return;
    }
    std::vector<char> bytes(kFormulaFieldBytes, '\0');
    const int length = BOnGetFormulaFieldText(bytes.data());
    if (std::string(bytes.data(), static_cast<size_t>(length)) == m_sent) {
        return;  // the user changed nothing
    }
    std::vector<uint16_t> units(static_cast<size_t>(length) + 1, 0);
    const int count = FennikUTF8ToWideChar(bytes.data(), length, units.data(), length + 1);
    // A line break the field gives as a carriage return and line feed is the cell's line feed;
    // a tab, which a cell cannot hold, is a space.
    std::vector<BChar> text;
    text.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        const uint16_t unit = units[static_cast<size_t>(i)];
        if (unit == '\r' && i + 1 < count && units[static_cast<size_t>(i) + 1] == '\n') {
            continue;
        }
        text.push_back(BChar(unit == '\t' ? uint16_t{' '} : unit));
    }
    const int start = getSelectionStart();
    const int end = getSelectionEnd();
    m_fromUI = true;
    setCheckedText(BString(text.data(), static_cast<uint32_t>(text.size())));
    select(start, end);
    m_fromUI = false;
}

void xlsWndTextArea::getSelectionFromUI()
{
    if (!HasFormulaField()) {
        return;
    }
    int start = 0;
    int end = 0;
    BOnGetFormulaFieldSelection(&start, &end);
    m_fromUI = true;
    select(start, end);
    m_fromUI = false;
}
