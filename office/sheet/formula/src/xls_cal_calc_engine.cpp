// The calculation engine: text to shared formulas, formula cells, pools, building, and the
// recalculation of the cache's books along their chain.
#include "sheetformula/xls_cal_calc_engine.h"

#include <cmath>

#include "sheetformula/xls_evaluator.h"
#include "sheetformula/xls_func.h"
#include "sheetformula/xls_look_ahead.h"
#include "sheetformula/xls_parser.h"
#include "sheetformula/xls_pro_calc_engine.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_copy_info.h"
#include "sheetmodel/xls_group.h"
#include "sheetmodel/xls_sheet.h"

namespace {

// A pooled parser or evaluator given back however its use ends: an engine stop unwinds
// through the parse or the evaluation.
template <typename T>
class Lent {
public:
    Lent(xlsCalCalcEngine* engine, T* object) : m_engine(engine), m_object(object) {}
    Lent(const Lent&) = delete;
    Lent& operator=(const Lent&) = delete;
    ~Lent() { m_engine->release(m_object); }
    T* operator->() const { return m_object; }

private:
    xlsCalCalcEngine* m_engine;
    T* m_object;
};

// Sets a flag for a scope and clears it however the scope ends (the running mark left set
// would take every later recalculation for a request made during it).
class FlagMark {
public:
    explicit FlagMark(bool& flag, bool value) : m_flag(flag) { m_flag = value; }
    FlagMark(const FlagMark&) = delete;
    FlagMark& operator=(const FlagMark&) = delete;
    ~FlagMark() { m_flag = false; }

private:
    bool& m_flag;
};

// A cell calculated inside another, one level deeper; an engine stop unwinding through its
// calculation leaves neither the cell taken for one being calculated nor the level spent,
// or every later recalculation would read it unreached.
class DemandLevel {
public:
    DemandLevel(int& depth, xlsCalcCell* cell) : m_depth(depth), m_cell(cell)
    {
        ++m_depth;
        m_cell->m_calculating = true;
    }
    DemandLevel(const DemandLevel&) = delete;
    DemandLevel& operator=(const DemandLevel&) = delete;
    ~DemandLevel()
    {
        m_cell->m_calculating = false;
        --m_depth;
    }

private:
    int& m_depth;
    xlsCalcCell* m_cell;
};

// The cells waiting in the chain given back however the chain's calculation ends.
class WaitingCells {
public:
    WaitingCells(std::vector<xlsCalcCell*>& waiting, xlsCalcCell*& deferred) : m_waiting(waiting), m_deferred(deferred)
    {}
    WaitingCells(const WaitingCells&) = delete;
    WaitingCells& operator=(const WaitingCells&) = delete;
    ~WaitingCells()
    {
        for (xlsCalcCell* cell : m_waiting) {
            cell->m_calculating = false;
        }
        m_waiting.clear();
        m_deferred = nullptr;
    }

private:
    std::vector<xlsCalcCell*>& m_waiting;
    xlsCalcCell*& m_deferred;
};

}  // namespace

xlsCalcCell::xlsCalcCell(xlsSheet* sheet, int row, int col, const xlsFormula* formula, int format)
    : xlsCell(sheet, format), m_row(row), m_col(col), m_formula(formula)
{
    setFlagWord(static_cast<uint16_t>(getFlagWord() | kFormula));
}

xlsObj* xlsCalcCell::clone(xlsCopyInfo* info) const
{
    auto* books = dynamic_cast<xlsSSCopyInfo*>(info);
    xlsSheet* target =
        books != nullptr && books->getDestinationSheet() != nullptr ? books->getDestinationSheet() : getSheet();
    return xlsCopied(new xlsCalcCell(target, m_row, m_col, m_formula, getFormat()), this, info);
}

void xlsCalcCell::copy(const xlsObj* source, xlsCopyInfo* info)
{
    xlsCell::copy(source, info);
    if (const auto* other = dynamic_cast<const xlsCalcCell*>(source); other != nullptr && other != this) {
        m_formula = other->m_formula;
        m_row = other->m_row;
        m_col = other->m_col;
    }
}

