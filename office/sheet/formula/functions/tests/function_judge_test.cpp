// The function table against two spreadsheets: calls of every family over one data block
// (ordinary, boundary and error arguments), recalculated by the engine and, written as XLSX
// without cached values, by LibreOffice and Gnumeric in one run. A row passes when it
// agrees with at least one of them: texts, logicals and errors exactly, numbers within the
// family's relative tolerance. Rows where the engine follows a rule of its own against both
// are listed with that rule.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "formula_fixture.h"
#include "tools_common/run_command.h"

namespace function_judges {

using formula_testing::FormulaBook;
using FunctionJudges = base_testing::EngineBase;

struct Entry {
    const char* cell;
    const char* entry;
};

// Numbers, texts, a logical, two errors, dates, a lookup table; F1 stays empty.
const Entry kData[] = {
    {"A1", "1"},
    {"A2", "2"},
    {"A3", "3"},
    {"A4", "-4"},
    {"A5", "0.5"},
    {"A6", "10"},
    {"B1", "abc"},
    {"B2", "Hello World"},
    {"B3", "  a  b  "},
    {"B5", "=TRUE"},
    {"B6", "=1/0"},
    {"B7", "=NA()"},
    {"C1", "10"},
    {"C2", "20"},
    {"C3", "30"},
    {"C4", "40"},
    {"C5", "50"},
    {"C6", "60"},
    {"D1", "36526"},
    {"D2", "39448.75"},
    {"D3", "45000.5"},
    {"D4", "39507"},
    // A sorted table for the lookups, with a gap in J5:J7.
    {"J1", "1"},
    {"J2", "3"},
    {"J3", "5"},
    {"K1", "one"},
    {"K2", "three"},
    {"K3", "five"},
    {"L1", "apple"},
    {"L2", "banana"},
    {"L3", "cherry"},
    {"J5", "1"},
    {"J7", "5"},
    // A database in N1:P7 and criteria blocks beside it.
    {"N1", "Tree"},
    {"O1", "Height"},
    {"P1", "Yield"},
    {"N2", "Apple"},
    {"O2", "18"},
    {"P2", "14"},
    {"N3", "Pear"},
    {"O3", "12"},
    {"P3", "10"},
    {"N4", "Cherry"},
    {"O4", "13"},
    {"P4", "9"},
    {"N5", "Apple"},
    {"O5", "14"},
    {"P5", "10"},
    {"N6", "Pear"},
    {"O6", "9"},
    {"P6", "8"},
    {"N7", "Apple"},
    {"O7", "8"},
    {"P7", "6"},
    {"R1", "Tree"},
    {"R2", "Apple"},
    {"S1", "Height"},
    {"S2", ">10"},
    {"T1", "Tree"},
    {"T2", "Pear"},
    {"T3", "Cherry"},
    {"U1", "Tree"},
    {"U2", "a*"},
    {"V1", "Tree"},
    {"V2", "<>apple"},
    {"W1", "Tree"},
    {"X1", "Nothing"},
    {"X2", "1"},
    {"Y1", "Tree"},
    {"Y2", "?ear"},
};

struct Group {
    // Relative tolerance of the group's numbers.
    double tolerance;
    std::vector<const char*> formulas;
};

const Group kGroups[] = {
    // Mathematics and trigonometry.
    {1e-12,
     {"=ABS(A4)",
      "=ABS(B1)",
      "=ACOS(0.5)",
      "=ACOS(2)",
      "=ACOSH(A3)",
      "=ACOSH(0.5)",
      "=ASIN(A5)",
      "=ASIN(-1.5)",
      "=ASINH(A6)",
      "=ATAN(A1)",
      "=ATANH(A5)",
      "=ATANH(1)",
      "=ATAN2(1,1)",
      "=ATAN2(0,0)",
      "=ATAN2(-1,A3)",
      "=COS(A2)",
      "=COSH(A4)",
      "=EVEN(A5)",
      "=EVEN(-1)",
      "=EVEN(3)",
      "=EXP(A1)",
      "=FACT(5)",
      "=FACT(170)",
      "=FACT(171)",
      "=FACT(-1)",
      "=FACT(3.9)",
      "=INT(-2.5)",
      "=INT(A5)",
      "=LN(A6)",
      "=LOG10(1000)",
      "=LOG10(0)",
      "=ODD(0)",
      "=ODD(2)",
      "=ODD(-2)",
      "=ODD(1.5)",
      "=PI()",
      "=SIGN(A4)",
      "=SIGN(0)",
      "=SIN(A3)",
      "=SINH(A5)",
      "=SQRT(16)",
      "=TAN(A1)",
      "=TANH(A5)",
      "=TANH(101)",
      "=TANH(0)",
      "=MOD(-7,3)",
      "=MOD(7,-3)",
      "=MOD(5,0)",
      "=MOD(A6,A3)",
      "=MOD(B1,0)",
      "=FLOOR(2.5,1)",
      "=FLOOR(-2.5,-2)",
      "=FLOOR(2.5,-1)",
      "=FLOOR(0,0)",
      "=FLOOR(3,0)",
      "=CEILING(2.1,0.5)",
      "=CEILING(-2.5,-2)",
      "=CEILING(2,-1)",
      "=CEILING(3,0)",
      "=ROUND(2.345,2)",
      "=ROUND(-2.5,0)",
      "=ROUND(1234.5,-2)",
      "=ROUND(B1,1)",
      "=ROUND(1/0,\"x\")",
      "=ROUNDUP(3.14159,3)",
      "=ROUNDUP(-3.1,0)",
      "=ROUNDDOWN(3.99,1)",
      "=ROUNDDOWN(-3.99,0)",
      "=TRUNC(8.9)",
      "=TRUNC(-8.9)",
      "=TRUNC(3.14159,2)",
      "=LOG(8,2)",
      "=LOG(100)",
      "=LOG(8,1)",
      "=LOG(0)",
      "=LOG(-1,1)",
      "=LOG(A6,B1)",
      "=SQRT(B6)+ABS(B7)"}},
    // Information and logic.
    {1e-12,
     {"=ISNA(B7)",
      "=ISNA(B6)",
      "=ISERROR(B6)",
      "=ISERROR(A1)",
      "=ISERR(B7)",
      "=ISERR(B6)",
      "=ISTEXT(B1)",
      "=ISTEXT(A1)",
      "=ISNUMBER(A1)",
      "=ISNUMBER(B1)",
      "=ISBLANK(F1)",
      "=ISBLANK(A1)",
      "=ISLOGICAL(B5)",
      "=ISLOGICAL(A1)",
      "=ISNONTEXT(B1)",
      "=ISNONTEXT(F1)",
      "=ISREF(A1)",
      "=ISREF(1)",
      "=ISREF(A1:B2)",
      "=TYPE(A1)",
      "=TYPE(B1)",
      "=TYPE(B5)",
      "=TYPE(B6)",
      "=TYPE({1,2})",
      "=TYPE(F1)",
      "=ERROR.TYPE(B7)",
      "=ERROR.TYPE(B6)",
      "=ERROR.TYPE(1)",
      "=ERROR.TYPE(SQRT(-1))",
      "=N(A1)",
      "=N(B1)",
      "=N(B5)",
      "=N(B6)",
      "=T(B1)",
      "=T(A1)",
      "=T(B6)",
      "=NOT(TRUE)",
      "=NOT(0)",
      "=NOT(A3)",
      "=NOT(B6)",
      "=TRUE()",
      "=FALSE()",
      "=NA()",
      "=ROWS(A1:C4)",
      "=COLUMNS(A1:C4)",
      "=ROWS({1,2;3,4})",
      "=COLUMNS({1,2,3})",
      "=COLUMNS(5)",
      "=ROWS(B6)",
      "=AND(TRUE,1)",
      "=AND(A1:A3)",
      "=AND(A1:A5,FALSE)",
      "=AND(B1:B2)",
      "=OR(FALSE,0)",
      "=OR(A4,B1)",
      "=OR(B5:B6)",
      "=AND(\"x\")",
      "=OR(F1:F3)"}},
    // Text.
    {1e-12,
     {"=LEN(B2)",
      "=LEN(\"\")",
      "=LEN(A5)",
      "=LEN(B6)",
      "=LOWER(B2)",
      "=UPPER(B1)",
      "=PROPER(\"hello wORLD 2x\")",
      "=TRIM(B3)",
      "=CLEAN(\"a\"&CHAR(7)&\"b\")",
      "=EXACT(\"a\",\"A\")",
      "=EXACT(B1,\"abc\")",
      "=EXACT(A1,\"1\")",
      "=REPT(\"ab\",3)",
      "=REPT(\"ab\",0)",
      "=LEN(REPT(\"ab\",16383))",
      "=REPT(\"ab\",16384)",
      "=REPT(\"ab\",-1)",
      "=MID(\"abc\",0,1)",
      "=MID(\"abc\",2,5)",
      "=MID(B2,7,3)",
      "=MID(B2,20,3)",
      "=REPLACE(\"abcdef\",2,3,\"X\")",
      "=REPLACE(\"abc\",0,1,\"x\")",
      "=REPLACE(\"abc\",5,1,\"x\")",
      "=CHAR(65)",
      "=CHAR(0)",
      "=CODE(\"A\")",
      "=CODE(\"\")",
      "=CODE(B2)",
      "=VALUE(\"12.5\")",
      "=VALUE(TRUE)",
      "=VALUE(\"x\")",
      "=VALUE(A4)",
      "=LEFT(B2)",
      "=LEFT(B2,5)",
      "=LEFT(B2,0)",
      "=RIGHT(B2,5)",
      "=RIGHT(\"ab\",5)",
      "=LEFT(B6,2)",
      "=FIND(\"o\",B2)",
      "=FIND(\"o\",B2,6)",
      "=FIND(\"z\",B2)",
      "=FIND(\"\",\"\")",
      "=FIND(\"a\",B1,0)",
      "=FIND(\"\",B1)",
      "=FIND(\"c\",B1,4)",
      "=SEARCH(\"W\",B2)",
      "=SEARCH(\"w\",B2)",
      "=SUBSTITUTE(\"a-b-c\",\"-\",\"+\")",
      "=SUBSTITUTE(\"a-b-c\",\"-\",\"+\",2)",
      "=SUBSTITUTE(\"a-b-c\",\"-\",\"+\",0)",
      "=SUBSTITUTE(\"abc\",\"\",\"x\")",
      "=SUBSTITUTE(B6,\"a\",\"b\")",
      "=CONCATENATE(B1,\"-\",A5)",
      "=CONCATENATE(\"a\",TRUE)",
      "=CONCATENATE(\"a\",B7)"}},
    // Lists: counting, extremes, sums and moments.
    {1e-9, {"=COUNT(A1:B7)",      "=COUNT(1,\"2\",\"x\")",
            "=COUNT(F1:F9)",      "=COUNTA(A1:B7)",
            "=COUNTA(1,)",        "=COUNTA(F1:F9)",
            "=AVERAGE(A1:A6)",    "=AVERAGE(B1:B2)",
            "=AVERAGE(A1,\"3\")", "=AVERAGE(A1:B6)",
            "=MAX(A1:A6)",        "=MIN(A1:A6)",
            "=MAX(B1:B2)",        "=MIN(A1:A6,-10)",
            "=MAX(A1:A6,B7)",     "=PRODUCT(A1:A4)",
            "=PRODUCT(B1)",       "=PRODUCT(A1:A6,\"2\")",
            "=STDEV(A1:A6)",      "=STDEVP(A1:A6)",
            "=VAR(C1:C6)",        "=VARP(C1:C6)",
            "=STDEV(5)",          "=STDEVP(5)",
            "=VAR(B1:B2)",        "=SUMSQ(A1:A3,2)",
            "=SUMSQ(B1)",         "=AVEDEV(A1:A6)",
            "=DEVSQ(A1:A6)",      "=AVEDEV(B1)",
            "=DEVSQ(B1)",         "=GEOMEAN(C1:C6)",
            "=HARMEAN(C1:C6)",    "=GEOMEAN(A1:A6)",
            "=HARMEAN(0,1)",      "=SKEW(A1:A6)",
            "=KURT(A1:A6)",       "=SKEW(1,2)",
            "=SKEW(3,3,3)",       "=KURT(1,2,3)",
            "=AVERAGEA(A1:B5)",   "=AVERAGEA(B1:B2)",
            "=MAXA(A4,B5)",       "=MINA(A6,B1)",
            "=MAXA(A4:A4,B1)",    "=VARA(A1:B5)",
            "=STDEVA(A1:B5)",     "=VARPA(5)",
            "=STDEVPA(A1:A6)",    "=STDEVA(5)",
            "=AVERAGEA(A1:B6)",   "=MINA(C1:C6)"}},
    // Dates and times, from 1 March 1900 on.
    {1e-12,
     {"=N(DATE(2000,1,1))",
      "=N(DATE(99,1,1))",
      "=N(DATE(2000,13,1))",
      "=DATE(10000,1,1)",
      "=N(DATE(2000,1,35))",
      "=N(DATE(2000,0,1))",
      "=DATE(B1,1,1)",
      "=TIME(12,30,0)",
      "=TIME(25,0,0)",
      "=TIME(0,-1,0)",
      "=TIME(0,90,30)",
      "=DAY(D1)",
      "=MONTH(D1)",
      "=YEAR(D1)",
      "=HOUR(D2)",
      "=MINUTE(D2)",
      "=SECOND(D2)",
      "=HOUR(D3)",
      "=DAY(-1)",
      "=YEAR(B1)",
      "=DAY(D4)",
      "=MONTH(D4)",
      "=WEEKDAY(D1)",
      "=WEEKDAY(D1,2)",
      "=WEEKDAY(D1,3)",
      "=WEEKDAY(D1,4)",
      "=WEEKDAY(D4,2)",
      "=WEEKDAY(-1)",
      "=DAYS360(DATE(2008,1,31),DATE(2008,3,1))",
      "=DAYS360(DATE(2008,1,31),DATE(2008,3,31),TRUE)",
      "=DAYS360(DATE(2008,2,29),DATE(2008,3,31))",
      "=DAYS360(DATE(2008,3,15),DATE(2008,1,31))",
      "=DAYS360(D1,D3)",
      "=MINUTE(TIME(1,59,59))"}},
    // Annuities, present values and rates.
    {1e-9,
     {"=PV(0.05,10,-100)",
      "=PV(0,10,-100)",
      "=PV(0.05,10,-100,-1000,1)",
      "=FV(0.05,10,-100)",
      "=FV(0,10,-100,-50)",
      "=FV(0.05,10,-100,-1000,1)",
      "=PMT(0,10,100)",
      "=PMT(0.1,0,100)",
      "=PMT(0.05,12,1000)",
      "=PMT(0.05,12,1000,100,1)",
      "=NPER(0,0,100)",
      "=NPER(0.05,-100,1000)",
      "=NPER(0,-10,100)",
      "=NPER(0.05,-100,1000,0,1)",
      "=IPMT(0.1,1,10,100,0,TRUE)",
      "=IPMT(0.1,11,10,100)",
      "=IPMT(0.05,3,12,1000)",
      "=IPMT(0.05,3,12,1000,0,1)",
      "=PPMT(0.05,3,12,1000)",
      "=PPMT(0.05,13,12,1000)",
      "=NPV(0.1,C1:C3)",
      "=NPV(0.1,-100,50,60)",
      "=NPV(0.1,B6)",
      "=RATE(10,-100,800)",
      "=RATE(12,-100,1000,0,1)",
      "=RATE(10,-100,800,0,0,0)",
      "=RATE(10,100,800)",
      "=IRR({-100,50,60})",
      "=IRR(C1:C3)",
      "=IRR({-100,50,60},0)",
      "=SLN(1000,100,5)",
      "=SLN(1,1,0)",
      "=SYD(1000,100,5,1)",
      "=SYD(1000,100,5,6)",
      "=SYD(1000,100,5,0)",
      "=PV(B1,1,1)",
      "=MIRR({-120,39,30,21,37,46},0.1,0.12)",
      "=MIRR(C1:C6,0.1,0.12)",
      "=MIRR({-1,2},0.1,0.1)",
      "=DB(1000,100,5,1)",
      "=DB(1000,100,5,3)",
      "=DB(1000,100,5,6,7)",
      "=DB(1000,100,5,7)",
      "=DB(1000,100,5,1,7)",
      "=DB(0,0,5,1)",
      "=DDB(1000,100,5,1)",
      "=DDB(1000,100,5,5)",
      "=DDB(1000,100,5,0)",
      "=DDB(2400,300,10,2,1.5)",
      "=VDB(2400,300,10,0,1)",
      "=VDB(2400,300,10,6,8)",
      "=VDB(2400,300,10,0,0.875,1.5)",
      "=VDB(2400,300,10,2.5,4.25)",
      "=VDB(2400,300,10,6,8,2,TRUE)",
      "=VDB(2400,0,10,5,10)",
      "=VDB(2400,300,10,8,6)",
      "=VDB(1000,100,5,0,5,1)"}},
};

// Lookups, references and criteria.
const Group kLookups = {1e-12,
                        {"=VLOOKUP(4,J1:K3,2)",
                         "=VLOOKUP(4,J1:K3,1)",
                         "=VLOOKUP(0,J1:K3,2)",
                         "=VLOOKUP(5,J1:K3,2,FALSE)",
                         "=VLOOKUP(4,J1:K3,2,FALSE)",
                         "=VLOOKUP(4,J1:K3,0)",
                         "=VLOOKUP(4,J1:K3,3)",
                         "=VLOOKUP(9,J1:K3,2)",
                         "=VLOOKUP(\"BANANA\",L1:L3,1,FALSE)",
                         "=VLOOKUP(\"b\",L1:L3,1)",
                         "=VLOOKUP(B6,J1:K3,2)",
                         "=VLOOKUP(4,J5:J7,1)",
                         "=HLOOKUP(2,{1,2,3;4,5,6},2)",
                         "=HLOOKUP(\"apple\",L1:L3,2,FALSE)",
                         "=HLOOKUP(1,J1:J3,4)",
                         "=HLOOKUP(0,A1:C2,2)",
                         "=HLOOKUP(2,A2:C3,2)",
                         "=LOOKUP(4,J1:J3,K1:K3)",
                         "=LOOKUP(0,J1:J3)",
                         "=LOOKUP(6,J1:K3)",
                         "=LOOKUP(\"c\",L1:L3)",
                         "=MATCH(3,J1:J3,0)",
                         "=MATCH(4,J1:J3)",
                         "=MATCH(4,J1:J3,0)",
                         "=MATCH(\"b*\",L1:L3,0)",
                         "=MATCH(\"?herry\",L1:L3,0)",
                         "=MATCH(4,{5,3,1},-1)",
                         "=MATCH(1,A1:C2,0)",
                         "=INDEX(C1:C6,3)",
                         "=INDEX(A1:C3,2,3)",
                         "=SUM(INDEX(A1:C3,2))",
                         "=SUM(INDEX(A1:C3,0,3))",
                         "=INDEX(A1:C3,4,1)",
                         "=INDEX({1,2;3,4},2,1)",
                         "=SUM(INDEX({1,2;3,4},0,2))",
                         "=INDEX((A1:A3,C1:C3),2,1,2)",
                         "=INDEX((A1:A3,C1:C3),2,1,3)",
                         "=SUM(OFFSET(A1,1,2,2,1))",
                         "=OFFSET(A1,2,0)",
                         "=OFFSET(A1,-1,0)",
                         "=OFFSET(A1,0,0,0,1)",
                         "=SUM(INDIRECT(\"C1:C3\"))",
                         "=INDIRECT(\"A\"&3)",
                         "=INDIRECT(\"1+\")",
                         "=ADDRESS(1,1)",
                         "=ADDRESS(2,3,2)",
                         "=ADDRESS(1,1,3)",
                         "=ADDRESS(5,28,4)",
                         "=ADDRESS(1,1,1,FALSE)",
                         "=ADDRESS(0,1)",
                         "=ADDRESS(1,1,1,TRUE,\"Data\")",
                         "=ROW(C7)",
                         "=COLUMN(C7)",
                         "=SUM(ROW(A2:A4))",
                         "=SUM(COLUMN(A1:C1))",
                         "=ROW((A1:A2,B1))",
                         "=COUNTIF(C1:C6,\">25\")",
                         "=COUNTIF(A1:B7,\"abc\")",
                         "=COUNTIF(C1:C6,30)",
                         "=COUNTIF(F1:F9,\"\")",
                         "=COUNTIF(L1:L3,\"<c\")",
                         "=COUNTIF(C1:C6,B6)",
                         "=SUMIF(C1:C6,\">25\")",
                         "=SUMIF(J1:J3,\">1\",C1:C3)",
                         "=SUMIF(A1:A6,\"<0\",C1:C6)",
                         "=SUMIF(F9:F12,1)",
                         "=SUMIF(J1:J3,\"<9\",B5:B7)"}};

// The miscellaneous functions.
const Group kMisc = {1e-12,
                     {"=POWER(2,10)",
                      "=POWER(-8,1/3)",
                      "=POWER(0,0)",
                      "=RADIANS(180)",
                      "=DEGREES(PI())",
                      "=DEGREES(B1)",
                      "=AREAS((A1:A2,C1,D1:D4))",
                      "=AREAS(A1:C3)",
                      "=AREAS(1)",
                      "=COUNTBLANK(A1:B7)",
                      "=COUNTBLANK(F1:F4)",
                      "=DATEDIF(D1,D3,\"Y\")",
                      "=DATEDIF(D1,D3,\"M\")",
                      "=DATEDIF(D1,D3,\"D\")",
                      "=DATEDIF(D1,D3,\"md\")",
                      "=DATEDIF(D1,D3,\"ym\")",
                      "=DATEDIF(D1,D3,\"YD\")",
                      "=DATEDIF(D3,D1,\"D\")",
                      "=DATEDIF(D1,D3,\"W\")",
                      "=DATEDIF(DATE(2000,1,31),DATE(2000,3,1),\"MD\")",
                      "=DATEDIF(DATE(2001,3,15),DATE(2004,2,10),\"YD\")",
                      "=DATEDIF(DATE(2000,3,15),DATE(2001,5,10),\"YD\")",
                      "=DATEDIF(DATE(2001,1,15),DATE(2004,5,10),\"YD\")",
                      "=DATEDIF(DATE(2001,3,15),DATE(2004,5,10),\"YD\")",
                      "=SUBTOTAL(9,C1:C6)",
                      "=SUBTOTAL(1,A1:A6)",
                      "=SUBTOTAL(2,A1:B7)",
                      "=SUBTOTAL(3,A1:A6)",
                      "=SUBTOTAL(4,A1:A6)",
                      "=SUBTOTAL(5,A1:A6)",
                      "=SUBTOTAL(6,A1:A4)",
                      "=SUBTOTAL(7,C1:C6)",
                      "=SUBTOTAL(8,C1:C6)",
                      "=SUBTOTAL(10,C1:C6)",
                      "=SUBTOTAL(11,C1:C6)",
                      "=SUBTOTAL(10,C1:C2)",
                      "=SUBTOTAL(109,C1:C6)",
                      "=SUBTOTAL(12,C1)",
                      "=SUBTOTAL(9,A1:B7)",
                      "=SUBTOTAL(9,C1:C3,J1:J3)",
                      "=ROMAN(499)",
                      "=ROMAN(499,4)",
                      "=ROMAN(499,1)",
                      "=ROMAN(1999,2)",
                      "=ROMAN(3999)",
                      "=ROMAN(4000)",
                      "=ROMAN(0)",
                      "=ROMAN(2024,TRUE)",
                      "=ROMAN(-1)",
                      "=SUMPRODUCT(A1:A3,C1:C3)",
                      "=SUMPRODUCT({1,2;3,4},{1,2;3,4})",
                      "=SUMPRODUCT({1,2;3,4},{1,2,3;4,5,6})",
                      "=SUMPRODUCT(A1:B3,C1:D3)",
                      "=SUMPRODUCT(C1:C6)",
                      "=CELL(\"row\",C7)",
                      "=CELL(\"col\",C7)",
                      "=CELL(\"address\",C7)",
                      "=CELL(\"contents\",A3)",
                      "=CELL(\"type\",B1)",
                      "=CELL(\"type\",A1)",
                      "=CELL(\"type\",F1)",
                      "=CELL(\"nonsense\",A1)",
                      "=INFO(\"RECALC\")",
                      "=INFO(\"nonsense\")"}};

// Statistics over collected numbers and pairs, and matrices.
const Group kStatistics = {1e-9,
                           {"=MEDIAN(1,2,3,4)",
                            "=MEDIAN(A1:A6)",
                            "=MEDIAN(B1:B2)",
                            "=MEDIAN(A1:B6)",
                            "=PERCENTILE({1,2,3,4},0.5)",
                            "=PERCENTILE(A1:A6,0.3)",
                            "=PERCENTILE(A1:A6,1.1)",
                            "=PERCENTILE(B1:B2,0.5)",
                            "=QUARTILE(C1:C6,1)",
                            "=QUARTILE(C1:C6,4.7)",
                            "=QUARTILE(C1:C6,5)",
                            "=TRIMMEAN({1,2,3,4,5,6,7,8,9,10},0.2)",
                            "=TRIMMEAN(A1:A6,0.5)",
                            "=TRIMMEAN(A1:A6,-0.1)",
                            "=RANK(3,{1,3,3,5})",
                            "=RANK(3,{1,3,3,5},1)",
                            "=RANK(4,{1,3,3,5})",
                            "=RANK(A3,A1:A6)",
                            "=RANK(A3,A1:A6,1)",
                            "=PERCENTRANK({1,2,3,4},2.5)",
                            "=PERCENTRANK({1,2,3,4},0.5)",
                            "=PERCENTRANK(C1:C6,25,2)",
                            "=PERCENTRANK({1,2,3,4},2,0)",
                            "=LARGE(A1:A6,1)",
                            "=LARGE(A1:A6,3)",
                            "=LARGE({5,1,4,4,2,3,9,8},7)",
                            "=LARGE(A1:A6,7)",
                            "=LARGE(A1:A6,0)",
                            "=SMALL(A1:A6,2)",
                            "=SMALL({5,1,4,4,2,3,9,8},6)",
                            "=MODE({1,2,2,3,3})",
                            "=MODE({5,1,1,5})",
                            "=MODE({1,2,3})",
                            "=MODE(A1:A6,1)",
                            "=SUM(FREQUENCY(A1:A6,{3,0}))",
                            "=INDEX(FREQUENCY(A1:A6,{3,0}),1)",
                            "=INDEX(FREQUENCY(A1:A6,{3,0}),2)",
                            "=INDEX(FREQUENCY(A1:A6,{3,0}),3)",
                            "=ROWS(FREQUENCY(A1:A6,{3,0,1}))",
                            "=PROB({1,2,3},{0.2,0.3,0.5},2)",
                            "=PROB({1,2,3},{0.2,0.3,0.5},1,2)",
                            "=PROB({1,2,3},{0.2,0.3,0.4},1)",
                            "=PROB({1,2,3},{0.2,0.3},1)",
                            "=PEARSON(A1:A6,C1:C6)",
                            "=CORREL(A1:A3,C1:C3)",
                            "=CORREL({1,1,1},{1,2,3})",
                            "=RSQ(A1:A6,C1:C6)",
                            "=COVAR(A1:A6,C1:C6)",
                            "=STEYX(A1:A6,C1:C6)",
                            "=SLOPE(A1:A6,C1:C6)",
                            "=INTERCEPT(A1:A6,C1:C6)",
                            "=FORECAST(70,A1:A6,C1:C6)",
                            "=SLOPE({1,2},{3,3})",
                            "=SUMXMY2({1,2,3;4,5,6},{1,2;3,4;5,6})",
                            "=SUMX2MY2(A1:A6,C1:C6)",
                            "=SUMX2PY2(A1:A6,C1:C6)",
                            "=SUMXMY2({1,2,3},{1,2})",
                            "=SUMXMY2(B1:B2,A1:A2)",
                            "=CORREL(A1:A6,B1:B6)",
                            "=SUM(TRANSPOSE({1,2,3;4,5,6}))",
                            "=INDEX(TRANSPOSE({1,2,3;4,5,6}),3,2)",
                            "=MDETERM({1,2;3,4})",
                            "=MDETERM({2,0,1;1,3,2;1,1,1})",
                            "=MDETERM({1,2;2,4})",
                            "=MDETERM({1,2,3;4,5,6})",
                            "=INDEX(MINVERSE({4,7;2,6}),1,1)",
                            "=INDEX(MINVERSE({2,0,1;1,3,2;1,1,2}),2,3)",
                            "=INDEX(MINVERSE({2,0,1;1,3,2;1,1,1}),1,1)",
                            "=INDEX(MINVERSE({1,2;2,4}),1,1)",
                            "=INDEX(MMULT({1,2,3;4,5,6},{1,2;3,4;5,6}),2,2)",
                            "=INDEX(MMULT({1,2,3;4,5,6},{1,2,3;4,5,6}),1,1)",
                            "=SUM(MMULT({1;2;3},{1,2}))"}};

// Distributions.
const Group kDistributions = {1e-7,
                              {"=NORMSDIST(0)",
                               "=NORMSDIST(1.96)",
                               "=NORMSDIST(-0.5)",
                               "=NORMSDIST(5)",
                               "=NORMSDIST(-9)",
                               "=NORMSDIST(13)",
                               "=NORMSDIST(B1)",
                               "=NORMDIST(1,0,1,TRUE)",
                               "=NORMDIST(12,10,2,FALSE)",
                               "=NORMDIST(1,0,0,TRUE)",
                               "=NORMSINV(0.975)",
                               "=NORMSINV(0.5)",
                               "=NORMSINV(0.01)",
                               "=NORMSINV(0.99999)",
                               "=NORMSINV(1E-300)",
                               "=NORMSINV(0)",
                               "=NORMSINV(1)",
                               "=NORMSINV(1.2)",
                               "=NORMINV(0.9,10,2)",
                               "=NORMINV(0.9,10,-2)",
                               "=LOGNORMDIST(4,1,0.5)",
                               "=LOGNORMDIST(0,1,0.5)",
                               "=LOGINV(0.2,1,0.5)",
                               "=STANDARDIZE(12,10,2)",
                               "=CONFIDENCE(0.05,2,50)",
                               "=CONFIDENCE(1,2,50)",
                               "=EXPONDIST(0.5,2,TRUE)",
                               "=EXPONDIST(0.5,2,FALSE)",
                               "=EXPONDIST(-1,2,TRUE)",
                               "=WEIBULL(2,1.5,3,TRUE)",
                               "=WEIBULL(2,1.5,3,FALSE)",
                               "=FISHER(0.5)",
                               "=FISHER(1)",
                               "=FISHERINV(0.5)",
                               "=GAMMALN(1)",
                               "=GAMMALN(4.5)",
                               "=GAMMALN(0.2)",
                               "=GAMMALN(30)",
                               "=GAMMALN(2000)",
                               "=GAMMALN(0)",
                               "=COMBIN(5,2)",
                               "=COMBIN(49,6)",
                               "=COMBIN(2,5)",
                               "=PERMUT(10,3)",
                               "=HYPGEOMDIST(1,4,8,20)",
                               "=HYPGEOMDIST(5,4,8,20)",
                               "=NEGBINOMDIST(10,5,0.25)",
                               "=BINOMDIST(3,10,0.5,FALSE)",
                               "=BINOMDIST(3,10,0.5,TRUE)",
                               "=BINOMDIST(6,10,0.3,TRUE)",
                               "=BINOMDIST(0,10,0.3,TRUE)",
                               "=BINOMDIST(10,10,0.3,TRUE)",
                               "=BINOMDIST(11,10,0.5,TRUE)",
                               "=POISSON(2,5,FALSE)",
                               "=POISSON(2,5,TRUE)",
                               "=POISSON(30,20,TRUE)",
                               "=POISSON(-1,5,TRUE)",
                               "=GAMMADIST(10,9,2,TRUE)",
                               "=GAMMADIST(10,9,2,FALSE)",
                               "=GAMMADIST(0.5,0.5,1,TRUE)",
                               "=CHIDIST(3.84,1)",
                               "=CHIDIST(18.307,10)",
                               "=CHIDIST(1,0)",
                               "=FDIST(1,5,5)",
                               "=FDIST(15.2,6,4)",
                               "=FDIST(0.5,3,20)",
                               "=TDIST(2,10,2)",
                               "=TDIST(1.96,60,1)",
                               "=TDIST(0.5,1,2)",
                               "=TDIST(3,7,1)",
                               "=TDIST(2,10,3)",
                               "=BETADIST(0.5,2,2)",
                               "=BETADIST(2,8,10,1,3)",
                               "=BETADIST(0.3,0.5,0.7)",
                               "=BETADIST(0.99,5,0.5)",
                               "=BETADIST(2,2,2)",
                               "=ZTEST(C1:C6,30)",
                               "=ZTEST(C1:C6,30,10)",
                               "=ZTEST(C1:C6,30,0)",
                               "=CHIINV(0.05,1)",
                               "=CHIINV(0.5,10)",
                               "=CHIINV(0.999,3)",
                               "=CHIINV(1.5,3)",
                               "=GAMMAINV(0.5,9,2)",
                               "=GAMMAINV(0.068094,9,2)",
                               "=GAMMAINV(0.99,0.5,1)",
                               "=FINV(0.5,5,5)",
                               "=FINV(0.01,6,4)",
                               "=FINV(0.9,3,20)",
                               "=FINV(0.0001,2,3)",
                               "=TINV(0.05,10)",
                               "=TINV(0.5,3)",
                               "=TINV(0.001,1)",
                               "=TINV(0.9,100)",
                               "=BETAINV(0.5,2,2,0,10)",
                               "=BETAINV(0.685470581,8,10,1,3)",
                               "=BETAINV(0.1,0.5,0.7)",
                               "=BETAINV(0,2,2)",
                               "=CRITBINOM(10,0.5,0.5)",
                               "=CRITBINOM(6,0.5,0.75)",
                               "=CRITBINOM(100,0.3,0.95)",
                               "=CRITBINOM(10,0.5,0)",
                               "=CRITBINOM(10,1,0.5)",
                               "=CHITEST({58,11,10;35,25,23},{45.35,17.56,16.09;47.65,18.44,16.91})",
                               "=CHITEST({10,20,30},{15,20,25})",
                               "=CHITEST({1,2},{0,2})",
                               "=CHITEST({5},{5})",
                               "=FTEST(A1:A6,C1:C6)",
                               "=FTEST({6,7,9,15,21},{20,28,31,38,40})",
                               "=FTEST({1},{1,2})",
                               "=TTEST({3,4,5,8,9,1,2,4,5},{6,19,3,2,14,4,5,17,1},2,1)",
                               "=TTEST({3,4,5,8,9,1,2,4,5},{6,19,3,2,14,4,5,17,1},1,2)",
                               "=TTEST({3,4,5,8,9,1,2,4,5},{6,19,3,2,14,4,5,17,1},2,3)",
                               "=TTEST(A1:A6,C1:C6,2,4)",
                               "=TTEST(A1:A6,C1:C5,2,1)"}};

// Regression.
const Group kRegression = {1e-9,
                           {"=INDEX(LINEST({1;2;3},{1;2;3}),1)",
                            "=INDEX(LINEST({1;2;3},{1;2;3}),1,2)",
                            "=INDEX(LINEST(C1:C6,A1:A6),1)",
                            "=INDEX(LINEST(C1:C6,A1:A6),1,2)",
                            "=INDEX(LINEST(C1:C6),1)",
                            "=INDEX(LINEST(C1:C6,A1:A6,FALSE),1)",
                            "=INDEX(LINEST(C1:C6,A1:A6,FALSE),1,2)",
                            "=INDEX(LINEST({3;5;8;9},{1,2;2,1;3,5;4,2}),1)",
                            "=INDEX(LINEST({3;5;8;9},{1,2;2,1;3,5;4,2}),1,2)",
                            "=INDEX(LINEST({3;5;8;9},{1,2;2,1;3,5;4,2}),1,3)",
                            "=INDEX(LINEST(C1:C6,A1:A6,TRUE,TRUE),2,1)",
                            "=INDEX(LINEST(C1:C6,A1:A6,TRUE,TRUE),3,1)",
                            "=INDEX(LINEST(C1:C6,A1:A6,TRUE,TRUE),3,2)",
                            "=INDEX(LINEST(C1:C6,A1:A6,TRUE,TRUE),4,1)",
                            "=INDEX(LINEST(C1:C6,A1:A6,TRUE,TRUE),4,2)",
                            "=INDEX(LINEST(C1:C6,A1:A6,TRUE,TRUE),5,1)",
                            "=INDEX(LINEST(C1:C6,A1:A6,TRUE,TRUE),5,2)",
                            "=INDEX(LINEST(C1:C6,A1:A6,TRUE,TRUE),3,3)",
                            "=INDEX(LINEST({1;2;3},{1;2;3},TRUE,TRUE),4,1)",
                            "=INDEX(LINEST({1;2;3},{1;2;3},TRUE,TRUE),4,2)",
                            "=INDEX(LINEST(C1:C3,A1:A2),1)",
                            "=INDEX(LINEST(B1:B3,A1:A3),1)",
                            "=INDEX(LOGEST(C1:C6,A1:A6),1)",
                            "=INDEX(LOGEST(C1:C6,A1:A6),1,2)",
                            "=INDEX(LOGEST(A1:A6,C1:C6),1)",
                            "=TREND(C1:C6,A1:A6,7)",
                            "=TREND({1;2;3},,4)",
                            "=INDEX(TREND(C1:C6,A1:A6,{7;8}),1,2)",
                            "=GROWTH({2;4;8},{1;2;3},4)",
                            "=GROWTH(C1:C6,A1:A6,5)"}};

// Database functions with criteria.
const Group kDatabase = {1e-12, {"=DSUM(N1:P7,\"Yield\",R1:S2)", "=DSUM(N1:P7,3,R1:R2)",
                                 "=DSUM(N1:P7,3,W1:W2)",         "=DSUM(N1:P7,3,T1:T3)",
                                 "=DSUM(N1:P7,3,U1:U2)",         "=DSUM(N1:P7,3,V1:V2)",
                                 "=DSUM(N1:P7,3,Y1:Y2)",         "=DAVERAGE(N1:P7,\"Height\",R1:R2)",
                                 "=DAVERAGE(N1:P7,1,R1:R2)",     "=DCOUNT(N1:P7,\"Yield\",T1:T3)",
                                 "=DCOUNT(N1:P7,,R1:R2)",        "=DCOUNT(N1:P7,1,R1:R2)",
                                 "=DCOUNTA(N1:P7,1,R1:R2)",      "=DGET(N1:P7,\"Yield\",R1:S2)",
                                 "=DGET(N1:P7,\"Yield\",R1:R2)", "=DGET(N1:P7,\"Yield\",Y1:Y2)",
                                 "=DMAX(N1:P7,2,R1:R2)",         "=DMIN(N1:P7,2,T1:T3)",
                                 "=DPRODUCT(N1:P7,3,T1:T3)",     "=DSTDEV(N1:P7,2,R1:R2)",
                                 "=DSTDEVP(N1:P7,2,R1:R2)",      "=DVAR(N1:P7,3,W1:W2)",
                                 "=DVARP(N1:P7,3,W1:W2)",        "=DVAR(N1:P7,3,T2:T3)",
                                 "=DSUM(N1:P7,0,R1:R2)",         "=DSUM(N1:P7,4,R1:R2)",
                                 "=DSUM(N1:P7,\"Age\",R1:R2)",   "=DSUM(N1:P7,3,X1:X2)"}};

// Numbers as text through number formats.
const Group kNumberTexts = {1e-12,
                            {"=TEXT(1234.567,\"#,##0.00\")",
                             "=TEXT(0.25,\"0%\")",
                             "=TEXT(A4,\"0.0;(0.0)\")",
                             "=TEXT(\"12.5\",\"0.00\")",
                             "=TEXT(B1,\"0.00\")",
                             "=TEXT(D1,\"yyyy-mm-dd\")",
                             "=TEXT(B6,\"0\")",
                             "=TEXT(1,B6)",
                             "=TEXT(3.14159,\"0.000\")",
                             "=FIXED(1234.567)",
                             "=FIXED(1234.567,1)",
                             "=FIXED(1234.567,-2)",
                             "=FIXED(1234.567,2,TRUE)",
                             "=FIXED(-0.5,0)",
                             "=FIXED(1,128)",
                             "=FIXED(B1)",
                             "=DOLLAR(1234.5)",
                             "=DOLLAR(1234.5,1)",
                             "=DOLLAR(-1234.5,2)",
                             "=DOLLAR(1234.5,-2)"}};

// Where the engine gives neither judge's value, the rule it follows.
struct Reading {
    const char* formula;
    const char* rule;
};
const Reading kReadings[] = {
    {"=SEARCH(\"w\",B2)", "FIND and SEARCH, one rule: \"compared unit for unit (case-sensitive, no wildcards)\""},
    {"=FACT(171)", "FACT: \"n above 170 or negative: #NUM!\""},
    {"=LOG(8,1)", "LOG: \"with a base of exactly 1 the result is #DIV/0!\""},
    {"=LOG(-1,1)",
     "LOG: \"number not above 0 gives #NUM!, except that with a base of exactly 1 the result is #DIV/0!\""},
    {"=REPT(\"ab\",16384)", "REPT: \"when n x length reaches 32768 units: #VALUE!\""},
    {"=VALUE(TRUE)", "VALUE: \"a logical: #VALUE!\""},
    {"=AVERAGE(A1,\"3\")",
     "the number walk: \"any other direct value is converted to a number by the calculation value's number check\""},
    {"=PRODUCT(A1:A6,\"2\")",
     "the number walk: \"any other direct value is converted to a number by the calculation value's number check\""},
    {"=DAY(-1)", "DAY, MONTH, YEAR: \"an invalid serial: #NUM!\""},
    {"=WEEKDAY(-1)", "WEEKDAY: \"an invalid serial gives #NUM!\""},
    {"=PMT(0.1,0,100)", "PMT: \"n = 0: #DIV/0!\""},
    {"=SYD(1000,100,5,6)", "SYD: \"requires p above 0, l above 0, p not above l and s not negative, else #NUM!\""},
    {"=VLOOKUP(4,J5:J7,1)",
     "the search: \"when there is a current match, the result is the position one step back from this candidate\" "
     "(the missing J6)"},
    {"=DB(0,0,5,1)", "DB: \"a cost of 0 or a cost equal to the salvage gives 0\""},
    {"=DVAR(N1:P7,3,T2:T3)",
     "criteria: \"a criteria header that is not text, or names no database column, ends the setup early\""},
    {"=DSUM(N1:P7,3,X1:X2)",
     "criteria: \"a criteria header that is not text, or names no database column, ends the setup early\""},
    {"=DSUM(N1:P7,\"Age\",R1:R2)",
     "database functions: \"a text field must be a header of the database ...; otherwise #VALUE!\""},
    {"=DOLLAR(1234.5)", "DOLLAR: \"decimals an integer; with one argument 0\""},
    {"=BETAINV(0,2,2)", "BETAINV: \"alpha > 0, beta > 0, A < B, 0 < p <= 1\""},
    {"=CRITBINOM(10,1,0.5)", "CRITBINOM: \"0 <= n <= 2147483647, 0 < p < 1, 0 <= alpha <= 1\""},
    {"=CHITEST({5},{5})", "CHITEST: \"the result is chidist(S, df), or #N/A when df < 1\""},
    {"=HLOOKUP(2,{1,2,3;4,5,6},2)", "HLOOKUP and VLOOKUP: \"the table must be a range\""},
    {"=OFFSET(A1,0,0,0,1)", "OFFSET: \"a height or width below 1 ... gives #REF!\""},
    {"=ADDRESS(1,1,1,FALSE)", "ADDRESS: \"a1 must be TRUE, else #VALUE!\""},
    {"=ROW((A1:A2,B1))",
     "ROW and COLUMN: \"a region with exactly one range is replaced by it, with more ranges #REF!\""},
    {"=COUNTIF(F1:F9,\"\")", "COUNTIF: \"cells that do not exist are never visited\""},
    {"=SUBTOTAL(2,A1:B7)", "SUBTOTAL: \"an error cell ends with its error (also in hidden columns)\""},
    {"=SUBTOTAL(12,C1)", "SUBTOTAL: \"its integer part must lie in 1 to 11 or 101 to 111, else #VALUE!\""},
    {"=INFO(\"nonsense\")", "INFO: \"every other name, known or not, gives #VALUE!\""},
    {"=RANK(4,{1,3,3,5})", "RANK: \"no equal element gives #N/A\""},
    {"=SUMXMY2({1,2,3},{1,2})",
     "the pairwise walk: \"the two arrays must hold the same number of elements ...; otherwise #N/A\""},
    {"=SUMXMY2(B1:B2,A1:A2)", "the pairwise walk: \"no pair was counted, #DIV/0!\""},
    {"=SYD(1000,100,5,0)", "SYD: \"requires p above 0, l above 0, p not above l and s not negative, else #NUM!\""},
};

// Long texts are shown by their start.
std::string Shown(const std::string& text) { return text.size() > 60 ? text.substr(0, 60) + "..." : text; }

bool AsNumber(const std::string& text, double* x)
{
    if (text.empty()) {
        return false;
    }
    bool percent = text.back() == '%';
    std::string digits = percent ? text.substr(0, text.size() - 1) : text;
    char* end = nullptr;
    *x = std::strtod(digits.c_str(), &end);
    *x = percent ? *x / 100 : *x;
    return !digits.empty() && end != nullptr && *end == 0;
}

bool Same(const std::string& ours, const std::string& theirs, double tolerance)
{
    double a, b;
    if (AsNumber(ours, &a) && AsNumber(theirs, &b)) {
        // Near zero, rounding leaves a few units of the last place of the data's scale.
        constexpr double kNearZero = 1e-14;
        return a == b || std::fabs(a - b) <= std::max(tolerance * std::max(std::fabs(a), std::fabs(b)), kNearZero);
    }
    // LibreOffice's own codes for a failed computation stand for "#NUM!".
    return ours == theirs || (ours == "#NUM!" && (theirs == "Err:502" || theirs == "Err:523"));
}

TEST_F(FunctionJudges, EveryFunctionAsOneSpreadsheetAtLeastComputesIt)
{
    FormulaBook b;
    std::vector<std::pair<std::string, std::string>> cells;
    for (const Entry& e : kData) {
        cells.emplace_back(e.cell, e.entry);
    }
    std::map<std::string, std::pair<std::string, double>> formulaAt;
    int row = 1;
    std::vector<const Group*> groups;
    for (const Group& group : kGroups) {
        groups.push_back(&group);
    }
    groups.push_back(&kLookups);
    groups.push_back(&kMisc);
    groups.push_back(&kStatistics);
    groups.push_back(&kDistributions);
    groups.push_back(&kRegression);
    groups.push_back(&kDatabase);
    groups.push_back(&kNumberTexts);
    for (const Group* each : groups) {
        const Group& group = *each;
        for (const char* f : group.formulas) {
            std::string cell = "H" + std::to_string(row++);
            cells.emplace_back(cell, f);
            formulaAt[cell] = {f, group.tolerance};
        }
    }
    const std::string scratch = testing::TempDir() + std::to_string(getpid()) + "-function_judges";
    ASSERT_EQ(vorn::tools::run_command("mkdir -p " + vorn::tools::shell_quoted(scratch)).exit_code, 0);
    const std::string rowsPath = scratch + "/rows.tsv";
    {
        std::ofstream lines(rowsPath);
        for (const auto& [cell, entry] : cells) {
            ASSERT_TRUE(b.Set(cell, entry)) << cell << " " << entry;
            std::string unparsed;
            if (entry[0] == '=') {
                int r, c;
                formula_testing::CellOf(cell, &r, &c);
                auto* formula = dynamic_cast<const xlsFormula*>(b.sheet->getCell(r, c)->getFormula());
                ASSERT_NE(formula, nullptr) << entry;
                unparsed = formula_testing::Utf8(b.engine->unparse(formula, b.sheet, r, c));
            }
            double x;
            std::string written = entry;
            if (entry[0] != '=') {
                char hex[40];
                std::snprintf(hex, sizeof hex, "%a", AsNumber(entry, &x) ? x : 0.0);
                written = AsNumber(entry, &x) ? std::string("n:") + hex : "t:" + entry;
            }
            lines << cell << '\t' << written << '\t' << unparsed << '\n';
        }
    }
    b.Recalc();
    auto judged = vorn::tools::run_command(std::string(VORN_SYSTEM_PYTHON) + " " + SHEET_FORMULA_TESTS_DIR +
                                           "/formula_judge.py " + rowsPath + " " + scratch);
    vorn::tools::run_command("rm -rf " + vorn::tools::shell_quoted(scratch));
    ASSERT_EQ(judged.exit_code, 0) << judged.err;
    std::istringstream results(judged.out);
    std::set<std::string> seen, readingsUsed;
    for (std::string line; std::getline(results, line);) {
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string field; std::getline(split, field, '\t');) {
            fields.push_back(field);
        }
        ASSERT_EQ(fields.size(), 4u) << line;
        auto at = formulaAt.find(fields[0]);
        if (at == formulaAt.end()) {
            continue;
        }
        const auto& [formula, tolerance] = at->second;
        seen.insert(fields[0]);
        EXPECT_EQ(fields[3], "same") << formula;
        std::string ours = b.Get(fields[0]);
        bool agrees = Same(ours, fields[1], tolerance) || Same(ours, fields[2], tolerance);
        const Reading* reading = nullptr;
        for (const Reading& r : kReadings) {
            reading = formula == r.formula ? &r : reading;
        }
        if (reading != nullptr) {
            readingsUsed.insert(formula);
            EXPECT_FALSE(agrees) << formula << ": a judge agrees now";
        } else {
            EXPECT_TRUE(agrees) << fields[0] << " " << formula << ": ours '" << Shown(ours) << "', LibreOffice '"
                                << Shown(fields[1]) << "', Gnumeric '" << Shown(fields[2]) << "'";
        }
    }
    EXPECT_EQ(seen.size(), formulaAt.size());
    EXPECT_EQ(readingsUsed.size(), std::size(kReadings));
}

}  // namespace function_judges
