// The text area of the viewer's formula field: the cell edit's text and caret, kept in the
// engine and shown in the field the interface registered (SetSheetUICallbacks).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sheetview/xls_text_area.h"

class xlsWndTextArea : public xlsTextArea {
public:
    // The most UTF-16 units of the text the field shows.
    static constexpr size_t kFormulaFieldUnits = 1024;

    // What the field is given of the text: its units without zero units, at most
    // kFormulaFieldUnits, cut before a surrogate pair the limit would split.
    static std::vector<uint16_t> fieldUnits(const BString& text);
    // Without a registered field the engine's text stands.
    void getTextFromUI() override;
    void getSelectionFromUI() override;
    void setWantsMouseEvents(bool on) override { m_wantsMouseEvents = on; }
    bool wantsMouseEvents() const override { return m_wantsMouseEvents; }
    // The interface's field took the focus: the edit of the active cell starts as if the
    // area were pressed, unless a drawing object is selected.
    void OnFocusInputField() override;
    // Where the press goes (the frame's sheet controller); none: nowhere.
    void setPressSink(std::function<void(xlsTextArea* area)> sink) { m_press = std::move(sink); }
    // The field redraws itself: nothing to do.
    static void EditFieldRedraw() {}
    // The field is the interface's, reached through its callbacks only: no pointer to it.
    static void* GetFieldPtr() { return nullptr; }

protected:
    void textChanged() override;

private:
    bool m_wantsMouseEvents = true;
    bool m_fromUI = false;
    // What the field was last given: the field holds at most kFormulaFieldBytes, so a longer
    // text reads back cut; read back unchanged, the engine's whole text stands.
    std::string m_sent;
    std::function<void(xlsTextArea* area)> m_press;
};
