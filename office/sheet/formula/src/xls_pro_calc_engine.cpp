// The fast token builder: which specialised or fused token each input becomes.
#include "sheetformula/xls_pro_calc_engine.h"

#include "sheetformula/xls_fast_tokens.h"
#include "sheetformula/xls_func.h"

namespace {

constexpr int kRefBase = 0x24;
constexpr int kMissingArg = 22;

template <typename Token>
xlsToken* Fuse(const xlsTokenRef* ref, int attributes)
{
    return new Token(ref->getStoredRow(), ref->getStoredCol(), ref->isRowRelative(), ref->isColRelative(), attributes);
}

// The fused token of an operator (+ - * /, unary -) for a reference, null for another.
xlsToken* FusedOperator(int type, const xlsTokenRef* ref, int attributes)
{
    bool relative = ref->isRowRelative() && ref->isColRelative();
    switch (type) {
        case 3: return relative ? Fuse<xlsTokenRefAddRel>(ref, attributes) : Fuse<xlsTokenRefAdd>(ref, attributes);
        case 4: return relative ? Fuse<xlsTokenRefSubRel>(ref, attributes) : Fuse<xlsTokenRefSub>(ref, attributes);
        case 5: return relative ? Fuse<xlsTokenRefMulRel>(ref, attributes) : Fuse<xlsTokenRefMul>(ref, attributes);
        case 6: return relative ? Fuse<xlsTokenRefDivRel>(ref, attributes) : Fuse<xlsTokenRefDiv>(ref, attributes);
        case 19:
            return relative ? Fuse<xlsTokenRefMinusRel>(ref, attributes) : Fuse<xlsTokenRefUMinus>(ref, attributes);
        default: return nullptr;
    }
}

// The fused token of SQRT (20) or NORMSDIST (294) of a reference, null for another function.
xlsToken* FusedCall(int num, const xlsTokenRef* ref, int attributes)
{
    bool relative = ref->isRowRelative() && ref->isColRelative();
    switch (num) {
        case 20: return relative ? Fuse<xlsTokenRefSqrtRel>(ref, attributes) : Fuse<xlsTokenRefSqrt>(ref, attributes);
        case 294:
            return relative ? Fuse<xlsTokenRefNormSDistRel>(ref, attributes)
                            : Fuse<xlsTokenRefNormSDist>(ref, attributes);
        default: return nullptr;
    }
}

// The one-function token of a function number, null for another.
xlsToken* FastCall(const xlsFunc* func, int attributes)
{
    switch (func->funcNum) {
        case 20: return new xlsTokenFuncSqrt(func, attributes);
        case 21: return new xlsTokenFuncExp(func, attributes);
        case 22: return new xlsTokenFuncLn(func, attributes);
        case 24: return new xlsTokenFuncAbs(func, attributes);
        case 26: return new xlsTokenFuncSign(func, attributes);
        case 63: return new xlsTokenFuncRand(func, attributes);
        case 294: return new xlsTokenFuncNormSDist(func, attributes);
        default: return nullptr;
    }
}

}  // namespace

xlsToken* xlsProCalcEngine::createTokenRef(int row, int col, bool rowRelative, bool colRelative, int code,
                                           int attributes)
{
    if ((code & 0x60) != xlsToken::kValueClass) {
        return new xlsTokenRef(row, col, rowRelative, colRelative, code, attributes);
    }
    if (rowRelative && colRelative) {
        return new xlsTokenRefVRel(row, col, rowRelative, colRelative, attributes);
    }
    return new xlsTokenRefV(row, col, rowRelative, colRelative, attributes);
}

void xlsProCalcEngine::putTokenRef(int row, int col, bool rowRelative, bool colRelative, int code, int attributes)
{
    putToken(createTokenRef(row, col, rowRelative, colRelative, code, attributes), 1);
}

void xlsProCalcEngine::putTokenValue(const xlsValue* value, int attributes)
{
    xlsToken* token;
    switch (value->getType()) {
        case xlsValue::kNumber: token = new xlsTokenNum(value, attributes); break;
        case xlsValue::kText: token = new xlsTokenStr(value, attributes); break;
        case xlsValue::kLogical: token = new xlsTokenBool(value, attributes); break;
        case xlsValue::kError: token = new xlsTokenErr(value, attributes); break;
        default: token = new xlsTokenMissingArg(attributes); break;
    }
    putToken(token, 1);
}

void xlsProCalcEngine::putToken(int type, int attributes, int effect)
{
    putToken(type == kMissingArg ? new xlsTokenMissingArg(attributes) : NewOperatorToken(type, attributes), effect);
}

void xlsProCalcEngine::changeOperandType(xlsToken* token, int operandClass)
{
    xlsCalCalcEngine::changeOperandType(token, operandClass);
    // Only the plain cell tokens are rebuilt: a fused token keeps what it stands for.
    int kind = token->getClass();
    if (token->getBaseToken() != kRefBase || (kind != 14 && kind != 170 && kind != 16)) {
        return;
    }
    auto* ref = static_cast<xlsTokenRef*>(token);
    xlsToken* rebuilt = createTokenRef(ref->getStoredRow(), ref->getStoredCol(), ref->isRowRelative(),
                                       ref->isColRelative(), ref->getToken(), ref->getAttributes());
    if (rebuilt->getClass() == kind) {
        delete rebuilt;
        return;
    }
    replaceToken(token, rebuilt);
}

xlsTokenRef* xlsProCalcEngine::FusionCandidate(bool forFunction) const
{
    xlsToken* last = getLastToken();
    if (last == nullptr || !last->isValueOperand()) {
        return nullptr;
    }
    int kind = last->getClass();
    bool candidate = kind == 14 || kind == 16 || (kind == 170 && !forFunction);
    // A reference in parentheses or after spaces keeps its own token, so that it prints as
    // it was typed.
    return candidate && last->getAttributes() == 0 ? static_cast<xlsTokenRef*>(last) : nullptr;
}

void xlsProCalcEngine::putToken(const xlsOp* op, int attributes)
{
    checkRefOp(op);
    xlsTokenRef* candidate = FusionCandidate(false);
    xlsToken* fused = candidate != nullptr ? FusedOperator(op->type, candidate, attributes) : nullptr;
    if (fused == nullptr) {
        xlsCalCalcEngine::putToken(NewOperatorToken(op->type, attributes), 1 - op->getOperandCount());
        return;
    }
    replaceToken(candidate, fused);
    changeDepth(1 - op->getOperandCount(), fused);
}

void xlsProCalcEngine::putTokenFunc(int num, int code, int attributes)
{
    const xlsFunc* func = xlsFunc::getFunc(num);
    if (func == nullptr) {
        refuseBuild();
        return;
    }
    xlsTokenRef* candidate = FusionCandidate(true);
    if (xlsToken* fused = candidate != nullptr ? FusedCall(num, candidate, attributes) : nullptr) {
        replaceToken(candidate, fused);
        return;
    }
    // A call where an array is wanted runs over elements, which the one-value calls cannot.
    bool overElements = (code & xlsToken::kArrayClass) == xlsToken::kArrayClass;
    if (xlsToken* call = func->isVarArgs || overElements ? nullptr : FastCall(func, attributes)) {
        xlsCalCalcEngine::putToken(call, 1 - func->minArgs);
        return;
    }
    xlsCalCalcEngine::putTokenFunc(num, code, attributes);
}
