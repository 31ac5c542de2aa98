// The calculation engine of an open-book cache: formulas built from text or token by token,
// shared between cells, the calculation chain of the books and their recalculation.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "sheetformula/xls_cal_value.h"
#include "sheetformula/xls_formula.h"
#include "sheetmodel/xls_calc_engine.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_group.h"
#include "sheetmodel/xls_sup_book.h"

class xlsBook;
class xlsCalValue;
class xlsCache;
class xlsDefinedName;
class xlsEvaluator;
class xlsFunc;
class xlsLookAhead;
class xlsOp;
class xlsParser;
class xlsSheet;

// A cell holding a formula: its value is the last result, its link the next cell of the
// calculation chain.
class xlsCalcCell : public xlsCell {
public:
    xlsCalcCell(xlsSheet* sheet, int row, int col, const xlsFormula* formula, int format);
    const char* className() const override { return "xlsCalcCell"; }
    int getRow() const override { return m_row; }
    int getCol() const override { return m_col; }
    void setRC(int row, int col) override
    {
        m_row = row;
        m_col = col;
    }
    const xlsObj* getFormula() const override { return m_formula; }
    const xlsFormula* getCalcFormula() const { return m_formula; }
    bool isArrayFormula() const override;
    bool getArrayRange(int* row1, int* col1, int* row2, int* col2) const override;
    // Another formula of the engine's table (the reference fix-up's copy, an undo's old one).
    void setCalcFormula(const xlsFormula* formula) { m_formula = formula; }
    // A copy keeps the formula: formulas are the engine's, shared by the cells holding them.
    xlsObj* clone(xlsCopyInfo* info) const override;
    void copy(const xlsObj* source, xlsCopyInfo* info) override;
    // SUBTOTAL skips the cells whose formula calls it.
    bool hasSubtotal() const override;
    // The result of a recalculation: an empty result is stored as 0. A result that is the
    // error `unreachedError` (that an unreachable reference into another book gave) leaves
    // the cell's value, so what the file saved stays visible.
    void setRecalcValue(const xlsValue* value, int unreachedError = 0);

    xlsCalcCell* m_nextInChain = nullptr;
    // The recalculation that last calculated the cell, and whether it is being calculated
    // now or waits for a cell it read: a reference made at run time reaches cells the chain
    // has not, and those are calculated when read.
    uint32_t m_calculatedPass = 0;
    bool m_calculating = false;

private:
    int32_t m_row;
    int32_t m_col;
    const xlsFormula* m_formula;
};

class xlsCalCalcEngine : public xlsCalcEngine, public xlsRunnable {
public:
    // Free parsers, evaluators and look-ahead frames kept for reuse; more are deleted.
    static constexpr int kPoolLimit = 8;

    xlsCalCalcEngine();
    ~xlsCalCalcEngine() override;
    xlsCalCalcEngine(const xlsCalCalcEngine&) = delete;
    xlsCalCalcEngine& operator=(const xlsCalCalcEngine&) = delete;

    // The engine of the book's cache, made and set on first request; the operator and
    // function tables are built then.
    static xlsCalCalcEngine* startFor(xlsBook* book);
    void init(xlsCache* cache) { m_cache = cache; }

    // The model's requests. A defined name's formula (options without bit 2) keeps its
    // references; bit 4 makes an array formula.
    xlsCalcFormula* parse(xlsBook* book, const BString& text, int row, int col, int options) override;
    // A defined name's formula, at (row, col) of the book's first sheet.
    BString unparse(const xlsCalcFormula* formula, xlsBook* book, int row, int col, int options) override;
    void checkRecalc(xlsBook* book, bool withInterrupts) override;
    bool compileCellFormula(xlsSheet* sheet, int row, int col, const BString& text, bool arrayFormula,
                            bool store) override;
    bool enterArrayFormula(xlsSheet* sheet, int row1, int col1, int row2, int col2, const BString& text) override
    {
        return setArrayFormula(sheet, row1, col1, row2, col2, text);
    }
    BString getCellFormulaText(const xlsCell* cell, int row, int col) override;
    int getCalledFunction(const xlsCell* cell) override;
    bool evaluateFormula(const xlsCalcFormula* formula, xlsSheet* sheet, int row, int col, xlsValue* result) override;
    void evaluateRegion(const xlsCalcFormula* formula, xlsSheet* sheet, int row, int col, xlsBRegion& region) override;
    void recalcFrom(xlsSheet* sheet, int row, int col) override { recalc(sheet, row, col); }
    void moveReferences(xlsBook* book, xlsSheet* sheet, const xlsTRange& block, int rowDelta, int colDelta) override;

