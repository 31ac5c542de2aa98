// Number formats: sections and their conditions, queries, writing back, and rounding a
// value to its displayed precision.
#include "sheetmodel/xls_value_format.h"

#include <cmath>

#include "sheetmodel/xls_double_to_digits.h"
#include "sheetmodel/xls_locale.h"
#include "sheetmodel/xls_math.h"

using Kind = xlsSingleFormat::Kind;
using Code = xlsSingleFormat::Code;

void xlsSingleFormat::clear() { *this = xlsSingleFormat(); }

bool xlsSingleFormat::isNumeric() const
{
    return m_kind == kNumber || m_kind == kCurrency || m_kind == kPercent || m_kind == kFraction ||
           m_kind == kScientific;
}

bool xlsSingleFormat::equals(const xlsSingleFormat* other) const
{
    if (other == nullptr || m_kind != other->m_kind || m_elapsed != other->m_elapsed ||
        m_operator != other->m_operator || m_conditionValue != other->m_conditionValue ||
        m_hasCondition != other->m_hasCondition || m_colour != other->m_colour ||
        m_paletteNumber != other->m_paletteNumber || m_scale != other->m_scale ||
        m_subSecondDigits != other->m_subSecondDigits || m_fixedDenominator != other->m_fixedDenominator ||
        m_elements.size() != other->m_elements.size()) {
        return false;
    }
    for (size_t i = 0; i < m_elements.size(); ++i) {
        const Element& a = m_elements[i];
        const Element& b = other->m_elements[i];
        if (a.code != b.code || a.part != b.part || a.flags != b.flags || a.text != b.text ||
            a.localeNumber != b.localeNumber || a.fixedDenominator != b.fixedDenominator) {
            return false;
        }
    }
    return true;
}

bool xlsSingleFormat::meetsCriteria(double x) const
{
    switch (m_operator) {
        case kLessEqual: return x <= m_conditionValue;
        case kGreaterEqual: return x >= m_conditionValue;
        case kNotEqual: return x != m_conditionValue;
        case kLess: return x < m_conditionValue;
        case kEqual: return x == m_conditionValue;
        case kGreater: return x > m_conditionValue;
        default: return true;
    }
}

void xlsSingleFormat::setPrecisionAsDisplayed(double* x) const
{
    if (*x == 0) {
        return;
    }
    switch (m_kind) {
        case kGeneral: *x = xlsMath::round(*x, 15 - xlsMath::firstDigit(std::fabs(*x))); break;
        case kNumber:
        case kCurrency:
        case kPercent: *x = xlsMath::round(*x, m_digits[1].count - m_scale); break;
        case kScientific:
            *x = xlsMath::round(*x, m_digits[0].count + m_digits[1].count - xlsMath::firstDigit(std::fabs(*x)));
            break;
        default: break;
    }
}

xlsValueFormat::~xlsValueFormat()
{
    delete m_invalidText;
    delete m_sourceText;
}

void xlsValueFormat::clear()
{
    for (xlsSingleFormat& section : m_sections) {
        section.clear();
    }
    m_sectionCount = 0;
    delete m_invalidText;
    m_invalidText = nullptr;
}

xlsObj* xlsValueFormat::clone(xlsCopyInfo* info) const
{
    return xlsCopied(new xlsValueFormat(m_formatNumber, m_hidden), this, info);
}

void xlsValueFormat::copy(const xlsObj* source, xlsCopyInfo*)
{
    const auto* other = dynamic_cast<const xlsValueFormat*>(source);
    if (other == nullptr || other == this) {
        return;
    }
    clear();
    m_hidden = other->m_hidden;
    m_specialKind = other->m_specialKind;
    m_fromFile = other->m_fromFile;
    m_formatNumber = other->m_formatNumber;
    m_sectionCount = other->m_sectionCount;
    for (int i = 0; i < 4; ++i) {
        m_sections[i].TqCopy(&other->m_sections[i]);
    }
    setInvalidText(other->m_invalidText);
    delete m_sourceText;
    m_sourceText = other->m_sourceText != nullptr ? new BString(*other->m_sourceText) : nullptr;
}

int xlsValueFormat::compare(const xlsObj* other) const
{
    const auto* format = dynamic_cast<const xlsValueFormat*>(other);
    if (format == nullptr || format->m_hidden != m_hidden || isInvalid() != format->isInvalid()) {
        return 1;
    }
    if (isInvalid()) {
        return m_invalidText->equals(format->m_invalidText) ? 0 : 1;
    }
    for (int i = 0; i < 4; ++i) {
        if (!m_sections[i].equals(&format->m_sections[i])) {
            return 1;
        }
    }
    return 0;
}

void xlsValueFormat::setInvalidText(const xlsCharBuffer* text)
{
    delete m_invalidText;
    m_invalidText = text != nullptr ? new xlsCharBuffer(text) : nullptr;
}

