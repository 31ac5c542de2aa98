// A data-validation rule of the book's rule table; entry 0 is the default rule, which has
// no formula. A rule with a formula accepts an entry when the formula is true for the cell.
#pragma once

#include <memory>

#include "ebase/bstring.h"
#include "sheetmodel/xls_calc_engine.h"
#include "sheetmodel/xls_index_array.h"

class xlsValidationRule : public xlsIndexObj {
public:
    xlsValidationRule() = default;
    xlsObj* clone(xlsCopyInfo*) const override
    {
        auto* copy = new xlsValidationRule;
        copy->set(m_formula != nullptr ? m_formula->duplicate() : nullptr, m_text);
        return copy;
    }
    // Rules are equal by their texts and whether they have a formula.
    int compare(const xlsObj* other) const override
    {
        const auto* rule = dynamic_cast<const xlsValidationRule*>(other);
        if (rule == nullptr) {
            return 1;
        }
        if ((m_formula == nullptr) != (rule->m_formula == nullptr)) {
            return m_formula == nullptr ? -1 : 1;
        }
        return m_text == rule->m_text ? 0 : 1;
    }
    const char* className() const override { return "xlsValidationRule"; }
    const xlsCalcFormula* getFormula() const { return m_formula.get(); }
    const BString& getText() const { return m_text; }
    // Takes the formula and gives back the one it held.
    xlsCalcFormula* swapFormula(xlsCalcFormula* formula)
    {
        xlsCalcFormula* old = m_formula.release();
        m_formula.reset(formula);
        return old;
    }
    // Takes the formula.
    void set(xlsCalcFormula* formula, const BString& text)
    {
        m_formula.reset(formula);
        m_text = text;
    }

private:
    std::unique_ptr<xlsCalcFormula> m_formula;
    BString m_text;
};