void xlsCalcCell::setRecalcValue(const xlsValue* value, int unreachedError)
{
    if (unreachedError != 0 && value->isError() && value->getError() == unreachedError) {
        return;
    }
    if (value->isEmpty()) {
        setValue(0.0);
    } else {
        copyValue(value);
    }
}

xlsCalCalcEngine::xlsCalCalcEngine()
{
    xlsOp::staticInit();
    xlsFunc::staticInit();
    xlsEvaluator::staticInit();
}

xlsCalCalcEngine::~xlsCalCalcEngine()
{
    gc();
    delete m_firstToken;
}

xlsCalCalcEngine* xlsCalCalcEngine::startFor(xlsBook* book)
{
    if (auto* engine = dynamic_cast<xlsCalCalcEngine*>(book->getCalcEngine())) {
        return engine;
    }
    if (book->getCache() == nullptr) {
        return nullptr;
    }
    auto* engine = new xlsProCalcEngine;
    engine->init(book->getCache());
    book->setCalcEngine(engine);
    return engine;
}

template <typename T>
void xlsCalCalcEngine::Put(T*& freeList, T* object)
{
    int n = 0;
    for (T* p = freeList; p != nullptr; p = p->m_link) {
        ++n;
    }
    if (n >= kPoolLimit) {
        delete object;
        return;
    }
    object->m_link = freeList;
    freeList = object;
}

xlsParser* xlsCalCalcEngine::getParser(xlsBook* book, xlsSheet* sheet, int row, int col)
{
    xlsParser* parser = m_parsers;
    if (parser != nullptr) {
        m_parsers = parser->m_link;
        parser->m_link = nullptr;
    } else {
        parser = new xlsParser(this);
    }
    parser->set(book, sheet, row, col);
    return parser;
}

void xlsCalCalcEngine::release(xlsParser* parser) { Put(m_parsers, parser); }

xlsEvaluator* xlsCalCalcEngine::getEvaluator()
{
    xlsEvaluator* evaluator = m_evaluators;
    if (evaluator != nullptr) {
        m_evaluators = evaluator->m_link;
        evaluator->m_link = nullptr;
        return evaluator;
    }
    return new xlsEvaluator(this);
}

void xlsCalCalcEngine::release(xlsEvaluator* evaluator)
{
    evaluator->clearContext();
    Put(m_evaluators, evaluator);
}

xlsLookAhead* xlsCalCalcEngine::getLookAhead()
{
    xlsLookAhead* frame = m_frames;
    if (frame != nullptr) {
        m_frames = frame->m_link;
        frame->m_link = nullptr;
        return frame;
    }
    return new xlsLookAhead(this);
}

void xlsCalCalcEngine::release(xlsLookAhead* frame)
{
    frame->m_parent = nullptr;
    Put(m_frames, frame);
}

int xlsCalCalcEngine::getFreeCount() const
{
    int n = 0;
    for (xlsParser* p = m_parsers; p != nullptr; p = p->m_link) {
        ++n;
    }
    for (xlsEvaluator* e = m_evaluators; e != nullptr; e = e->m_link) {
        ++n;
    }
    for (xlsLookAhead* f = m_frames; f != nullptr; f = f->m_link) {
        ++n;
    }
    return n;
}

void xlsCalCalcEngine::gc()
{
    auto drop = [](auto*& list) {
        while (list != nullptr) {
            auto* next = list->m_link;
            delete list;
            list = next;
        }
    };
    drop(m_parsers);
    drop(m_evaluators);
    drop(m_frames);
    m_recalcEvaluator.reset();
}

xlsFormula* xlsCalCalcEngine::parse(xlsSheet* sheet, const BString& text, int row, int col, int* error,
                                    bool arrayFormula, bool referenceRoot, TextOrigin origin)
{
    m_externTables.checkSupBooks(m_cache);
    Lent<xlsParser> parser(this, getParser(sheet != nullptr ? sheet->getBook() : nullptr, sheet, row, col));
    parser->setCallsByName(origin == TextOrigin::ByteCode);
    xlsFormula* formula = text.isEmpty() ? nullptr : parser->parse(text, referenceRoot, arrayFormula);
    if (error != nullptr) {
        *error = parser->getError();
    }
    return formula;
}