    // ---- the reference fix-up (xls_reference_fixup.cpp) ----
    static constexpr int kFixupShrink = 1;
    static constexpr int kFixupKeepAnchors = 2;
    static constexpr int kFixupSkipArrayStart = 4;
    void fixup(const FixupBlock& source, const FixupBlock& destination, int flags,
               xlsCalcFixupListener* listener) override;
    // One formula fixed at the current position: the same formula, or a registered copy.
    const xlsFormula* fixup(const xlsFormula* formula);
    // One reference token of the current formula (the tokens' fixup hook).
    void fixup(xlsToken* token);
    // The absolute row or column a relative offset names at the current position.
    int fixupRelativeRow(int offset) const;
    int fixupRelativeCol(int offset) const;
    bool srcContains(int row, int col) const { return srcContains(row, col, row, col); }
    bool srcContains(int row1, int col1, int row2, int col2) const;
    bool dstContains(int row, int col) const { return dstContains(row, col, row, col); }
    bool dstContains(int row1, int col1, int row2, int col2) const;
    // The current formula copied before its first change; with replaceByRef the current
    // token becomes the "#REF!" constant.
    void copyFixupFormula(bool replaceByRef);
    const xlsCalcFormula* swapCellFormula(xlsSheet* sheet, int row, int col, const xlsCalcFormula* formula) override;
    const xlsCalcFormula* pastedFormula(const xlsCell* cell, int fromRow, int fromCol, int row, int col) override;
    void recalc(xlsBook* book, bool withInterrupts) override;
    void invalidateRecalc(xlsBook* book) override;
    void invalidateOrder(xlsBook* book) override;
    bool isNeedsRecalc(xlsBook*) override { return m_needsRecalc; }
    // A run of the group's thread pool, when the group has one, is asked for once.
    bool invokeLater();
    // The pending run: every open book's pending recalculation, then the pools emptied.
    void run() override;
    void gc() override;
    // The supporting books and external sheets of every book of the cache.
    xlsExternTables& getExternTables() { return m_externTables; }
    void invalidateSupBooks() override { m_externTables.invalidateSupBooks(); }
    void checkSupBooks(xlsBook*) override { m_externTables.checkSupBooks(m_cache); }
    // Sheets first..last inserted (count > 0) or deleted (count < 0): the spans of the other
    // books' references, and of the book's own, name the sheets they named; a span whose
    // sheets all went is "#REF!". The listener hears of each formula replaced.
    void fixupSheets(xlsBook* book, int first, int last, int count, xlsCalcFixupListener* listener) override;
    void fixupExternSheets(xlsBook* book, int from, int to) override
    {
        m_externTables.fixupExternSheets(book, from, to);
    }

    // Where formula text comes from: typed, or turned back from a file's byte code, which
    // alone may call an add-in's function by its name.
    enum class TextOrigin { Typed, ByteCode };
    // Text at a cell: a new formula, the caller's, or null with the parser's error. A
    // reference root keeps a reference at the top (a defined name's formula), else the top
    // is one value.
    xlsFormula* parse(xlsSheet* sheet, const BString& text, int row, int col, int* error, bool arrayFormula = false,
                      bool referenceRoot = false, TextOrigin origin = TextOrigin::Typed);
    BString unparse(const xlsFormula* formula, xlsSheet* sheet, int row, int col);
    // The shared instance of an equal formula; takes the one given.
    const xlsFormula* getFormula(xlsFormula* formula);
    int getFormulaCount() const { return static_cast<int>(m_formulas.size()); }
    // The very formula taken out of the shared table (false when it is not there), and
    // put back under its hash as it now is.
    bool takeFormula(xlsFormula* formula);
    void putBackFormula(xlsFormula* formula);
    // The cell entry of formula text: the cell becomes a formula cell and the order is
    // invalidated; false (nothing changed) when the text does not parse.
    bool setCellFormula(xlsSheet* sheet, int row, int col, const BString& text, TextOrigin origin = TextOrigin::Typed);
    // The cell entry of an array formula: every cell of the range shares one formula.
    bool setArrayFormula(xlsSheet* sheet, int row1, int col1, int row2, int col2, const BString& text,
                         TextOrigin origin = TextOrigin::Typed);
    xlsCalcCell* getFormulaCell(xlsSheet* sheet, int row, int col, const xlsFormula* formula);
    // A new empty value on the sheet, the caller's.
    std::unique_ptr<xlsCalValue> getValue(xlsSheet* sheet) const { return std::make_unique<xlsCalValue>(sheet); }
    // One formula at a cell on a pooled evaluator; the value stays valid until the next.
    const xlsCalValue* evaluate(const xlsFormula* formula, xlsSheet* sheet, int row, int col, bool dereference);
    void recalc(xlsSheet* sheet, int row, int col);
    void recalcPrecisionAsDisplayed();
    void recalcAllWithInterrupts();
    // Cells calculated inside one another at the most when read before the chain reached
    // them; a deeper one is put off and the outer ones calculated again after it.
    static constexpr int kDemandDepth = 16;
    // A cell of the chain calculated and stored, after every cell it reads that the chain
    // has not reached yet.
    double calculateInChain(xlsEvaluator* evaluator, xlsCalcCell* cell, bool rounded, bool* wasNumber, double* old);
    // A formula cell read during a recalculation, calculated first when this one has not yet.
    void calculateOnDemand(xlsCalcCell* cell);
    bool isDemandOpen() const { return m_demandOpen; }

