// The text area of the viewer's formula field: the cell edit's text and caret, kept in the
// engine and shown in the field the interface registered (SetSheetUICallbacks).
#pragma once

#include <string>

#include "sheetview/xls_text_area.h"

class xlsWndTextArea : public xlsTextArea {
public:
    // Without a registered field the engine's text stands.
    void getTextFromUI() override;
    void getSelectionFromUI() override;

protected:
    void textChanged() override;

private:
    bool m_fromUI = false;
    // What the field was last given: the field holds at most kFormulaFieldBytes, so a longer
    // text reads back cut; read back unchanged, the engine's whole text stands.
    std::string m_sent;
};
