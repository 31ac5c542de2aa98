// The operator table and the worksheet function table of the formula language.
#pragma once

#include <cstdint>

#include "ebase/bstring.h"

class xlsEvaluator;
class xlsUnparser;

// The tables live as long as the process, longer than any engine heap, so their texts are
// fixed data.
class xlsOp {
public:
    const char* text;
    int16_t type;
    int8_t precedence;
    bool prefix;
    bool postfix;
    bool referenceOperator;
    xlsOp* next;

    // The list the lexer tries, first match wins; built once.
    static xlsOp* m_firstOp;
    static void staticInit();
    static const xlsOp* getOp(int type);
    int getOperandCount() const { return prefix || postfix ? 1 : 2; }
    static void unparse(int type, xlsUnparser* unparser);
};

class xlsFunc {
public:
    static constexpr int kTableSize = 368;
    static constexpr int kIf = 1;
    static constexpr int kSum = 4;
    static constexpr int kTrue = 34;
    static constexpr int kFalse = 35;
    static constexpr int kChoose = 100;
    static constexpr int kUserDefined = 255;

    using Evaluate = void (*)(xlsEvaluator* evaluator, int index, int count);

    const char* name;
    int16_t funcNum;
    uint8_t minArgs;
    uint8_t maxArgs;
    bool isVarArgs;
    bool isVolatile;
    // Operand classes of arguments 1 to 8, two bits each (1 reference, 2 value, 3 array);
    // later arguments take the eighth's.
    uint16_t argTypes;
    // The result's class: 0 none set, 32 reference, 96 array.
    uint8_t returnType;
    // Null for the functions that are not callable yet: they answer "#NAME?".
    Evaluate entry;

    static void staticInit();
    // Argument i's operand class (counted from 1) as a token class: 0, 32, 64 or 96.
    int getArgType(int i) const;
    int getReturnType() const { return returnType; }
    // The descriptor of a number, null when there is none.
    static const xlsFunc* getFunc(int num);
    // The function whose name starts the text at `at` (case-insensitive), the longest match.
    static const xlsFunc* findByName(const BString& name);
    // Runs the function over the `count` values ending at the stack's top; the result is
    // left in the first of them, which becomes the top.
    void evaluate(xlsEvaluator* evaluator, int count) const;
    int getFormulaFlags() const { return isVolatile ? 1 : 0; }
    // Joins the `count` argument texts into NAME(a,b,...).
    void unparse(xlsUnparser* unparser, int count) const;
};
