// The sort of a block (keys, directions, empties last, the stable tie-break, adversarial
// orders: an organ pipe and the middle pivot's worst column) and the numeric series fill of auto-fill.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "sheet_text.h"
#include "book_fixture.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_sheet.h"

namespace {

using book_testing::NewBook;
using SheetSort = base_testing::EngineBase;
using NumericFill = base_testing::EngineBase;

// A column as text: numbers in General, texts as they are, "-" for an empty position.
std::string Column(xlsSheet* sheet, int col, int first, int last)
{
    std::string out;
    for (int row = first; row <= last; ++row) {
        out += row > first ? "," : "";
        const xlsCell* cell = sheet->getCell(row, col);
        out += cell == nullptr || cell->isEmpty() ? "-" : Utf8(sheet->getFormattedText(row, col));
    }
    return out;
}

// Typed entries down a column; "" leaves the position empty.
void Fill(xlsSheet* sheet, int col, const std::vector<std::string>& entries)
{
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].empty()) {
            ASSERT_EQ(sheet->enter(nullptr, static_cast<int>(i), col, BString(entries[i].c_str())), 1);
        }
    }
}

TEST_F(SheetSort, KeysDirectionsAndEmptiesLast)
{
    struct Case {
        std::vector<std::string> a;
        std::vector<std::string> b;
        std::vector<int16_t> keys;
        const char* sortedA;
        const char* sortedB;
    };
    const Case cases[] = {
        {{"3", "", "1", "2"}, {"c", "e", "a", "b"}, {1}, "1,2,3,-", "a,b,c,e"},
        {{"3", "", "1", "2"}, {"c", "e", "a", "b"}, {-1}, "3,2,1,-", "c,b,a,e"},
        // Numbers before texts before logicals before errors; empties after all of them.
        {{"#N/A", "b", "", "TRUE", "2", "A"}, {"1", "2", "3", "4", "5", "6"}, {1}, "2,A,b,TRUE,#N/A,-", "5,6,2,4,1,3"},
        {{"#N/A", "b", "", "TRUE", "2", "A"}, {"1", "2", "3", "4", "5", "6"}, {-1}, "#N/A,TRUE,b,A,2,-", "1,4,2,6,5,3"},
        // Ties on the first key go to the second; full ties keep their order.
        {{"1", "2", "1", "2", "1"}, {"z", "y", "x", "y", "z"}, {1, -2}, "1,1,1,2,2", "z,z,x,y,y"},
        {{"1", "2", "1", "2", "1"}, {"e", "d", "c", "b", "a"}, {-1}, "2,2,1,1,1", "d,b,e,c,a"},
        // Case is ignored: equal texts keep their order.
        {{"b", "B", "a", "A"}, {"1", "2", "3", "4"}, {1}, "a,A,b,B", "3,4,1,2"},
    };
    for (const Case& c : cases) {
        auto book = NewBook();
        xlsSheet* sheet = book->getSheet(0);
        Fill(sheet, 0, c.a);
        Fill(sheet, 1, c.b);
        const int last = static_cast<int>(c.a.size()) - 1;
        ASSERT_EQ(sheet->sort(0, 0, last, 1, true, c.keys.data(), static_cast<int>(c.keys.size())), 1);
        EXPECT_EQ(Column(sheet, 0, 0, last), c.sortedA) << c.sortedA;
        EXPECT_EQ(Column(sheet, 1, 0, last), c.sortedB) << c.sortedB;
    }
}

TEST_F(SheetSort, ColumnsByARowKey)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    const double top[] = {3, 1, 2};
    for (int col = 0; col < 3; ++col) {
        sheet->setNumber(0, col, top[col]);
        sheet->setNumber(1, col, 10 * top[col]);
    }
    const int16_t key = 1;
    ASSERT_EQ(sheet->sort(0, 0, 1, 2, false, &key, 1), 1);
    for (int col = 0; col < 3; ++col) {
        EXPECT_EQ(sheet->getCell(0, col)->getNumber(), col + 1);
        EXPECT_EQ(sheet->getCell(1, col)->getNumber(), 10 * (col + 1));
    }
}