bool xlsValueFormat::parse(xlsCalcGroup*, const xlsCharBuffer* code, int* errorPosition, int flags)
{
    clear();
    delete m_sourceText;
    m_sourceText = code != nullptr ? new BString(code->toString()) : nullptr;
    if (code == nullptr) {
        return false;
    }
    bool fileMode = (flags & kFileModeFlags) != 0;
    int at = 0;
    for (;;) {
        if (m_sectionCount == 4 || (m_sectionCount > 0 && m_sections[m_sectionCount - 1].m_kind == Kind::kText)) {
            break;  // a fifth section, or one after the text section
        }
        xlsSingleFormat& section = m_sections[m_sectionCount];
        if (m_sectionCount >= 2) {
            section.m_operator = xlsSingleFormat::kAlwaysAssigned;
        }
        if (!section.parse(*code, &at, fileMode) || (m_sectionCount >= 2 && section.m_hasCondition)) {
            break;
        }
        ++m_sectionCount;
        if (at >= code->getLength()) {
            if (AssignSections()) {
                return true;
            }
            break;
        }
        ++at;  // the ";"
    }
    if (errorPosition != nullptr) {
        *errorPosition = at - 1;
    }
    clear();
    return false;
}

bool xlsValueFormat::AssignSections()
{
    xlsSingleFormat* s = m_sections;
    auto set = [](xlsSingleFormat& section, int16_t op, double value) {
        if (!section.m_hasCondition) {
            section.m_operator = op;
            section.m_conditionValue = value;
        }
    };
    auto appendGeneral = [this] {
        if (m_sectionCount < 4) {
            xlsSingleFormat& general = m_sections[m_sectionCount++];
            general.clear();
            general.m_kind = Kind::kGeneral;
            general.m_operator = xlsSingleFormat::kAlwaysAssigned;
            general.m_elements.emplace_back(Code::General);
        }
    };
    if (m_sectionCount == 4) {
        if (s[3].m_kind == Kind::kUndecided) {
            s[3].m_kind = Kind::kText;
        }
        if (s[3].m_kind != Kind::kText && s[3].m_kind != Kind::kGeneral) {
            return false;
        }
    }
    bool textLast = s[m_sectionCount - 1].m_kind == Kind::kText;
    int numeric = m_sectionCount - (textLast ? 1 : 0);
    if (m_sectionCount >= 3 && !(m_sectionCount == 3 && textLast)) {
        set(s[0], xlsSingleFormat::kGreater, 0);
        set(s[1], xlsSingleFormat::kLess, 0);
        s[2].m_operator = xlsSingleFormat::kAlwaysAssigned;
    } else if (numeric == 2) {
        bool first = s[0].m_hasCondition;
        bool second = s[1].m_hasCondition;
        if (!first && !second) {
            set(s[0], xlsSingleFormat::kGreaterEqual, 0);
            set(s[1], xlsSingleFormat::kLess, 0);
        } else if (!first) {
            set(s[0], xlsSingleFormat::kGreater, 0);
        } else if (!second) {
            bool nonNegative = s[0].m_operator == xlsSingleFormat::kGreaterEqual && s[0].m_conditionValue == 0;
            set(s[1], nonNegative ? xlsSingleFormat::kLess : xlsSingleFormat::kAlwaysAssigned, 0);
        }
        if ((first || second) && !(first && !second) && !textLast) {
            appendGeneral();
        }
    } else if (numeric == 1) {
        if (!s[0].m_hasCondition) {
            s[0].m_operator = xlsSingleFormat::kAlwaysAssigned;
        } else if (!textLast) {
            appendGeneral();
        }
    }
    for (int i = 0; i < m_sectionCount; ++i) {
        if (s[i].m_kind == Kind::kUndecided) {
            s[i].m_kind = Kind::kNumber;
        }
    }
    return true;
}

int xlsValueFormat::getType() const
{
    if (isInvalid() || m_sectionCount == 0) {
        return 0;
    }
    return m_specialKind ? 2 : m_sections[0].m_kind;
}

bool xlsValueFormat::isDate() const { return !isInvalid() && m_sectionCount > 0 && m_sections[0].m_hasDate; }

bool xlsValueFormat::isTime() const { return !isInvalid() && m_sectionCount > 0 && m_sections[0].m_hasTime; }

void xlsValueFormat::setPrecisionAsDisplayed(xlsCalcGroup*, xlsValue* value) const
{
    if (isInvalid() || value == nullptr || !value->isNumber()) {
        return;
    }
    for (int i = 0; i < m_sectionCount && m_sections[i].m_kind != Kind::kText; ++i) {
        if (m_sections[i].meetsCriteria(value->getNumber())) {
            double x = value->getNumber();
            m_sections[i].setPrecisionAsDisplayed(&x);
            value->setValue(x);
            return;
        }
    }
}
