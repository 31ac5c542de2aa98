// The book's list filler: the named lists (day and month names of the locale, and whatever
// the book's owner adds) that a fill drag continues and an ended edit suggests from. Each
// list is one text whose items are separated by ";".
#pragma once

#include "ebase/bstring.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_items.h"
#include "sheetmodel/xls_obj.h"

class xlsBook;
class xlsSheet;

class xlsAutoFiller : public xlsArray {
public:
    // The lists the locale gives, in this order.
    static constexpr int kShortDays = 0;
    static constexpr int kLongDays = 1;
    static constexpr int kShortMonths = 2;
    static constexpr int kLongMonths = 3;

    explicit xlsAutoFiller(xlsBook* book);
    xlsAutoFiller(const xlsAutoFiller&) = delete;
    xlsAutoFiller& operator=(const xlsAutoFiller&) = delete;
    // The lists are the filler's own.
    ~xlsAutoFiller() override;
    const char* className() const override { return "xlsAutoFiller"; }

    void addItems(const BString& text);
    // The list at index replaced (the array grown to index + 1 when shorter).
    void setItems(int index, const BString& text);
    BString getItems(int index) const;
    void deleteItems(int index);
    xlsItems* getList(int index) const;
    // Whether any list holds the text as an item, letters of either case alike.
    bool isAutoFillItem(const xlsCharBuffer& buffer) const;

    // The list sequence ending in the text of (row, col): walking from it against the fill
    // direction (the spans' signs; their size how far), the list whose items run there
    // longest. Out: that list, the index of the item to write next, and the run's length.
    bool lookForAutoFill(xlsSheet* sheet, int row, int col, xlsItems** list, int* next, int* count, int rowSpan,
                         int colSpan) const;
    // Continues the sequence ending at (row, col) over `rows` (else `cols`) cells, when it
    // runs over at least `minimum` cells; the items take the letter case of its last text.
    bool tryToFill(xlsSheet* sheet, int row, int col, int rows, int cols, int rowSpan, int colSpan, int minimum);

    // The item in the letter case of the text it continues: as stored after a non-letter,
    // all upper after two capitals, capitalised after one, else lower.
    static BString inCaseOf(const BString& item, const BString& model);

private:
    void Release(int index);

    xlsBook* m_book;
};
