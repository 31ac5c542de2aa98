// The book's sheets as the view's tabs: their names, which are selected, and the current
// one kept within the book.
#include <algorithm>

#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetview/xls_ss_view.h"
#include "sheetview/xls_wnd_adapter.h"

BString xlsSSView::getTabText(int index) const
{
    const xlsSheet* sheet = getBook() != nullptr ? getBook()->getSheet(index) : nullptr;
    return sheet != nullptr ? sheet->getName() : BString();
}

void xlsSSView::setTabText(int index, const BString& name)
{
    if (xlsSheet* sheet = getBook() != nullptr ? getBook()->getSheet(index) : nullptr) {
        sheet->setName(name);
    }
}

void xlsSSView::renameTab()
{
    if (getAdapter() == nullptr || m_sheet == nullptr) {
        return;
    }
    constexpr int kMostNameLength = 40;
    const BString name =
        getAdapter()->editText(BString("xlsSheet name"), m_sheet->getName(), 1, kMostNameLength, -1, -1);
    if (name.length() > 0) {
        setTabText(getCurrentTab(), name);
    }
}

bool xlsSSView::isTabSelected(int index)
{
    const xlsBookViewInfo* info = getBookViewInfo();
    return info != nullptr && info->isSheetSelected(index);
}

void xlsSSView::setTabSelected(int index, bool selected)
{
    if (xlsBookViewInfo* info = getBookViewInfo(); info != nullptr && index >= 0 && index < getTabCount()) {
        info->setSheetSelected(index, selected);
    }
}

int xlsSSView::getNrSheetsSelected()
{
    const xlsBookViewInfo* info = getBookViewInfo();
    return info != nullptr ? info->getSelectedSheetCount() : 0;
}

void xlsSSView::selectOneSheet(int index)
{
    if (xlsBookViewInfo* info = getBookViewInfo(); info != nullptr && index >= 0 && index < getTabCount()) {
        info->setOneSheetSelected(index);
    }
}

int xlsSSView::getShowTabs()
{
    const xlsBookViewInfo* info = getBookViewInfo();
    return info != nullptr ? info->getShowTabs() : 0;
}

void xlsSSView::fixupCurrentSheet()
{
    if (getBook() == nullptr || getBook()->getSheetCount() == 0) {
        return;
    }
    const xlsBookViewInfo* info = getBookViewInfo();
    int index = m_sheet != nullptr ? m_sheet->getIndex() : (info != nullptr ? info->getCurrentSheet() : 0);
    index = std::clamp(index, 0, getBook()->getSheetCount() - 1);
    selectOneSheet(index);
    setBook(getBook(), index);
}
