// Defined names, the built-in name table and the custom header texts.
#include "sheetmodel/xls_defined_name.h"

#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_calc_engine.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_copy_info.h"
#include "sheetmodel/xls_region.h"
#include "sheetmodel/xls_sheet.h"

const char* const xlsDefinedName::m_builtinNames[kBuiltinNames] = {
    "Consolidate_Area", "Auto_Open", "Auto_Close", "Extract",       "Database",        "Criteria",    "Print_Area",
    "Print_Titles",     "Recorder",  "Data_Form",  "Auto_Activate", "Auto_Deactivate", "Sheet_Title", "_FilterDatabase",
};

namespace {

bool IsAsciiLetter(uint16_t u) { return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'); }
bool IsDigit(uint16_t u) { return u >= '0' && u <= '9'; }
bool IsNameLetter(BChar c) { return c.unicode <= 0xFF && xlsCharacter::isLetter(c); }

// What the formula engine's range parser reads as one cell: an optional "$", one to three
// letters of a column up to XFD, an optional "$" and a row of 1 to 1,048,576, and nothing
// after them.
bool IsCellReference(const BString& text)
{
    uint32_t i = 0;
    uint32_t n = text.length();
    auto skipDollar = [&] {
        if (i < n && text.at(i).unicode == '$') {
            ++i;
        }
    };
    skipDollar();
    int64_t col = 0;
    uint32_t letters = 0;
    for (; i < n && IsAsciiLetter(text.at(i).unicode) && letters < 4; ++i, ++letters) {
        col = col * 26 + (text.at(i).upper().unicode - 'A' + 1);
    }
    if (letters == 0 || letters > 3 || col > xlsTRange::kLastCol + 1) {
        return false;
    }
    skipDollar();
    int64_t row = 0;
    uint32_t digits = 0;
    for (; i < n && IsDigit(text.at(i).unicode) && digits < 8; ++i, ++digits) {
        row = row * 10 + (text.at(i).unicode - '0');
    }
    return i == n && digits > 0 && row >= 1 && row <= xlsTRange::kLastRow + 1;
}

}  // namespace

xlsDefinedName::~xlsDefinedName() { delete m_formula; }

BString xlsDefinedName::getBuiltinName(int code)
{
    return code >= 0 && code < kBuiltinNames ? BString(m_builtinNames[code]) : BString("UnsupportedBuiltinName");
}

int xlsDefinedName::BuiltinCode() const
{
    uint16_t u = m_text.at(0).unicode;
    return u > 0xFF ? 0 : u;
}

BString xlsDefinedName::getName() const { return m_builtin ? getBuiltinName(BuiltinCode()) : m_text; }

void xlsDefinedName::setName(const BString& text)
{
    m_builtin = false;
    m_text = text;
    for (int code = 0; code < kBuiltinNames; ++code) {
        if (text == m_builtinNames[code]) {
            m_text = BString(BChar(static_cast<uint16_t>(code)));
            m_builtin = true;
            return;
        }
    }
}

BString xlsDefinedName::getFormula(xlsBook* book, int row, int col, int options) const
{
    xlsCalcEngine* engine = book != nullptr ? book->getCalcEngine() : nullptr;
    if (m_formula == nullptr) {
        return BString();
    }
    return engine != nullptr ? engine->unparse(m_formula, book, row, col, options) : m_formula->getText();
}

void xlsDefinedName::setFormula(xlsBook* book, int row, int col, const BString& text, int options)
{
    xlsCalcEngine* engine = book != nullptr ? book->getCalcEngine() : nullptr;
    delete swapFormula(engine != nullptr ? engine->parse(book, text, row, col, options) : new xlsCalcFormula(text));
}

xlsCalcFormula* xlsDefinedName::swapFormula(xlsCalcFormula* formula)
{
    xlsCalcFormula* old = m_formula;
    m_formula = formula;
    return old;
}

// Evaluating a reference is the formula engine's; until it is built no name designates cells.
void xlsDefinedName::evaluate(xlsSheet* sheet, xlsBRegion& region) const
{
    region.clear();
    xlsCalcEngine* engine = sheet != nullptr && m_formula != nullptr ? sheet->getBook()->getCalcEngine() : nullptr;
    if (engine != nullptr) {
        engine->evaluateRegion(m_formula, sheet, 0, 0, region);
    }
}

bool xlsDefinedName::showInDlg() const
{
    return !m_text.isEmpty() && m_formula != nullptr && (!m_builtin || BuiltinCode() < kBuiltinNames);
}

bool xlsDefinedName::isValidName(xlsGroup*, const BString& text)
{
    if (text.isEmpty() || IsCellReference(text)) {
        return false;
    }
    BChar head = text.at(0);
    if (!IsNameLetter(head) && head.unicode != '_' && head.unicode != '\\') {
        return false;
    }
    for (uint32_t i = 1; i < text.length(); ++i) {
        BChar c = text.at(i);
        uint16_t u = c.unicode;
        if (!IsNameLetter(c) && !IsDigit(u) && u != '.' && u != '_' && u != '?' && u != '\\') {
            return false;
        }
    }
    return true;
}

int xlsDefinedName::compare(const xlsObj* object) const
{
    const auto* other = dynamic_cast<const xlsDefinedName*>(object);
    bool same = other != nullptr && m_hidden == other->m_hidden && m_function == other->m_function &&
                m_command == other->m_command && m_macro == other->m_macro && m_complex == other->m_complex &&
                m_builtin == other->m_builtin && m_functionGroup == other->m_functionGroup &&
                m_shortcut == other->m_shortcut && m_text == other->m_text &&
                (m_formula == other->m_formula || (m_formula != nullptr && other->m_formula != nullptr &&
                                                   m_formula->getText() == other->m_formula->getText()));
    return same ? 0 : 1;
}

void xlsDefinedName::copy(const xlsObj* source, xlsCopyInfo*)
{
    const auto* other = dynamic_cast<const xlsDefinedName*>(source);
    if (other == nullptr || other == this) {
        return;
    }
    m_hidden = other->m_hidden;
    m_function = other->m_function;
    m_command = other->m_command;
    m_macro = other->m_macro;
    m_complex = other->m_complex;
    m_builtin = other->m_builtin;
    m_functionGroup = other->m_functionGroup;
    m_shortcut = other->m_shortcut;
    m_sheet = other->m_sheet;
    m_text = other->m_text;
    delete swapFormula(other->m_formula != nullptr ? other->m_formula->duplicate() : nullptr);
}

xlsObj* xlsDefinedName::clone(xlsCopyInfo* info) const
{
    auto* books = dynamic_cast<xlsSSCopyInfo*>(info);
    xlsBook* book = books != nullptr && books->isCopyBetweenBooks() && books->getDestinationBook() != nullptr
                        ? books->getDestinationBook()
                        : m_book;
    return xlsCopied(new xlsDefinedName(book), this, info);
}

xlsObj* xlsHdrNames::clone(xlsCopyInfo* info) const { return xlsCopied(new xlsHdrNames, this, info); }

void xlsHdrNames::setName(int index, const BString& text)
{
    if (index < 0) {
        return;
    }
    if (text.isEmpty()) {
        clear(index);
        shrink();
        return;
    }
    growSize(index + 1);
    auto* entry = static_cast<xlsHdrName*>(getObject(index));
    if (entry == nullptr) {
        entry = new xlsHdrName;
        setObject(index, entry);
    }
    entry->m_text = text;
}

BString xlsHdrNames::getName(int index) const
{
    const auto* entry = static_cast<const xlsHdrName*>(getObject(index));
    return entry != nullptr ? entry->m_text : BString();
}

void xlsHdrNames::copyNames(int first, int last, const xlsHdrNames* source, int sourceFirst, int count)
{
    if (first < 0 || last < first || count < 1 || source == nullptr) {
        return;
    }
    auto nameFor = [&](int k) { return source->getName(sourceFirst + k % count); };
    if (sourceFirst >= source->getSize()) {
        for (int i = first; i <= last; ++i) {
            setName(i, BString());
        }
        return;
    }
    if (source == this && sourceFirst > first && sourceFirst <= last) {
        for (int k = 0; k <= last - first; ++k) {
            setName(first + k, nameFor(k));
        }
        return;
    }
    for (int k = last - first; k >= 0; --k) {
        setName(first + k, nameFor(k));
    }
}
