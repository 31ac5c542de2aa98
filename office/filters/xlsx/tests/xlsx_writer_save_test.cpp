// Books of the model saved as XLSX and judged by independent readers: zipfile and
// xml.etree for the package, openpyxl and LibreOffice for the cells; and saves whose file
// calls fail at each step, which must keep the target and leave nothing behind.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "ebase/bstring.h"
#include "ebase/tq_paths.h"
#include "base_fixture.h"
#include "biff_fixture.h"
#include "formula_fixture.h"
#include "porting/host_seams.h"
#include "tools_common/run_command.h"
#include "scratch_folder.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_merged_cells.h"
#include "sheetmodel/xls_rc_info.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "testing/case_sample.h"
#include "writer_fixture.h"
#include "xlsx/xlsx_writer.h"

namespace {

using formula_testing::FormulaBook;

std::string Judge(const std::string& arguments)
{
    auto outcome = vorn::tools::run_command(std::string(VORN_SYSTEM_PYTHON) +
                                            " " XLSX_TESTS_DIR "/xlsx_writer_judge.py " + arguments);
    EXPECT_EQ(outcome.exit_code, 0) << arguments << "\n" << outcome.out;
    return outcome.out;
}

int Save(xlsBook* book, const std::string& path)
{
    CXlsxWriter writer(book);
    return writer.convertKdwtoXlsx(BString::fromLatin1(path.c_str()), nullptr);
}

// A PNG of one red pixel as a picture of the book; its index.
int AddPngPicture(xlsBook& book)
{
    auto* picture = new xlsImageStruct;
    static const unsigned char kPng[] = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
        0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53, 0xDE, 0x00, 0x00, 0x00,
        0x0C, 0x49, 0x44, 0x41, 0x54, 0x08, 0xD7, 0x63, 0xF8, 0xCF, 0xC0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0x18,
        0xDD, 0x8D, 0xB0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    for (unsigned char c : kPng) {
        picture->m_bytes.Add(static_cast<char>(c));
    }
    picture->m_kind = 0x6E0;  // the drawing store's PNG
    return book.AddImage(picture);
}

class XlsxSave : public base_testing::EngineBase {
protected:
    base_testing::ScratchFolder folder;
    std::string Path(const std::string& name) const { return folder.path() + "/" + name; }
};

TEST_F(XlsxSave, AOneSheetBookYieldsExactlyItsPartsAndRelationships)
{
    FormulaBook b;
    ASSERT_TRUE(b.Set("A1", "one"));
    const std::string path = Path("one.xlsx");
    ASSERT_EQ(Save(b.book.get(), path), 1);
    EXPECT_EQ(Judge("parts " + path),
              "[Content_Types].xml\n_rels/.rels\ndocProps/app.xml\ndocProps/core.xml\nxl/_rels/workbook.xml.rels\n"
              "xl/sharedStrings.xml\nxl/styles.xml\nxl/theme/theme1.xml\nxl/workbook.xml\nxl/worksheets/sheet1.xml\n"
              "rId1 worksheet worksheets/sheet1.xml\nrId2 theme theme/theme1.xml\nrId3 styles styles.xml\n"
              "rId4 sharedStrings sharedStrings.xml\n");
    EXPECT_EQ(base_testing::EntriesOf(folder.path()), std::set<std::string>{"one.xlsx"});
}

// A logical constant is kept as the text it shows; one a formula computes is a boolean.
TEST_F(XlsxSave, TrueTypedIsASharedStringAndTrueComputedABoolean)
{
    FormulaBook b;
    b.sheet->setLogical(0, 0, true);
    ASSERT_TRUE(b.Set("B1", "=1=1"));
    ASSERT_TRUE(b.Set("C1", "same"));
    ASSERT_TRUE(b.Set("C2", "same"));
    b.book->recalc();
    const std::string path = Path("logical.xlsx");
    ASSERT_EQ(Save(b.book.get(), path), 1);
    EXPECT_EQ(Judge("raw " + path + " 1 A1"), "t=s v=0 f=None\n");
    EXPECT_EQ(Judge("raw " + path + " 1 B1"), "t=b v=1 f=1=1\n");
    // Equal texts are not merged: each cell has its own entry.
    EXPECT_EQ(Judge("raw " + path + " 1 C1"), "t=s v=1 f=None\n");
    EXPECT_EQ(Judge("raw " + path + " 1 C2"), "t=s v=2 f=None\n");
    EXPECT_EQ(Judge("cells " + path),
              "sheet Sheet1 visible\n"
              "A1 str 'TRUE' General - - 10.0 Times New Roman None - None\n"
              "B1 str '=1=1' General - - 10.0 Times New Roman None - None\n"
              "C1 str 'same' General - - 10.0 Times New Roman None - None\n"
              "C2 str 'same' General - - 10.0 Times New Roman None - None\n");
}

// Values, formats, fonts, merges, widths and heights as openpyxl reads them, and the values
// LibreOffice computes again from the saved formulas.
TEST_F(XlsxSave, OpenpyxlAndLibreOfficeReadTheSavedBook)
{
    FormulaBook b;
    ASSERT_TRUE(b.Set("A1", "12.5"));
    ASSERT_TRUE(b.Set("A2", "0.1"));
    ASSERT_TRUE(b.Set("A3", "=A1*2+A2"));
    b.sheet->setText(0, 1, BString::fromLatin1("caf\xe9"));
    ASSERT_TRUE(b.Set("B3", "=B1&\"!\""));
    b.book->recalc();
    b.sheet->addMergeCell(new xlsMergedCells(4, 0, 5, 1));
    b.sheet->getColInfos()->setSize(2, 2, 1800, false, false);
    b.sheet->getRowInfos()->setSize(1, 1, 600, false, false);
    const std::string path = Path("values.xlsx");
    ASSERT_EQ(Save(b.book.get(), path), 1);
    const std::string cells = Judge("cells " + path);
    EXPECT_NE(cells.find("A1 float 12.5 General"), std::string::npos) << cells;
    EXPECT_NE(cells.find("A3 str '=A1*2+A2'"), std::string::npos) << cells;
    EXPECT_NE(cells.find("B1 str 'café'"), std::string::npos) << cells;
    EXPECT_NE(cells.find("merge A5:B6"), std::string::npos) << cells;
    EXPECT_NE(cells.find("width C 120"), std::string::npos) << cells;
    EXPECT_NE(cells.find("height 2 30.0"), std::string::npos) << cells;

    base_testing::ScratchFolder converted;
    const std::string profile = "-env:UserInstallation=file://" + converted.path() + "/profile";
    base_testing::CheckedShell("soffice " + profile +
                               " --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76' --outdir " +
                               converted.path() + " " + path + " >/dev/null 2>&1");
    EXPECT_EQ(converted.Read("values.csv"), "12.5,café\n0.1,\n25.1,café!\n");
}

// Two sheets whose background is one picture: one media file and one content type, each
// sheet's relationship part naming it under its own id.
TEST_F(XlsxSave, TwoSheetsSharingAPictureWriteOneMediaFile)
{
    FormulaBook b;
    b.book->setNumSheets(3);
    const int index = AddPngPicture(*b.book);
    b.book->getSheet(0)->setBGImageIndex(index);
    b.book->getSheet(2)->setBGImageIndex(index);
    const std::string path = Path("pictures.xlsx");
    ASSERT_EQ(Save(b.book.get(), path), 1);
    const std::string parts = Judge("parts " + path);
    EXPECT_NE(parts.find("xl/media/image1.png\n"), std::string::npos) << parts;
    EXPECT_EQ(parts.find("image2"), std::string::npos) << parts;
    EXPECT_EQ(Judge("pictures " + path),
              "png image/png\nsheet1 rId1 ../media/image1.png\nsheet3 rId1 ../media/image1.png\n");
}

// Sheet states and frozen panes as openpyxl reads them.
TEST_F(XlsxSave, SheetStatesAndFrozenPanesAreKept)
{
    FormulaBook b;
    b.book->setNumSheets(3);
    const struct {
        int visibility, frozenRows, frozenCols;
    } sheets[] = {{0, 2, 0}, {1, 0, 1}, {2, 1, 3}};
    for (int i = 0; i < 3; ++i) {
        xlsSheet* sheet = b.book->getSheet(i);
        sheet->setNumber(0, 0, i);
        sheet->setVisibility(sheets[i].visibility);
        sheet->getViewInfo()->setFixedRows(sheets[i].frozenRows);
        sheet->getViewInfo()->setFixedCols(sheets[i].frozenCols);
    }
    const std::string path = Path("views.xlsx");
    ASSERT_EQ(Save(b.book.get(), path), 1);
    EXPECT_EQ(Judge("view " + path), "Sheet1 visible A3\nSheet2 hidden B1\nSheet3 veryHidden D2\nactive Sheet1\n");
}

// Binary workbooks of LibreOffice, Gnumeric and xlwt, opened by the engine and saved as
// XLSX: openpyxl reads each cell's value, number format, font, fill and border and the
// merged ranges as it reads LibreOffice's own XLSX of the same file, and LibreOffice
// computes the same values from both. (Widths are the binary reader's, measured in the
// engine's own characters, and are judged where the model sets them.)
TEST_F(XlsxSave, BinaryWorkbooksSaveAsLibreOfficeConvertsThem)
{
    const std::string corpus = biff_testing::Corpus();
    // A logical constant is saved as the text it shows (a computed one stays a boolean).
    const std::string typedTrue = "B11 bool True";
    for (const char* name : {"lo8", "gn8", "xw_rk"}) {
        SCOPED_TRACE(name);
        writer_testing::Opened opened(corpus + "/" + name + ".xls");
        ASSERT_GT(opened.type, 0);
        const std::string ours = Path(std::string(name) + ".xlsx");
        ASSERT_EQ(Save(opened.book.get(), ours), 1);
        base_testing::ScratchFolder converted;
        const std::string office = "soffice -env:UserInstallation=file://" + converted.path() + "/profile --headless ";
        base_testing::CheckedShell(office + "--convert-to xlsx --outdir " + converted.path() + " " + corpus + "/" +
                                   name + ".xls >/dev/null 2>&1");
        const auto withoutSizes = [](const std::string& dump) {
            std::istringstream lines(dump);
            std::string kept;
            for (std::string line; std::getline(lines, line);) {
                if (line.rfind("width ", 0) != 0 && line.rfind("height ", 0) != 0) {
                    kept += line + "\n";
                }
            }
            return kept;
        };
        const std::string theirs = converted.path() + "/" + name + ".xlsx";
        std::string expected = withoutSizes(Judge("cells " + theirs + " values"));
        if (std::string(name) == "gn8" && expected.find(typedTrue) != std::string::npos) {
            expected.replace(expected.find(typedTrue), typedTrue.size(), "B11 str 'TRUE'");
        }
        EXPECT_EQ(withoutSizes(Judge("cells " + ours + " values")), expected);
        const std::string csv = "--convert-to 'csv:Text - txt - csv (StarCalc):44,34,76' --outdir ";
        base_testing::CheckedShell(office + csv + converted.path() + "/ours " + ours + " >/dev/null 2>&1");
        base_testing::CheckedShell(office + csv + converted.path() + "/theirs " + theirs + " >/dev/null 2>&1");
        EXPECT_EQ(converted.Read(std::string("ours/") + name + ".csv"),
                  converted.Read(std::string("theirs/") + name + ".csv"));
    }
}

// A save whose file calls fail at each step in turn (open, write, sync, rename) reports the
// failure, keeps the target's bytes and leaves nothing beside it or in the engine's
// temporary folder; a save that outlives a failure put a whole package in place.
TEST_F(XlsxSave, AFailedFileCallKeepsTheTargetAndLeavesNothing)
{
    FormulaBook b;
    ASSERT_TRUE(b.Set("A1", "kept"));
    ASSERT_TRUE(b.Set("A2", "=1+1"));
    b.book->setNumSheets(2);
    b.book->getSheet(1)->setNumber(0, 0, 3);
    // Its media file is one more part to fail.
    b.book->getSheet(1)->setBGImageIndex(AddPngPicture(*b.book));
    base_testing::ScratchFolder temporary;
    static const std::string engineTemporary = TqGetTempPath();
    const std::string sweptTemporary = temporary.path() + "/";
    porting::SetTempPath(sweptTemporary.c_str());
    const std::string path = Path("target.xlsx");
    for (const auto& [call, sticky] : {std::pair{porting::FileCall::Open, false},
                                       {porting::FileCall::Write, false},
                                       {porting::FileCall::Sync, false},
                                       {porting::FileCall::Rename, false},
                                       {porting::FileCall::Open, true},
                                       {porting::FileCall::Write, true}}) {
        int failures = 0;
        const std::string sweep =
            "XlsxSaveFileCalls/" + std::to_string(static_cast<int>(call)) + (sticky ? "/from" : "");
        for (case_sample::Walk walk(sweep, 3); walk.step() < 400;) {
            const long n = walk.step();
            SCOPED_TRACE(testing::Message()
                         << "call " << static_cast<int>(call) << (sticky ? " from" : "") << " number " << n);
            folder.Write("target.xlsx", "the old file");
            porting::FailFileCall(call, n, sticky);
            const int result = Save(b.book.get(), path);
            const bool failed = !porting::FileCallFailurePending(call);
            porting::FailFileCall(call, 0);
            EXPECT_EQ(base_testing::EntriesOf(folder.path()), std::set<std::string>{"target.xlsx"});
            EXPECT_EQ(base_testing::EntriesOf(temporary.path()), std::set<std::string>{});
            if (!failed || result == 1) {
                EXPECT_EQ(result, 1);
                const std::string parts = Judge("parts " + path);
                EXPECT_NE(parts.find("xl/worksheets/sheet2.xml"), std::string::npos);
                EXPECT_NE(parts.find("xl/media/image1.png"), std::string::npos);
            } else {
                ++failures;
                EXPECT_EQ(folder.Read("target.xlsx"), "the old file");
            }
            if (!walk.next(failed)) {
                break;
            }
        }
        EXPECT_GT(failures, 0);
    }
    porting::SetTempPath(engineTemporary.c_str());
}

}  // namespace