xlsCalcFormula* xlsCalCalcEngine::parse(xlsBook* book, const BString& text, int row, int col, int options)
{
    xlsSheet* sheet = book != nullptr ? book->getSheet(0) : nullptr;
    return parse(sheet, text, row, col, nullptr, (options & 4) != 0, (options & 2) == 0);
}

BString xlsCalCalcEngine::unparse(const xlsFormula* formula, xlsSheet* sheet, int row, int col)
{
    m_externTables.checkSupBooks(m_cache);
    xlsUnparser unparser(sheet != nullptr ? sheet->getBook() : nullptr, sheet, row, col);
    return unparser.unparse(formula);
}

BString xlsCalCalcEngine::unparse(const xlsCalcFormula* formula, xlsBook* book, int row, int col, int)
{
    auto* compiled = dynamic_cast<const xlsFormula*>(formula);
    if (compiled == nullptr) {
        return formula->getText();
    }
    return unparse(compiled, book != nullptr ? book->getSheet(0) : nullptr, row, col);
}

const xlsFormula* xlsCalCalcEngine::getFormula(xlsFormula* formula)
{
    std::unique_ptr<xlsFormula> owned(formula);
    int32_t hash = formula->hashCode();
    auto [first, last] = m_formulas.equal_range(hash);
    for (auto it = first; it != last; ++it) {
        if (it->second->equals(formula)) {
            return it->second.get();
        }
    }
    return m_formulas.emplace(hash, std::move(owned))->second.get();
}

xlsCalcCell* xlsCalCalcEngine::getFormulaCell(xlsSheet* sheet, int row, int col, const xlsFormula* formula)
{
    xlsCell* old = sheet->getCell(row, col);
    return new xlsCalcCell(sheet, row, col, formula, old != nullptr ? old->getFormat() : xlsCell::kDefaultFormat);
}

bool xlsCalCalcEngine::takeFormula(xlsFormula* formula)
{
    auto [first, last] = m_formulas.equal_range(formula->hashCode());
    for (auto it = first; it != last; ++it) {
        if (it->second.get() == formula) {
            m_takenFormulas.push_back(std::move(it->second));
            m_formulas.erase(it);
            return true;
        }
    }
    return false;
}

void xlsCalCalcEngine::putBackFormula(xlsFormula* formula)
{
    for (auto it = m_takenFormulas.begin(); it != m_takenFormulas.end(); ++it) {
        if (it->get() == formula) {
            m_formulas.emplace(formula->hashCode(), std::move(*it));
            m_takenFormulas.erase(it);
            return;
        }
    }
}

bool xlsCalCalcEngine::PlaceCell(xlsSheet* sheet, int row, int col, const xlsFormula* formula)
{
    xlsRow* cells = sheet->initRow(row);
    if (cells == nullptr || col < 0 || col > xlsSheet::kLastCol) {
        return false;
    }
    cells->checkCell(col);
    if (col >= cells->getSize()) {
        return false;
    }
    std::unique_ptr<xlsCalcCell> cell(getFormulaCell(sheet, row, col, formula));
    cells->clear(col);
    cells->setCell(col, cell.release());
    return true;
}

bool xlsCalCalcEngine::setCellFormula(xlsSheet* sheet, int row, int col, const BString& text, TextOrigin origin)
{
    xlsFormula* formula = parse(sheet, text, row, col, nullptr, false, false, origin);
    if (formula == nullptr) {
        return false;
    }
    if (!PlaceCell(sheet, row, col, getFormula(formula))) {
        return false;
    }
    invalidateOrder(sheet->getBook());
    return true;
}

