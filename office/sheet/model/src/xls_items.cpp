// Item lists.
#include "sheetmodel/xls_items.h"

xlsItems::xlsItems(const xlsItems& other)
    : xlsBaseObj(other),
      m_separator(other.m_separator),
      m_items(other.m_items != nullptr ? new BString(*other.m_items) : nullptr)
{}

void xlsItems::clear()
{
    delete m_items;
    m_items = nullptr;
}

void xlsItems::setAllocedItems(BString* items)
{
    if (items != m_items) {
        delete m_items;
        m_items = items;
    }
}

void xlsItems::setItems(const BString& text) { setAllocedItems(text.isEmpty() ? nullptr : new BString(text)); }

BString xlsItems::getItems() const { return m_items != nullptr ? *m_items : BString(); }

int xlsItems::getNrItems() const
{
    int n = Length();
    if (n == 0) {
        return 0;
    }
    int items = 0;
    for (int i = 0; i < n; ++i) {
        items += IsSeparator(m_items->at(static_cast<uint32_t>(i))) ? 1 : 0;
    }
    return IsSeparator(m_items->at(static_cast<uint32_t>(n - 1))) ? items : items + 1;
}

int xlsItems::getItemOffset(int n) const
{
    if (n < 0 || n >= getNrItems()) {
        return -1;
    }
    int position = 0;
    for (int seen = 0; seen < n; ++position) {
        seen += IsSeparator(m_items->at(static_cast<uint32_t>(position))) ? 1 : 0;
    }
    return position;
}

int xlsItems::getItemLen(int position) const
{
    int end = position;
    while (end >= 0 && end < Length() && !IsSeparator(m_items->at(static_cast<uint32_t>(end)))) {
        ++end;
    }
    return end - position;
}

BString xlsItems::getItem(int n) const
{
    int at = getItemOffset(n);
    return at < 0 ? BString() : m_items->mid(static_cast<uint32_t>(at), static_cast<uint32_t>(getItemLen(at)));
}

bool xlsItems::equalsItem(const xlsCharBuffer& text, int n, bool caseSensitive) const
{
    int at = getItemOffset(n);
    if (at < 0 || getItemLen(at) != text.getLength()) {
        return false;
    }
    for (int i = 0; i < text.getLength(); ++i) {
        BChar a = m_items->at(static_cast<uint32_t>(at + i));
        BChar b = text.charAt(i);
        if (caseSensitive ? a != b : a.lower() != b.lower()) {
            return false;
        }
    }
    return true;
}

void xlsItems::insertItem(int n, const BString& text)
{
    int count = getNrItems();
    if (n < 0 || n > count) {
        return;
    }
    BString separator(BChar(static_cast<uint8_t>(m_separator)));
    BString made;
    if (n == count) {
        made = getItems();
        if (count > 0 && !IsSeparator(made.at(made.length() - 1))) {
            made += separator;
        }
        made += text;
    } else {
        int at = getItemOffset(n);
        made = m_items->left(static_cast<uint32_t>(at));
        made += text;
        made += separator;
        made += m_items->mid(static_cast<uint32_t>(at));
    }
    setItems(made);
}

void xlsItems::deleteItem(int n)
{
    int at = getItemOffset(n);
    if (at < 0) {
        return;
    }
    int length = getItemLen(at);
    int from = at;
    int to = at + length;
    if (to < Length()) {
        ++to;  // the separator after it
    } else if (from > 0) {
        --from;  // the last item of several: the separator before it
    }
    BString made = m_items->left(static_cast<uint32_t>(from));
    made += m_items->mid(static_cast<uint32_t>(to));
    setItems(made);
}

void xlsItems::setItem(int n, const BString& text)
{
    deleteItem(n);
    insertItem(n, text);
}
