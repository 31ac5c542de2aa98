// The fast builder's tokens: what each computes, prints and hashes.
#include "sheetformula/xls_fast_tokens.h"

#include "sheetformula/xls_evaluator.h"
#include "sheetformula/xls_formula.h"
#include "sheetformula/xls_func.h"

namespace {

uint32_t ConstantHash(const xlsTokenValue* token)
{
    const xlsValue& value = token->getValue();
    if (value.isText()) {
        return static_cast<uint32_t>(token->xlsTokenValue::hashCode());
    }
    double x = value.isError() ? value.getError() : value.getNumber();
    auto truncated = x > -2147483648.0 && x < 2147483648.0 ? static_cast<int32_t>(x) : 0;
    return static_cast<uint32_t>(token->getAttributes()) * 3968 + static_cast<uint32_t>(token->getToken()) * 31 +
           static_cast<uint32_t>(truncated);
}

// The step a fused token applies to the number it read (and, for an operator, the top).
void ApplyFused(xlsEvaluator* evaluator, int step, const xlsValue* cell)
{
    double x = cell->getNumber();
    xlsCalValue* top = evaluator->getTop();
    switch (step) {
        case 3: top->setNumber(top->getNumber() + x); break;
        case 4: top->setNumber(top->getNumber() - x); break;
        case 5: top->setNumber(top->getNumber() * x); break;
        case 6: x == 0 ? top->setErrorCode(xlsValue::kDivZero) : top->setNumber(top->getNumber() / x); break;
        default: break;
    }
}

}  // namespace

template <int Class>
int32_t xlsTokenConstant<Class>::hashCode() const
{
    return static_cast<int32_t>(ConstantHash(this));
}

template class xlsTokenConstant<164>;
template class xlsTokenConstant<149>;
template class xlsTokenConstant<148>;
template class xlsTokenConstant<150>;

xlsToken* xlsTokenRefV::evaluate(xlsEvaluator* evaluator)
{
    evaluator->pushRefV(getStoredRow(), isRowRelative(), getStoredCol(), isColRelative());
    return m_next;
}

xlsToken* xlsTokenRefV::clone() const
{
    return new xlsTokenRefV(getStoredRow(), getStoredCol(), isRowRelative(), isColRelative(), m_attributes);
}

xlsToken* xlsTokenRefVRel::evaluate(xlsEvaluator* evaluator)
{
    evaluator->pushRefVRel(getStoredRow(), getStoredCol());
    return m_next;
}

xlsToken* xlsTokenRefVRel::clone() const
{
    return new xlsTokenRefVRel(getStoredRow(), getStoredCol(), isRowRelative(), isColRelative(), m_attributes);
}

template <int Class, int Step, bool Rel>
xlsToken* xlsTokenRefFused<Class, Step, Rel>::evaluate(xlsEvaluator* evaluator)
{
    int row = getStoredRow();
    int col = getStoredCol();
    if (Step >= 3 && Step <= 6) {
        const xlsValue* cell = Rel ? evaluator->getNumAndRefNumRel(row, col)
                                   : evaluator->getNumAndRefNum(row, isRowRelative(), col, isColRelative());
        if (cell != nullptr) {
            ApplyFused(evaluator, Step, cell);
        }
        return m_next;
    }
    xlsCalValue* pushed = Rel ? evaluator->getRefNumAndIncRel(row, col)
                              : evaluator->getRefNumAndInc(row, isRowRelative(), col, isColRelative());
    if (pushed == nullptr) {
        return m_next;
    }
    if (Step == 19) {
        pushed->negate();
    } else if (Step == 20) {
        evaluator->Sqrt();
    } else {
        evaluator->normsdist();
    }
    return m_next;
}

template <int Class, int Step, bool Rel>
void xlsTokenRefFused<Class, Step, Rel>::unparse(xlsUnparser* unparser)
{
    xlsTokenRef::unparse(unparser);
    if (Step == 20 || Step == 294) {
        xlsFunc::getFunc(Step)->unparse(unparser, 1);
    } else {
        xlsOp::unparse(Step, unparser);
    }
}

template <int Class, int Step, bool Rel>
xlsToken* xlsTokenRefFused<Class, Step, Rel>::newFusedStep() const
{
    constexpr int kValueCall = 0x41;
    if (Step == 20 || Step == 294) {
        return new xlsTokenFunc(xlsFunc::getFunc(Step), kValueCall, getAttributes());
    }
    return NewOperatorToken(Step, getAttributes());
}

template <int Class, int Step, bool Rel>
int32_t xlsTokenRefFused<Class, Step, Rel>::hashCode() const
{
    auto h = static_cast<uint32_t>(xlsTokenRef::hashCode());
    if (Step == 20) {
        return static_cast<int32_t>(h * 961 + 1043);
    }
    if (Step == 294) {
        return static_cast<int32_t>(h * 961 + 1317);
    }
    return static_cast<int32_t>(h * 31 + Step);
}

template class xlsTokenRefFused<171, 3, false>;
template class xlsTokenRefFused<173, 4, false>;
template class xlsTokenRefFused<172, 5, false>;
template class xlsTokenRefFused<175, 6, false>;
template class xlsTokenRefFused<174, 19, false>;
template class xlsTokenRefFused<176, 20, false>;
template class xlsTokenRefFused<178, 294, false>;
template class xlsTokenRefFused<179, 3, true>;
template class xlsTokenRefFused<181, 4, true>;
template class xlsTokenRefFused<180, 5, true>;
template class xlsTokenRefFused<185, 6, true>;
template class xlsTokenRefFused<182, 19, true>;
template class xlsTokenRefFused<183, 20, true>;
template class xlsTokenRefFused<184, 294, true>;

template <int Class, int Op>
xlsToken* xlsTokenNumOp<Class, Op>::evaluate(xlsEvaluator* evaluator)
{
    xlsCalValue* top = evaluator->getTop();
    if (top->checkNumber(evaluator)) {
        ApplyFused(evaluator, Op, &getValue());
    }
    return m_next;
}

template <int Class, int Op>
void xlsTokenNumOp<Class, Op>::unparse(xlsUnparser* unparser)
{
    xlsTokenValue::unparse(unparser);
    xlsOp::unparse(Op, unparser);
}

template <int Class, int Op>
int32_t xlsTokenNumOp<Class, Op>::hashCode() const
{
    return static_cast<int32_t>(ConstantHash(this) * 31 + Op);
}

template class xlsTokenNumOp<167, 3>;
template class xlsTokenNumOp<168, 4>;
template class xlsTokenNumOp<166, 5>;
template class xlsTokenNumOp<165, 6>;

template <int Class, int Num>
xlsToken* xlsTokenFuncFast<Class, Num>::evaluate(xlsEvaluator* evaluator)
{
    switch (Num) {
        case 20: evaluator->Sqrt(); break;
        case 21: evaluator->Exp(); break;
        case 22: evaluator->ln(); break;
        case 24: evaluator->abs(); break;
        case 26: evaluator->sign(); break;
        case 63: evaluator->rand(); break;
        default: evaluator->normsdist(); break;
    }
    return m_next;
}

template class xlsTokenFuncFast<158, 20>;
template class xlsTokenFuncFast<155, 21>;
template class xlsTokenFuncFast<153, 22>;
template class xlsTokenFuncFast<154, 24>;
template class xlsTokenFuncFast<157, 26>;
template class xlsTokenFuncFast<156, 63>;
template class xlsTokenFuncFast<159, 294>;