bool xlsCalCalcEngine::setArrayFormula(xlsSheet* sheet, int row1, int col1, int row2, int col2, const BString& text,
                                       TextOrigin origin)
{
    if (row1 > row2 || col1 > col2 || row1 < 0 || col1 < 0 || row2 > xlsSheet::kLastRow || col2 > xlsSheet::kLastCol) {
        return false;
    }
    xlsFormula* formula = parse(sheet, text, row1, col1, nullptr, true, false, origin);
    if (formula == nullptr) {
        return false;
    }
    formula->setArrayRange(this, row1, col1, row2, col2);
    const xlsFormula* shared = getFormula(formula);
    for (int row = row1; row <= row2; ++row) {
        for (int col = col1; col <= col2; ++col) {
            if (!PlaceCell(sheet, row, col, shared)) {
                return false;
            }
        }
    }
    invalidateOrder(sheet->getBook());
    return true;
}

const xlsCalValue* xlsCalCalcEngine::evaluate(const xlsFormula* formula, xlsSheet* sheet, int row, int col,
                                              bool dereference)
{
    // A book closed since leaves no supporting book bound to it.
    m_externTables.checkSupBooks(m_cache);
    Lent<xlsEvaluator> evaluator(this, getEvaluator());
    evaluator->clearStack();
    evaluator->evaluate(formula, sheet, row, col, dereference);
    return evaluator->getSlot(0);
}

bool xlsCalcCell::hasSubtotal() const
{
    constexpr uint16_t kCallsSubtotal = 4;
    return m_formula != nullptr && (m_formula->getFlags() & kCallsSubtotal) != 0;
}

bool xlsCalcCell::isArrayFormula() const { return m_formula != nullptr && m_formula->isArrayFormula(); }

bool xlsCalcCell::getArrayRange(int* row1, int* col1, int* row2, int* col2) const
{
    if (!isArrayFormula()) {
        return false;
    }
    *row1 = m_formula->getArrayRow1();
    *col1 = m_formula->getArrayCol1();
    *row2 = m_formula->getArrayRow2();
    *col2 = m_formula->getArrayCol2();
    return true;
}

// Building.

void xlsCalCalcEngine::startTokens(bool arrayFormula)
{
    delete m_firstToken;
    m_firstToken = nullptr;
    m_lastToken = nullptr;
    m_depth = 0;
    m_operands.clear();
    m_controls.clear();
    m_pendingTarget = nullptr;
    if (arrayFormula) {
        // The range is set once the cells it covers are known (setArrayRange).
        Append(new xlsTokenArrayStart(0));
    }
}

bool xlsCalCalcEngine::isBuildingArrayFormula() const
{
    return m_firstToken != nullptr && m_firstToken->getClass() == xlsTokenArrayStart::kClass;
}

void xlsCalCalcEngine::changeOperandType(xlsToken* token, int operandClass) { token->setOperandType(operandClass); }

void xlsCalCalcEngine::checkRefOp(const xlsOp* op)
{
    for (int i = 0; i < op->getOperandCount(); ++i) {
        int at = m_depth - 1 - i;
        if (at < 0) {
            break;
        }
        xlsToken* operand = m_operands[static_cast<size_t>(at)];
        if (op->referenceOperator) {
            if (operand->isValueOperand()) {
                changeOperandType(operand, xlsToken::kRefClass);
            }
        } else if (operand->isRefOperand() || operand->isValueOperand()) {
            bool whole = isBuildingArrayFormula() || m_operandsIntoArray;
            changeOperandType(operand, whole ? xlsToken::kArrayClass : xlsToken::kValueClass);
        }
    }
}

void xlsCalCalcEngine::Append(xlsToken* token)
{
    (m_lastToken != nullptr ? m_lastToken->m_next : m_firstToken) = token;
    m_lastToken = token;
    if (m_pendingTarget != nullptr) {
        if (auto* choose = dynamic_cast<xlsTokenChoose*>(m_pendingTarget)) {
            choose->m_cases.push_back(token);
        } else if (auto* test = dynamic_cast<xlsTokenIf*>(m_pendingTarget);
                   test != nullptr && test->m_else == nullptr) {
            test->m_else = token;
        }
        m_pendingTarget = nullptr;
    }
}

