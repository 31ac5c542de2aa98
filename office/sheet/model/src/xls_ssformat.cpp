// Extended formats: setting, merging, copying between books and comparing.
#include "sheetmodel/xls_ssformat.h"

#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_copy_info.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_validation_rule.h"
#include "sheetmodel/xls_value_format.h"

namespace {

template <class Table>
Table* Cloned(const Table* table, xlsCopyInfo* info)
{
    return xlsCopied(new Table, table, info);
}

// The two books of a copy that crosses books, or null books when it does not.
struct BookPair {
    xlsBook* source = nullptr;
    xlsBook* destination = nullptr;
};

BookPair Between(xlsCopyInfo* info)
{
    auto* books = dynamic_cast<xlsSSCopyInfo*>(info);
    if (books == nullptr || !books->isCopyBetweenBooks()) {
        return {};
    }
    return {books->getSourceBook(), books->getDestinationBook()};
}

bool SameRecord(const xlsObj* a, const xlsObj* b) { return a == b || (a != nullptr && a->equals(b)); }

}  // namespace

xlsObj* xlsFormats::clone(xlsCopyInfo* info) const { return Cloned(this, info); }
xlsObj* xlsFills::clone(xlsCopyInfo* info) const { return Cloned(this, info); }
xlsObj* xlsBorders::clone(xlsCopyInfo* info) const { return Cloned(this, info); }

void xlsSSFormat::set(int font, int valueFormat, bool locked, bool hidden, bool style, bool prefix, int parent,
                      int horizontal, bool wrap, int vertical, int orientation, int readingOrder, bool numberUsed,
                      bool fontUsed, bool alignmentUsed, bool borderUsed, bool patternUsed, bool protectionUsed,
                      int rotation, bool shrink)
{
    m_font = static_cast<uint16_t>(font);
    m_valueFormat = static_cast<uint16_t>(valueFormat);
    m_locked = locked;
    m_hidden = hidden;
    m_style = style;
    m_prefix = prefix;
    m_parent = static_cast<uint16_t>(parent);
    m_horizontal = static_cast<uint16_t>(horizontal);
    m_wrap = wrap;
    m_vertical = static_cast<uint16_t>(vertical);
    m_orientation = static_cast<uint16_t>(orientation);
    m_readingOrder = static_cast<uint16_t>(readingOrder);
    setUsedFlags(numberUsed, fontUsed, alignmentUsed, borderUsed, patternUsed, protectionUsed);
    m_rotation = rotation;
    m_shrink = shrink;
    m_validation = 0;
    m_validation2 = 0;
}

void xlsSSFormat::setUsedFlags(bool number, bool font, bool alignment, bool border, bool pattern, bool protection)
{
    m_numberUsed = number;
    m_fontUsed = font;
    m_alignmentUsed = alignment;
    m_borderUsed = border;
    m_patternUsed = pattern;
    m_protectionUsed = protection;
}

void xlsSSFormat::add(const xlsSSFormat* other)
{
    if (other->m_numberUsed) {
        m_numberUsed = true;
        m_valueFormat = other->m_valueFormat;
        m_validation = other->m_validation;
        m_validation2 = other->m_validation2;
    }
    if (other->m_fontUsed) {
        m_fontUsed = true;
        m_font = other->m_font;
    }
    if (other->m_alignmentUsed) {
        m_alignmentUsed = true;
        m_wrap = other->m_wrap;
        m_horizontal = other->m_horizontal;
        m_vertical = other->m_vertical;
        m_orientation = other->m_orientation;
    }
    if (other->m_protectionUsed) {
        m_protectionUsed = true;
        m_locked = other->m_locked;
        m_hidden = other->m_hidden;
    }
    m_borderUsed = m_borderUsed || other->m_borderUsed;
    m_patternUsed = m_patternUsed || other->m_patternUsed;
    m_shrink = other->m_shrink;
    m_rotation = other->m_rotation;
    m_fill = other->m_fill;
    m_border = other->m_border;
    m_readingOrder = other->m_readingOrder;
}

xlsObj* xlsSSFormat::clone(xlsCopyInfo* info) const { return xlsCopied(new xlsSSFormat, this, info); }

void xlsSSFormat::copy(const xlsObj* source, xlsCopyInfo* info)
{
    const auto* other = dynamic_cast<const xlsSSFormat*>(source);
    if (other == nullptr || other == this) {
        return;
    }
    bool hit[2] = {m_hit[0], m_hit[1]};
    int newIndex = getNewIndex();
    *this = *other;
    setNewIndex(newIndex);
    m_hit[0] = hit[0];
    m_hit[1] = hit[1];
    BookPair books = Between(info);
    if (books.source == nullptr || books.destination == nullptr) {
        return;
    }
    m_font = static_cast<uint16_t>(
        books.destination->getFonts()->getCopyIndex(books.source->getFonts(), other->m_font, info));
    m_valueFormat = static_cast<uint16_t>(books.destination->getValueFormats()->getCopyIndex(
        books.source->getValueFormats(), other->m_valueFormat, info));
    m_validation = static_cast<uint16_t>(books.destination->getValidationRules()->getCopyIndex(
        books.source->getValidationRules(), other->m_validation, info));
}

int xlsSSFormat::compare(const xlsObj* object, xlsCopyInfo* info) const
{
    const auto* other = dynamic_cast<const xlsSSFormat*>(object);
    if (other == nullptr) {
        return 1;
    }
    BookPair books = Between(info);
    if (books.source != nullptr && books.destination != nullptr) {
        // This entry lives in the destination book, the other in the source book.
        if (!SameRecord(books.destination->getFont(m_font), books.source->getFont(other->m_font)) ||
            !SameRecord(books.destination->getValueFormat(m_valueFormat),
                        books.source->getValueFormat(other->m_valueFormat)) ||
            !SameRecord(books.destination->getValidationRule(m_validation),
                        books.source->getValidationRule(other->m_validation))) {
            return 1;
        }
    } else if (m_font != other->m_font || m_valueFormat != other->m_valueFormat ||
               m_validation != other->m_validation || m_validation2 != other->m_validation2) {
        return 1;
    }
    bool same = m_horizontal == other->m_horizontal && m_vertical == other->m_vertical &&
                m_orientation == other->m_orientation && m_readingOrder == other->m_readingOrder &&
                m_locked == other->m_locked && m_hidden == other->m_hidden && m_style == other->m_style &&
                m_prefix == other->m_prefix && m_wrap == other->m_wrap && m_numberUsed == other->m_numberUsed &&
                m_fontUsed == other->m_fontUsed && m_alignmentUsed == other->m_alignmentUsed &&
                m_borderUsed == other->m_borderUsed && m_patternUsed == other->m_patternUsed &&
                m_protectionUsed == other->m_protectionUsed && m_shrink == other->m_shrink &&
                m_rotation == other->m_rotation && m_fill == other->m_fill && m_border == other->m_border;
    return same ? 0 : 1;
}
