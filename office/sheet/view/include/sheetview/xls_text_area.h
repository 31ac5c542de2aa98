// The text area a cell edit shows in: the in-cell editor or the edit bar's formula field.
// The engine keeps the text and the caret itself; a window that shows them elsewhere (the
// viewer's formula field) follows every change through `textChanged`.
#pragma once

#include "ebase/bstring.h"
#include "sheetview/xls_wnd_adapter.h"

class xlsTextArea : public xlsComponent {
public:
    static constexpr int kTextArea = 122;

    int instanceof () const override { return kTextArea; }
    bool isShowing() const override { return true; }
    bool isFocus() const override { return m_focus; }
    void requestFocus() override { m_focus = true; }
    void setFocus(bool on) override { m_focus = on; }

    // Units past the text read as 0.
    BChar charAt(int index) const { return index >= 0 ? m_text.at(static_cast<uint32_t>(index)) : BChar(); }
    const BString& getText() const { return m_text; }
    int getLength() const { return static_cast<int>(m_text.length()); }
    int getSelectionStart() const { return m_start; }
    int getSelectionEnd() const { return m_end; }
    // The selected units replaced, the caret after what came in.
    void replaceSelection(const BString& text);
    // Clamped to the text; a start after the end selects nothing at the end.
    void select(int start, int end);
    void setCaretPosition(int position) { select(position, position); }
    // The text replaced whole, the caret at its end.
    void setCheckedText(const BString& text);
    // Whether pointer input reaches the area: the engine's own area takes none; a window's
    // keeps the setting.
    virtual void setWantsMouseEvents(bool /*on*/) {}
    virtual bool wantsMouseEvents() const { return false; }
    // Enter in the area: the controller ends the edit, the area itself does nothing.
    virtual void returnPress() {}
    // The platform's input field takes the focus; a text area of the engine has none.
    virtual void OnFocusInputField() {}
    // The text and caret taken over from the platform's input field, where one shows them.
    virtual void getTextFromUI() {}
    virtual void getSelectionFromUI() {}

protected:
    // The text or the caret changed.
    virtual void textChanged() {}

private:
    BString m_text;
    int m_start = 0;
    int m_end = 0;
    bool m_focus = false;
};