void xlsCalCalcEngine::replaceToken(xlsToken* old, xlsToken* replacement)
{
    replacement->m_next = old->m_next;
    old->m_next = nullptr;
    for (xlsToken* t = m_firstToken; t != nullptr; t = t->m_next) {
        if (t->m_next == old) {
            t->m_next = replacement;
        }
        t->replaceToken(old, replacement);
    }
    m_firstToken = m_firstToken == old ? replacement : m_firstToken;
    m_lastToken = m_lastToken == old ? replacement : m_lastToken;
    for (xlsToken*& operand : m_operands) {
        operand = operand == old ? replacement : operand;
    }
    delete old;
}

void xlsCalCalcEngine::changeDepth(int effect, xlsToken* top)
{
    m_depth += effect;
    if (m_depth > 0) {
        m_operands[static_cast<size_t>(m_depth - 1)] = top;
    }
}

void xlsCalCalcEngine::putToken(xlsToken* token, int effect)
{
    Append(token);
    m_depth += effect;
    if (m_depth > 0) {
        if (static_cast<size_t>(m_depth) > m_operands.size()) {
            m_operands.resize(static_cast<size_t>(m_depth));
        }
        m_operands[static_cast<size_t>(m_depth - 1)] = token;
    }
}

void xlsCalCalcEngine::putToken(int type, int attributes, int effect)
{
    putToken(NewOperatorToken(type, attributes), effect);
}

void xlsCalCalcEngine::putToken(const xlsOp* op, int attributes)
{
    checkRefOp(op);
    putToken(NewOperatorToken(op->type, attributes), 1 - op->getOperandCount());
}

void xlsCalCalcEngine::putTokenValue(const xlsValue* value, int attributes)
{
    putToken(new xlsTokenValue(value, attributes), 1);
}

void xlsCalCalcEngine::putTokenRef(int row, int col, bool rowRelative, bool colRelative, int code, int attributes)
{
    putToken(new xlsTokenRef(row, col, rowRelative, colRelative, code, attributes), 1);
}

void xlsCalCalcEngine::putTokenArea(int row1, int col1, int row2, int col2, const bool relative[4], int code,
                                    int attributes)
{
    putToken(new xlsTokenArea(row1, col1, row2, col2, relative, code, attributes), 1);
}

void xlsCalCalcEngine::putTokenRef3d(int sheet, int lastSheet, int row, int col, bool rowRelative, bool colRelative,
                                     int code, int attributes, const xlsExternSheet* externSheet)
{
    auto* token = new xlsTokenRef3d(sheet, lastSheet, row, col, rowRelative, colRelative, code, attributes);
    token->setExternSheet(externSheet);
    putToken(token, 1);
}

void xlsCalCalcEngine::putTokenArea3d(int sheet, int lastSheet, int row1, int col1, int row2, int col2,
                                      const bool relative[4], int code, int attributes,
                                      const xlsExternSheet* externSheet)
{
    auto* token = new xlsTokenArea3d(sheet, lastSheet, row1, col1, row2, col2, relative, code, attributes);
    token->setExternSheet(externSheet);
    putToken(token, 1);
}

void xlsCalCalcEngine::putTokenArray(const xlsValueArray* array, int code, int attributes)
{
    putToken(new xlsTokenArray(array, code, attributes), 1);
}

void xlsCalCalcEngine::putTokenIf(int attributes)
{
    auto* token = new xlsTokenIf(attributes);
    Append(token);
    m_controls.push_back({token, {}, true});
}

void xlsCalCalcEngine::putTokenChoose(int count, int attributes)
{
    auto* token = new xlsTokenChoose(count, attributes);
    Append(token);
    m_controls.push_back({token, {}, false});
    m_pendingTarget = token;
}

void xlsCalCalcEngine::putTokenGoto(int attributes)
{
    auto* jump = new xlsTokenGoto(attributes);
    Append(jump);
    if (!m_controls.empty()) {
        m_controls.back().jumps.push_back(jump);
        m_pendingTarget = m_controls.back().token;
    }
}

void xlsCalCalcEngine::putTokenParen()
{
    if (m_lastToken != nullptr) {
        m_lastToken->setParens(m_lastToken->getParens() + 1);
    }
}

