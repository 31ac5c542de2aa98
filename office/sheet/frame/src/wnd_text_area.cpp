// The formula field's text area: every change of the text or caret shown in the field.
#include "sheetframe/wnd_text_area.h"

#include <cstdint>
#include <string>
#include <vector>

#include "ebase/tq_text.h"
#include "sheetframe/sheet_ui_callbacks.h"

void xlsWndTextArea::textChanged()
{
    if (m_fromUI) {
        return;  // the field shows it already
    }
    const BString& text = getText();
    std::vector<char> bytes(kFormulaFieldBytes, '\0');
    FennikWideCharToUTF8(reinterpret_cast<const uint16_t*>(text.unicode()), static_cast<int>(text.length()),
                         bytes.data(), kFormulaFieldBytes - 1);
    m_sent = bytes.data();
    BOnSetFormulaFieldText(bytes.data());
    BOnSetFormulaFieldSelection(getSelectionStart(), getSelectionEnd());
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
    const int start = getSelectionStart();
    const int end = getSelectionEnd();
    m_fromUI = true;
    setCheckedText(BString(reinterpret_cast<const BChar*>(units.data()), static_cast<uint32_t>(count)));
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
