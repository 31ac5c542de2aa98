// What the model asks of the formula engine, and the formula object names and cells hold.
// Until the engine is built, requests do nothing and a formula keeps the text it was given.
#pragma once

#include <cstdint>

#include "ebase/bstring.h"
#include "sheetmodel/xls_obj.h"

class xlsCalcFixupListener;

class xlsCalcFormula : public xlsBaseObj {
public:
    explicit xlsCalcFormula(const BString& text) : m_text(text) {}
    const char* className() const override { return "xlsCalcFormula"; }
    const BString& getText() const { return m_text; }
    // The engine's formulas copy their tokens; this one its text.
    virtual xlsCalcFormula* duplicate() const { return new xlsCalcFormula(m_text); }

protected:
    xlsCalcFormula() = default;

private:
    BString m_text;
};

class xlsCalcEngine {
public:
    virtual ~xlsCalcEngine() = default;
    virtual void checkRecalc(xlsBook*, bool) {}
    virtual void recalc(xlsBook*, bool) {}
    virtual void invalidateRecalc(xlsBook*) {}
    virtual void invalidateOrder(xlsBook*) {}
    virtual bool isNeedsRecalc(xlsBook*) { return false; }
    virtual void invalidateSupBooks() {}
    virtual void checkSupBooks(xlsBook*) {}
    virtual void fixupSheets(xlsBook*, int, int, int, xlsCalcFixupListener*) {}
    virtual void fixupExternSheets(xlsBook*, int, int) {}
    virtual void gc() {}
    virtual xlsCalcFormula* parse(xlsBook*, const BString& text, int, int, int) { return new xlsCalcFormula(text); }
    virtual BString unparse(const xlsCalcFormula* formula, xlsBook*, int, int, int) { return formula->getText(); }
};
