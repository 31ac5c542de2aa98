// The specialised tokens the fast builder makes: constants of one kind each, references read
// as values, a value reference fused with the operator or function that uses it, the number
// constants fused with their operator, and one-function calls run without the table.
#pragma once

#include <cstdint>

#include "sheetformula/xls_token.h"

// Constants, one class a kind; they read, print and compare as the general constant.
template <int Class>
class xlsTokenConstant : public xlsTokenValue {
public:
    xlsTokenConstant(const xlsValue* value, int attributes) : xlsTokenValue(value, attributes) {}
    int getClass() const override { return Class; }
    int32_t hashCode() const override;
    xlsToken* clone() const override { return new xlsTokenConstant(&getValue(), getAttributes()); }
};
using xlsTokenNum = xlsTokenConstant<164>;
using xlsTokenStr = xlsTokenConstant<149>;
using xlsTokenBool = xlsTokenConstant<148>;
using xlsTokenErr = xlsTokenConstant<150>;

// A cell read as a value: its value is pushed, no reference is made.
class xlsTokenRefV : public xlsTokenRef {
public:
    static constexpr int kValueRefType = 0x44;

    xlsTokenRefV(int row, int col, bool rowRelative, bool colRelative, int attributes)
        : xlsTokenRef(row, col, rowRelative, colRelative, kValueRefType, attributes)
    {}
    int getClass() const override { return 170; }
    xlsToken* evaluate(xlsEvaluator* evaluator) override;
    xlsToken* clone() const override;
    // The operator or call fused into the token, as a token of its own; null for none.
    virtual xlsToken* newFusedStep() const { return nullptr; }
};

// The same with both parts relative.
class xlsTokenRefVRel : public xlsTokenRefV {
public:
    using xlsTokenRefV::xlsTokenRefV;
    int getClass() const override { return 16; }
    xlsToken* evaluate(xlsEvaluator* evaluator) override;
    xlsToken* clone() const override;
};

// A value reference and the operator (3 + 4 - 5 * 6 /, 19 unary -) or function (20 SQRT,
// 294 NORMSDIST) that takes it, in one token; Rel: both parts relative.
template <int Class, int Step, bool Rel>
class xlsTokenRefFused : public xlsTokenRefV {
public:
    xlsTokenRefFused(int row, int col, bool rowRelative, bool colRelative, int attributes)
        : xlsTokenRefV(row, col, rowRelative, colRelative, attributes)
    {}
    int getClass() const override { return Class; }
    xlsToken* evaluate(xlsEvaluator* evaluator) override;
    void unparse(xlsUnparser* unparser) override;
    int32_t hashCode() const override;
    xlsToken* newFusedStep() const override;
    xlsToken* clone() const override
    {
        return new xlsTokenRefFused(getStoredRow(), getStoredCol(), isRowRelative(), isColRelative(), getAttributes());
    }
};
using xlsTokenRefAdd = xlsTokenRefFused<171, 3, false>;
using xlsTokenRefSub = xlsTokenRefFused<173, 4, false>;
using xlsTokenRefMul = xlsTokenRefFused<172, 5, false>;
using xlsTokenRefDiv = xlsTokenRefFused<175, 6, false>;
using xlsTokenRefUMinus = xlsTokenRefFused<174, 19, false>;
using xlsTokenRefSqrt = xlsTokenRefFused<176, 20, false>;
using xlsTokenRefNormSDist = xlsTokenRefFused<178, 294, false>;
using xlsTokenRefAddRel = xlsTokenRefFused<179, 3, true>;
using xlsTokenRefSubRel = xlsTokenRefFused<181, 4, true>;
using xlsTokenRefMulRel = xlsTokenRefFused<180, 5, true>;
using xlsTokenRefDivRel = xlsTokenRefFused<185, 6, true>;
using xlsTokenRefMinusRel = xlsTokenRefFused<182, 19, true>;
using xlsTokenRefSqrtRel = xlsTokenRefFused<183, 20, true>;
using xlsTokenRefNormSDistRel = xlsTokenRefFused<184, 294, true>;

// A number constant and the operator after it in one token: the top gets the constant
// added, subtracted, multiplied or divided.
template <int Class, int Op>
class xlsTokenNumOp : public xlsTokenValue {
public:
    // The value is a number.
    xlsTokenNumOp(const xlsValue* number, int attributes) : xlsTokenValue(number, attributes) {}
    int getClass() const override { return Class; }
    xlsToken* evaluate(xlsEvaluator* evaluator) override;
    void unparse(xlsUnparser* unparser) override;
    int32_t hashCode() const override;
    xlsToken* clone() const override { return new xlsTokenNumOp(&getValue(), getAttributes()); }
};
using xlsTokenNumAdd = xlsTokenNumOp<167, 3>;
using xlsTokenNumSub = xlsTokenNumOp<168, 4>;
using xlsTokenNumMul = xlsTokenNumOp<166, 5>;
using xlsTokenNumDiv = xlsTokenNumOp<165, 6>;

// A one-function call (SQRT, EXP, LN, ABS, SIGN, RAND, NORMSDIST) run on the stack's top.
template <int Class, int Num>
class xlsTokenFuncFast : public xlsTokenFunc {
public:
    static constexpr int kCallType = 0x21;

    xlsTokenFuncFast(const xlsFunc* func, int attributes) : xlsTokenFunc(func, kCallType, attributes) {}
    int getClass() const override { return Class; }
    xlsToken* evaluate(xlsEvaluator* evaluator) override;
    xlsToken* clone() const override { return new xlsTokenFuncFast(m_func, m_attributes); }
};
using xlsTokenFuncSqrt = xlsTokenFuncFast<158, 20>;
using xlsTokenFuncExp = xlsTokenFuncFast<155, 21>;
using xlsTokenFuncLn = xlsTokenFuncFast<153, 22>;
using xlsTokenFuncAbs = xlsTokenFuncFast<154, 24>;
using xlsTokenFuncSign = xlsTokenFuncFast<157, 26>;
using xlsTokenFuncRand = xlsTokenFuncFast<156, 63>;
using xlsTokenFuncNormSDist = xlsTokenFuncFast<159, 294>;
