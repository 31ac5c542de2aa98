// The record of one cell edit: where it started (sheet, selected sheets, selection), which
// text area shows it, its text and caret, and the last reference pointing put into it.
#pragma once

#include <memory>
#include <vector>

#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_obj.h"

class xlsSelection;
class xlsSSController;
class xlsSSView;
class xlsTextArea;

class xlsCellEditInfo : public xlsObj {
public:
    explicit xlsCellEditInfo(xlsSSController* controller);
    ~xlsCellEditInfo() override;
    xlsCellEditInfo(const xlsCellEditInfo&) = delete;
    xlsCellEditInfo& operator=(const xlsCellEditInfo&) = delete;
    const char* className() const override { return "xlsCellEditInfo"; }
    static const char* toString() { return "xlsCellEditInfo:"; }

    xlsCharBuffer* getEditBuf() { return &m_editBuffer; }
    xlsSSView* getView() const;
    xlsSSController* getController() const { return m_controller; }

    // An edit runs and a text area shows it.
    bool isEditing() const { return m_editing && m_activeArea != nullptr; }
    // An edit runs, shown or not.
    bool isEditingMode() const { return m_editing; }
    bool isEditingFormula() const;
    bool isEditingChart() const { return isEditing() && m_chartEdit; }
    // The caret stands where a reference may go: after an operator, a separator, "(" or "="
    // with only blanks between.
    bool canEatSelection() const;
    // The active area's text and caret copied into the record, while that area shows.
    void getCurCellEditInfo();
    // The record's text and caret given to the area.
    void updateCellEdit(xlsTextArea* area);
    // Whether the caret stands at the end of the last reference pointed in; it is then
    // selected (from its start, or from the caret when none is known).
    bool selectLastReference();

    // ---- the edit's state, as the controller keeps it ----
    bool m_areaChoice = false;  // the last active area was the in-cell one
    bool m_editing = false;
    bool m_enterMode = false;  // started by typing: navigation keys commit and move
    bool m_switching = false;  // the edit's own sheet is being made current again
    std::unique_ptr<xlsSelection> m_savedSelection;
    xlsTextArea* m_inCellArea = nullptr;
    xlsTextArea* m_barArea = nullptr;
    xlsTextArea* m_activeArea = nullptr;
    int m_selectionStart = 0;
    int m_selectionEnd = 0;
    int m_refStart = -1;
    int m_refEnd = -1;
    std::vector<bool> m_savedSelectedSheets;
    int m_sheetIndex = -1;
    bool m_chartEdit = false;
    // What the in-cell editor's look needs: the caret placed (cleared after pointing, set
    // after a refused commit), a repaint, and whether the edit that ended was pointing.
    bool m_caretSet = false;
    bool m_needsRepaint = false;
    bool m_wasPointing = false;

private:
    xlsSSController* m_controller;
    xlsCharBuffer m_editBuffer;
};
