// A data-validation rule of the book's rule table; entry 0 is the default rule, which has
// no formula. The rules' own checks come with the editing of typed entries.
#pragma once

#include "sheetmodel/xls_index_array.h"

class xlsCalcFormula;

class xlsValidationRule : public xlsIndexObj {
public:
    xlsValidationRule() = default;
    xlsObj* clone(xlsCopyInfo*) const override { return new xlsValidationRule; }
    int compare(const xlsObj* other) const override
    {
        return dynamic_cast<const xlsValidationRule*>(other) != nullptr ? 0 : 1;
    }
    const char* className() const override { return "xlsValidationRule"; }
    const xlsCalcFormula* getFormula() const { return nullptr; }
};