void xlsCalCalcEngine::putTokenFunc(int num, int code, int attributes)
{
    const xlsFunc* func = xlsFunc::getFunc(num);
    if (func == nullptr) {
        m_buildFailed = true;
        return;
    }
    putToken(new xlsTokenFunc(func, code, attributes), 1 - func->minArgs);
}

void xlsCalCalcEngine::putTokenFuncVar(int num, int count, int code, int attributes)
{
    const xlsFunc* func = m_namedFunc != nullptr && m_namedFunc->funcNum == num ? m_namedFunc : xlsFunc::getFunc(num);
    m_namedFunc = nullptr;
    if (func == nullptr) {
        m_buildFailed = true;
        return;
    }
    if (num == xlsFunc::kSum) {
        putTokenSum(count, attributes);
        return;
    }
    xlsToken* call = new xlsTokenFuncVar(func, count, code, attributes);
    m_pendingTarget = nullptr;
    putToken(call, 1 - count);
    if ((num == xlsFunc::kIf || num == xlsFunc::kChoose) && !m_controls.empty()) {
        Control control = m_controls.back();
        m_controls.pop_back();
        control.token->m_target = call;
        for (xlsTokenGoto* jump : control.jumps) {
            jump->m_target = call;
        }
        if (auto* test = dynamic_cast<xlsTokenIf*>(control.token); test != nullptr && count < 3) {
            test->m_else = nullptr;
        }
        if (auto* choose = dynamic_cast<xlsTokenChoose*>(control.token)) {
            choose->setCount(count - 1);
        }
    }
}

void xlsCalCalcEngine::putTokenSum(int count, int attributes)
{
    putToken(new xlsTokenSum(xlsFunc::getFunc(xlsFunc::kSum), count, attributes), 1 - count);
}

xlsFormula* xlsCalCalcEngine::finishTokens()
{
    xlsToken* first = m_firstToken;
    m_firstToken = nullptr;
    m_lastToken = nullptr;
    bool failed = m_buildFailed || m_depth != 1 || first == nullptr;
    m_buildFailed = false;
    if (failed) {
        delete first;
        return nullptr;
    }
    auto* formula = new xlsFormula;
    int flags = 0;
    for (const xlsToken* t = first; t != nullptr; t = t->m_next) {
        flags |= t->getFormulaFlags();
    }
    formula->set(first, (flags & 1) != 0);
    formula->setFlags(static_cast<uint16_t>(flags));
    return formula;
}

// Recalculation.

std::vector<xlsCalcCell*> xlsCalCalcEngine::getFormulaCells() const
{
    std::vector<xlsCalcCell*> cells;
    for (int b = 0; m_cache != nullptr && b < m_cache->getSize(); ++b) {
        auto* book = dynamic_cast<xlsBook*>(m_cache->getObject(b));
        for (int s = 0; book != nullptr && s < book->getSheetCount(); ++s) {
            xlsSheet* sheet = book->getSheet(s);
            for (int r = sheet != nullptr ? sheet->getNextHeld(0) : -1; r >= 0; r = sheet->getNextHeld(r + 1)) {
                xlsRow* row = sheet->getRow(r);
                for (int c = 0; c < row->getSize(); ++c) {
                    if (auto* cell = dynamic_cast<xlsCalcCell*>(row->getCell(c))) {
                        cells.push_back(cell);
                    }
                }
            }
        }
    }
    return cells;
}

void xlsCalCalcEngine::setOrder()
{
    m_position = nullptr;
    m_circular = false;
    xlsLookAhead::setOrder(this);
    m_chainHead = nullptr;
    xlsCalcCell* tail = nullptr;
    for (xlsCalcCell* cell : m_orderedCells) {
        (tail != nullptr ? tail->m_nextInChain : m_chainHead) = cell;
        tail = cell;
    }
    if (tail != nullptr) {
        tail->m_nextInChain = nullptr;
    }
    m_orderedCells.clear();
    m_orderState = 4;
}

void xlsCalCalcEngine::invalidateRecalc(xlsBook*)
{
    m_needsRecalc = true;
    m_position = nullptr;
    invokeLater();
}

