// The book's window settings and its sheet selection.
#include "sheetmodel/xls_book_view_info.h"

#include <algorithm>

#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_book_listener.h"

xlsBookViewInfo::xlsBookViewInfo(xlsBook* book, xlsBookListener* listener) : m_book(book), m_listener(listener) {}

void xlsBookViewInfo::init()
{
    init4(0, 0, 0, 0);
    m_hidden = false;
    m_scrollToLast = true;
    m_showEditBar = true;
    m_showEditBarCellRef = true;
    m_border = false;
    m_currentSheet = 0;
    m_firstVisibleTab = 0;
    m_selectedTabCount = 1;
    m_tabRatio = 600;
    m_showTabs = 1;
    clear();
    setSheetSelected(0, true);
}

void xlsBookViewInfo::setCurrentSheet(int sheet)
{
    m_currentSheet = sheet;
    _modified();
}

void xlsBookViewInfo::setShowEditBar(bool on)
{
    m_showEditBar = on;
    modified();
}

void xlsBookViewInfo::setScrollToLastRC(bool on)
{
    m_scrollToLast = on;
    modified();
}

void xlsBookViewInfo::setBorder(bool on)
{
    m_border = on;
    modified();
}

int xlsBookViewInfo::getSelectedSheetCount() const
{
    return static_cast<int>(std::count(m_selected.begin(), m_selected.end(), true));
}

bool xlsBookViewInfo::isSheetSelected(int sheet) const
{
    return sheet >= 0 && sheet < getSheetsSelectedSize() && m_selected[static_cast<size_t>(sheet)];
}

bool xlsBookViewInfo::setSheetSelected(int sheet, bool on)
{
    if (sheet < 0 || isSheetSelected(sheet) == on) {
        return false;
    }
    if (sheet >= getSheetsSelectedSize()) {
        if (!on) {
            return false;
        }
        m_selected.resize(static_cast<size_t>(sheet) + 1, false);
    }
    m_selected[static_cast<size_t>(sheet)] = on;
    _modified();
    return true;
}

void xlsBookViewInfo::setOneSheetSelected(int sheet)
{
    for (int i = 0; i < getSheetsSelectedSize(); ++i) {
        if (i != sheet) {
            setSheetSelected(i, false);
        }
    }
    setSheetSelected(sheet, true);
}

void xlsBookViewInfo::setSheetsSelectedSize(int n)
{
    if (n <= 0) {
        clear();
        return;
    }
    m_selected.resize(static_cast<size_t>(n), false);
}

void xlsBookViewInfo::shrinkSheetsSelected(int n)
{
    if (n < getSheetsSelectedSize()) {
        setSheetsSelectedSize(n);
    }
}

void xlsBookViewInfo::fixupSelectedSheets()
{
    int count = m_book != nullptr ? m_book->getSheetCount() : 0;
    shrinkSheetsSelected(count);
    if (m_currentSheet >= count && count > 0) {
        m_currentSheet = count - 1;
        setSheetSelected(m_currentSheet, true);
    }
}

void xlsBookViewInfo::copy(const xlsBookViewInfo* other)
{
    xlsBook* book = m_book;
    xlsBookListener* listener = m_listener;
    *this = *other;
    m_book = book;
    m_listener = listener;
}

bool xlsBookViewInfo::sameSettings(const xlsBookViewInfo& other) const { return Settings() == other.Settings(); }

void xlsBookViewInfo::modified()
{
    if (m_listener != nullptr) {
        if (m_book != nullptr) {
            m_book->modified(false);
        }
        _modified();
    }
}

void xlsBookViewInfo::_modified()
{
    if (m_listener != nullptr) {
        m_listener->modified(2, 0);
    }
}
