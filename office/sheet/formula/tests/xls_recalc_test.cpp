// The calculation chain and recalculation: dependency order, cycles and iteration, nested
// requests, long chains, marking, precision as displayed and the bounded pools.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "engine_fiber.h"
#include "formula_fixture.h"
#include "sheetformula/xls_evaluator.h"
#include "sheetformula/xls_look_ahead.h"
#include "sheetformula/xls_parser.h"
#include "sheetmodel/xls_book_listener.h"
#include "sheetmodel/xls_defined_name.h"
#include "sheetmodel/xls_ssformat.h"

namespace {

using formula_testing::FormulaBook;
using FormulaRecalc = base_testing::EngineBase;

std::string Name(const xlsCalcCell* cell)
{
    xlsCharBuffer text;
    xlsBook::formatRCNr(cell->getRow(), cell->getCol(), false, false, text);
    return formula_testing::Utf8(text.toString());
}

std::vector<std::string> Chain(const xlsCalCalcEngine* engine)
{
    std::vector<std::string> names;
    for (const xlsCalcCell* c = engine->getChainHead(); c != nullptr; c = c->m_nextInChain) {
        names.push_back(Name(c));
    }
    return names;
}

TEST_F(FormulaRecalc, TheChainOrdersEveryCellAfterWhatItUses)
{
    std::array<const char*, 3> cells = {"A1", "B1", "C1"};
    std::sort(cells.begin(), cells.end());
    do {
        // x = y + 1, y = z * 2, z = 3, on every arrangement of the three cells.
        FormulaBook b;
        const std::string x = cells[0], y = cells[1], z = cells[2];
        ASSERT_TRUE(b.Set(x, "=" + y + "+1"));
        ASSERT_TRUE(b.Set(y, "=" + z + "*2"));
        ASSERT_TRUE(b.Set(z, "=3"));
        b.Recalc();
        EXPECT_EQ(Chain(b.engine), (std::vector<std::string>{z, y, x}));
        EXPECT_EQ(b.Get(x), "7");
        EXPECT_FALSE(b.engine->isCircular());
    } while (std::next_permutation(cells.begin(), cells.end()));
}

TEST_F(FormulaRecalc, AreasAndNamesLeadTheWalk)
{
    FormulaBook b;
    ASSERT_TRUE(b.Set("B1", "=SUM(A1:A100)"));
    ASSERT_TRUE(b.Set("A50", "=A60*2"));
    ASSERT_TRUE(b.Set("A60", "=5"));
    ASSERT_TRUE(b.Set("A70", "=1+1"));
    b.book->setDefinedName(0, 0, BString("X"), BString("$C$1"), 0);
    ASSERT_TRUE(b.Set("D1", "=X+1"));
    ASSERT_TRUE(b.Set("C1", "=2"));
    b.Recalc();
    EXPECT_EQ(b.Eval("SUM(X,X+1)"), "5");
    xlsDefinedName* name = b.book->findDefinedName(BString("X"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(formula_testing::Utf8(name->getFormula(b.book.get(), 0, 0, 0)), "$C$1");
    std::vector<std::string> chain = Chain(b.engine);
    auto at = [&](const std::string& name) { return std::find(chain.begin(), chain.end(), name) - chain.begin(); };
    EXPECT_EQ(chain.size(), 6u);
    EXPECT_LT(at("A60"), at("A50"));
    EXPECT_LT(at("A50"), at("B1"));
    EXPECT_LT(at("A70"), at("B1"));
    EXPECT_LT(at("C1"), at("D1"));
    EXPECT_EQ(b.Get("B1"), "17");
    EXPECT_EQ(b.Get("D1"), "3");
    // Names that use themselves, directly or through another, end with "#NAME?".
    b.book->setDefinedName(0, 0, BString("Self"), BString("Self+1"), 0);
    b.book->setDefinedName(0, 0, BString("Ping"), BString("1"), 0);
    b.book->setDefinedName(0, 0, BString("Pong"), BString("Ping*2"), 0);
    b.book->setDefinedName(0, 0, BString("Ping"), BString("Pong+1"), 0);
    ASSERT_TRUE(b.Set("E1", "=Self"));
    ASSERT_TRUE(b.Set("E2", "=Pong"));
    b.Recalc();
    EXPECT_EQ(b.Get("E1"), "#NAME?");
    EXPECT_EQ(b.Get("E2"), "#NAME?");
}

TEST_F(FormulaRecalc, CyclesAreFoundAndIterate)
{
    {
        FormulaBook b;
        ASSERT_TRUE(b.Set("A1", "=A2"));
        ASSERT_TRUE(b.Set("A2", "=A1"));
        b.Recalc();
        EXPECT_EQ(Chain(b.engine).size(), 2u);
        EXPECT_TRUE(b.engine->isCircular());
    }
    struct Iteration {
        bool on;
        int count;
        double change;
        const char* grown;
    };
    // Each pass adds 1, more than any allowed change: every allowed pass runs.
    const Iteration cases[] = {
        {true, 100, 0.001, "100"}, {true, 10, 0.01, "10"}, {false, 100, 0.001, "1"}, {true, 1, 0.001, "1"}};
    for (const Iteration& c : cases) {
        FormulaBook b;
        b.book->setIterationEnabled(c.on);
        b.book->setIterationMax(c.count);
        b.book->setIterationMaxChange(c.change);
        ASSERT_TRUE(b.Set("A1", "=A1+1"));
        b.Recalc();
        EXPECT_TRUE(b.engine->isCircular());
        EXPECT_EQ(b.Get("A1"), c.grown) << c.count;
    }
    // Converging: x = x/2 + 1 stops once a pass moves it by no more than the change.
    FormulaBook b;
    b.book->setIterationEnabled(true);
    b.book->setIterationMax(100);
    b.book->setIterationMaxChange(0.001);
    ASSERT_TRUE(b.Set("A1", "=A1/2+1"));
    b.Recalc();
    double x = std::stod(b.Get("A1"));
    EXPECT_GT(x, 1.999);
    EXPECT_LT(x, 2.0);
    EXPECT_LT(b.engine->getEvaluationCount(), 20);
}

struct Renter : xlsBookListener {
    xlsBook* book = nullptr;
    int starts = 0;
    void startRecalc() override
    {
        ++starts;
        book->recalc();
    }
};

TEST_F(FormulaRecalc, ARecalculationAskedDuringOneDoesNothing)
{
    // Also with a thread pool, whose run the request asks for at once.
    for (bool pool : {false, true}) {
        FormulaBook b;
        ASSERT_TRUE(b.Set("A1", "=1"));
        ASSERT_TRUE(b.Set("A2", "=A1+1"));
        if (pool) {
            b.book->getGroup()->useThreadPool();
        }
        Renter renter;
        renter.book = b.book.get();
        b.book->addBookListener(&renter);
        int before = b.engine->getEvaluationCount();
        b.Recalc();
        EXPECT_EQ(renter.starts, 1) << pool;
        EXPECT_EQ(b.engine->getEvaluationCount() - before, 2) << pool;
        EXPECT_EQ(b.Get("A2"), "2");
        b.book->removeBookListener(&renter);
    }
}

// Run on the engine's long-process fiber, whose stack (128 KiB, four times that under the
// sanitizers) ends in a guard page: a walk or an evaluation that recursed per cell would
// fault there.
TEST_F(FormulaRecalc, LongChainsNeedNoDeepStack)
{
    constexpr int kCells = 100000;
    bool ran = false;
    wordproc_testing::EngineFiber fiber([&] {
        ran = true;
        struct Walk {
            bool forwards;
            const char* text;
        };
        // Backwards through a name too: the walk is inside the name's formula at every depth,
        // so telling a name that uses itself by searching the parent frames costs the square.
        const Walk walks[] = {{true, "A1+1"}, {false, "B3+1"}, {false, "B3+One"}};
        for (const Walk& walk : walks) {
            // Forwards each cell adds 1 to the one above; backwards to the one below, so the
            // walk descends through every cell before it can append the first. One shared
            // formula serves every cell, as equal relative formulas do.
            const bool forwards = walk.forwards;
            FormulaBook b;
            b.book->setDefinedName(0, 0, BString("One"), BString("$D$1"), 0);
            b.sheet->initCell(0, 3)->setValue(1.0);
            int col = forwards ? 0 : 1;
            int first = forwards ? 0 : kCells - 1;
            ASSERT_TRUE(b.Set(forwards ? "A1" : "B100000", "1"));
            const xlsFormula* shared =
                b.engine->getFormula(b.engine->parse(b.sheet, BString(walk.text), 1, col, nullptr));
            ASSERT_NE(shared, nullptr);
            for (int r = kCells - 1; r >= 0; --r) {
                if (r != first) {
                    xlsRow* row = b.sheet->initRow(r);
                    row->checkCell(col);
                    row->setCell(col, b.engine->getFormulaCell(b.sheet, r, col, shared));
                }
            }
            b.book->invalidateOrder();
            b.Recalc();
            EXPECT_EQ(b.Get(forwards ? "A100000" : "B1"), std::to_string(kCells)) << walk.text;
            int linked = 0;
            for (const xlsCalcCell* c = b.engine->getChainHead(); c != nullptr; c = c->m_nextInChain) {
                ++linked;
            }
            EXPECT_EQ(linked, kCells - 1);
            EXPECT_LE(b.engine->getFreeCount(), 3 * xlsCalCalcEngine::kPoolLimit);
        }
    });
    ASSERT_TRUE(fiber.started());
    fiber.finish();
    EXPECT_TRUE(ran);
}

// A reference made at run time is no precedent the chain can see: the cell it reaches is
// calculated when read, before the chain comes to it.
TEST_F(FormulaRecalc, CellsReachedAtRunTimeAreCalculatedBeforeTheyAreRead)
{
    struct Case {
        const char* top;
        const char* middle;
        const char* bottom;
        const char* result;
    };
    const Case cases[] = {
        {"=INDIRECT(\"A2\")+1", "=INDIRECT(\"A3\")+1", "=5", "7"},
        {"=OFFSET(A1,1,0)+1", "=OFFSET(A2,1,0)+1", "=5", "7"},
        {"=INDIRECT(\"Sheet1!A2\")*2", "=OFFSET(A1,2,0)+1", "=2+3", "12"},
        // Areas made at run time: every walk over their cells reads them calculated.
        {"=SUM(INDIRECT(\"A2:A3\"))", "=SUM(OFFSET(A2,1,0,2,1))+1", "=5", "11"},
        {"=MAX(INDIRECT(\"A2:A3\"))*2", "=SUMIF(OFFSET(A1,2,0,2,1),\">0\")+1", "=5", "12"},
        {"=VLOOKUP(6,INDIRECT(\"A2:A3\"),1,FALSE)+MATCH(5,INDIRECT(\"A2:A3\"),0)", "=SUBTOTAL(9,OFFSET(A1,2,0,2,1))+1",
         "=5", "8"},
        {"=COUNTIF(INDIRECT(\"A2:A3\"),\">5\")+LOOKUP(6,OFFSET(A1,1,0,2,1))", "=AVERAGE(OFFSET(A1,2,0,2,1))+1", "=5",
         "7"},
        {"=SUMPRODUCT(INDIRECT(\"A2:A3\"),{1;2})", "=PRODUCT(OFFSET(A1,2,0,2,1))+1", "=5", "16"},
    };
    for (const Case& c : cases) {
        FormulaBook b;
        ASSERT_TRUE(b.Set("A1", c.top));
        ASSERT_TRUE(b.Set("A2", c.middle));
        ASSERT_TRUE(b.Set("A3", c.bottom));
        b.Recalc();
        EXPECT_EQ(b.Get("A2"), "6") << c.top;
        EXPECT_EQ(b.Get("A1"), c.result) << c.top;
        // A changed input reaches the top in the next recalculation, each cell once.
        ASSERT_TRUE(b.Set("A3", "=1"));
        int before = b.engine->getEvaluationCount();
        b.Recalc();
        EXPECT_EQ(b.Get("A2"), "2") << c.top;
        EXPECT_EQ(b.engine->getEvaluationCount() - before, 3) << c.top;
    }
}

// Cells that reach one another at run time: one read while it is being calculated (or
// waits for a cell put off) gives its last value, as a cycle does, and the recalculation
// ends, whether the cycle is shorter or longer than the cells calculated inside one another.
TEST_F(FormulaRecalc, CyclesMadeAtRunTimeEnd)
{
    FormulaBook pair;
    ASSERT_TRUE(pair.Set("A1", "=INDIRECT(\"A2\")+1"));
    ASSERT_TRUE(pair.Set("A2", "=INDIRECT(\"A1\")+1"));
    pair.Recalc();
    EXPECT_EQ(pair.Get("A2"), "1");
    EXPECT_EQ(pair.Get("A1"), "2");
    pair.Recalc();
    EXPECT_EQ(pair.Get("A2"), "3");
    EXPECT_EQ(pair.Get("A1"), "4");

    constexpr int kLength = xlsCalCalcEngine::kDemandDepth * 3 + 5;
    FormulaBook ring;
    for (int r = 1; r <= kLength; ++r) {
        int next = r % kLength + 1;
        ASSERT_TRUE(ring.Set("A" + std::to_string(r), "=INDIRECT(\"A" + std::to_string(next) + "\")+1"));
    }
    for (int pass = 0; pass < 2; ++pass) {
        int before = ring.engine->getEvaluationCount();
        ring.Recalc();
        EXPECT_LE(ring.engine->getEvaluationCount() - before, 3 * kLength);
        // Each cell but the one the ring's walk came back to is one more than the next.
        for (int r = 1; r < kLength; ++r) {
            double cell = std::stod(ring.Get("A" + std::to_string(r)));
            EXPECT_EQ(cell, std::stod(ring.Get("A" + std::to_string(r + 1))) + 1) << r;
        }
    }
}

// Every cell of a long chain reaches the one below only at run time, and the chain orders
// them top first: on the engine's fiber a recursion per cell would fault on its guard page,
// and calculating the cells put off again from the top would cost the square.
TEST_F(FormulaRecalc, LongChainsReachedAtRunTimeEndRightAndOnce)
{
    constexpr int kCells = 20000;
    // The next cell alone, and the next two through an area made at run time.
    for (const char* formula : {"OFFSET(A1,1,0)+1", "MAX(OFFSET(A1,1,0,2,1))+1"}) {
        bool ran = false;
        wordproc_testing::EngineFiber fiber([&] {
            ran = true;
            FormulaBook b;
            const xlsFormula* shared = b.engine->getFormula(b.engine->parse(b.sheet, BString(formula), 0, 0, nullptr));
            ASSERT_NE(shared, nullptr) << formula;
            for (int r = 0; r < kCells - 1; ++r) {
                xlsRow* row = b.sheet->initRow(r);
                row->checkCell(0);
                row->setCell(0, b.engine->getFormulaCell(b.sheet, r, 0, shared));
            }
            b.sheet->initCell(kCells - 1, 0)->setValue(1.0);
            b.book->invalidateOrder();
            int before = b.engine->getEvaluationCount();
            b.Recalc();
            EXPECT_EQ(b.Get("A1"), std::to_string(kCells)) << formula;
            EXPECT_EQ(b.Get("A2"), std::to_string(kCells - 1)) << formula;
            EXPECT_LE(b.engine->getEvaluationCount() - before, 3 * kCells) << formula;
            EXPECT_LE(b.engine->getFreeCount(), 3 * xlsCalCalcEngine::kPoolLimit);
        });
        ASSERT_TRUE(fiber.started());
        fiber.finish();
        EXPECT_TRUE(ran);
    }
}

TEST_F(FormulaRecalc, AChangedInputRecalculatesOnceTheGroupIsMarked)
{
    FormulaBook b;
    ASSERT_TRUE(b.Set("C1", "3"));
    ASSERT_TRUE(b.Set("B1", "=C1*2"));
    ASSERT_TRUE(b.Set("A1", "=B1+1"));
    b.Recalc();
    ASSERT_EQ(b.Get("A1"), "7");
    EXPECT_FALSE(b.book->isNeedsRecalc());
    b.sheet->getCell(0, 2)->setValue(10.0);
    b.engine->checkRecalc(b.book.get(), false);
    EXPECT_EQ(b.Get("A1"), "7") << "nothing is marked yet";
    b.book->invalidateRecalc();
    EXPECT_TRUE(b.book->isNeedsRecalc());
    b.engine->checkRecalc(b.book.get(), false);
    EXPECT_EQ(b.Get("A1"), "21");
    // With automatic recalculation off the check leaves the group; a direct request does not.
    b.book->setAutoRecalc(false);
    b.sheet->getCell(0, 2)->setValue(1.0);
    b.book->invalidateRecalc();
    b.engine->checkRecalc(b.book.get(), false);
    EXPECT_EQ(b.Get("A1"), "21");
    b.Recalc();
    EXPECT_EQ(b.Get("A1"), "3");
    // Typing a number over a formula takes it out of the chain.
    b.sheet->initCell(0, 1)->setValue(5.0);
    b.book->invalidateRecalc();
    b.Recalc();
    EXPECT_EQ(b.Get("A1"), "6");
    EXPECT_EQ(Chain(b.engine), (std::vector<std::string>{"A1"}));
}

TEST_F(FormulaRecalc, PrecisionAsDisplayedStoresTheShownValue)
{
    for (bool rounded : {false, true}) {
        FormulaBook b;
        auto* xf = new xlsSSFormat;
        xf->setValueFormatIndex(2);  // "0.00"
        int index = b.book->newFormat(xf);
        b.sheet->initCell(0, 0)->setFormat(index);
        b.book->setPrecisionAsDisplayed(rounded);
        ASSERT_TRUE(b.Set("A1", "=1.005"));
        ASSERT_TRUE(b.Set("A2", "=A1*1000"));
        b.Recalc();
        EXPECT_EQ(b.Get("A1"), rounded ? "1.01" : "1.0049999999999999") << rounded;
        EXPECT_EQ(b.Get("A2"), rounded ? "1010" : "1004.9999999999999") << rounded;
        b.engine->recalc(b.sheet, 0, 0);
        EXPECT_EQ(b.Get("A1"), rounded ? "1.01" : "1.0049999999999999") << rounded;
    }
}

TEST_F(FormulaRecalc, PoolsKeepOnlyAFewFreeObjects)
{
    FormulaBook b;
    std::vector<xlsParser*> parsers;
    std::vector<xlsEvaluator*> evaluators;
    std::vector<xlsLookAhead*> frames;
    for (int i = 0; i < 50; ++i) {
        parsers.push_back(b.engine->getParser(b.book.get(), b.sheet, 0, 0));
        evaluators.push_back(b.engine->getEvaluator());
        frames.push_back(b.engine->getLookAhead());
    }
    for (int i = 0; i < 50; ++i) {
        b.engine->release(parsers[static_cast<size_t>(i)]);
        b.engine->release(evaluators[static_cast<size_t>(i)]);
        b.engine->release(frames[static_cast<size_t>(i)]);
    }
    EXPECT_EQ(b.engine->getFreeCount(), 3 * xlsCalCalcEngine::kPoolLimit);
    // A reused object is one from the pool.
    xlsParser* again = b.engine->getParser(b.book.get(), b.sheet, 0, 0);
    EXPECT_EQ(b.engine->getFreeCount(), 3 * xlsCalCalcEngine::kPoolLimit - 1);
    b.engine->release(again);
}

}  // namespace

namespace {

// A walk's frames are deleted with their parents in a loop: a chain of 200,000 parents (a
// dependency path that long, abandoned half way) would overflow a recursive deletion.
TEST_F(FormulaRecalc, ADeepFrameChainIsDeletedWithoutRecursion)
{
    FormulaBook b;
    auto* top = new xlsLookAhead(b.engine);
    for (int i = 0; i < 200000; ++i) {
        auto* parent = new xlsLookAhead(b.engine);
        parent->m_parent = top->m_parent;
        top->m_parent = parent;
    }
    delete top;
    SUCCEED();
}

}  // namespace

namespace {

// References behind a sheet qualifier of the same book: read, printed back, evaluated and
// ordered across the sheets.
TEST_F(FormulaRecalc, OtherSheetsOfTheBook)
{
    FormulaBook b;
    b.book->setNumSheets(3);
    b.book->getSheet(1)->setName(BString("My Sheet"));
    b.book->getSheet(2)->setName(BString("It's"));
    xlsSheet* mine = b.book->getSheet(1);
    xlsSheet* its = b.book->getSheet(2);
    mine->initCell(0, 0)->setValue(5.0);
    mine->initCell(1, 0)->setValue(7.0);
    ASSERT_TRUE(b.engine->setCellFormula(its, 0, 0, BString("'My Sheet'!A1*2")));
    ASSERT_TRUE(b.Set("A1", "=SUM('my sheet'!A1:A2)+'It''s'!A1"));
    ASSERT_TRUE(b.Set("A2", "='It''s'!A1+Sheet1!A1"));
    b.Recalc();
    EXPECT_EQ(b.Get("A1"), "22");
    EXPECT_EQ(b.Get("A2"), "32");
    EXPECT_EQ(Chain(b.engine), (std::vector<std::string>{"A1", "A1", "A2"})) << "It's!A1 comes first";
    EXPECT_EQ(formula_testing::ValueText(its->getCell(0, 0)), "10");
    auto* formula = dynamic_cast<const xlsFormula*>(b.sheet->getCell(0, 0)->getFormula());
    ASSERT_NE(formula, nullptr);
    EXPECT_EQ(formula_testing::Utf8(b.engine->unparse(formula, b.sheet, 0, 0)), "SUM('My Sheet'!A1:A2)+'It''s'!A1");
    for (const char* text : {"Nowhere!A1", "'My Sheet!A1", "My Sheet!A1"}) {
        EXPECT_EQ(b.Eval(text), "<parse>") << text;
    }
    EXPECT_EQ(b.Eval("sheet1!B2"), "");
    EXPECT_EQ(b.Eval("A1:B2 'My Sheet'!A1:B2"), "#NULL!") << "no common cell across two sheets";
    // A deleted sheet takes its formula cells out of the chain; its index names no sheet.
    ASSERT_EQ(b.book->deleteSheets(2, 1), 1);
    b.Recalc();
    EXPECT_EQ(b.Get("A2"), "#REF!");
    EXPECT_EQ(Chain(b.engine), (std::vector<std::string>{"A1", "A2"}));
}

TEST_F(FormulaRecalc, SpansOfSheetsAndOtherBooks)
{
    FormulaBook b;
    b.book->setNumSheets(4);
    b.book->getSheet(3)->setName(BString("My Sheet"));
    for (int s = 0; s < 4; ++s) {
        xlsSheet* sheet = b.book->getSheet(s);
        sheet->initCell(0, 0)->setValue(s + 1.0);
        sheet->initCell(1, 1)->setValue(10.0 * (s + 1));
    }
    ASSERT_TRUE(b.Set("C1", "=SUM(Sheet1:Sheet3!A1)"));
    ASSERT_TRUE(b.Set("C2", "=SUM(Sheet3:Sheet2!A1:B2,1)"));
    ASSERT_TRUE(b.Set("C3", "=SUM('sheet2:my sheet'!B2)"));
    b.Recalc();
    EXPECT_EQ(b.Get("C1"), "6");
    EXPECT_EQ(b.Get("C2"), "56");
    EXPECT_EQ(b.Get("C3"), "90");
    // The span's text, smaller index first, quoted whole where a name needs it.
    struct Printed {
        const char* cell;
        const char* text;
    };
    for (const Printed& p : {Printed{"C1", "SUM(Sheet1:Sheet3!A1)"}, Printed{"C2", "SUM(Sheet2:Sheet3!A1:B2,1)"},
                             Printed{"C3", "SUM('Sheet2:My Sheet'!B2)"}}) {
        int row, col;
        formula_testing::CellOf(p.cell, &row, &col);
        auto* formula = dynamic_cast<const xlsFormula*>(b.sheet->getCell(row, col)->getFormula());
        ASSERT_NE(formula, nullptr);
        EXPECT_EQ(formula_testing::Utf8(b.engine->unparse(formula, b.sheet, row, col)), p.text);
    }
    // A cell of a sheet inside the span is an input of the sum.
    b.book->getSheet(1)->getCell(0, 0)->setValue(100.0);
    b.book->invalidateRecalc();
    b.Recalc();
    EXPECT_EQ(b.Get("C1"), "104");
    struct Case {
        const char* text;
        const char* value;
    };
    const Case cases[] = {
        // A span is no single value, and no rectangle for the reference operators.
        {"Sheet1:Sheet2!A1", "#VALUE!"}, {"Sheet1:Sheet2!A1+1", "#VALUE!"},      {"Sheet1:Sheet2!A1:B2 A1", "#VALUE!"},
        {"SUM(sheet1:SHEET1!B2)", "10"}, {"Sheet1:Nowhere!A1", "<parse>"},       {"Sheet1:!A1", "<parse>"},
        {":Sheet1!A1", "<parse>"},       {"Sheet1:Sheet2:Sheet3!A1", "<parse>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(b.Eval(c.text), c.value) << c.text;
    }

    // Another open book of the group: its cells are read through its supporting book; a
    // sheet it does not have does not parse; a book that is not open is a link whose cells
    // are "#REF!" until a file saves their values.
    auto other = std::make_unique<xlsBook>(b.book->getGroup(), false);
    other->init(true);
    other->setName(BString("/docs/Budget.xls"));
    other->getSheet(0)->initCell(0, 0)->setValue(7.0);
    other->getSheet(0)->initCell(1, 1)->setValue(5.0);
    const Case books[] = {
        {"[Budget.xls]Sheet1!A1", "7"},
        {"['/docs/Budget.xls]Sheet1!A1:B2", "<parse>"},
        {"SUM([budget.xls]Sheet1!A1:B2)", "12"},
        {"[Nowhere.xls]Sheet1!A1", "#REF!"},
        {"[Budget.xls]Sheet9!A1", "<parse>"},
        {"[Budget.xls!A1", "<parse>"},
        {"[]Sheet1!A1", "<parse>"},
        {"[Nowhere.xls]!A1", "<parse>"},
    };
    for (const Case& c : books) {
        EXPECT_EQ(b.Eval(c.text), c.value) << c.text;
    }
    std::unique_ptr<xlsFormula> formula(b.engine->parse(b.sheet, BString("[Budget.xls]Sheet1!A1+1"), 0, 5, nullptr));
    ASSERT_NE(formula, nullptr);
    EXPECT_EQ(formula_testing::Utf8(b.engine->unparse(formula.get(), b.sheet, 0, 5)),
              "'[/docs/Budget.xls]Sheet1'!A1+1");

    // The cache finds a book by its whole name first, then by its name without the path.
    auto second = std::make_unique<xlsBook>(b.book->getGroup(), false);
    second->init(true);
    second->setName(BString("/other/Budget.xls"));
    xlsCache* cache = b.book->getCache();
    EXPECT_EQ(cache->findBook(BString("/other/Budget.xls")), second.get());
    EXPECT_EQ(cache->findBook(BString("Budget.xls")), other.get());
    EXPECT_EQ(cache->findBook(BString("Nowhere.xls")), nullptr);

    // A sheet's whole name is matched, not its first prefix among the sheets.
    b.book->getSheet(2)->setName(BString("Sheet10"));
    EXPECT_EQ(b.Eval("SUM(Sheet10:Sheet1!A1)"), "104");
    EXPECT_EQ(b.Eval("SUM(Sheet1:Sheet10!A1)"), "104");
    EXPECT_EQ(b.Eval("SUM(Sheet1:Sheet1!A1)"), "1");

    // Deleting the last sheet of a span shrinks it to the sheets left, as another book's
    // span does.
    ASSERT_EQ(b.book->deleteSheets(3, 1), 1);
    b.Recalc();
    EXPECT_EQ(b.Get("C3"), "50");
}

// Formulas into another book follow its sheets while it is open: a sheet moved keeps the
// reference, one deleted turns it into "#REF!"; once the book closes, its cells are the
// ones a file saved (none here), and a book of that name opened again is read. A reference
// that reaches nothing leaves the value the cell had.
TEST_F(FormulaRecalc, OtherBooksFollowedWhileOpenAndAfter)
{
    FormulaBook b;
    auto other = std::make_unique<xlsBook>(b.book->getGroup(), false);
    other->init(true);
    other->setNumSheets(3);
    other->setName(BString("Rates.xls"));
    for (int s = 0; s < 3; ++s) {
        other->getSheet(s)->initCell(0, 0)->setValue(10.0 * (s + 1));
    }
    ASSERT_TRUE(b.Set("A1", "=[Rates.xls]Sheet2!A1"));
    ASSERT_TRUE(b.Set("A2", "=SUM([Rates.xls]Sheet1:Sheet3!A1)"));
    ASSERT_TRUE(b.Set("A3", "=[Rates.xls]Sheet3!A1"));
    b.Recalc();
    EXPECT_EQ(b.Get("A1"), "20");
    EXPECT_EQ(b.Get("A2"), "60");
    auto text = [&b](int row) {
        auto* formula = dynamic_cast<const xlsFormula*>(b.sheet->getCell(row, 0)->getFormula());
        return formula_testing::Utf8(b.engine->unparse(formula, b.sheet, row, 0));
    };
    EXPECT_EQ(text(0), "'[Rates.xls]Sheet2'!A1");
    EXPECT_EQ(text(1), "SUM('[Rates.xls]Sheet1:Sheet3'!A1)");

    // Sheet2 moved to the end: the reference goes with it.
    ASSERT_GE(other->moveSheets(1, 1, 2, nullptr), 0);
    b.book->invalidateRecalc();
    b.Recalc();
    EXPECT_EQ(b.Get("A1"), "20");
    EXPECT_EQ(text(0), "'[Rates.xls]Sheet2'!A1");

    // Sheet3 (now the second) deleted: its own reference is gone, the span trimmed.
    ASSERT_EQ(other->deleteSheets(1, 1), 1);
    b.book->invalidateRecalc();
    b.Recalc();
    EXPECT_EQ(b.Get("A3"), "30");
    EXPECT_EQ(text(2), "#REF!A1");
    EXPECT_EQ(b.Get("A1"), "20");

    // Closed: nothing saved of its cells; opened again under its name: read again.
    other.reset();
    b.engine->checkSupBooks(b.book.get());
    b.book->invalidateRecalc();
    b.Recalc();
    EXPECT_EQ(b.Get("A1"), "20");
    auto again = std::make_unique<xlsBook>(b.book->getGroup(), false);
    again->init(true);
    again->setNumSheets(2);
    again->setName(BString("Rates.xls"));
    again->getSheet(1)->initCell(0, 0)->setValue(5.0);
    b.engine->invalidateSupBooks();
    b.engine->checkSupBooks(b.book.get());
    b.book->invalidateRecalc();
    b.Recalc();
    EXPECT_EQ(b.Get("A1"), "5");
}

}  // namespace

namespace {

// With a thread pool the group's mark asks for one run, which recalculates every open book
// and empties the pools; without one the mark waits for a check.
TEST_F(FormulaRecalc, AMarkedGroupRunsOnItsThreadPool)
{
    FormulaBook b;
    ASSERT_TRUE(b.Set("C1", "3"));
    ASSERT_TRUE(b.Set("A1", "=C1*2"));
    b.Recalc();
    b.book->getGroup()->useThreadPool();
    b.engine->release(b.engine->getEvaluator());
    ASSERT_GT(b.engine->getFreeCount(), 0);
    b.sheet->getCell(0, 2)->setValue(4.0);
    b.book->invalidateRecalc();
    EXPECT_EQ(b.Get("A1"), "8");
    EXPECT_FALSE(b.book->isNeedsRecalc());
    EXPECT_EQ(b.engine->getFreeCount(), 0);
}

}  // namespace

namespace {

// A refused allocation at each step of entering formulas and recalculating, answered with
// null or unwound by the engine's stop: no parser, evaluator or frame is lost, and the next
// recalculation runs (an unwound one once left the engine taking every later one for a
// request made during it).
TEST_F(FormulaRecalc, AShortHeapLosesNothingAndTheNextRecalculationRuns)
{
    std::unique_ptr<FormulaBook> b;
    const std::pair<const char*, const char*> formulas[] = {
        {"B1", "=A1&\"def\"&A2"}, {"B2", "=SUM(A2,B3)*2"}, {"B3", "=IF(A2>1,CHOOSE(2,1,A2),0)"}, {"B4", "=Two+B2"}};
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] {
        b = std::make_unique<FormulaBook>();
        b->book->setDefinedName(0, 0, BString("Two"), BString("$A$2"), 0);
        b->Set("A1", "abc");
        b->Set("A2", "2");
    };
    sweep.operation = [&] {
        for (const auto& [cell, text] : formulas) {
            b->Set(cell, text);
        }
        b->Recalc();
    };
    sweep.check = [&] {
        for (const auto& [cell, text] : formulas) {
            ASSERT_TRUE(b->Set(cell, text)) << cell;
        }
        b->Recalc();
        EXPECT_EQ(b->Get("B1"), "abcdef2");
        EXPECT_EQ(b->Get("B2"), "8");
        EXPECT_EQ(b->Get("B4"), "10");
        EXPECT_LE(b->engine->getFreeCount(), 3 * xlsCalCalcEngine::kPoolLimit);
    };
    sweep.release = [&] { b.reset(); };
    EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 0);
}

}  // namespace

namespace {

// A refused allocation at each step of a recalculation whose cells read others through areas
// made at run time, some deeper than the cells calculated inside one another: answered with
// null or unwound, the next recalculation reads every cell calculated (an unwound one once
// left its cells taken for ones being calculated, so later reads got their old values).
TEST_F(FormulaRecalc, AShortHeapWhileCellsAreCalculatedWhenReadLeavesThemRight)
{
    std::unique_ptr<FormulaBook> b;
    constexpr int kChain = xlsCalCalcEngine::kDemandDepth + 2;
    const std::string last = "C" + std::to_string(kChain + 1);
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] {
        b = std::make_unique<FormulaBook>();
        b->Set("A1", "abc");
        b->Set("B1", "=LEN(INDIRECT(\"B2\")&\"x\")");
        b->Set("B2", "=OFFSET(B2,1,0)&\"de\"");
        b->Set("B3", "=A1&\"f\"");
        for (int r = 1; r <= kChain; ++r) {
            b->Set("C" + std::to_string(r), "=OFFSET(C" + std::to_string(r) + ",1,0)&\"z\"");
        }
        b->Set(last, "=A1&\"\"");
        b->Recalc();
        b->Set("A1", "ab");
    };
    sweep.operation = [&] { b->Recalc(); };
    sweep.check = [&] {
        b->Set("A1", "abcd");
        b->Recalc();
        EXPECT_EQ(b->Get("B2"), "abcdfde");
        EXPECT_EQ(b->Get("B1"), "8");
        EXPECT_EQ(b->Get("C1"), "abcd" + std::string(kChain, 'z'));
        EXPECT_LE(b->engine->getFreeCount(), 3 * xlsCalCalcEngine::kPoolLimit);
    };
    sweep.release = [&] { b.reset(); };
    sweep.stride = 8;
    sweep.sample = "DemandRefusals";
    sweep.kept = {9, 12};
    EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 0);
}

}  // namespace