TEST_F(SheetSort, BadKeysChangeNothing)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    sheet->setNumber(0, 0, 2);
    sheet->setNumber(1, 0, 1);
    const std::vector<std::vector<int16_t>> bad = {{0}, {3}, {-3}, {1, 0}};
    for (const auto& keys : bad) {
        EXPECT_EQ(sheet->sort(0, 0, 1, 1, true, keys.data(), static_cast<int>(keys.size())), 0);
        EXPECT_EQ(Column(sheet, 0, 0, 1), "2,1");
    }
    const int16_t one = 1;
    EXPECT_EQ(sheet->sort(0, 0, 1, 1, true, &one, 0), 0);
    EXPECT_EQ(Column(sheet, 0, 0, 1), "2,1");
}

// The values a column of the given pattern holds, and the order a stable sort gives them;
// the comparisons the sort made.
uint64_t ExpectSortedAsStableSort(const std::vector<int>& values, bool ascending = false)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    const int n = static_cast<int>(values.size());
    for (int row = 0; row < n; ++row) {
        sheet->setNumber(row, 0, values[static_cast<size_t>(row)]);
        sheet->setNumber(row, 1, row);
    }
    const int16_t key = ascending ? 1 : -1;
    EXPECT_EQ(sheet->sort(0, 0, n - 1, 1, true, &key, 1), 1);
    std::vector<int> expected(static_cast<size_t>(n));
    std::iota(expected.begin(), expected.end(), 0);
    std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
        const int left = values[static_cast<size_t>(a)];
        const int right = values[static_cast<size_t>(b)];
        return ascending ? left < right : left > right;
    });
    for (int row = 0; row < n; ++row) {
        if (sheet->getCell(row, 1)->getNumber() != expected[static_cast<size_t>(row)]) {
            ADD_FAILURE() << "row " << row << " holds " << sheet->getCell(row, 1)->getNumber();
            break;
        }
    }
    return sheet->getSortComparisons();
}

// An organ pipe makes the middle element the largest at every partition: a plain quicksort
// takes quadratic time (and a recursion as deep as the column); the heap sort past the
// depth limit keeps it n log n with the same order.
TEST_F(SheetSort, AnOrganPipeColumnSortsInNLogN)
{
    const int n = 1 << 16;
    std::vector<int> pipe(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        pipe[static_cast<size_t>(i)] = i < n / 2 ? i : n - 1 - i;
    }
    ExpectSortedAsStableSort(pipe);
}

// The column that makes the middle element the largest of every part the quicksort keeps:
// each partition then splits off one row, the recursion goes as deep as the column is long
// and the comparisons grow with its square. Made from the partition's own moves: the slot in
// the middle takes the next largest value and changes places with the part's last slot.
std::vector<int> MiddlePivotKiller(int n)
{
    std::vector<int> slot(static_cast<size_t>(n));
    std::iota(slot.begin(), slot.end(), 0);
    std::vector<int> values(static_cast<size_t>(n));
    int next = n;
    for (int high = n - 1; high >= 0; --high) {
        const int mid = high / 2;
        values[static_cast<size_t>(slot[static_cast<size_t>(mid)])] = next--;
        std::swap(slot[static_cast<size_t>(mid)], slot[static_cast<size_t>(high)]);
    }
    return values;
}

// The comparisons stay within a few n log2 n: first on a column short enough that a
// quadratic sort fails at once (some 8 million comparisons against the bound's 200,000),
// then on a long one.
TEST_F(SheetSort, TheMiddlePivotsWorstColumnSortsInNLogN)
{
    for (int n : {1 << 12, 1 << 16}) {
        const uint64_t made = ExpectSortedAsStableSort(MiddlePivotKiller(n), true);
        ASSERT_LE(made, static_cast<uint64_t>(4.0 * n * std::log2(n))) << n << " rows";
    }
}

TEST_F(SheetSort, ManyTiesKeepTheirOrder)
{
    std::mt19937 random(178);
    std::vector<int> values(5000);
    for (int& v : values) {
        v = static_cast<int>(random() % 7);
    }
    ExpectSortedAsStableSort(values);
}

