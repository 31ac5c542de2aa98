// The record of one cell edit and what it answers about the edit's text.
#include "sheetview/xls_cell_edit_info.h"

#include "sheetmodel/xls_group.h"
#include "sheetmodel/xls_selection.h"
#include "sheetview/xls_ss_controller.h"
#include "sheetview/xls_text_area.h"

namespace {

// The characters after which a reference may be pointed into a formula.
bool TakesReferenceAfter(BChar c)
{
    static constexpr char kOperators[] = "(*+,-./:<=>^&";
    if (c.unicode > 0xFF) {
        return false;
    }
    for (const char* op = kOperators; *op != '\0'; ++op) {
        if (c.unicode == static_cast<uint8_t>(*op)) {
            return true;
        }
    }
    return false;
}

}  // namespace

xlsCellEditInfo::xlsCellEditInfo(xlsSSController* controller) : m_controller(controller) {}

xlsCellEditInfo::~xlsCellEditInfo() = default;

xlsSSView* xlsCellEditInfo::getView() const { return m_controller != nullptr ? m_controller->getView() : nullptr; }

bool xlsCellEditInfo::isEditingFormula() const { return isEditing() && m_activeArea->charAt(0) == BChar('='); }

bool xlsCellEditInfo::canEatSelection() const
{
    if (!isEditing()) {
        return false;
    }
    // A caret at the end of the reference pointed last stands where that reference began: the
    // next one pointed replaces it.
    int from = m_activeArea->getSelectionStart();
    if (m_refStart >= 0 && from == m_refEnd && m_activeArea->getSelectionEnd() == m_refEnd) {
        from = m_refStart;
    }
    for (int i = from - 1; i >= 0; --i) {
        const BChar c = m_activeArea->charAt(i);
        if (!xlsStringParser::isWhiteSpace(c)) {
            return TakesReferenceAfter(c);
        }
    }
    return false;
}

void xlsCellEditInfo::getCurCellEditInfo()
{
    if (m_activeArea == nullptr || !m_activeArea->isShowing()) {
        return;
    }
    m_editBuffer.init(m_activeArea->getText());
    m_selectionStart = m_activeArea->getSelectionStart();
    m_selectionEnd = m_activeArea->getSelectionEnd();
}

void xlsCellEditInfo::updateCellEdit(xlsTextArea* area)
{
    if (area == nullptr) {
        return;
    }
    area->setCheckedText(m_editBuffer.toString());
    area->select(m_selectionStart, m_selectionEnd);
}

bool xlsCellEditInfo::selectLastReference()
{
    xlsTextArea* area = m_activeArea;
    if (area == nullptr || m_refEnd < 0 || area->getSelectionStart() != area->getSelectionEnd() ||
        area->getSelectionEnd() != m_refEnd) {
        return false;
    }
    area->select(m_refStart >= 0 ? m_refStart : area->getSelectionEnd(), m_refEnd);
    return true;
}
