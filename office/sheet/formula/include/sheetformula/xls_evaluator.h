// The stack machine that runs a formula's tokens for one cell.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sheetformula/xls_cal_value.h"

class xlsBook;
class xlsCalCalcEngine;
class xlsCalcCell;
class xlsCell;
class xlsFormula;
class xlsFunc;
class xlsRow;
class xlsSheet;
class xlsToken;

class xlsEvaluator {
public:
    // Slots made at once; the stack grows past them for deep formulas.
    static constexpr int kSlots = 100;
    // Names evaluated inside names at the most: a name that uses itself ends there.
    static constexpr int kNameDepth = 32;
    // The longest text a join gives, as every cell text and function result.
    static constexpr int kLongestText = 32767;

    explicit xlsEvaluator(xlsCalCalcEngine* engine);
    xlsEvaluator(const xlsEvaluator&) = delete;
    xlsEvaluator& operator=(const xlsEvaluator&) = delete;

    // The stack: the top's index is -1 when it is empty.
    xlsCalValue* getPreIncVal();
    xlsCalValue* getPreDecVal();
    xlsCalValue* getTop() const { return m_slots[static_cast<size_t>(m_top)].get(); }
    xlsCalValue* getVal(int i) const { return m_slots[static_cast<size_t>(m_top + i)].get(); }
    xlsCalValue* getSlot(int index) const { return m_slots[static_cast<size_t>(index + 1)].get(); }
    int getTopIndex() const { return m_top - 1; }
    void setTopIndex(int index) { m_top = index + 1; }
    void decVal() { --m_top; }
    void incVal() { getPreIncVal(); }
    // The top, then the top moved one slot down.
    xlsCalValue* getPostDecVal();
    // The slot above the top (made when it is new) and the one below (null on an empty stack).
    xlsCalValue* getNextVal();
    xlsCalValue* getPrevVal() const { return m_top > 0 ? m_slots[static_cast<size_t>(m_top - 1)].get() : nullptr; }
    // The slots as the functions address their arguments: index to index + count - 1.
    class CellValues {
    public:
        explicit CellValues(const xlsEvaluator* evaluator) : m_evaluator(evaluator) {}
        xlsCalValue* operator[](int index) const { return m_evaluator->getSlot(index); }
        // Slots made so far: indexes -1 (the base) to count() - 2 exist.
        int count() const { return static_cast<int>(m_evaluator->m_slots.size()); }

    private:
        const xlsEvaluator* m_evaluator;
    };
    CellValues getCellValues() const { return CellValues(this); }
    void clearStack() { m_top = 0; }

    // One formula at a cell, its value pushed above the top (dereferenced there when asked).
    void evaluate(const xlsFormula* formula, xlsSheet* sheet, int row, int col, bool dereference = false);
    // A formula cell from an empty stack; the result is slot 0.
    void evaluate(xlsCalcCell* cell);
    void evaluate(const xlsToken* first);
    void startRecalc(xlsSheet* sheet);
    void clearContext();

    // The operators: the left operand below the top, the right one on it.
    void add();
    void sub();
    void mul();
    void div();
    void power();
    void concat();
    void lt();
    void le();
    void eq();
    void ge();
    void gt();
    void ne();
    void iSect();
    void Union();
    void range();
    void uMinus();
    void percent();
    void missArg();

    // Both operands made numbers (texts), the right one popped; null when one failed,
    // the result slot then holding the first error (the left one's when both failed).
    xlsCalValue* get2Nums();
    xlsCalValue* get2Texts();
    // Both dereferenced, the right one popped; the left one's slot.
    xlsCalValue* get2Values();
    // Both dereferenced; false when either is an error, the left one's winning.
    bool check2Values();
    // The argument slots `index` and `index` + 1 made numbers (dereferenced); false when
    // either fails, the first one's error winning, the second's copied into the first.
    bool check2Numbers(int index);
    bool check2Values(int index);
    // The `count` argument slots from `index` made numbers (texts) in order; at the first
    // failure the first error goes to slot `index` and the answer is false. Without an
    // index the slots start at the top. Slots never made count as a failure.
    bool checkNumbers(int count, int index);
    bool checkNumbers(int count) { return checkNumbers(count, getTopIndex()); }
    bool checkTexts(int count, int index);
    // The first error among the `count` argument slots from `index` goes to slot `index`.
    void pop(int count, int index);
    // The first error among the `n` slots from the top up goes to the top.
    void pop(int n)
    {
        if (SlotsMade(getTopIndex(), n)) {
            pop(n, getTopIndex());
        }
    }
    // pop, then the result slot takes the error `code` unless it holds an error already.
    void popAndSetError(int n, int code) { popAndSetError(n, getTopIndex(), code); }
    void popAndSetError(int count, int index, int code);