    // Pools.
    xlsParser* getParser(xlsBook* book, xlsSheet* sheet, int row, int col);
    void release(xlsParser* parser);
    xlsEvaluator* getEvaluator();
    void release(xlsEvaluator* evaluator);
    xlsLookAhead* getLookAhead();
    void release(xlsLookAhead* frame);
    int getFreeCount() const;

    // Formula building, in postfix order between startTokens and finishTokens.
    void startTokens(bool arrayFormula);
    void putToken(xlsToken* token, int effect);
    virtual void putToken(int type, int attributes, int effect);
    virtual void putToken(const xlsOp* op, int attributes);
    virtual void putTokenValue(const xlsValue* value, int attributes);
    virtual void putTokenRef(int row, int col, bool rowRelative, bool colRelative, int code, int attributes);
    void putTokenArea(int row1, int col1, int row2, int col2, const bool relative[4], int code, int attributes);
    // A cell or rectangle of the sheets `sheet` to `lastSheet` of the book.
    // `externSheet`: another book's span, whose sheets the two numbers are.
    void putTokenRef3d(int sheet, int lastSheet, int row, int col, bool rowRelative, bool colRelative, int code,
                       int attributes, const xlsExternSheet* externSheet = nullptr);
    void putTokenArea3d(int sheet, int lastSheet, int row1, int col1, int row2, int col2, const bool relative[4],
                        int code, int attributes, const xlsExternSheet* externSheet = nullptr);
    void putTokenArray(const xlsValueArray* array, int code, int attributes);
    virtual void putTokenFunc(int num, int code, int attributes);
    void putTokenFuncVar(int num, int count, int code, int attributes);
    // The descriptor a name was parsed to: numbers shared by two names (DOLLAR and WON)
    // keep the name that was written for the next call token of that number.
    void setNamedFunc(const xlsFunc* func) { m_namedFunc = func; }
    void putTokenSum(int count, int attributes);
    void putTokenIf(int attributes);
    void putTokenChoose(int count, int attributes);
    void putTokenGoto(int attributes);
    void putTokenParen();
    // The operand classes an operator wants of the operands on the building stack.
    void checkRefOp(const xlsOp* op);
    virtual void changeOperandType(xlsToken* token, int operandClass);
    bool isBuildingArrayFormula() const;
    // While set, the operators put take their operands as arrays: their result goes to an
    // array-class argument.
    void setOperandsIntoArray(bool on) { m_operandsIntoArray = on; }
    // A token of the list being built replaced by another (which takes its successor): every
    // link to it, the list's ends and the operand stack name the new one; the old is deleted.
    void replaceToken(xlsToken* old, xlsToken* replacement);
    xlsToken* getLastToken() const { return m_lastToken; }
    // The operand stack's top moved without a token (a fused token stands for two).
    void changeDepth(int effect, xlsToken* top);
    // The chain as a formula, or null when nothing or more than one value was built.
    xlsFormula* finishTokens();

