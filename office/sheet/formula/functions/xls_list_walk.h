// The accumulators of the list functions and the two walks that feed them every value of a
// call's arguments: numbers, cells, areas, regions, spans of sheets and arrays.
#pragma once

#include <cstdint>

class xlsCalValue;
class xlsEvaluator;
class xlsValue;

// Fed one number at a time.
class xlsNumberListArgsFunc {
public:
    virtual ~xlsNumberListArgsFunc() = default;
    virtual void init() {}
    virtual void Enum(double) {}
    virtual void finish(xlsCalValue*) {}
};

// Fed each direct argument (not a reference, not an array) and, unconverted, each cell of a
// referenced area and each element of an array.
class xlsListArgsFunc {
public:
    virtual ~xlsListArgsFunc() = default;
    virtual void init() {}
    virtual void Enum(xlsEvaluator*, xlsCalValue*) {}
    virtual void Enum(const xlsValue*) {}
    virtual void finish(xlsCalValue*) {}
};

// The number walk over the `count` arguments from slot `index`: numbers of cells and
// arrays, direct arguments converted; an error cell, element or argument ends it with that
// error. The result goes to slot `index`; false when the walk itself ended in an error.
bool xlsNumberWalk(xlsEvaluator* evaluator, int index, int count, xlsNumberListArgsFunc* func);
// The general walk; with `errorsPass` errors reach the hooks instead of ending the walk.
bool xlsGeneralWalk(xlsEvaluator* evaluator, int index, int count, xlsListArgsFunc* func, bool errorsPass);
