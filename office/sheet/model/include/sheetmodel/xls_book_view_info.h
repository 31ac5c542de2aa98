// The window settings a book saves with itself: rectangle, tab bar, edit bar, the active
// sheet and which sheets are selected.
#pragma once

#include <cstdint>
#include <tuple>
#include <vector>

#include "ebase/brect.h"
#include "sheetmodel/xls_obj.h"

class xlsBookListener;

// The window rectangle in twips is the base.
class xlsBookViewInfo : public BRect {
public:
    xlsBookViewInfo(xlsBook* book, xlsBookListener* listener);

    void init();
    void clear() { m_selected.assign(1, false); }
    int getCurrentSheet() const { return m_currentSheet; }
    void setCurrentSheet(int sheet);
    int getShowTabs() const { return m_showTabs; }
    bool isHidden() const { return m_hidden; }
    bool isBorder() const { return m_border; }
    bool isScrollToLastRC() const { return m_scrollToLast; }
    bool isShowEditBar() const { return m_showEditBar; }
    bool isShowEditBarCellRef() const { return m_showEditBarCellRef; }
    int getFirstVisibleTab() const { return m_firstVisibleTab; }
    int getSelectedTabCount() const { return m_selectedTabCount; }
    int getTabRatio() const { return m_tabRatio; }
    void setShowEditBar(bool on);
    void setScrollToLastRC(bool on);
    void setBorder(bool on);
    int getSheetsSelectedSize() const { return static_cast<int>(m_selected.size()); }
    int getSelectedSheetCount() const;
    bool isSheetSelected(int sheet) const;
    bool setSheetSelected(int sheet, bool on);
    void setOneSheetSelected(int sheet);
    void setSheetsSelectedSize(int n);
    void shrinkSheetsSelected(int n);
    void fixupSelectedSheets();
    void copy(const xlsBookViewInfo* other);
    // Every setting equal (the book and the listener take no part).
    bool sameSettings(const xlsBookViewInfo& other) const;
    void modified();
    void _modified();
    void setListener(xlsBookListener* listener) { m_listener = listener; }

private:
    auto Settings() const
    {
        return std::tie(m_hidden, m_scrollToLast, m_showEditBar, m_showEditBarCellRef, m_border, m_currentSheet,
                        m_firstVisibleTab, m_selectedTabCount, m_tabRatio, m_selected, m_showTabs);
    }

    bool m_hidden = false;
    bool m_scrollToLast = false;
    bool m_showEditBar = true;
    bool m_showEditBarCellRef = false;
    bool m_border = false;
    int32_t m_currentSheet = 0;
    int32_t m_firstVisibleTab = 0;
    int32_t m_selectedTabCount = 0;
    int32_t m_tabRatio = 0;
    std::vector<bool> m_selected = std::vector<bool>(1, false);
    int16_t m_showTabs = 0;
    xlsBook* m_book;
    xlsBookListener* m_listener;
};
