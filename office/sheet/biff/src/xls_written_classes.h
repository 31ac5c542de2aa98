// The operand class each identifier of a written formula takes in the file. The engine
// keeps classes of its own, chosen for how it evaluates; a file's readers expect them from
// where each operand stands: the top of a cell formula is one value, of a name a
// reference; a function's arguments take its parameters' classes; the operands of an
// operator are values (whole arrays in an array formula), of a reference operator
// references.
#pragma once

#include <unordered_map>
#include <vector>

class xlsFormula;
class xlsFunc;
class xlsToken;

struct xlsWrittenClass {
    int operand = 0;  // the token's own identifier: 0x20, 0x40, 0x60, or 0 for none
    int call = 0;     // the function a fused token writes after its reference
    // The engine's add-in functions whose calls start at this token, outermost first: the
    // file calls them by name, so each name is written ahead of the call's first operand.
    std::vector<const xlsFunc*> addInsCalled;
};

// The #REF! constant a reference to deleted cells became: the files keep it as a deleted
// reference, which readers show as #REF!, where an error constant would be a plain error.
bool IsDeletedReference(const xlsToken* token);

// A function the engine provides that the file calls through the add-ins' names.
bool IsEngineAddIn(const xlsFunc* func);

// `referenceRoot`: a name's formula, not a cell's.
std::unordered_map<const xlsToken*, xlsWrittenClass> WrittenClasses(const xlsFormula* formula, bool referenceRoot,
                                                                    bool arrayFormula);

// What a fused token writes after its constant or reference: an operator's type (> 0), a
// one-argument function's number (< 0), or 0 for a token that fuses nothing.
int FusedStep(int tokenClass);
