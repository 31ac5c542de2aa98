// The list filler's lists, the search for a run of list items and the fill that continues it.
#include "sheetmodel/xls_auto_filler.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_locale.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"

namespace {

constexpr char kSeparator = ';';

// One locale list: its names from first to first + count - 1 joined.
template <class Name>
BString JoinNames(int first, int count, Name name)
{
    BString text;
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            text += BString(";");
        }
        text += name(first + i);
    }
    return text;
}

bool IsUpper(BChar c) { return c.lower() != c; }

bool IsLetter(BChar c) { return xlsCharacter::isLetter(c); }

}  // namespace

BString xlsAutoFiller::inCaseOf(const BString& item, const BString& model)
{
    const BChar first = model.length() > 0 ? model.at(0) : BChar();
    if (!IsLetter(first)) {
        return item;
    }
    xlsCharBuffer text(item);
    const BChar second = model.length() > 1 ? model.at(1) : first;
    if (!IsUpper(first)) {
        text.toLowerCase();
    } else if (IsUpper(second)) {
        text.toUpperCase();
    } else {
        text.toLowerCase();
        if (text.getLength() > 0) {
            xlsCharBuffer head(text.charAt(0));
            head.toUpperCase();
            text.replace(0, 1, &head);
        }
    }
    return text.toString();
}

xlsAutoFiller::xlsAutoFiller(xlsBook* book) : m_book(book)
{
    xlsLocalInfo* locale = xlsLocalInfo::getLocalInfo();
    if (locale == nullptr) {
        return;
    }
    addItems(JoinNames(0, 7, [&](int day) { return locale->getShortDayName(day); }));
    addItems(JoinNames(0, 7, [&](int day) { return locale->getLongDayName(day); }));
    addItems(JoinNames(1, 12, [&](int month) { return locale->getShortMonthName(month); }));
    addItems(JoinNames(1, 12, [&](int month) { return locale->getLongMonthName(month); }));
}

xlsAutoFiller::~xlsAutoFiller()
{
    for (int i = 0; i < getSize(); ++i) {
        Release(i);
    }
}

void xlsAutoFiller::Release(int index)
{
    delete getList(index);
    setObject(index, nullptr);
}

xlsItems* xlsAutoFiller::getList(int index) const { return static_cast<xlsItems*>(getObject(index)); }

void xlsAutoFiller::addItems(const BString& text)
{
    auto* list = new xlsItems(kSeparator);
    list->setItems(text);
    add(list);
}

void xlsAutoFiller::setItems(int index, const BString& text)
{
    if (index < 0) {
        return;
    }
    if (index >= getSize()) {
        setSize(index + 1, true);
    }
    auto* list = new xlsItems(kSeparator);
    list->setItems(text);
    Release(index);
    setObject(index, list);
}

BString xlsAutoFiller::getItems(int index) const
{
    const xlsItems* list = getList(index);
    return list != nullptr ? list->getItems() : BString();
}

void xlsAutoFiller::deleteItems(int index)
{
    if (index < 0 || index >= getSize()) {
        return;
    }
    Release(index);
    Delete(index, 1);
}

bool xlsAutoFiller::isAutoFillItem(const xlsCharBuffer& buffer) const
{
    for (int i = 0; i < getSize(); ++i) {
        const xlsItems* list = getList(i);
        for (int n = 0; list != nullptr && n < list->getNrItems(); ++n) {
            if (list->equalsItem(buffer, n, false)) {
                return true;
            }
        }
    }
    return false;
}

bool xlsAutoFiller::lookForAutoFill(xlsSheet* sheet, int row, int col, xlsItems** list, int* next, int* count,
                                    int rowSpan, int colSpan) const
{
    const xlsCell* start = sheet != nullptr ? sheet->getCell(row, col) : nullptr;
    if (start == nullptr || start->getType() != xlsValue::kText) {
        return false;
    }
    xlsCharBuffer startText(sheet->getText(row, col));
    const bool backward = rowSpan < 0 || colSpan < 0;
    const int span = std::max(std::abs(rowSpan), std::abs(colSpan));
    const bool alongRows = rowSpan != 0;
    // The walk goes against the fill: back up the run that the fill continues.
    const int step = backward ? 1 : -1;
    int bestLength = 0;
    int bestList = -1;
    int bestItem = 0;
    xlsCharBuffer text;
    for (int i = 0; i < getSize(); ++i) {
        const xlsItems* items = getList(i);
        const int n = items != nullptr ? items->getNrItems() : 0;
        int item = 0;
        while (item < n && !items->equalsItem(startText, item, false)) {
            ++item;
        }
        if (item == n) {
            continue;
        }
        int length = 1;
        int expected = item;
        for (int k = 1; k <= span && length < n; ++k) {
            expected = backward ? (expected + 1) % n : (expected - 1 + n) % n;
            const int r = alongRows ? row + step * k : row;
            const int c = alongRows ? col : col + step * k;
            const xlsCell* cell = !xlsTCell(r, c).isInvalid() ? sheet->getCell(r, c) : nullptr;
            if (cell == nullptr || cell->getType() != xlsValue::kText) {
                break;
            }
            text.init(sheet->getText(r, c));
            if (!items->equalsItem(text, expected, false)) {
                break;
            }
            ++length;
        }
        if (length > bestLength) {
            bestLength = length;
            bestList = i;
            bestItem = item;
        }
    }
    if (bestLength == 0) {
        return false;
    }
    const int n = getList(bestList)->getNrItems();
    if (list != nullptr) {
        *list = getList(bestList);
    }
    if (next != nullptr) {
        *next = backward ? (bestItem - 1 + n) % n : (bestItem + 1) % n;
    }
    if (count != nullptr) {
        *count = bestLength;
    }
    return true;
}

bool xlsAutoFiller::tryToFill(xlsSheet* sheet, int row, int col, int rows, int cols, int rowSpan, int colSpan,
                              int minimum)
{
    xlsItems* list = nullptr;
    int index = 0;
    int count = 0;
    if (!lookForAutoFill(sheet, row, col, &list, &index, &count, rowSpan, colSpan) || count < minimum) {
        return false;
    }
    const bool forward = rowSpan >= 0 && colSpan >= 0;
    const int n = list->getNrItems();
    const BString model = sheet->getText(row, col);
    while (rows > 0 || cols > 0) {
        const BString text = inCaseOf(list->getItem(index), model);
        if (rows >= 1) {
            row += forward ? 1 : -1;
            --rows;
        } else {
            col += forward ? 1 : -1;
            --cols;
        }
        index = forward ? (index + 1) % n : (index - 1 + n) % n;
        if (xlsTCell(row, col).isInvalid()) {
            break;
        }
        sheet->setText(row, col, text);
    }
    return true;
}

xlsAutoFiller* xlsBook::getAutoFiller()
{
    if (m_autoFiller == nullptr) {
        m_autoFiller = std::make_unique<xlsAutoFiller>(this);
    }
    return m_autoFiller.get();
}
