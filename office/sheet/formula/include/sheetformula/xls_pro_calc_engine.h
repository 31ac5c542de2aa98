// The engine an open-book cache makes: formula building that picks a specialised token for
// each constant, operator and one-function call, and fuses a cell read as a value with the
// arithmetic operator, unary minus, SQRT or NORMSDIST that takes it.
#pragma once

#include "sheetformula/xls_cal_calc_engine.h"

class xlsProCalcEngine : public xlsCalCalcEngine {
public:
    using xlsCalCalcEngine::putToken;

    // A reference token for the code's class: a value-class cell reads its value directly.
    static xlsToken* createTokenRef(int row, int col, bool rowRelative, bool colRelative, int code, int attributes);

    void putToken(int type, int attributes, int effect) override;
    void putToken(const xlsOp* op, int attributes) override;
    void putTokenValue(const xlsValue* value, int attributes) override;
    void putTokenRef(int row, int col, bool rowRelative, bool colRelative, int code, int attributes) override;
    void putTokenFunc(int num, int code, int attributes) override;
    void changeOperandType(xlsToken* token, int operandClass) override;

private:
    // The last token when it is a cell read as a value that may be fused (for a function,
    // a value reference of the plain class 14 or the relative one, 16), else null.
    xlsTokenRef* FusionCandidate(bool forFunction) const;
};
