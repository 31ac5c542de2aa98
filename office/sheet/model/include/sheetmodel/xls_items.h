// A list of text items kept as one character array with a separator: the auto-fill lists,
// one per list, separated by ";".
#pragma once

#include <cstdint>

#include "ebase/bstring.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_obj.h"

class xlsItems : public xlsBaseObj {
public:
    explicit xlsItems(char separator) : m_separator(separator) {}
    xlsItems(const xlsItems& other);
    xlsItems& operator=(const xlsItems&) = delete;
    ~xlsItems() override { delete m_items; }

    void clear() override;
    const char* className() const override { return "xlsItems"; }

    void setItems(const BString& text);
    BString getItems() const;
    int getNrItems() const;
    // Where item n starts; -1 when there is none.
    int getItemOffset(int n) const;
    int getItemLen(int position) const;
    BString getItem(int n) const;
    bool equalsItem(const xlsCharBuffer& text, int n, bool caseSensitive) const;
    // n from 0 to the item count; any other n does nothing.
    void insertItem(int n, const BString& text);
    void addItem(const BString& text) { insertItem(getNrItems(), text); }
    void deleteItem(int n);
    void setItem(int n, const BString& text);
    // Takes the array, freeing the one held.
    void setAllocedItems(BString* items);

private:
    bool IsSeparator(BChar c) const { return c.unicode == static_cast<uint8_t>(m_separator); }
    int Length() const { return m_items != nullptr ? static_cast<int>(m_items->length()) : 0; }

    char m_separator;
    BString* m_items = nullptr;  // null when the list is empty
};
