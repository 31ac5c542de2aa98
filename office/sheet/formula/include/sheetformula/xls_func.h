// The operator table and the worksheet function table of the formula language.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "ebase/bstring.h"

class xlsEvaluator;
class xlsValue;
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
    static constexpr int kSubtotal = 344;
    static constexpr int kUserDefined = 255;

    static constexpr uint8_t kReferenceClass = 32;
    static constexpr uint8_t kValueClass = 64;
    static constexpr uint8_t kArrayClass = 96;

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
    // Evaluated by the engine's own switch; every entry of the table is.
    bool isBasic = true;
    // For a placeholder, the library that evaluates it (1 database, 2 statistical, 3
    // distribution, 4 miscellaneous); 0 for the others.
    uint8_t libraryClass = 0;
    // What the function's tokens report to the formula writers.
    int32_t writeFlags = 0;
    int32_t writeDeleteFlags = 0;
    // Null for the functions that are not callable yet: they answer "#NAME?".
    Evaluate entry;

    // The table by function number; numbers without a function hold null.
    static const xlsFunc* m_funcs[kTableSize];
    static void staticInit();
    // Argument i's operand class (counted from 1) as a token class: 0, 32, 64 or 96.
    int getArgType(int i) const;
    int getReturnType() const { return returnType; }
    int getFuncNum() const { return funcNum; }
    int32_t getWriteFlags() const { return writeFlags; }
    int32_t getWriteDeleteFlags() const { return writeDeleteFlags; }
    int isExcelCompatible() const { return 1; }

    // Argument i (1 to 8) gets the token class 32, 64 or 96; other arguments and classes
    // change nothing.
    void setArgType(int i, int16_t type);
    void setRefArg(int i) { setArgType(i, kReferenceClass); }
    void setArrayArg(int i) { setArgType(i, kArrayClass); }
    void resetRefArg(int i) { setArgType(i, kValueClass); }
    void setAllRefArgs() { argTypes = 0x5555; }
    void setAllArrayArgs() { argTypes = 0xFFFF; }
    void resetAllRefArgs() { argTypes = 0; }
    void setReturnType(int16_t type) { returnType = static_cast<uint8_t>(type); }
    void setReturnsRef() { returnType = kReferenceClass; }
    void setReturnsArray() { returnType = kArrayClass; }
    // The stored words are 32 bits wide, the setters take 16 (sign-extended).
    void setWriteFlags(int16_t flags) { writeFlags = flags; }
    void setWriteDeleteFlags(int16_t flags) { writeDeleteFlags = flags; }

    // Sorts the first n values by their numbers, ascending, or descending when asked.
    static void shellSort(BArray<xlsValue*>& values, int n, bool descending);
    // The descriptor of a number, null when there is none.
    static const xlsFunc* getFunc(int num);
    // The add-in function of a name (any case), null when there is none; add-ins carry the
    // number 255 and are found by name only.
    static const xlsFunc* getAddin(const BString& name);
    // The call of a function by a name token ahead of its arguments (number 255): an add-in
    // function nothing here provides.
    static const xlsFunc* getCallByName();
    // The function whose name starts the text at `at` (case-insensitive), the longest match.
    static const xlsFunc* findByName(const BString& name);
    // Runs the function over the `count` values ending at the stack's top; the result is
    // left in the first of them, which becomes the top. Over elements, a call where an array
    // is wanted runs once per element of its block arguments (xlsEvaluator::evaluateOverElements).
    void evaluate(xlsEvaluator* evaluator, int count, bool overElements = false) const;
    int getFormulaFlags() const { return (isVolatile ? 1 : 0) | (funcNum == kSubtotal ? 4 : 0); }
    // Joins the `count` argument texts into NAME(a,b,...).
    void unparse(xlsUnparser* unparser, int count) const;
};