    // The calculation chain (the order of the cache's books).
    void setOrder();
    xlsCalcCell* getChainHead() const { return m_chainHead; }
    bool isCircular() const { return m_circular; }
    void setCircular() { m_circular = true; }
    bool isRecalcRunning() const { return m_running; }
    xlsCache* getCache() const { return m_cache; }
    // The formula cells of every book of the cache, book, sheet, row and column order.
    std::vector<xlsCalcCell*> getFormulaCells() const;
    void appendToChain(xlsCalcCell* cell) { m_orderedCells.push_back(cell); }
    // The names whose formulas the order walk is inside: one met again uses itself.
    std::unordered_set<const xlsDefinedName*>& getNamesInProgress() { return m_namesInProgress; }
    int getEvaluationCount() const { return m_evaluations; }
    void countEvaluation() { ++m_evaluations; }

protected:
    // Marks the formula being built as refused (finishTokens gives null).
    void refuseBuild() { m_buildFailed = true; }

private:
    // The state of one fix-up, valid during the call.
    struct FixupState {
        FixupBlock source{};
        FixupBlock destination{};
        int rowDelta = 0;
        int colDelta = 0;
        int flags = 0;
        xlsCalcFixupListener* listener = nullptr;
        int row = 0;
        int col = 0;
        xlsBook* book = nullptr;  // of the formula being fixed
        int sheet = 0;
        bool notACell = false;
        bool cellMoved = false;
        bool copyPending = false;
        bool refError = false;
        // Renumbering the book's own sheet spans instead of moving cells.
        bool sheetsOnly = false;
        int sheetFirst = 0;
        int sheetLast = 0;
        int sheetCount = 0;
        xlsToken* token = nullptr;
        xlsFormula* formula = nullptr;
        std::unique_ptr<xlsFormula> copy;
    };
    void FixupCells(xlsBook* book);
    // Names' and validation rules' formulas, which their holders own.
    void FixupNames(xlsBook* book);
    // The formulas drawing objects hold (a chart's series), on the sheets that hold them.
    void FixupObjects(xlsBook* book);
    template <class Holder>
    void FixupOwnedFormula(Holder* holder, xlsBook* book, int sheet);
    // The formula fixed at the current position: its changed copy, unregistered, or null.
    std::unique_ptr<xlsFormula> FixupCopy(const xlsFormula* formula);
    // The cell's formula replaced: each cell of an array formula's range, after the listener.
    void ReplaceCellFormula(xlsSheet* sheet, xlsCalcCell* cell, const xlsFormula* formula);
    // A 3-D token's own-book span renumbered after inserted or deleted sheets.
    void RenumberSheets(xlsToken* token);
    // The bounds of one reference made absolute and moved; false when nothing changed.
    bool FixBounds(int bounds[4], const bool relative[4], xlsBook* book, int sheet1, int sheet2);
    FixupState m_fixup;

    struct Control {
        xlsTokenGoto* token;
        std::vector<xlsTokenGoto*> jumps;
        bool isIf;
    };
    void Append(xlsToken* token);
    bool PlaceCell(xlsSheet* sheet, int row, int col, const xlsFormula* formula);
    void Iterate(xlsEvaluator* evaluator, int largestCount, double largestChange);
    template <typename T>
    static void Put(T*& freeList, T* object);

    const xlsFunc* m_namedFunc = nullptr;
    xlsCache* m_cache = nullptr;
    xlsExternTables m_externTables;
    std::unordered_multimap<int32_t, std::unique_ptr<xlsFormula>> m_formulas;
    // Taken out of the table while their identity changes.
    std::vector<std::unique_ptr<xlsFormula>> m_takenFormulas;
    // Building.
    xlsToken* m_firstToken = nullptr;
    xlsToken* m_lastToken = nullptr;
    int m_depth = 0;
    // The token that made each operand of the building stack, bottom first.
    std::vector<xlsToken*> m_operands;
    bool m_buildFailed = false;
    std::vector<Control> m_controls;
    xlsTokenGoto* m_pendingTarget = nullptr;
    bool m_operandsIntoArray = false;
    bool m_pendingCase = false;
    // Pools.
    xlsParser* m_parsers = nullptr;
    xlsEvaluator* m_evaluators = nullptr;
    xlsLookAhead* m_frames = nullptr;
    std::unique_ptr<xlsEvaluator> m_recalcEvaluator;
    // The group's order and recalculation.
    int m_orderState = 0;
    bool m_needsRecalc = false;
    bool m_running = false;
    bool m_pending = false;
    bool m_withInterrupts = false;
    bool m_circular = false;
    xlsCalcCell* m_chainHead = nullptr;
    std::vector<xlsCalcCell*> m_orderedCells;
    std::unordered_set<const xlsDefinedName*> m_namesInProgress;
    xlsCalcCell* m_position = nullptr;
    int m_iterationCount = 0;
    double m_passChange = 0;
    bool m_precisionAsDisplayed = false;
    int m_evaluations = 0;
    // Calculation of cells when read: off while iterating, whose passes read the last ones.
    uint32_t m_pass = 0;
    bool m_demandOpen = false;
    int m_demandDepth = 0;
    xlsCalcCell* m_deferredCell = nullptr;
    std::vector<xlsCalcCell*> m_waiting;
};
