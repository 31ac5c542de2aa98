// The formula field's text area: every change of the text or caret shown in the field.
#include "sheetframe/formula_field_area.h"

#include <cstdint>
#include <vector>

#include "ebase/tq_text.h"
#include "sheetframe/sheet_ui_callbacks.h"

void xlsFormulaFieldArea::textChanged()
{
    const BString& text = getText();
    std::vector<char> bytes(kFormulaFieldBytes, '\0');
    FennikWideCharToUTF8(reinterpret_cast<const uint16_t*>(text.unicode()), static_cast<int>(text.length()), bytes.data(),
                         kFormulaFieldBytes - 1);
    BOnSetFormulaFieldText(bytes.data());
    BOnSetFormulaFieldSelection(getSelectionStart(), getSelectionEnd());
}