    // A cell read, calculated first when it is a formula the recalculation has not reached;
    // every read of a cell, alone or inside an area, goes through it.
    xlsCell* Reached(xlsCell* cell);
    // A cell of the current sheet through the row cache, null when absent.
    xlsCell* getCell(int row, int col);
    xlsCell* getCell(xlsSheet* sheet, int row, int col);
    // A cell's value pushed: relative parts are offsets from the current cell.
    void pushRefV(int row, bool rowRelative, int col, bool colRelative);
    void pushRefVRel(int rowOffset, int colOffset) { pushRefV(rowOffset, true, colOffset, true); }
    // A cell read as a number into a new top: null (the error in the new top) when it is none.
    xlsCalValue* getRefNumAndInc(int row, bool rowRelative, int col, bool colRelative);
    xlsCalValue* getRefNumAndIncRel(int rowOffset, int colOffset)
    {
        return getRefNumAndInc(rowOffset, true, colOffset, true);
    }
    // The top made a number, then a cell read as one, not pushed: null (the error in the top)
    // when either is none.
    const xlsValue* getNumAndRefNum(int row, bool rowRelative, int col, bool colRelative);
    const xlsValue* getNumAndRefNumRel(int rowOffset, int colOffset)
    {
        return getNumAndRefNum(rowOffset, true, colOffset, true);
    }
    // One-function steps on the top (rand pushes); no domain check: a result that is no
    // number is "#NUM!" once dereferenced.
    void Sqrt();
    void Exp();
    void ln();
    void abs();
    void sign();
    void rand();
    void normsdist();
    // The random generator's state, shared by every evaluator.
    static int32_t m_iSeed;
    static void staticInit();
    // The value of an area used where one value is wanted (implicit intersection).
    void getAreaV(xlsSheet* sheet, const xlsTRange& area, xlsCalValue* into);
    // A function that takes values called where an array is wanted: with a block (a range
    // of more than one cell or an array) among the `count` arguments from slot `index` that
    // it takes as one value, it runs once per element, blocks of one row or column repeated
    // and "#N/A" past a smaller block, and slot `index` takes the array of the results.
    // False, nothing done, when no such argument is a block.
    bool evaluateOverElements(const xlsFunc* func, int index, int count);
    // A range of more than one cell or an array.
    static bool isBlock(const xlsCalValue* v);
    // IF over a block of tests: slot `index` holds the tests, the next two the branches'
    // values; each element takes the element of the branch its test picks (an error test
    // its error), and slot `index`, now the top, the array of them.
    void chooseElements(int index);
    // The SUM of the argument slots `index`..`index`+`count`-1 into slot `index`.
    void sum(int index, int count);

    // The chain from `first` on, every cell evaluated and stored.
    void recalcAll(xlsCalcCell* first);
    // One cell evaluated and its result stored, rounded as displayed when asked.
    double recalcCell(xlsCalcCell* cell, bool precisionAsDisplayed, bool* wasNumber, double* old);
    // The same for one cell alone, whatever the cells it reads hold.
    double calculate(xlsCalcCell* cell, bool precisionAsDisplayed, bool* wasNumber, double* old);

    // The options word of the number walks: under Lotus evaluation of the current sheet a
    // walk without eLotusConsider0 feeds the text, logical and blank cells it meets.
    enum EvalOptions : uint32_t { eEvalNoFlags = 0, eLotusConsider0 = 1 };
    uint32_t getOptions() const { return m_options; }
    void setOptions(uint32_t options) { m_options = options; }
    // The current sheet's Lotus evaluation flag (xlsSheet::setLotusEvaluation).
    bool isLotusEvaluation() const;

    xlsSheet* getSheet() const { return m_sheet; }
    int getRow() const { return m_row; }
    int getCol() const { return m_col; }
    void setPosition(int row, int col)
    {
        m_row = row;
        m_col = col;
    }
    // The formula cell being recalculated when its formula is an array formula, else null:
    // its position picks the element of a range or an array.
    const xlsCalcCell* getArrayFormulaCell() const;
    xlsCalCalcEngine* getEngine() const { return m_engine; }
    // Around a name's formula: false (nothing entered) when names nest too deep.
    bool enterName() { return m_nameDepth < kNameDepth ? (++m_nameDepth, true) : false; }
    void leaveName() { --m_nameDepth; }
    // Another book's cell or name that cannot be reached gave this error (the first one of
    // the cell being calculated counts): a cell whose result is that error keeps the value
    // its file saved.
    void noteUnreachedExtern(int code)
    {
        if (m_unreachedExtern == 0) {
            m_unreachedExtern = code;
        }
    }

    xlsEvaluator* m_link = nullptr;

private:
    template <typename Test>
    void Compare(Test test);
    template <typename Apply>
    void Arithmetic(Apply apply);
    // An operator over blocks: element by element into a block.
    template <typename Apply>
    void ElementWise(Apply apply);
    // A one-operand number operator, element by element over a block.
    template <typename Apply>
    void Prefix(Apply apply);
    // Whether either operand on the stack is a block.
    bool OverBlocks();
    void BlockElement(const xlsCalValue* v, int row, int col, xlsCalValue* into);
    template <typename Function>
    void OneNumber(Function function);
    // The cell at a position as a number in `into`; false leaves its error there.
    bool RefNum(int row, bool rowRelative, int col, bool colRelative, xlsCalValue* into);
    void SetSheet(xlsSheet* sheet);
    bool SlotsMade(int index, int count) const
    {
        return index >= -1 && count >= 0 &&
               static_cast<size_t>(index) + 1 + static_cast<size_t>(count) <= m_slots.size();
    }
    using SlotCheck = bool (*)(xlsCalValue* value, xlsEvaluator* evaluator);
    bool CheckSlots(int count, int index, SlotCheck check);
    bool Check2Slots(int index, SlotCheck check);
    bool ReferenceOperands(xlsSheet** sheet, xlsTRange* left, xlsTRange* right);

    xlsCalCalcEngine* m_engine;
    std::vector<std::unique_ptr<xlsCalValue>> m_slots;
    int m_top = 0;
    xlsBook* m_book = nullptr;
    xlsSheet* m_sheet = nullptr;
    xlsCalcCell* m_formulaCell = nullptr;
    int m_row = 0;
    int m_col = 0;
    int m_cachedRow = -1;
    int m_nameDepth = 0;
    int m_unreachedExtern = 0;
    uint32_t m_options = eEvalNoFlags;
    // The cell a fused operator reads, as a number.
    xlsCalValue m_refNum;
    xlsRow* m_rowCells = nullptr;
};
