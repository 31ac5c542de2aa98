// The text area of the viewer's formula field: the cell edit's text and caret, kept in the
// engine and shown in the field the interface registered (SetSheetUICallbacks).
#pragma once

#include "sheetview/xls_text_area.h"

class xlsFormulaFieldArea : public xlsTextArea {
public:
    // Without a registered field the engine's text stands.
    void getTextFromUI() override;
    void getSelectionFromUI() override;

protected:
    void textChanged() override;

private:
    bool m_fromUI = false;
};