TEST_F(SheetSort, WholeColumnsAreLimitedToTheRowsInUse)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    sheet->setNumber(0, 0, 2);
    sheet->setNumber(2, 0, 1);
    const int16_t key = 1;
    ASSERT_EQ(sheet->sort(0, 0, xlsSheet::kLastRow, 0, true, &key, 1), 1);
    EXPECT_EQ(Column(sheet, 0, 0, 2), "1,2,-");
    EXPECT_LE(sheet->getSize(), 3);
}

TEST_F(NumericFill, SeriesContinue)
{
    struct Case {
        std::vector<std::string> source;
        bool increasing;
        const char* filled;
    };
    const Case cases[] = {
        {{"1", "3"}, true, "5,7"}, {{"10"}, true, "11"},      {{"10"}, false, "9"},
        {{"8:00"}, true, "9:00"},  {{"2", "x"}, true, "3,x"}, {{"1", "2", "4"}, true, "5,7,8"},
    };
    for (const Case& c : cases) {
        auto book = NewBook();
        xlsSheet* sheet = book->getSheet(0);
        const int n = static_cast<int>(c.source.size());
        if (c.increasing) {
            Fill(sheet, 0, c.source);
            ASSERT_EQ(sheet->copyRangeWithNumericInc(sheet, xlsTRange(n, 0, 2 * n - 1, 0), xlsTRange(0, 0, n - 1, 0)),
                      1);
            EXPECT_EQ(Column(sheet, 0, n, 2 * n - 1), c.filled) << c.filled;
        } else {
            std::vector<std::string> below(static_cast<size_t>(n));
            below.insert(below.end(), c.source.begin(), c.source.end());
            Fill(sheet, 0, below);
            ASSERT_EQ(sheet->copyRangeWithNumericDec(sheet, xlsTRange(0, 0, n - 1, 0), xlsTRange(n, 0, 2 * n - 1, 0)),
                      1);
            EXPECT_EQ(Column(sheet, 0, 0, n - 1), c.filled) << c.filled;
        }
    }
}

TEST_F(NumericFill, DecreasingMirrorsIncreasingAcross)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    sheet->setNumber(0, 2, 5);
    sheet->setNumber(0, 3, 7);
    ASSERT_EQ(sheet->copyRangeWithNumericDec(sheet, xlsTRange(0, 0, 0, 1), xlsTRange(0, 2, 0, 3)), 1);
    EXPECT_EQ(sheet->getCell(0, 0)->getNumber(), 1);
    EXPECT_EQ(sheet->getCell(0, 1)->getNumber(), 3);
}

// A block cut short of the series' length still steps over the whole series: 1, 3, 5 goes on
// with 7 below and -1 above, not with 5 + 1 and 1 - 1.
TEST_F(NumericFill, ACutBlockStepsOverTheWholeSeries)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    Fill(sheet, 0, {"1", "3", "5"});
    ASSERT_EQ(sheet->copyRangeWithNumericInc(sheet, xlsTRange(3, 0, 3, 0), xlsTRange(0, 0, 0, 0), 3), 1);
    EXPECT_EQ(Column(sheet, 0, 3, 3), "7");
    Fill(sheet, 1, {"", "1", "3", "5"});
    ASSERT_EQ(sheet->copyRangeWithNumericDec(sheet, xlsTRange(0, 1, 0, 1), xlsTRange(3, 1, 3, 1), 3), 1);
    EXPECT_EQ(Column(sheet, 1, 0, 0), "-1");
}

TEST_F(NumericFill, RefusesItselfAndOtherSizes)
{
    auto book = NewBook();
    xlsSheet* sheet = book->getSheet(0);
    sheet->setNumber(0, 0, 1);
    EXPECT_EQ(sheet->copyRangeWithNumericInc(sheet, xlsTRange(0, 0, 0, 0), xlsTRange(0, 0, 0, 0)), 0);
    EXPECT_EQ(sheet->copyRangeWithNumericInc(sheet, xlsTRange(1, 0, 2, 0), xlsTRange(0, 0, 0, 0)), 0);
    EXPECT_EQ(sheet->getCell(0, 0)->getNumber(), 1);
    EXPECT_EQ(sheet->getCell(1, 0), nullptr);
}

}  // namespace
