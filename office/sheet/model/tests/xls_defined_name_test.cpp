// Defined names and header names: built-in names, validity, the book's name operations and
// the copies of header texts.
#include <gtest/gtest.h>

#include <memory>

#include "base_fixture.h"
#include "book_fixture.h"
#include "sheet_text.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_defined_name.h"

namespace {

using DefinedNames = base_testing::EngineBase;

TEST_F(DefinedNames, BuiltInNamesAreStoredByNumber)
{
    xlsBook book;
    xlsDefinedName area(&book);
    area.setName(BString("Print_Area"));
    EXPECT_TRUE(area.isBuiltin());
    EXPECT_EQ(area.getText().length(), 1u);
    EXPECT_EQ(area.getText().at(0).unicode, 6);
    EXPECT_EQ(Utf8(area.getName()), "Print_Area");
    xlsDefinedName lower(&book);
    lower.setName(BString("print_area"));
    EXPECT_FALSE(lower.isBuiltin());
    EXPECT_EQ(Utf8(lower.getName()), "print_area");
    xlsDefinedName code20(&book);
    code20.setBuiltinCode(20);
    code20.swapFormula(new xlsCalcFormula(BString("1")));
    EXPECT_EQ(Utf8(code20.getName()), "UnsupportedBuiltinName");
    EXPECT_FALSE(code20.showInDlg());
    area.swapFormula(new xlsCalcFormula(BString("1")));
    EXPECT_TRUE(area.showInDlg());
    const struct {
        int code;
        const char* text;
    } kBuiltins[] = {{0, "Consolidate_Area"},        {6, "Print_Area"},
                     {13, "_FilterDatabase"},        {14, "UnsupportedBuiltinName"},
                     {20, "UnsupportedBuiltinName"}, {-1, "UnsupportedBuiltinName"}};
    for (const auto& c : kBuiltins) {
        EXPECT_EQ(Utf8(xlsDefinedName::getBuiltinName(c.code)), c.text) << c.code;
    }
}

TEST_F(DefinedNames, Validity)
{
    const struct {
        const char* text;
        bool valid;
    } kCases[] = {
        {"_Total", true},       {"Sales.2010", true}, {"\\Path", true},   {"Rate?", true},     {"A1", false},
        {"XFD1048576", false},  {"XFE1", true},       {"A1048577", true}, {"$B$2", false},     {"1Sales", false},
        {"Sales Total", false}, {"", false},          {"R", true},        {"Tax-Rate", false},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(xlsDefinedName::isValidName(nullptr, BString(c.text)), c.valid) << c.text;
    }
    BChar wide[] = {BChar('N'), BChar(0x4E00)};
    EXPECT_FALSE(xlsDefinedName::isValidName(nullptr, BString(wide, 2)));
}

TEST_F(DefinedNames, TheBooksNameOperations)
{
    auto book = std::make_unique<xlsBook>();
    book->init(true);
    EXPECT_EQ(book->setDefinedName(0, 0, BString("Rate"), BString("0.25"), 0), 1);
    EXPECT_EQ(book->setDefinedName(0, 0, BString("1Bad"), BString("1"), 0), 0);
    EXPECT_EQ(book->getDefinedNameCount(), 1);
    EXPECT_EQ(Utf8(book->getDefinedName(BString("Rate"), 0, 0, 0)), "0.25");
    EXPECT_EQ(book->setDefinedName(0, 0, BString("Rate"), BString("0.5"), 0), 1);
    EXPECT_EQ(book->getDefinedNameCount(), 1);
    EXPECT_EQ(Utf8(book->getDefinedName(BString("Rate"), 0, 0, 0)), "0.5");
    book->deleteDefinedName(BString("Rate"));
    EXPECT_EQ(book->getDefinedNameCount(), 1);
    EXPECT_EQ(Utf8(book->getDefinedName(BString("Rate"), 0, 0, 0)), "");
    book->setPrintTitles(BString("$1:$1"), 0);
    EXPECT_EQ(Utf8(book->getBuiltinName(7, 0)), "$1:$1");
    EXPECT_TRUE(book->findDefinedName(BString("Print_Titles"))->isBuiltin());
    book->setPrintArea(0, BString("$A$1:$C$3"));
    EXPECT_EQ(book->findPrintAreaDefinedNameIndex(BString("Print_Area"), 0), 2);
    EXPECT_EQ(book->findPrintAreaDefinedNameIndex(BString("Print_Area"), 1), -1);
    xlsDefinedName* made = book->makeDefinedName(6);
    EXPECT_EQ(book->getDefinedNameCount(), 7);
    EXPECT_EQ(book->makeDefinedName(6), made);
}

TEST_F(DefinedNames, HeaderNames)
{
    xlsHdrNames names;
    for (int i = 0; i < 6; ++i) {
        names.setName(i, BString::number(i));
    }
    names.setName(5, BString());
    EXPECT_EQ(names.getSize(), 5);
    EXPECT_EQ(Utf8(names.getName(9)), "");
    names.copyNames(1, 4, &names, 0, 2);
    std::string got;
    for (int i = 0; i < 5; ++i) {
        got += Utf8(names.getName(i)) + ";";
    }
    EXPECT_EQ(got, "0;0;1;0;1;");
    // Reading forward when the source lies after the target inside one list.
    xlsHdrNames forward;
    for (int i = 0; i < 6; ++i) {
        forward.setName(i, BString::number(i));
    }
    forward.copyNames(0, 3, &forward, 2, 4);
    got.clear();
    for (int i = 0; i < 4; ++i) {
        got += Utf8(forward.getName(i)) + ";";
    }
    EXPECT_EQ(got, "2;3;4;5;");
    forward.copyNames(0, 1, &forward, 10, 1);
    EXPECT_EQ(Utf8(forward.getName(0)), "");
    auto* copy = static_cast<xlsHdrNames*>(forward.clone(nullptr));
    EXPECT_EQ(Utf8(copy->getName(3)), "5");
    delete copy;
}

}  // namespace