bool xlsCalCalcEngine::invokeLater()
{
    xlsGroup* group = m_cache != nullptr ? m_cache->getGroupLink() : nullptr;
    xlsThreadPool* pool = group != nullptr ? group->getThreadPool() : nullptr;
    if (!m_pending && pool != nullptr) {
        m_pending = true;
        pool->invokeLater(this);
    }
    return m_pending;
}

void xlsCalCalcEngine::run()
{
    // Asked for from inside a recalculation: ignored, and the pools it uses are kept.
    if (!m_running) {
        for (int b = 0; m_cache != nullptr && b < m_cache->getSize(); ++b) {
            if (auto* book = dynamic_cast<xlsBook*>(m_cache->getObject(b)); book != nullptr && !book->isDetached()) {
                checkRecalc(book, true);
            }
        }
        gc();
    }
    m_pending = false;
}

void xlsCalCalcEngine::invalidateOrder(xlsBook* book)
{
    m_orderState = 0;
    invalidateRecalc(book);
}

void xlsCalCalcEngine::checkRecalc(xlsBook* book, bool withInterrupts)
{
    if (!m_needsRecalc || m_cache == nullptr) {
        return;
    }
    for (int b = m_cache->getSize() - 1; b >= 0; --b) {
        auto* candidate = dynamic_cast<xlsBook*>(m_cache->getObject(b));
        if (candidate != nullptr && candidate->isAutoRecalc()) {
            recalc(candidate, withInterrupts);
            return;
        }
    }
    (void)book;
}

void xlsCalCalcEngine::recalc(xlsBook*, bool withInterrupts)
{
    if (m_running || m_cache == nullptr) {
        return;
    }
    m_externTables.checkSupBooks(m_cache);
    FlagMark running(m_running, true);
    m_withInterrupts = withInterrupts;
    std::vector<xlsBook*> books;
    for (int b = m_cache->getSize() - 1; b >= 0; --b) {
        if (auto* book = dynamic_cast<xlsBook*>(m_cache->getObject(b))) {
            books.push_back(book);
        }
    }
    bool iteration = false;
    int largestCount = 0;
    double largestChange = 0;
    m_precisionAsDisplayed = false;
    for (xlsBook* book : books) {
        book->notifyStartRecalc();
        m_precisionAsDisplayed |= book->isPrecisionAsDisplayed();
        iteration |= book->isIterationEnabled();
        largestCount = std::max(largestCount, book->getIterationMax());
        largestChange = std::max(largestChange, book->getIterationMaxChange());
    }
    if (m_orderState != 4) {
        setOrder();
    }
    if (m_chainHead != nullptr) {
        if (m_position == nullptr) {
            m_position = m_chainHead;
            m_iterationCount = 1;
            m_passChange = 0;
        }
        if (m_recalcEvaluator == nullptr) {
            m_recalcEvaluator = std::make_unique<xlsEvaluator>(this);
        }
        ++m_pass;
        FlagMark demandOpen(m_demandOpen, !(m_circular && iteration && largestCount > 1));
        if (!m_demandOpen) {
            Iterate(m_recalcEvaluator.get(), largestCount, largestChange);
        } else if (m_precisionAsDisplayed) {
            recalcPrecisionAsDisplayed();
        } else if (m_withInterrupts) {
            recalcAllWithInterrupts();
        } else {
            m_recalcEvaluator->recalcAll(m_position);
        }
        m_recalcEvaluator->clearContext();
    }
    for (xlsBook* book : books) {
        book->notifyEndRecalc(false);
    }
    m_needsRecalc = false;
}

void xlsCalCalcEngine::Iterate(xlsEvaluator* evaluator, int largestCount, double largestChange)
{
    do {
        if (m_position == nullptr) {
            m_position = m_chainHead;
            m_passChange = 0;
        }
        for (xlsCalcCell* cell = m_position; cell != nullptr; cell = m_position) {
            bool wasNumber;
            double old;
            bool rounded = cell->getSheet()->getBook()->isPrecisionAsDisplayed();
            double result = evaluator->recalcCell(cell, rounded, &wasNumber, &old);
            if (cell->isNumber()) {
                m_passChange = std::max(m_passChange, wasNumber ? std::fabs(result - old) : std::fabs(result));
            }
            m_position = cell->m_nextInChain;
        }
        ++m_iterationCount;
    } while (m_iterationCount <= largestCount && m_passChange > largestChange);
}

