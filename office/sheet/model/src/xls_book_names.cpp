// The book's defined names: lookups, setting and deleting, print areas and titles.
#include <memory>

#include "sheetmodel/null_refusal_watch.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_defined_name.h"

xlsDefinedName* xlsBook::getDefinedName(int index) const
{
    return static_cast<xlsDefinedName*>(m_names->getMember(index));
}

xlsDefinedName* xlsBook::makeDefinedName(int index)
{
    if (index < 0) {
        return nullptr;
    }
    if (xlsDefinedName* name = getDefinedName(index)) {
        return name;
    }
    m_names->growSize(index + 1);
    auto* made = new xlsDefinedName(this);
    m_names->setObject(index, made);
    return made;
}

int xlsBook::findDefinedNameIndex(const BString& text) const
{
    for (int i = 0; i < m_names->getSize(); ++i) {
        const xlsDefinedName* name = getDefinedName(i);
        if (name != nullptr && name->equals(text)) {
            return i;
        }
    }
    return -1;
}

int xlsBook::findPrintAreaDefinedNameIndex(const BString& text, int sheet) const
{
    for (int i = 0; i < m_names->getSize(); ++i) {
        const xlsDefinedName* name = getDefinedName(i);
        if (name != nullptr && name->equals(text) && name->getFormula() != nullptr &&
            name->getSheetNumber() == sheet + 1) {
            return i;
        }
    }
    return -1;
}

BString xlsBook::getBuiltinName(int16_t code, int options)
{
    return getDefinedName(xlsDefinedName::getBuiltinName(code), 0, 0, options);
}

BString xlsBook::getDefinedName(const BString& text, int row, int col, int options)
{
    const xlsDefinedName* name = findDefinedName(text);
    return name != nullptr ? name->getFormula(this, row, col, options) : BString();
}

int xlsBook::setDefinedName(int row, int col, const BString& text, const BString& formula, int options)
{
    xlsDefinedName* name = findDefinedName(text);
    if (name == nullptr) {
        if (!xlsDefinedName::isValidName(getGroup(), text)) {
            return 0;
        }
        auto made = std::make_unique<xlsDefinedName>(this);
        made->setName(text);
        name = made.get();
        if (AddOrDelete(m_names.get(), made.release()) < 0) {
            return 0;
        }
    }
    name->setFormula(this, row, col, formula, options);
    invalidateSupBooks();
    invalidateOrder();
    modified(true);
    return 1;
}

void xlsBook::deleteDefinedName(int index)
{
    xlsDefinedName* name = getDefinedName(index);
    if (name == nullptr || name->getFormula() == nullptr) {
        return;
    }
    delete name->swapFormula(nullptr);
    invalidateSupBooks();
    invalidateOrder();
    modified(true);
}

void xlsBook::deleteDefinedName(const BString& text, int sheet)
{
    int index = findPrintAreaDefinedNameIndex(text, sheet);
    if (index >= 0) {
        deleteDefinedName(index);
        notifyRefreshNameBox();
        invalidate(4, 4);
    }
}

void xlsBook::deleteDefinedName(const BString& text)
{
    int index = findDefinedNameIndex(text);
    if (index >= 0) {
        deleteDefinedName(index);
    }
}

void xlsBook::setPrintArea(int sheet, const BString& reference)
{
    // A name text refused by null would miss the sheet's print area and add a nameless one.
    const NullRefusalWatch refusals;
    BString text = xlsDefinedName::getBuiltinName(xlsDefinedName::kPrintArea);
    // The sheet's live print area; else one deleted before, which keeps the number of the
    // sheet it was deleted with, so that a sheet never gets two.
    xlsDefinedName* name = findPrintAreaDefinedName(text, sheet);
    for (int i = 0; i < m_names->getSize() && name == nullptr; ++i) {
        xlsDefinedName* candidate = getDefinedName(i);
        if (candidate != nullptr && candidate->equals(text) && candidate->getSheetNumber() == sheet + 1) {
            name = candidate;
        }
    }
    std::unique_ptr<xlsDefinedName> made;
    if (name == nullptr) {
        made = std::make_unique<xlsDefinedName>(this);
        made->setName(text);
        made->setSheetNumber(sheet + 1);
        name = made.get();
    }
    if (refusals.refused() || (made != nullptr && AddOrDelete(m_names.get(), made.release()) < 0)) {
        return;
    }
    name->setFormula(this, 0, 0, reference, 1);
    notifyRefreshNameBox();
    invalidateSupBooks();
    invalidateOrder();
    invalidate(4, 4);
    modified(true);
}

void xlsBook::setPrintTitles(const BString& reference, int options)
{
    setDefinedName(0, 0, xlsDefinedName::getBuiltinName(xlsDefinedName::kPrintTitles), reference, options);
}
