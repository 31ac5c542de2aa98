// Formula byte code: references in the three layouts written and read back, references past
// a layout's grid, formulas into text, and formulas whose counts ask for more bytes than
// they hold.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "biff_fixture.h"
#include "sheetbiff/xls_bif_reader.h"
#include "sheetbiff/xls_ole_stg.h"
#include "sheetbiff/xls_postfix_ptr.h"
#include "sheetbiff/xls_reader.h"
#include "sheetformula/xls_cal_calc_engine.h"
#include "sheetformula/xls_formula.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_sheet.h"
#include "sheet_text.h"

namespace {

using ByteCode = base_testing::EngineBase;

struct RefCase {
    const char* what;
    int layout;
    int mode;
    int baseRow, baseCol;
    bool area;
    int row1, col1, row2, col2;  // relative parts as offsets from the base
    bool r1, c1, r2, c2;
    std::vector<uint8_t> bytes;  // the identifier and the reference
};

TEST_F(ByteCode, ReferencesWrittenAndReadBack)
{
    const int kCell = xlsPostfixPtr::kAbsoluteMode;
    RefCase cases[] = {
        {"B5 at C3, Excel 97", 2, kCell, 2, 2, false, 2, -1, 2, -1, true, true, true, true, {0x44, 4, 0, 0x01, 0xC0}},
        {"$B$5 at C3, Excel 97", 2, kCell, 2, 2, false, 4, 1, 4, 1, false, false, false, false, {0x44, 4, 0, 1, 0}},
        {"B5 at C3, Excel 5", 1, kCell, 2, 2, false, 2, -1, 2, -1, true, true, true, true, {0x44, 4, 0xC0, 1}},
        {"A1:$D$9 at B2, Excel 97",
         2,
         kCell,
         1,
         1,
         true,
         -1,
         -1,
         8,
         3,
         true,
         true,
         false,
         false,
         {0x45, 0, 0, 8, 0, 0, 0xC0, 3, 0}},
        {"B5 at C3, full grid",
         3,
         kCell,
         2,
         2,
         false,
         2,
         -1,
         2,
         -1,
         true,
         true,
         true,
         true,
         {0x44, 2, 0, 0, 0x80, 0xFF, 0xFF}},
        {"row 1,048,576 in the full grid",
         3,
         kCell,
         0,
         0,
         false,
         1048575,
         16383,
         1048575,
         16383,
         false,
         false,
         false,
         false,
         {0x44, 0xFF, 0xFF, 0x0F, 0, 0xFF, 0x3F}},
        {"a name's one row down, Excel 97",
         2,
         0,
         0,
         0,
         false,
         1,
         0,
         1,
         0,
         true,
         false,
         true,
         false,
         {0x4C, 1, 0, 0x00, 0x80}},
        {"a name's one column right, Excel 5",
         1,
         0,
         0,
         0,
         false,
         0,
         1,
         0,
         1,
         false,
         true,
         false,
         true,
         {0x4C, 0x00, 0x40, 0x01}},
    };
    for (const RefCase& c : cases) {
        SCOPED_TRACE(c.what);
        xlsPostfixPtr out(c.layout);
        out.setMode(c.mode, c.baseRow, c.baseCol);
        out.putToken(c.bytes[0]);
        if (c.area) {
            out.putRef(c.row1, c.col1, c.row2, c.col2, c.r1, c.c1, c.r2, c.c2, -1, 0x2B);
        } else {
            out.putRef(c.row1, c.col1, c.r1, c.c1, -1, 0x2A);
        }
        EXPECT_EQ(out.output(), c.bytes);
        EXPECT_FALSE(out.hadUnsupportedFeature());
        xlsPostfixPtr in(c.layout);
        in.setMode(c.mode, c.baseRow, c.baseCol);
        in.init(c.bytes.data(), 1, static_cast<int>(c.bytes.size()));
        in.getRef(c.area, (c.bytes[0] & 0x0F) >= 0x0C);
        EXPECT_FALSE(in.isShort());
        EXPECT_TRUE(in.atEnd());
        EXPECT_EQ(in.m_row1, c.row1 & 0xFFFFF);
        EXPECT_EQ(in.m_col1, c.col1 & 0x3FFF);
        EXPECT_EQ(in.m_row2, c.row2 & 0xFFFFF);
        EXPECT_EQ(in.m_col2, c.col2 & 0x3FFF);
        EXPECT_EQ(in.m_row1Rel, c.r1);
        EXPECT_EQ(in.m_col1Rel, c.c1);
    }
    // A name's offsets below zero are read sign-extended: one row up, one column left.
    const uint8_t up[] = {0xFF, 0xFF, 0xFF, 0xC0};
    xlsPostfixPtr in(2);
    in.setMode(0, 0, 0);
    in.init(up, 0, 4);
    in.getRef(false, true);
    EXPECT_EQ(in.m_row1, -1 & 0xFFFFF);
    EXPECT_EQ(in.m_col1, -1 & 0x3FFF);
    const uint8_t left[] = {0x00, 0x40, 0xFF};
    xlsPostfixPtr old(1);
    old.setMode(0, 0, 0);
    old.init(left, 0, 3);
    old.getRef(false, true);
    EXPECT_EQ(old.m_col1, -1 & 0x3FFF);
}

TEST_F(ByteCode, ReferencesPastTheGridBecomeErrorTokens)
{
    struct Case {
        int layout, row, col;
        bool area;
        int token;
    } cases[] = {{2, 69999, 0, false, 0x2A},
                 {2, 0, 256, false, 0x2A},
                 {1, 16384, 0, false, 0x2A},
                 {2, 69999, 0, true, 0x2B},
                 {2, 65535, 255, false, 0x24}};
    for (const Case& c : cases) {
        xlsPostfixPtr out(c.layout);
        out.setMode(xlsPostfixPtr::kAbsoluteMode, 0, 0);
        out.putToken(c.area ? 0x25 : 0x24);
        if (c.area) {
            out.putRef(0, 0, c.row, c.col, false, false, false, false, -1, 0x2B);
        } else {
            out.putRef(c.row, c.col, false, false, -1, 0x2A);
        }
        EXPECT_EQ(out.output()[0], c.token) << c.layout << " " << c.row << " " << c.col;
        EXPECT_EQ(out.hadUnsupportedFeature(), c.token != 0x24);
    }
}

TEST_F(ByteCode, StringsAndJumps)
{
    xlsPostfixPtr out(2);
    out.putToken(0x17);
    out.putString(BString("ab"), false);
    EXPECT_EQ(out.output(), (std::vector<uint8_t>{0x17, 2, 1, 'a', 0, 'b', 0}));
    xlsPostfixPtr in(2);
    in.init(out.output().data(), 1, static_cast<int>(out.output().size()));
    EXPECT_EQ(Utf8(in.getString(false, 1252)), "ab");
    xlsPostfixPtr old(1);
    old.putString(BString("ab"), false);
    EXPECT_EQ(old.output(), (std::vector<uint8_t>{2, 'a', 'b'}));
    // A jump word filled when its target is written: bytes from its end to the target.
    xlsPostfixPtr jumps(2);
    jumps.putToken(0x19);
    jumps.putByte(0x02);
    jumps.addGoto(7, 0);
    jumps.putZeros(5);
    jumps.checkGotos(7);
    EXPECT_EQ(jumps.output()[2], 5);
    EXPECT_EQ(xlsPostfixPtr::getTokenSize(0x24), 4);
    EXPECT_EQ(xlsPostfixPtr::getTokenSize(0x3B), 10);
}

// Formula bytes into text over a two-sheet book.
struct TextCase {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* text;
    int extra = 0;  // bytes of array constants after the formula
};

TEST_F(ByteCode, FormulasIntoText)
{
    xlsBook book;
    book.init(true);
    book.setNumSheets(2);
    book.getSheet(1)->setName(BString("My Sheet"));
    xlsCalCalcEngine::startFor(&book);
    xlsReader reader(&book, 2);
    reader.readSupBook(true, false, BString(), {});
    reader.readExternSheet(0, 0, 1, 1);
    reader.readName(BString("Total"));
    TextCase cases[] = {
        {"1+2", {0x1E, 1, 0, 0x1E, 2, 0, 0x03}, "1+2"},
        {"volatile start", {0x19, 0x01, 0, 0, 0x1E, 7, 0}, "7"},
        {"SUM attribute", {0x25, 0, 0, 1, 0, 0, 0xC0, 0, 0xC0, 0x19, 0x10, 0, 0}, "SUM(A1:A2)"},
        {"IF with jumps",
         {0x1D, 1, 0x19, 0x02, 4, 0, 0x1E, 1, 0, 0x19, 0x08, 3, 0, 0x1E, 2, 0, 0x19, 0x08, 3, 0, 0x62, 3, 1, 0},
         "IF(TRUE,1,2)"},
        {"string and concatenation", {0x17, 1, 0, 'x', 0x17, 1, 1, 'y', 0, 0x08}, "\"x\"&\"y\""},
        {"3-D reference of the book", {0x5A, 0, 0, 3, 0, 2, 0xC0}, "'My Sheet'!C4"},
        {"3-D reference without its entry", {0x5A, 9, 0, 3, 0, 2, 0xC0}, "Sheet1!C4"},
        {"a defined name", {0x43, 1, 0, 0, 0}, "Total"},
        {"an error reference", {0x4A, 0, 0, 0, 0}, "#REF!"},
        {"a percent in parentheses", {0x1E, 5, 0, 0x14, 0x15}, "(5%)"},
        {"an array constant",
         {0x60, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 4, 1, 0, 0, 0, 0, 0, 0, 0},
         "{1,TRUE}",
         21},
        // Counts that ask for more than the formula holds.
        {"a string longer than the formula", {0x17, 200, 0, 'x'}, "#N/A"},
        {"a CHOOSE jump table past the end", {0x1E, 1, 0, 0x19, 0x04, 0xE8, 0x03, 0, 0}, "#N/A"},
        {"a number cut short", {0x1F, 0, 0, 0}, "#N/A"},
        {"an array past its data", {0x60, 0, 0, 0, 0, 0, 0, 0, 9, 9, 0}, "#N/A", 3},
        {"a code no operator has", {0x1E, 1, 0, 0x30}, "#N/A"},
        {"an operator without operands", {0x03}, "#N/A"},
        {"an unknown function ends the formula", {0x1E, 1, 0, 0x1E, 2, 0, 0x22, 2, 0xFF, 0x7F}, "2"},
        {"a count above the function's", {0x1E, 1, 0, 0x22, 40, 1, 0}, "1"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.what);
        int length = static_cast<int>(c.bytes.size()) - c.extra;
        EXPECT_EQ(Utf8(reader.readFormula(c.bytes.data(), 0, length, static_cast<int>(c.bytes.size()), 0, 0, true)),
                  c.text);
    }
}

TEST_F(ByteCode, FileNamesEncodedAndDecoded)
{
    struct Case {
        const char* path;
        std::vector<uint16_t> encoded;
        const char* decoded;
    } cases[] = {
        {"C:\\data\\book.xls",
         {1, 1, 'C', 'd', 'a', 't', 'a', 3, 'b', 'o', 'o', 'k', '.', 'x', 'l', 's'},
         "C:\\data/book.xls"},
        {"\\\\server\\share\\b.xls",
         {1, 1, '@', 's', 'e', 'r', 'v', 'e', 'r', 3, 's', 'h', 'a', 'r', 'e', 3, 'b', '.', 'x', 'l', 's'},
         "//server/share/b.xls"},
        {"../up/b.xls", {1, 4, 'u', 'p', 3, 'b', '.', 'x', 'l', 's'}, "../up/b.xls"},
        {"/root.xls", {1, 2, 'r', 'o', 'o', 't', '.', 'x', 'l', 's'}, "/root.xls"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        BString encoded = xlsReader::encodeFileName(BString(c.path));
        std::vector<uint16_t> units;
        for (uint32_t i = 0; i < encoded.length(); ++i) {
            units.push_back(encoded.at(i).unicode);
        }
        EXPECT_EQ(units, c.encoded);
        EXPECT_EQ(Utf8(xlsBifReader::DecodeSupBookPath(encoded)), c.decoded);
    }
}

// References into other books, their names and the add-in functions, through the supporting
// books and external sheets of both versions.
TEST_F(ByteCode, ExternalReferencesIntoText)
{
    xlsBook book;
    book.init(true);
    book.setNumSheets(2);
    book.getSheet(1)->setName(BString("My Sheet"));
    xlsCalCalcEngine::startFor(&book);
    xlsReader excel97(&book, 2);
    excel97.readSupBook(false, false, BString("C:\\data\\book.xls"), {BString("S 1"), BString("Two")});
    excel97.readExternName(BString("Rate"));
    excel97.readSupBook(false, true, BString(), {});
    excel97.readExternName(BString("MYFUNC"));
    excel97.readExternName(BString("SUM"));
    excel97.readSupBook(true, false, BString(), {});
    excel97.readExternSheet(0, 2, 1, 1);
    excel97.readExternSheet(1, 0, 0, 1);
    excel97.readExternSheet(2, 0, 1, 1);
    excel97.readExternSheet(3, 1, -2, -2);
    excel97.readExternSheet(4, 0, 5, 5);
    TextCase cases97[] = {
        {"the own book", {0x3A, 0, 0, 0, 0, 0, 0}, "'My Sheet'!$A$1"},
        {"a cell of another book", {0x3A, 2, 0, 0, 0, 0, 0}, "'[C:\\data\\book.xls]Two'!$A$1"},
        {"an area through its sheets", {0x3B, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0}, "'[C:\\data\\book.xls]S 1:Two'!$A$1:$B$2"},
        {"a sheet past its book's", {0x3A, 4, 0, 0, 0, 0, 0}, "#REF!"},
        {"another book's name", {0x39, 1, 0, 1, 0, 0, 0}, "'[C:\\data\\book.xls]'!Rate"},
        {"an add-in called", {0x39, 3, 0, 1, 0, 0, 0, 0x1E, 5, 0, 0x42, 2, 0xFF, 0}, "MYFUNC(5)"},
        {"an add-in without arguments", {0x39, 3, 0, 1, 0, 0, 0, 0x42, 1, 0xFF, 0}, "MYFUNC()"},
        // Unreadable: empty, so that the cell keeps the value the file saved.
        {"a name past the book's names", {0x39, 1, 0, 2, 0, 0, 0}, ""},
        {"an entry the table lacks", {0x39, 9, 0, 1, 0, 0, 0}, ""},
        {"an add-in named like a built-in", {0x39, 3, 0, 2, 0, 0, 0, 0x42, 1, 0xFF, 0}, "'SUM'()"},
    };
    for (const TextCase& c : cases97) {
        SCOPED_TRACE(c.what);
        int length = static_cast<int>(c.bytes.size());
        EXPECT_EQ(Utf8(excel97.readFormula(c.bytes.data(), 0, length, length, 0, 0, true)), c.text);
    }
    xlsReader excel5(&book, 1);
    excel5.readOldExternSheet(1, BString("book.xls"), BString("S 1"));
    excel5.readOldExternSheet(3, BString(), BString("My Sheet"));
    excel5.readOldExternSheet(':', BString(), BString());
    excel5.readExternName(BString("ADDF"));
    excel5.readOldExternSheet(3, BString(), BString("Gone"));
    auto ref3d = [](int ixals, int last) {
        std::vector<uint8_t> bytes = {0x3A, static_cast<uint8_t>(ixals), static_cast<uint8_t>(ixals >> 8)};
        bytes.insert(bytes.end(), 8, 0);
        bytes.insert(bytes.end(), {0, 0, static_cast<uint8_t>(last), 0, 0, 0, 0});
        return bytes;
    };
    std::vector<uint8_t> addIn = {0x39, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0};
    addIn.insert(addIn.end(), 12, 0);
    addIn.insert(addIn.end(), {0x42, 1, 0xFF, 0});
    TextCase cases5[] = {
        {"another book's sheet", ref3d(1, 1), "'[book.xls]S 1'!$A$1"},
        {"the own book's sheet by name", ref3d(2, 2), "'My Sheet'!$A$1"},
        {"a sheet the book lacks", ref3d(4, 4), "#REF!"},
        {"an entry past the list", ref3d(9, 9), "#REF!"},
        {"the own book's sheets past its two", ref3d(-1, 5), "#REF!"},
        {"an add-in called", addIn, "ADDF()"},
        {"an add-in past the list's names",
         [&] {
             std::vector<uint8_t> past = addIn;
             past[11] = 2;
             return past;
         }(),
         ""},
    };
    for (const TextCase& c : cases5) {
        SCOPED_TRACE(c.what);
        int length = static_cast<int>(c.bytes.size());
        EXPECT_EQ(Utf8(excel5.readFormula(c.bytes.data(), 0, length, length, 0, 0, true)), c.text);
    }
    // A new EXTERNCOUNT starts the list of the next sheet.
    excel5.startOldExternSheets();
    std::vector<uint8_t> first = ref3d(1, 1);
    EXPECT_EQ(Utf8(excel5.readFormula(first.data(), 0, static_cast<int>(first.size()), static_cast<int>(first.size()),
                                      0, 0, true)),
              "#REF!");
}

// A three-sheet book with a defined name, its engine and a reader of the given layout.
struct WriterBook {
    xlsBook book;
    xlsCalCalcEngine* engine = nullptr;
    explicit WriterBook()
    {
        book.init(true);
        book.setNumSheets(3);
        book.getSheet(0)->setName(BString("Data"));
        book.getSheet(1)->setName(BString("Other"));
        book.getSheet(2)->setName(BString("My Sheet"));
        engine = xlsCalCalcEngine::startFor(&book);
    }
    std::unique_ptr<xlsFormula> parse(const std::string& text, int row, int col, bool arrayFormula = false,
                                      bool referenceRoot = false)
    {
        int error = 0;
        return std::unique_ptr<xlsFormula>(
            engine->parse(book.getSheet(0), BString(text.c_str()), row, col, &error, arrayFormula, referenceRoot));
    }
};

// Formula text into byte code and back: the text read equals the text written and parses
// into the same tokens, in both file layouts, at a cell away from A1 so that relative parts
// are taken apart from positions.
TEST_F(ByteCode, FormulasWrittenAndReadBack)
{
    const char* formulas[] = {
        // The corpus workbook's formulas.
        "B2*C2",
        "SUM(B2:B4)",
        "AVERAGE(C2:C4)",
        "1/0",
        "IF(B2>1,\"big\",\"small\")",
        "Data!B2+1",
        // Every kind of token.
        "-A1%+$B$2^2",
        "A1&\"x\"=\"\"",
        "(1+2)*3",
        "0.25-1234567.5",
        "70000",
        "TRUE<>FALSE",
        "#DIV/0!",
        "#REF!",
        "SUM(#REF!,A1)",
        "A1:B2 B1:C3",
        "SUM((A1:B2,C3))",
        "Other!A1:C3",
        "'My Sheet'!$A$1",
        "'Data:Other'!B2",
        "SUM('Data:My Sheet'!A1)",
        "IF(A1,1)",
        "IF(A1,1,2)",
        "IF(A1,IF(B1,1,2),CHOOSE(C1,3,4,5))",
        "CHOOSE(2,\"a\",\"b\")",
        "ROUND(A1,)",
        "{1,2;3,4}",
        "SUM({1,\"t\";TRUE,#N/A})",
        "NOW()",
        "INDEX(A1:C3,2,2)",
        "CONCATENATE(\"a\",\"b\",\"c\")",
        // Operands whose written class is not the engine's.
        "INDEX(A1:C3*2,1,1)",
        "SUM(-A1)",
        "SQRT(A1)+ABS(A1:A3)",
        "A1:INDIRECT(\"B2\")",
    };
    for (int layout : {1, 2}) {
        for (const char* text : formulas) {
            SCOPED_TRACE(std::string(text) + " in layout " + std::to_string(layout));
            WriterBook w;
            std::unique_ptr<xlsFormula> parsed = w.parse(text, 6, 4);
            ASSERT_NE(parsed, nullptr);
            xlsReader io(&w.book, layout);
            EXPECT_EQ(io.prepareFormula(parsed.get(), 6, 4, xlsPostfixPtr::kAbsoluteMode, 1 << 5), 0);
            EXPECT_FALSE(io.hadUnsupportedFeature());
            std::vector<uint8_t> bytes = io.getPostfix();
            ASSERT_EQ(io.getTotalSize(), static_cast<int>(bytes.size()));
            BString back = io.readFormula(bytes.data(), 0, io.getPostfixSize(), io.getTotalSize(), 6, 4, true);
            EXPECT_EQ(Utf8(back), text);
            std::unique_ptr<xlsFormula> reparsed = w.parse(Utf8(back), 6, 4);
            ASSERT_NE(reparsed, nullptr);
            EXPECT_TRUE(parsed->equals(reparsed.get()));
            io.prepareFormula(reparsed.get(), 6, 4, xlsPostfixPtr::kAbsoluteMode, 1 << 5);
            EXPECT_EQ(io.getPostfix(), bytes);
        }
    }
}

// The bytes themselves where the format fixes them; the top of a cell formula is of value
// class.
TEST_F(ByteCode, FormulaBytesWritten)
{
    struct Case {
        const char* what;
        const char* text;
        int layout;
        int row, col;
        std::vector<uint8_t> bytes;
        bool unsupported = false;
    } cases[] = {
        {"B5 at C3", "B5", 2, 2, 2, {0x44, 4, 0, 0x01, 0xC0}},
        {"B5 at C3, Excel 5", "B5", 1, 2, 2, {0x44, 4, 0xC0, 1}},
        {"a row past the Excel 97 grid", "A70000", 2, 0, 0, {0x4A, 0x6F, 0x11, 0, 0xC0}, true},
        {"a row past the Excel 5 grid", "$A$20000", 1, 0, 0, {0x4A, 0x1F, 0x0E, 0}, true},
        {"an area past the grid summed",
         "SUM(A1:B70000)",
         2,
         0,
         0,
         {0x2B, 0, 0, 0x6F, 0x11, 0, 0xC0, 1, 0xC0, 0x42, 1, 4, 0},
         true},
        // A reference to deleted cells is kept as one, of its place's class, not as an error.
        {"a deleted reference", "#REF!", 2, 0, 0, {0x4A, 0, 0, 0, 0}},
        {"a deleted reference, Excel 5", "#REF!", 1, 0, 0, {0x4A, 0, 0, 0}},
        {"a deleted reference summed", "SUM(#REF!)", 2, 0, 0, {0x2A, 0, 0, 0, 0, 0x42, 1, 4, 0}},
        {"a deleted reference added", "#REF!+1", 1, 0, 0, {0x4A, 0, 0, 0, 0x1E, 1, 0, 0x03}},
        {"another error stays a constant", "#DIV/0!", 2, 0, 0, {0x1C, 0x07}},
        {"always recalculated", "NOW()", 2, 0, 0, {0x19, 0x01, 0, 0, 0x41, 74, 0}},
        {"IF with its jumps",
         "IF(A1,1,2)",
         2,
         2,
         2,
         // IF to the false branch; each goto past the call, less one.
         {0x44, 0, 0,    0, 0xC0, 0x19, 0x02, 7, 0, 0x1E, 1, 0, 0x19, 0x08,
          10,   0, 0x1E, 2, 0,    0x19, 0x08, 3, 0, 0x42, 3, 1, 0}},
        {"the own book's sheet through the table", "Other!A1", 2, 0, 0, {0x5A, 0, 0, 0, 0, 0, 0xC0}},
        {"the own book's sheet, Excel 5", "$B$1+Other!$A$1", 1, 0, 0, {0x44, 0, 0, 1, 0x5A, 0xFF, 0xFF, 0, 0, 0, 0,   0,
                                                                       0,    1, 0, 1, 0,    1,    0,    0, 0, 0, 0x03}},
        {"text in Excel 5 bytes", "\"ab\"", 1, 0, 0, {0x17, 2, 'a', 'b'}},
        {"text in Excel 97 words", "\"ab\"", 2, 0, 0, {0x17, 2, 1, 'a', 0, 'b', 0}},
        {"an array behind the tokens", "{1,TRUE}", 2, 0, 0, {0x40, 0, 0, 0,    0,    0, 0, 0, 1, 0, 0, 1, 0, 0, 0,
                                                             0,    0, 0, 0xF0, 0x3F, 4, 1, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriterBook w;
        std::unique_ptr<xlsFormula> parsed = w.parse(c.text, c.row, c.col);
        ASSERT_NE(parsed, nullptr);
        xlsReader io(&w.book, c.layout);
        io.prepareFormula(parsed.get(), c.row, c.col, xlsPostfixPtr::kAbsoluteMode, 1 << 5);
        EXPECT_EQ(io.getPostfix(), c.bytes);
        EXPECT_EQ(io.hadUnsupportedFeature(), c.unsupported);
    }
    // The full grid takes no volatile attribute.
    WriterBook w;
    std::unique_ptr<xlsFormula> now = w.parse("NOW()", 0, 0);
    xlsReader full(&w.book, 3);
    full.prepareFormula(now.get(), 0, 0, xlsPostfixPtr::kAbsoluteMode, 1 << 5);
    EXPECT_EQ(full.getPostfix(), (std::vector<uint8_t>{0x41, 74, 0}));
}

// Excel 5 keeps a formula's texts in the code page of its cells' texts: a character
// the page has goes as its byte, any other as '?', never as a NUL inside the text.
TEST_F(ByteCode, Excel5FormulaTextsAreInTheCellsCodePage)
{
    auto wide = [](uint16_t unit) { return BString(BChar(unit)); };
    struct Case {
        const char* what;
        BString text;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"Latin-1", BString("\"caf") + wide(0xE9) + BString("\""), {0x17, 4, 'c', 'a', 'f', 0xE9}},
        {"the euro sign", BString("\"") + wide(0x20AC) + BString("\""), {0x17, 1, 0x80}},
        {"a character the page lacks", BString("\"") + wide(0x65E5) + BString("x\""), {0x17, 2, '?', 'x'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriterBook w;
        int error = 0;
        std::unique_ptr<xlsFormula> parsed(w.engine->parse(w.book.getSheet(0), c.text, 0, 0, &error, false, false));
        ASSERT_NE(parsed, nullptr);
        xlsReader io(&w.book, 1);
        io.prepareFormula(parsed.get(), 0, 0, xlsPostfixPtr::kAbsoluteMode, 1 << 5);
        EXPECT_EQ(io.getPostfix(), c.bytes);
    }
}

// The class each identifier takes from its place: the top of a cell formula a value, of a
// name a reference (its cells in the offset forms); arguments their parameter's class; operands of operators values
// (whole arrays in an array formula), of reference operators references. The engine's own classes differ in most of
// these.
TEST_F(ByteCode, OperandClassesWritten)
{
    enum Kind { kCell, kName, kArrayFormula };
    struct Case {
        const char* text;
        Kind kind;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"$A$1", kCell, {0x44, 0, 0, 0, 0}},
        {"$A$1", kName, {0x2C, 0, 0, 0, 0}},
        {"$A$1:$B$2", kCell, {0x45, 0, 0, 1, 0, 0, 0, 1, 0}},
        {"$A$1:$B$2", kName, {0x2D, 0, 0, 1, 0, 0, 0, 1, 0}},
        {"Other!$A$1", kName, {0x3A, 0, 0, 0, 0, 0, 0}},
        {"$A$1+1", kCell, {0x44, 0, 0, 0, 0, 0x1E, 1, 0, 0x03}},
        {"$A$1+1", kName, {0x4C, 0, 0, 0, 0, 0x1E, 1, 0, 0x03}},
        {"-$A$1", kCell, {0x44, 0, 0, 0, 0, 0x13}},
        // SUM takes references, unless an operator makes its argument a value.
        {"SUM($A$1:$B$2)", kCell, {0x25, 0, 0, 1, 0, 0, 0, 1, 0, 0x42, 1, 4, 0}},
        {"SUM($A$1+1)", kCell, {0x44, 0, 0, 0, 0, 0x1E, 1, 0, 0x03, 0x42, 1, 4, 0}},
        {"SUM(-$A$1)", kCell, {0x44, 0, 0, 0, 0, 0x13, 0x42, 1, 4, 0}},
        {"ABS($A$1:$B$2)", kCell, {0x45, 0, 0, 1, 0, 0, 0, 1, 0, 0x41, 24, 0}},
        {"SQRT($A$1)", kCell, {0x44, 0, 0, 0, 0, 0x41, 20, 0}},
        {"ROWS($A$1:$B$2)", kCell, {0x19, 0x01, 0, 0, 0x25, 0, 0, 1, 0, 0, 0, 1, 0, 0x41, 76, 0}},
        {"VLOOKUP(1,$A$1:$B$2,2)", kCell, {0x1E, 1, 0, 0x25, 0, 0, 1, 0, 0, 0, 1, 0, 0x1E, 2, 0, 0x42, 3, 102, 0}},
        // An array parameter takes its argument whole, and so do the operators inside it.
        {"SUMPRODUCT($A$1:$A$3*$B$1:$B$3)", kCell, {0x65, 0, 0, 2, 0, 0, 0,    0,    0, 0x65, 0, 0,
                                                    2,    0, 1, 0, 1, 0, 0x05, 0x42, 1, 228,  0}},
        // Arguments of a function giving an array stay values outside an array formula.
        {"MMULT($A$1:$B$2,$A$1:$B$2)", kCell, {0x45, 0, 0, 1, 0, 0, 0, 1,    0,   0x45, 0,
                                               0,    1, 0, 0, 0, 1, 0, 0x41, 165, 0}},
        {"MMULT($A$1:$B$2,$A$1:$B$2)", kArrayFormula, {0x65, 0, 0, 1, 0, 0, 0, 1,    0,   0x65, 0,
                                                       0,    1, 0, 0, 0, 1, 0, 0x41, 165, 0}},
        {"$A$1:$B$2*2", kArrayFormula, {0x65, 0, 0, 1, 0, 0, 0, 1, 0, 0x1E, 2, 0, 0x05}},
        // A function giving a reference keeps it where one is wanted.
        {"INDIRECT(\"A1\")", kName, {0x19, 0x01, 0, 0, 0x17, 2, 1, 'A', 0, '1', 0, 0x22, 1, 148, 0}},
        {"INDIRECT(\"A1\")", kCell, {0x19, 0x01, 0, 0, 0x17, 2, 1, 'A', 0, '1', 0, 0x42, 1, 148, 0}},
        {"$A$1:INDIRECT(\"B2\")", kCell, {0x19, 0x01, 0, 0,   0x24, 0,    0, 0,   0, 0x17, 2,
                                          1,    'B',  0, '2', 0,    0x22, 1, 148, 0, 0x11}},
        {"$A$1:$B$2 $B$1:$C$3", kCell, {0x25, 0, 0, 1, 0, 0, 0, 1, 0, 0x25, 0, 0, 2, 0, 1, 0, 2, 0, 0x0F}},
        {"IF($A$1,$B$1)", kCell, {0x44, 0, 0, 0,    0,    0x19, 0x02, 9,    0, 0x24, 0,
                                  0,    1, 0, 0x19, 0x08, 3,    0,    0x42, 2, 1,    0}},
        {"{1}", kName, {0x60, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.kind == kName           ? " in a name"
                                            : c.kind == kArrayFormula ? " as an array"
                                                                      : ""));
        WriterBook w;
        std::unique_ptr<xlsFormula> parsed = w.parse(c.text, 0, 0, c.kind == kArrayFormula, c.kind == kName);
        ASSERT_NE(parsed, nullptr);
        xlsReader io(&w.book, 2);
        int options = c.kind == kName ? 0 : xlsPostfixPtr::kAbsoluteMode;
        io.prepareFormula(parsed.get(), 0, 0, options | (c.kind == kArrayFormula ? xlsPostfixPtr::kArrayMode : 0), 0);
        EXPECT_EQ(io.getPostfix(), c.bytes);
    }
}

// A function a file type lacks: marked (1) where the type has a write flag for it, the whole
// formula the #N/A constant (2) where it has a delete flag, untouched (0) elsewhere.
TEST_F(ByteCode, FunctionsTheFileTypeLacks)
{
    struct Case {
        const char* text;
        int fileType;
        int result;
        std::vector<uint8_t> bytes;  // empty: as in a type without flags
    } cases[] = {
        {"1+MAXA(1,2)", 4, 2, {0x1C, 0x2A}},
        {"1+MAXA(1,2)", 5, 1, {}},
        {"1+MAXA(1,2)", 11, 0, {}},
        {"DCOUNT(A1:B3,1,A1:A2)", 12, 1, {}},
        {"DCOUNT(A1:B3,1,A1:A2)", 4, 0, {}},
        // An add-in function has no number in the file's table: Excel 97 calls it by its name
        // (the name first, the arguments, function 255 counting the name), Excel 5 cannot.
        {"1+EDATE(A1,1)", 11, 0, {0x1E, 1, 0,    0x39, 0, 0, 1,    0, 0,    0, 0x44, 0,
                                  0,    0, 0xC0, 0x1E, 1, 0, 0x42, 3, 0xFF, 0, 0x03}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " for file type " + std::to_string(c.fileType));
        WriterBook w;
        std::unique_ptr<xlsFormula> parsed = w.parse(c.text, 0, 0);
        ASSERT_NE(parsed, nullptr);
        xlsReader plain(&w.book, 2);
        plain.prepareFormula(parsed.get(), 0, 0, xlsPostfixPtr::kAbsoluteMode, 0);
        xlsReader io(&w.book, 2);
        EXPECT_EQ(io.prepareFormula(parsed.get(), 0, 0, xlsPostfixPtr::kAbsoluteMode, 1 << c.fileType), c.result);
        EXPECT_EQ(io.getPostfix(), c.bytes.empty() ? plain.getPostfix() : c.bytes);
        EXPECT_EQ(io.getPostfixSize(), io.getTotalSize());
        EXPECT_FALSE(io.hadUnsupportedFeature());
    }
    WriterBook w;
    std::unique_ptr<xlsFormula> addIn = w.parse("1+EDATE(A1,1)", 0, 0);
    xlsReader excel5(&w.book, 1);
    EXPECT_EQ(excel5.prepareFormula(addIn.get(), 0, 0, xlsPostfixPtr::kAbsoluteMode, 1 << 5), 2);
    EXPECT_EQ(excel5.getPostfix(), (std::vector<uint8_t>{0x1C, 0x2A}));
    EXPECT_TRUE(excel5.hadUnsupportedFeature());
    // Nor does that save leave an add-in's name behind in the engine's tables.
    EXPECT_EQ(w.engine->getExternTables().getSupBookCount(), 0);
}

// Our bytes judged by LibreOffice: a workbook of the formulas we write, converted to XLSX,
// must hold formulas that split into the same tokens as our text (openpyxl's Tokenizer).
TEST_F(ByteCode, WrittenFormulasReadByLibreOffice)
{
    using biff_testing::Record;
    using biff_testing::Words;
    const char* formulas[] = {
        "B2*C2",
        "SUM(B2:B4)",
        "AVERAGE(C2:C4)",
        "1/0",
        "IF(B2>1,\"big\",\"small\")",
        "Data!B2+1",
        // No error constants: LibreOffice reads them but leaves them out of the XLSX it writes.
        "-A1%+$B$2^2",
        "A1&\"x\"=\"\"",
        "(1+2)*3",
        "0.25-1234567.5",
        "70000",
        "TRUE<>FALSE",
        "ISERROR(A1)",
        "Other!A1:C3",
        "'My Sheet'!$A$1",
        "IF(A1,1)",
        "IF(A1,IF(B1,1,2),CHOOSE(C1,3,4,5))",
        "ROUND(A1,)",
        "{1,2;3,4}",
        "SUM({1,\"t\";TRUE,#N/A})",
        "NOW()",
        "INDEX(A1:C3,2,2)",
        "CONCATENATE(\"a\",\"b\",\"c\")",
        // Where the operand classes differ from the engine's.
        "SUMPRODUCT(B2:B4*C2:C4)",
        "MMULT(A1:B2,A1:B2)",
        "SUM(-A1)",
        "ABS(A1:A3)",
        "VLOOKUP(1,A1:B2,2)",
        "ROWS(A1:B2)",
        "A1:INDIRECT(\"B2\")",
    };
    WriterBook w;
    xlsReader io(&w.book, 2);
    std::vector<uint8_t> cells;
    std::string ours;
    int row = 0;
    for (const char* text : formulas) {
        std::unique_ptr<xlsFormula> parsed = w.parse(text, row, 3);
        ASSERT_NE(parsed, nullptr) << text;
        io.prepareFormula(parsed.get(), row, 3, xlsPostfixPtr::kAbsoluteMode, 1 << 11);
        std::vector<uint8_t> data = Words({row, 3, 15, 0, 0, 0, 0, 0, 0, 0, io.getPostfixSize()});
        data.insert(data.end(), io.getPostfix().begin(), io.getPostfix().end());
        Record(cells, 0x0006, data);
        ours += "0\t" + std::to_string(row) + "\t3\t" + text + "\n";
        ++row;
    }
    // The globals: three sheets, the own book's SUPBOOK and the external sheets we made.
    std::vector<uint8_t> stream;
    Record(stream, 0x0809, biff_testing::Bof(0x0600, 5));
    biff_testing::StyleRecords(stream);
    std::vector<size_t> bound;
    for (const char* name : {"Data", "Other", "My Sheet"}) {
        bound.push_back(stream.size());
        std::vector<uint8_t> data = {0, 0, 0, 0, 0, 0, static_cast<uint8_t>(std::strlen(name)), 0};
        data.insert(data.end(), name, name + std::strlen(name));
        Record(stream, 0x0085, data);
    }
    Record(stream, 0x01AE, Words({3, 0x0401}));
    std::vector<int> table = {io.getExternSheetCount()};
    for (int i = 0; i < io.getExternSheetCount(); ++i) {
        table.insert(table.end(),
                     {io.getExternSheet(i).supBook, io.getExternSheet(i).first, io.getExternSheet(i).last});
    }
    std::vector<uint8_t> externSheet;
    for (int v : table) {
        externSheet.push_back(static_cast<uint8_t>(v));
        externSheet.push_back(static_cast<uint8_t>(v >> 8));
    }
    Record(stream, 0x0017, externSheet);
    Record(stream, 0x000A, {});
    for (int sheet = 0; sheet < 3; ++sheet) {
        xlsOLEStg::putInt(stream.data() + bound[static_cast<size_t>(sheet)] + 4, static_cast<uint32_t>(stream.size()));
        Record(stream, 0x0809, biff_testing::Bof(0x0600, 0x10));
        if (sheet == 0) {
            Record(stream, 0x0200, Words({0, 0, row, 0, 3, 4, 0}));
            stream.insert(stream.end(), cells.begin(), cells.end());
        }
        Record(stream, 0x000A, {});
    }
    xlsOLEStg stg(nullptr, 0);
    xlsOLEStream* out = stg.createStream(BString("Workbook"));
    out->write(reinterpret_cast<const char*>(stream.data()), static_cast<int>(stream.size()));
    stg.close();
    const std::string folder = biff_testing::ScratchFolder() + "/written";
    vorn::tools::run_command("mkdir -p " + folder);
    biff_testing::WriteFile(folder + "/written.xls", stg.image());
    biff_testing::WriteFile(folder + "/ours.txt", std::vector<uint8_t>(ours.begin(), ours.end()));
    auto converted = vorn::tools::run_command("soffice -env:UserInstallation=file://" + folder +
                                              "/profile --headless --convert-to xlsx --outdir " + folder + " " +
                                              folder + "/written.xls");
    ASSERT_EQ(converted.exit_code, 0) << converted.out;
    EXPECT_EQ(biff_testing::RunJudge("formula_tokens.py " + folder + "/written.xlsx " + folder + "/ours.txt"), "");
}

}  // namespace

namespace {

// References the writer cannot name by a table entry are written as deleted references of
// their layout's size: another book's in the Excel 5 layout (reported unsupported) and a
// span whose sheets were deleted.
TEST_F(ByteCode, ReferencesWrittenAsDeleted)
{
    struct Case {
        const char* text;
        int layout;
        bool deleteSpan;
        std::vector<uint8_t> start;  // the token and the size that matter
        size_t size;
        bool unsupported;
    };
    const Case cases[] = {
        {"'[b.xls]S'!A1", 1, false, {0x5C}, 18, true},       {"SUM('[b.xls]S'!A1:B2)", 1, false, {0x3D}, 21 + 4, true},
        {"'[b.xls]S'!A1", 2, true, {0x5C}, 7, false},        {"SUM('[b.xls]S'!A1:B2)", 2, true, {0x3D}, 11 + 4, false},
        {"'[b.xls]S'!A1", 2, false, {0x5A, 0, 0}, 7, false},
    };
    for (const Case& c : cases) {
        WriterBook w;
        std::unique_ptr<xlsFormula> parsed = w.parse(c.text, 0, 0);
        ASSERT_NE(parsed, nullptr) << c.text;
        xlsExternTables& tables = w.engine->getExternTables();
        ASSERT_EQ(tables.getExternSheetCount(), 1) << c.text;
        if (c.deleteSpan) {
            tables.getExternSheet(0)->set(xlsExternSheet::kDeleted, xlsExternSheet::kDeleted);
        }
        xlsReader io(&w.book, c.layout);
        io.setIndexesForWriting(nullptr, true);
        io.prepareFormula(parsed.get(), 0, 0, xlsPostfixPtr::kAbsoluteMode, 1 << 11);
        const std::vector<uint8_t>& bytes = io.getPostfix();
        ASSERT_GE(bytes.size(), c.start.size()) << c.text;
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(c.start.size())), c.start)
            << c.text;
        EXPECT_EQ(bytes.size(), c.size) << c.text;
        EXPECT_EQ(io.hadUnsupportedFeature(), c.unsupported) << c.text;
        // Read back: the deleted reference is "#REF!".
        if (c.start.size() == 1) {
            BString back = io.readFormula(bytes.data(), 0, io.getPostfixSize(), io.getTotalSize(), 0, 0, true);
            EXPECT_NE(Utf8(back).find("#REF!"), std::string::npos) << c.text << ": " << Utf8(back);
        }
    }
}

}  // namespace