void xlsCalCalcEngine::recalcAllWithInterrupts()
{
    // The position names the next cell after every cell, so a run that stops resumes there.
    bool wasNumber;
    double old;
    while (xlsCalcCell* cell = m_position) {
        m_recalcEvaluator->recalcCell(cell, false, &wasNumber, &old);
        m_position = cell->m_nextInChain;
    }
}

void xlsCalCalcEngine::recalcPrecisionAsDisplayed()
{
    xlsEvaluator* evaluator = m_recalcEvaluator.get();
    do {
        xlsCalcCell* cell = m_position;
        bool wasNumber;
        double old;
        evaluator->recalcCell(cell, cell->getSheet()->getBook()->isPrecisionAsDisplayed(), &wasNumber, &old);
        m_position = cell->m_nextInChain;
    } while (m_position != nullptr);
}

void xlsCalCalcEngine::recalc(xlsSheet* sheet, int row, int col)
{
    auto* cell = dynamic_cast<xlsCalcCell*>(sheet->getCell(row, col));
    if (cell == nullptr) {
        return;
    }
    if (m_recalcEvaluator == nullptr) {
        m_recalcEvaluator = std::make_unique<xlsEvaluator>(this);
    }
    xlsCalcCell* next = cell->m_nextInChain;
    xlsCalcCell* position = m_position;
    cell->m_nextInChain = nullptr;
    m_position = cell;
    recalcPrecisionAsDisplayed();
    cell->m_nextInChain = next;
    m_position = position;
    m_recalcEvaluator->clearContext();
}

double xlsCalCalcEngine::calculateInChain(xlsEvaluator* evaluator, xlsCalcCell* cell, bool rounded, bool* wasNumber,
                                          double* old)
{
    *wasNumber = cell->isNumber();
    *old = cell->getNumber();
    // The cells put off wait here, each under the one that read it; a waiting cell read again
    // gives its last value, as a circular reference does.
    m_waiting.clear();
    WaitingCells waiting(m_waiting, m_deferredCell);
    m_waiting.push_back(cell);
    cell->m_calculating = true;
    while (!m_waiting.empty()) {
        xlsCalcCell* next = m_waiting.back();
        if (next->m_calculatedPass != m_pass) {
            m_deferredCell = nullptr;
            bool nextWasNumber;
            double nextOld;
            bool round = next == cell ? rounded
                                      : m_precisionAsDisplayed && next->getSheet()->getBook()->isPrecisionAsDisplayed();
            evaluator->calculate(next, round, &nextWasNumber, &nextOld);
            if (m_deferredCell != nullptr) {
                m_deferredCell->m_calculating = true;
                m_waiting.push_back(m_deferredCell);
                continue;
            }
            next->m_calculatedPass = m_pass;
        }
        next->m_calculating = false;
        m_waiting.pop_back();
    }
    return cell->isNumber() ? cell->getNumber() : 0;
}

void xlsCalCalcEngine::calculateOnDemand(xlsCalcCell* cell)
{
    if (cell->m_calculatedPass == m_pass || cell->m_calculating || m_deferredCell != nullptr) {
        return;
    }
    if (m_demandDepth == kDemandDepth) {
        m_deferredCell = cell;
        return;
    }
    {
        DemandLevel level(m_demandDepth, cell);
        Lent<xlsEvaluator> evaluator(this, getEvaluator());
        bool wasNumber;
        double old;
        evaluator->calculate(cell, m_precisionAsDisplayed && cell->getSheet()->getBook()->isPrecisionAsDisplayed(),
                             &wasNumber, &old);
        evaluator->clearContext();
    }
    // A cell that read one put off holds no final value: it is calculated again when read.
    if (m_deferredCell == nullptr) {
        cell->m_calculatedPass = m_pass;
    }
}
