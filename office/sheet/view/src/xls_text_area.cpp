// The edit's text area: the text and its caret kept in the engine.
#include "sheetview/xls_text_area.h"

#include <algorithm>

void xlsTextArea::replaceSelection(const BString& text)
{
    BString next = m_text.left(static_cast<uint32_t>(m_start));
    next += text;
    next += m_text.mid(static_cast<uint32_t>(m_end));
    const int caret = m_start + static_cast<int>(text.length());
    m_text = next;
    m_start = caret;
    m_end = caret;
    textChanged();
}

void xlsTextArea::select(int start, int end)
{
    const int length = getLength();
    m_end = std::clamp(end, 0, length);
    m_start = std::clamp(start, 0, m_end);
    textChanged();
}

void xlsTextArea::setCheckedText(const BString& text)
{
    m_text = text;
    m_start = getLength();
    m_end = m_start;
    textChanged();
}
