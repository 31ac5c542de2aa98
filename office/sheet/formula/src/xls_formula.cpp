// Formula objects (hash, equality, copies) and the unparser.
#include "sheetformula/xls_formula.h"

#include "sheetformula/xls_cal_calc_engine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "sheetmodel/xls_locale.h"

void xlsFormula::set(xlsToken* first, bool alwaysCalc)
{
    delete m_first;
    m_first = first;
    setAlwaysCalc(alwaysCalc);
}

int32_t xlsFormula::hashCode() const
{
    uint32_t h = 0;
    for (const xlsToken* t = m_first; t != nullptr; t = t->m_next) {
        h = h * 31 + static_cast<uint32_t>(t->hashCode());
    }
    return static_cast<int32_t>(h);
}

bool xlsFormula::equals(const xlsFormula* other) const
{
    if (other->m_flags != m_flags) {
        return false;
    }
    const xlsToken* a = m_first;
    const xlsToken* b = other->m_first;
    for (; a != nullptr && b != nullptr; a = a->m_next, b = b->m_next) {
        if (!a->equals(b)) {
            return false;
        }
    }
    return a == nullptr && b == nullptr;
}

xlsFormula* xlsFormula::cloneFormula() const
{
    auto* copy = new xlsFormula;
    xlsToken* first = nullptr;
    xlsToken* last = nullptr;
    std::unordered_map<const xlsToken*, xlsToken*> clones;
    for (const xlsToken* t = m_first; t != nullptr; t = t->m_next) {
        xlsToken* made = t->clone();
        clones[t] = made;
        (last != nullptr ? last->m_next : first) = made;
        last = made;
    }
    // Jumps may aim forwards, so the targets are mended once every clone exists.
    for (xlsToken* t = first; t != nullptr; t = t->m_next) {
        for (const auto& [old, made] : clones) {
            t->replaceToken(old, made);
        }
    }
    copy->set(first, isAlwaysCalc());
    copy->m_flags = m_flags;
    return copy;
}

void xlsFormula::replaceToken(xlsToken* old, xlsToken* replacement)
{
    xlsToken* tail = replacement;
    while (tail->m_next != nullptr) {
        tail = tail->m_next;
    }
    tail->m_next = old->m_next;
    old->m_next = nullptr;
    if (m_first == old) {
        m_first = replacement;
    }
    for (xlsToken* t = m_first; t != nullptr; t = t->m_next) {
        if (t->m_next == old) {
            t->m_next = replacement;
        }
        t->replaceToken(old, replacement);
    }
    delete old;
}

xlsUnparser::xlsUnparser(xlsBook* book, xlsSheet* sheet, int row, int col)
    : m_book(book), m_sheet(sheet), m_row(row), m_col(col)
{}

std::u16string& xlsUnparser::push()
{
    m_stack.emplace_back();
    return m_stack.back();
}

std::u16string xlsUnparser::pop()
{
    if (m_stack.empty()) {
        return {};
    }
    std::u16string text = std::move(m_stack.back());
    m_stack.pop_back();
    return text;
}

BString xlsUnparser::unparse(const xlsFormula* formula)
{
    m_stack.clear();
    for (const xlsToken* t = formula->getFirstToken(); t != nullptr; t = t->m_next) {
        const_cast<xlsToken*>(t)->unparse(this);
        for (int i = 0; i < t->getParens() && !m_stack.empty(); ++i) {
            top().insert(0, u"(");
            top() += u')';
        }
    }
    return FromU16(m_stack.empty() ? std::u16string() : m_stack.back());
}

void xlsUnparser::appendNumber(double x, std::u16string* out)
{
    // The fewest digits that read back as the same double; plain within the General
    // window of 11 integer digits and down to 1E-5, with an exponent outside it.
    constexpr int kPlainDigits = 11;
    char text[40];
    int digits = 1;
    for (; digits < 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*G", digits, x);
        if (std::strtod(text, nullptr) == x) {
            break;
        }
    }
    int exponent = x == 0 ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(x))));
    if (exponent >= 0 && exponent < kPlainDigits) {
        digits = std::max(digits, exponent + 1);
    }
    std::snprintf(text, sizeof text, "%.*G", digits, x);
    for (const char* c = text; *c != 0; ++c) {
        out->push_back(static_cast<char16_t>(*c));
    }
}

void xlsUnparser::appendValue(const xlsValue* value, std::u16string* out)
{
    switch (value->getType()) {
        case xlsValue::kNumber: appendNumber(value->getNumber(), out); break;
        case xlsValue::kLogical: *out += value->getLogical() ? u"TRUE" : u"FALSE"; break;
        case xlsValue::kError: *out += ToU16(xlsLocalInfo::getLocalInfo()->getValueErrorText(value->getError())); break;
        case xlsValue::kText: {
            *out += u'"';
            for (char16_t c : ToU16(value->getTextBuffer()->toString())) {
                *out += c == u'"' ? u"\"\"" : std::u16string(1, c);
            }
            *out += u'"';
            break;
        }
        default: break;
    }
}

void xlsFormula::setArrayRange(xlsCalCalcEngine* engine, int row1, int col1, int row2, int col2)
{
    if (!isArrayFormula()) {
        return;
    }
    bool shared = engine != nullptr && engine->takeFormula(this);
    ArrayStart()->setRange(row1, col1, row2, col2);
    if (shared) {
        engine->putBackFormula(this);
    }
}
