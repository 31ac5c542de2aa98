// The formula table against two spreadsheets: about 150 formulas over a small data block,
// recalculated by the engine and, written as XLSX without cached values, by LibreOffice and
// Gnumeric. Numbers agree within a relative 1e-12, texts, logicals and errors exactly; where
// the judges disagree with each other the row is listed with the reading the engine follows.
// The same run has openpyxl's Tokenizer split every unparsed formula like its input. The
// book iterates its cycles as LibreOffice does for a cycle that settles.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "formula_fixture.h"
#include "tools_common/run_command.h"

namespace {

using formula_testing::AsNumber;
using formula_testing::FormulaBook;
using FormulaJudges = base_testing::EngineBase;

struct Entry {
    const char* cell;
    const char* entry;
};

// The data block: numbers, texts, an empty cell, a logical, an error.
const Entry kData[] = {
    {"A1", "1"},
    {"A2", "2"},
    {"A3", "3"},
    {"A4", "-4"},
    {"A5", "0.5"},
    {"B1", "abc"},
    {"B2", "ABC"},
    {"B4", "10"},
    {"B5", "=TRUE"},
    {"C1", "10"},
    {"C2", "20"},
    {"C3", "30"},
    {"C4", "40"},
    {"C5", "50"},
    {"D1", "=1/0"},
    {"D2", "x y"},
    {"D3", "=#N/A"},
    // A cycle, iterated (100 passes, largest change 0.001) until it settles. (One that never
    // settles, such as =H1+1, LibreOffice answers with its own error 523.)
    {"G1", "=G1/2+1"},
};

// Formulas whose row matters (implicit intersection) sit in E1..E5; the rest follow.
const char* const kPlaced[] = {"=A1:A5", "=C1:C5*2", "=A1:A5", "=B1:B5&\"!\"", "=B1:B5"};

const char* const kFormulas[] = {
    // Arithmetic and precedence.
    "=1+2*3",
    "=(1+2)*3",
    "=2^3^2",
    "=-2^2",
    "=-A2^2",
    "=0-2^2",
    "=2^-1",
    "=10-4-3",
    "=12/4/3",
    "=50%",
    "=5%%",
    "=2^50%",
    "=A1+A2*A3",
    "=A4/A5",
    "=A5^A4",
    "=-A4",
    "=--A4",
    "=+A4",
    "=A1-+A2",
    "=1E+308*10",
    "=0.1+0.2",
    "=1/3",
    "=2/3*3",
    "=1E-300/1E+11",
    "=123456789*987654321",
    "=A3^0.5",
    "=A4^2",
    "=A4^3",
    "=A4^0.5",
    "=(-8)^(1/3)",
    "=0^0",
    "=0^-1",
    "=0^2",
    "=C5%",
    "=A1/0",
    "=0/A1",
    "=-0",
    "=4^0.5^2",
    // Texts and joining.
    "=\"a\"&\"b\"",
    "=B1&B2",
    "=B1&A1",
    "=A1&A2",
    "=B3&\"x\"",
    "=\"x\"&B3",
    "=A5&\"\"",
    "=TRUE&\"\"",
    "=\"say \"\"hi\"\"\"",
    "=\"3\"+1",
    "=\"3\"*\"4\"",
    "=B4+1",
    "=B1+1",
    "=\"\"+1",
    "=B3+1",
    "=B5+1",
    "=-B4",
    "=\"1E3\"+0",
    "=\" 2 \"+0",
    "=\"50%\"+0",
    "=1&2+3",
    "=(1&2)+3",
    // Comparisons of numbers, texts and blanks.
    "=1<2",
    "=2<=2",
    "=3=3",
    "=3<>3",
    "=4>=5",
    "=5>4",
    "=A1=A2",
    "=A1<A2",
    "=B1=B2",
    "=B1<B2",
    "=B1>\"ab\"",
    "=\"a\"<\"b\"",
    "=\"B\">\"a\"",
    "=1<\"a\"",
    "=\"a\"<TRUE",
    "=TRUE>1",
    "=FALSE<TRUE",
    "=B3=0",
    "=B3=\"\"",
    "=B3=FALSE",
    "=B3<1",
    "=B3>-1",
    "=B3<\"a\"",
    "=B4=10",
    "=B4=\"10\"",
    "=B5=TRUE",
    "=B5=1",
    "=A1=TRUE",
    "=1+1=2",
    "=1=1=TRUE",
    "=\"abc\"=\"ABC\"",
    "=D2=\"X Y\"",
    // Errors and their order.
    "=D1",
    "=D1+1",
    "=1+D1",
    "=D3+D1",
    "=D1+D3",
    "=#N/A+1/0",
    "=1/0+#N/A",
    "=D1&\"x\"",
    "=D1=1",
    "=#REF!",
    "=#NAME?",
    "=#VALUE!*0",
    "=-D3",
    "=D1%",
    "=B1*1",
    // Ranges, unions and intersections.
    "=SUM(A1:A5)",
    "=SUM(A1:C5)",
    "=SUM(A1:A2:A4)",
    "=SUM(A1:A5 A2:C2)",
    "=A1:C5 B2:B3",
    "=A1:A5 C3:C4",
    "=SUM((A1,A3,C5))",
    "=SUM((A1:A2,C1:C2))",
    "=SUM(A1:B2 B1:C3)",
    "=A1:B2 C3:D4",
    "=SUM(A1:B2 C3:D4)",
    "=SUM(A1:A1048576)",
    "=SUM(C1:C1048576)-SUM(C1:C5)",
    "=SUM($A$1:$A$5)",
    "=SUM(A$1:A$5)",
    "=A1:A1+1",
    "=A1:A5 A2",
    "=SUM(A1:A5 A1:A5)",
    "=SUM(C2:C4 C1:C5)",
    // SUM itself.
    "=SUM(1,2,3)",
    "=SUM(A1,\"4\",TRUE)",
    "=SUM(B1:B5)",
    "=SUM(\"x\")",
    "=SUM(D1:D2)",
    "=SUM(1,,2)",
    "=SUM({1,2;3,4})",
    "=SUM({1,2;3,4},1)",
    "=SUM(A1:A5)/SUM(C1:C5)",
    "=SUM(B4)",
    "=SUM(B4,1)",
    // IF and CHOOSE.
    "=IF(1,2,3)",
    "=IF(0,2,3)",
    "=IF(0,2)",
    "=IF(1,,3)",
    "=IF(A1>A2,\"gt\",\"le\")",
    "=IF(B1=\"abc\",A1,A2)",
    "=IF(D1,1,2)",
    "=IF(1,D1,2)",
    "=IF(0,D1,2)",
    "=IF(B3,1,2)",
    "=IF(\"TRUE\",1,2)",
    "=IF(B1,1,2)",
    "=IF(IF(0,1,0),1,IF(1,5,6))+1",
    "=SUM(IF(1,A1:A2,A3))",
    "=IF(A1,A2)+1",
    "=IF(B5,\"yes\")",
    "=CHOOSE(2,10,20,30)",
    "=CHOOSE(2.9,10,20,30)",
    "=CHOOSE(0,10,20)",
    "=CHOOSE(3,10,20)",
    "=CHOOSE(A2,\"a\",\"b\",\"c\")",
    "=CHOOSE(D1,1,2)",
    "=CHOOSE(\"2\",10,20)",
    "=CHOOSE(2,D1,20)",
    "=SUM(CHOOSE(2,A1,A2:A3))",
    "=CHOOSE(1,CHOOSE(2,5,6),7)*2",
    "=CHOOSE(A5,1,2)",
    // Names.
    "=Rate",
    "=Rate*2",
    "=Rate+A1",
    "=SUM(Rate,C2)",
    // Array constants.
    "={1,2;3,4}",
    "={\"a\",TRUE}",
    "={1,2}+1",
    "=SUM({1;2;3})",
    "={#N/A,1}",
    // Cells read as values, fused with the operator or function that takes them.
    "=SQRT(C1)",
    "=SQRT($C$4)",
    "=SQRT(A4)",
    "=SQRT(B1)",
    "=SQRT(A1+3)",
    "=NORMSDIST(A2)",
    "=NORMSDIST($A$4)",
    "=NORMSDIST(B1)",
    "=ABS(A4)",
    "=SIGN(A4)",
    "=SIGN(A5-A5)",
    "=EXP(A2)",
    "=LN(C1)",
    "=LN(A4)",
    "=-C2",
    "=-$C$2",
    "=-B5",
    "=C1/A1*A2-$C$3+C4",
    "=2*A4",
    "=A1/B1",
    "=C1/D1",
    "=D3/0",
    "=A1+B5",
    "=A1-D3",
    // The one-function calls at the edges of their domains, and a cell read into them.
    "=LN(0)",
    "=EXP(709)",
    "=EXP(710)",
    "=EXP(-1000)",
    "=EXP(1000)*0",
    "=SQRT(A4)+D1",
    "=NORMSDIST(-40)",
    "=SQRT(B3)",
    "=EXP(B3)",
    "=ABS(B1)",
    "=SIGN(B5)",
    "=SQRT(\"4\")",
    "=SQRT(D1)",
    "=A1*B5",
    "=A1/B3",
    "=B3/A1",
    "=-B3",
    "=B2-A1",
    "=D3-D1",
    "=1E+308*$C$1",
    // References and arrays where values are wanted, and back.
    "=SUM(A1:A3*1)",
    "=SUM(-A1:A3)",
    "=SUM((A1:A3))",
    "=SUM(IF(1,A1:A3))",
    "=SUM(CHOOSE(1,A1:A3,C1))",
    "=IF(A1:A3,1,2)",
    "=SUM({1,2,3}*2)",
    "=SUM(IF(1,A1,C1):C3)",
    "=SUM(A1:CHOOSE(1,A3,A5))",
    "=SUM(SQRT(A1:A3))",
    "=(A1:A3)+C1",
    "=C1+A1:A3",
    "=SUM(A1:A3:C1)",
    // Names of a cell and of a block used as references.
    "=SUM(Block)",
    "=Block",
    "=SUM(Block,Rate)",
    "=SUM((Block,Rate))",
    "=SUM(Block A2:C3)",
    "=Rate C1:C5",
    "=SUM(-(A1:A3))",
    "=SUM(A1:A3^2)",
    "=SUM(A1:A3=1)",
    "=SUM(IF(1,A1:A2,C1):C3)",
    "=A1:A3:A5",
    "=SUM(Block%)",
    "=Block A2",
    "=SUM(-Block)",
    "=IF(Block,1,2)",
    "=SUM(CHOOSE(1,Block))",
    "=SUM(IF(1,Block))",
    "=SQRT(Block)",
    "=SUM(Rate:C3)",
    // What array formulas give, read in the same recalculation.
    "=SUM(G10:G14)",
    "=H12*2",
    "=SUM(J12:K13)",
};

// Array formulas: the range, then the formula each of its cells shares.
struct ArrayEntry {
    const char* range;
    const char* formula;
};
const ArrayEntry kArrays[] = {
    {"G10:G14", "=A1:A5*2"},
    {"H10:H15", "=C1:C5+A1:A5"},
    {"I10:I13", "={1;2;3}*10"},
    {"J10:K10", "={5,6}"},
    {"J12:K13", "=A1:A2"},
    {"L10:L12", "=-A1:A3"},
    {"M10:M12", "=B1:B3&\"!\""},
    {"N10:N12", "=SQRT(A1:A3)"},
    {"O10:Q12", "=A1:A3*{1,2,3}"},
    {"S10:S11", "=A1:A3"},
    {"T10:T12", "=A1:B1"},
    {"V10:V12", "=G10:G12+1"},
    {"W10:W12", "=IF(A1:A3>1,C1:C3,-1)"},
    {"X10:X12", "=CHOOSE(2,A1:A3,C1:C3)"},
    {"Y10:Y13", "=A1:A3+C1:C4"},
    {"Z10:Z12", "=A1+C1"},
    {"AA10:AA12", "=$A$1:$A$3+$C$1"},
    {"AB10:AB12", "=-A1:A3+1"},
    {"AC10:AC12", "=LN(A1:A3)"},
    {"AE10:AE12", "=A1:A3 A2:A3"},
    {"AF10:AF12", "=SUM(A1:A3)"},
    {"AG10:AG12", "=A1:A3=2"},
    {"AI10:AJ11", "=A1:B2"},
    // Operators over blocks give blocks, which the functions around them walk whole.
    {"AK10:AK12", "=SUM(A1:A3*C1:C3)"},
    {"AL10:AL13", "=A1:A3*C1:C3"},
    {"AM10:AM11", "=SUM(A1:A3/{1;2;0})"},
    {"AN10:AO11", "=COUNT(A1:A5*{1,2})"},
    {"AP10:AP11", "=SUM((A1:A3+1)^2,C1)"},
};

// Where LibreOffice and Gnumeric give different values, the engine follows the reading of
// its own rules; each row names the rule.
struct Reading {
    const char* formula;
    const char* rule;
    // Neither judge gives the engine's value.
    bool neither = false;
};
const Reading kReadings[] = {
    {"=(-8)^(1/3)", "an odd root of a negative base is the negative root"},
    {"=2^3^2", "operators of one level associate to the left"},
    {"=4^0.5^2", "operators of one level associate to the left"},
    {"=1E+308*10", "a result beyond the doubles is #NUM!"},
    {"=0^0", "0^0 is #NUM!"},
    {"=TRUE&\"\"", "a logical joined as text is TRUE or FALSE"},
    {"=\"a\"<TRUE", "logicals sort after numbers and texts"},
    {"=TRUE>1", "logicals sort after numbers and texts"},
    {"=B5=1", "a logical never equals a number"},
    {"=A1=TRUE", "a logical never equals a number"},
    {"=#N/A+1/0", "of two failing operands the left one's error is the result"},
    {"=SUM(A1:C5)", "SUM skips the logicals of a range"},
    {"=SUM(B1:B5)", "SUM skips the logicals of a range"},
    {"=A1:A5 C3:C4", "an empty intersection is #NULL!"},
    {"=A1:B2 C3:D4", "an empty intersection is #NULL!"},
    {"=SUM(A1:B2 C3:D4)", "an empty intersection is #NULL!"},
    {"=SUM(A1,\"4\",TRUE)", "texts and logicals typed as SUM's arguments count as numbers", true},
    {"=SUM(\"x\")", "a text typed as SUM's argument that is no number is #VALUE!"},
    {"=IF(B1,1,2)", "an IF test that is a text other than TRUE or FALSE is #VALUE!"},
    {"=CHOOSE(0,10,20)", "an index outside the cases is #VALUE!"},
    {"=CHOOSE(3,10,20)", "an index outside the cases is #VALUE!"},
    {"=CHOOSE(A5,1,2)", "an index is cut to its integer, and outside the cases is #VALUE!"},
    {"=CHOOSE(D1,1,2)", "an error index is the result"},
    {"=CHOOSE(\"2\",10,20)", "an index text that reads as a number chooses"},
    {"={#N/A,1}", "an array constant used as one value is its first element"},
    {"=SQRT(A4)", "the square root of a negative number is #NUM! (LibreOffice answers its own Err:502)"},
    {"=LN(A4)", "the logarithm of a negative number is #NUM! (LibreOffice answers its own Err:502)"},
    {"=LN(0)", "the logarithm of 0 is #NUM! (LibreOffice answers its own Err:502)"},
    {"=EXP(710)", "a result beyond the doubles is #NUM!"},
    {"=EXP(1000)*0", "a result beyond the doubles is #NUM!"},
    {"=1E+308*$C$1", "a result beyond the doubles is #NUM!"},
    {"=SQRT(A4)+D1", "of two failing operands the left one's error is the result (Err:502 is LibreOffice's #NUM!)"},
    {"=SUM((A1:A3))", "a range in parentheses is still a reference"},
    {"=SUM({1,2,3}*2)", "an array constant under an operator outside an array formula is its first element"},
    {"=SUM(IF(1,A1,C1):C3)", "IF and CHOOSE give references to the range operator"},
    {"=SUM(A1:CHOOSE(1,A3,A5))", "IF and CHOOSE give references to the range operator"},
    {"=SUM(Rate:C3)", "a name of a cell is a reference to the range operator"},
    {"{=A1:A3=2}", "a comparison gives a logical (LibreOffice prints an array formula's as 0 and 1)"},
    {"=G1/2+1",
     "iteration stops after the first pass that moves no cell by more than the largest change "
     "(LibreOffice's value)"},
};

bool Same(const std::string& ours, const std::string& theirs)
{
    double a, b;
    if (AsNumber(ours, &a) && AsNumber(theirs, &b)) {
        return a == b || std::fabs(a - b) <= 1e-12 * std::max(std::fabs(a), std::fabs(b));
    }
    return ours == theirs;
}

TEST_F(FormulaJudges, EveryFormulaAsBothSpreadsheetsComputeIt)
{
    FormulaBook b;
    b.book->setDefinedName(0, 0, BString("Rate"), BString("$C$1"), 0);
    b.book->setDefinedName(0, 0, BString("Block"), BString("$A$1:$A$5"), 0);
    b.book->setIterationEnabled(true);
    b.book->setIterationMax(100);
    b.book->setIterationMaxChange(0.001);
    std::vector<std::pair<std::string, std::string>> cells;
    for (const Entry& e : kData) {
        cells.emplace_back(e.cell, e.entry);
    }
    std::map<std::string, std::string> formulaAt;
    int row = 1;
    for (const char* f : kPlaced) {
        cells.emplace_back("E" + std::to_string(row++), f);
    }
    for (const char* f : kFormulas) {
        cells.emplace_back("E" + std::to_string(row++), f);
    }
    const std::string scratch = testing::TempDir() + std::to_string(getpid()) + "-formula_judges";
    ASSERT_EQ(vorn::tools::run_command("mkdir -p " + vorn::tools::shell_quoted(scratch)).exit_code, 0);
    const std::string rowsPath = scratch + "/rows.tsv";
    {
        std::ofstream lines(rowsPath);
        for (const auto& [cell, entry] : cells) {
            ASSERT_TRUE(b.Set(cell, entry)) << cell << " " << entry;
            if (entry[0] == '=') {
                formulaAt[cell] = entry;
            }
            const std::string judged = formula_testing::JudgeRow(b, cell, entry);
            ASSERT_FALSE(judged.empty()) << entry;
            lines << judged;
        }
        for (const ArrayEntry& a : kArrays) {
            std::string range = a.range;
            int r1, c1, r2, c2;
            formula_testing::CellOf(range.substr(0, range.find(':')), &r1, &c1);
            formula_testing::CellOf(range.substr(range.find(':') + 1), &r2, &c2);
            ASSERT_TRUE(b.engine->setArrayFormula(b.sheet, r1, c1, r2, c2, BString(a.formula + 1))) << a.formula;
            for (int r = r1; r <= r2; ++r) {
                for (int c = c1; c <= c2; ++c) {
                    xlsCharBuffer name;
                    xlsBook::formatRCNr(r, c, false, false, name);
                    formulaAt[formula_testing::Utf8(name.toString())] = std::string("{") + a.formula + "}";
                }
            }
            auto* formula = dynamic_cast<const xlsFormula*>(b.sheet->getCell(r1, c1)->getFormula());
            lines << range << "\ta:" << a.formula << '\t'
                  << formula_testing::Utf8(b.engine->unparse(formula, b.sheet, r1, c1)) << '\n';
        }
    }
    b.Recalc();
    auto judged = vorn::tools::run_command(std::string(VORN_SYSTEM_PYTHON) + " " + SHEET_FORMULA_TESTS_DIR +
                                           "/formula_judge.py " + rowsPath + " " + scratch);
    vorn::tools::run_command("rm -rf " + vorn::tools::shell_quoted(scratch));
    ASSERT_EQ(judged.exit_code, 0) << judged.err;
    std::istringstream results(judged.out);
    std::string line;
    size_t seen = 0;
    std::set<std::string> readingsUsed;
    while (std::getline(results, line)) {
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string field; std::getline(split, field, '\t');) {
            fields.push_back(field);
        }
        ASSERT_EQ(fields.size(), 4u) << line;
        const std::string& cell = fields[0];
        const std::string& formula = formulaAt[cell];
        std::string ours = b.Get(cell);
        ++seen;
        EXPECT_EQ(fields[3], "same") << formula;
        bool agree = Same(fields[1], fields[2]);
        const Reading* reading = nullptr;
        for (const Reading& r : kReadings) {
            reading = formula == r.formula ? &r : reading;
        }
        if (agree) {
            EXPECT_TRUE(Same(ours, fields[1]))
                << cell << " " << formula << ": ours '" << ours << "', judges '" << fields[1] << "'";
            EXPECT_EQ(reading, nullptr) << formula << ": the judges agree now";
        } else {
            EXPECT_NE(reading, nullptr) << cell << " " << formula << ": ours '" << ours << "', LibreOffice '"
                                        << fields[1] << "', Gnumeric '" << fields[2] << "'";
            if (reading != nullptr) {
                readingsUsed.insert(reading->formula);
                EXPECT_EQ(Same(ours, fields[1]) || Same(ours, fields[2]), !reading->neither)
                    << formula << ": ours '" << ours << "', LibreOffice '" << fields[1] << "', Gnumeric '" << fields[2]
                    << "'";
            }
        }
    }
    EXPECT_EQ(seen, formulaAt.size());
    EXPECT_EQ(readingsUsed.size(), std::size(kReadings));
}

}  // namespace
