// The frame's own rules: CSV read as LibreOffice imports it (fields, quotes, line ends,
// code pages), the order sheets load in, the undo limit, the statics, and the save that
// writes only through a temporary file and never while a sheet is unread.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "book_text.h"
#include "csv_bytes.h"
#include "ebase/tq_text.h"
#include "engine/gui_events.h"
#include "engine/painter_link.h"
#include "engine/print_and_save.h"
#include "painter/painter.h"
#include "porting/host_seams.h"
#include "frame_fixture.h"
#include "sheet_text.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "rt/try_frame.h"
#include "rt/mem_pool.h"
#include "sheetbiff/xls_bif_reader.h"
#include "sheetbiff/xls_book_file.h"
#include "sheetbiff/xls_book_save.h"
#include "sheetframe/workbook_filters.h"
#include "sheetframe/xls_jbook.h"
#include "sheetmodel/xls_book.h"
#include "testing/case_sample.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sizer.h"
#include "sheetmodel/xls_value.h"

namespace {

using frame_testing::FrameTest;
using frame_testing::MadeWorkbooks;

std::string Scratch(const std::string& name) { return biff_testing::ScratchFolder() + "/" + name; }

void WriteText(const std::string& path, const std::string& text)
{
    biff_testing::WriteFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

bool Exists(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// A CSV file read by a frame of its own; the display texts of its sheet as CSV.
struct CsvBook {
    xlsFrame frame;
    int status = 1;
    explicit CsvBook(const std::string& path)
    {
        frame.FrameInit();
        EXPECT_EQ(frame.readCSV(path.c_str(), &status), 1);
        frame.book()->recalc();
    }
    xlsSheet* sheet() { return frame.book()->getSheet(0); }
    std::string Shown() { return book_text::DisplayCsv(sheet()); }
    std::string Text(int row, int col) { return Utf8(frame.jBook()->getFormattedText(sheet(), row, col)); }
    // The texts of a row's first `cols` cells, "|" between them, empty cells at the end left out.
    std::string Row(int row, int cols = 8)
    {
        std::string texts;
        for (int col = 0; col < cols; ++col) {
            texts += (col > 0 ? "|" : "") + Text(row, col);
        }
        return texts.erase(texts.find_last_not_of('|') + 1);
    }
};

TEST_F(FrameTest, CsvFieldsQuotesAndLineEnds)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::string shown;
    } cases[] = {
        {"an empty middle field", "a,,c\n", "a,,c\n"},
        {"a doubled quote inside quotes", "\"x\"\"y\",2\r\n3\r\n", "\"x\"\"y\",2\n3,\n"},
        {"LF line ends", "a,b\nc,d\n", "a,b\nc,d\n"},
        {"no final line end", "a,b\nc,d", "a,b\nc,d\n"},
        {"a lone CR ends a line", "a\rb\r", "a\nb\n"},
        {"an LF CR ends one line", "a\n\rb\n\r", "a\nb\n"},
        {"an empty line between two pairs", "a\r\n\n\rb\n\r\r\nc", "a\n\nb\n\nc\n"},
        {"a quoted comma and line break", "\"1,5\",\"two\nlines\"\n", "\"1,5\",\"two\nlines\"\n"},
        {"a quoted last field before CR LF", "x,\"end\"\r\ny\r\n", "x,end\ny,\n"},
        {"a UTF-8 mark", "\xEF\xBB\xBFname\n", "name\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Scratch("lines.csv");
        WriteText(path, c.bytes);
        CsvBook book(path);
        EXPECT_EQ(book.Shown(), c.shown);
        EXPECT_EQ(book.frame.GetSheetCount(), 1);
    }
    // A file that does not open leaves one empty sheet.
    CsvBook missing(Scratch("no-such.csv"));
    EXPECT_EQ(missing.frame.GetSheetCount(), 1);
    EXPECT_EQ(missing.Shown(), "");
}

std::string Escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        out += c == '\\' ? "\\\\" : c == '\t' ? "\\t" : c == '\n' ? "\\n" : std::string(1, c);
    }
    return out;
}

// A CSV file and the code page it is written in (a Python codec name).
struct CsvFile {
    std::string path;
    const char* encoding;
};

// The judge's fields of each file, "row<TAB>column<TAB>shown<TAB>stored" a line: one
// LibreOffice start for each of its two exports serves every file.
std::vector<std::string> JudgeCsv(const std::vector<CsvFile>& files)
{
    std::string command =
        std::string(VORN_SYSTEM_PYTHON) + " " SHEET_FRAME_TESTS_DIR "/csv_judge.py " + Scratch("csv-judge");
    for (const CsvFile& file : files) {
        command += " " + file.path + " " + file.encoding;
    }
    auto outcome = vorn::tools::run_command(command);
    EXPECT_EQ(outcome.exit_code, 0) << outcome.out;
    std::vector<std::string> judged(files.size());
    std::istringstream lines(outcome.out);
    for (std::string line; std::getline(lines, line);) {
        const size_t tab = line.find('\t');
        const size_t index = tab == std::string::npos ? judged.size() : std::stoul(line.substr(0, tab));
        if (index >= judged.size()) {
            ADD_FAILURE() << "a judge's line of no file: " << line;
            continue;
        }
        judged[index] += line.substr(tab + 1) + '\n';
    }
    return judged;
}

// The cells of a sheet that show a text.
int ShownCells(CsvBook& book)
{
    int shown = 0;
    const int rows = book.sheet()->getLastRow();
    for (int row = 0; row <= rows; ++row) {
        const int cols = book.sheet()->getLastColForRow(row);
        for (int col = 0; col <= cols; ++col) {
            shown += book.Text(row, col).empty() ? 0 : 1;
        }
    }
    return shown;
}

// Every field LibreOffice shows of the file (`judged`, its fields as JudgeCsv gives them),
// against ours: display texts equal, numbers stored equal, and no cell of ours shows a text
// where it shows none. The fields compared.
int ExpectAsTheJudgeImports(const std::string& path, const std::string& judgedFields)
{
    CsvBook ours(path);
    std::istringstream judged(judgedFields);
    int fields = 0;
    for (std::string line; std::getline(judged, line); ++fields) {
        int row = 0, col = 0;
        char shown[256] = {}, stored[256] = {};
        const int n = std::sscanf(line.c_str(), "%d\t%d\t%255[^\t]\t%255[^\n]", &row, &col, shown, stored);
        EXPECT_GE(n, 3) << line;
        SCOPED_TRACE(line);
        const xlsCell* cell = ours.sheet()->getCell(row, col);
        if (cell == nullptr) {
            ADD_FAILURE() << "no cell";
            continue;
        }
        const std::string text = Escaped(ours.Text(row, col));
        // Rules of the judge's: its CSV import shows a percentage with two decimals
        // (0.00 %), where a field entered as typed keeps the percent format typed (0 %);
        // and it keeps a leading apostrophe, which typed entry takes as the text prefix.
        const std::string field(shown);
        if (field.size() > 4 && field.compare(field.size() - 4, 4, ".00%") == 0) {
            EXPECT_EQ(text, field.substr(0, field.size() - 4) + "%");
        } else if (field[0] == '\'') {
            EXPECT_EQ(text, field.substr(1));
            EXPECT_TRUE(cell->isText());
        } else {
            EXPECT_EQ(text, field);
        }
        char* end = nullptr;
        const double number = std::strtod(stored, &end);
        if (end != stored && *end == 0) {
            EXPECT_TRUE(cell->isNumber());
            EXPECT_DOUBLE_EQ(cell->getNumber(), number);
        }
    }
    EXPECT_EQ(ShownCells(ours), fields) << "cells of ours that the judge shows empty";
    return fields;
}

TEST_F(FrameTest, CsvOpensAsLibreOfficeImportsIt)
{
    const std::string table =
        "Name,Count,Share,When,Note\r\n"
        "\"Kim, Ji\",12,5%,2024-01-15,\"line one\nline two\"\r\n"
        "\"say \"\"hi\"\"\",-3.5,12.5%,2024-03-01,plain\r\n"
        "\xED\x95\x9C\xEA\xB8\x80,1500,100%,2023-12-31,=SUM(B2:B3)\r\n"
        "0.25,-0,3.14159,,'007\n"
        // Line ends of every kind, alone, in pairs and doubled.
        "LF CR,1\n\rCR LF,2\r\nCR,3\rLF,4\nLF LF CR,5\n\n\rCR CR LF,6\r\r\nLF CR CR,7\n\r\rend,8";
    // The Korean word of the UTF-8 table in the phone's code page.
    std::string korean = table;
    korean.replace(korean.find("\xED\x95\x9C\xEA\xB8\x80"), 6, "\xC7\xD1\xB1\xDB");
    struct Case {
        const char* name;
        const std::string* bytes;
        const char* encoding;
    } cases[] = {{"utf8.csv", &table, "utf-8"}, {"cp949.csv", &korean, "cp949"}};
    std::vector<CsvFile> files;
    for (const Case& c : cases) {
        files.push_back({Scratch(c.name), c.encoding});
        WriteText(files.back().path, *c.bytes);
    }
    const std::vector<std::string> judged = JudgeCsv(files);
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_GE(ExpectAsTheJudgeImports(files[i].path, judged[i]), 20);
    }
}

// A quote opens a quoted part only where a field starts; elsewhere, and in a part never
// closed, it is a letter, as LibreOffice imports it (each case's texts are its import's).
TEST_F(FrameTest, CsvQuotesAsLibreOfficeReadsThem)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> rows;
    } cases[] = {
        {"a quote inside a field", "12\",3\n4,5\n", {"12\"|3", "4|5"}},
        {"quotes inside a field", "a\"b\"c,d\n1,2\n", {"a\"b\"c|d", "1|2"}},
        {"blanks before an opening quote", " \"a,b\",c\n1,2\n", {"a,b|c", "1|2"}},
        {"blanks after a separator", "a, \"b\",c\n1,2\n", {"a|b|c", "1|2"}},
        {"blanks before a part read as letters", "a, \"b\"c\n1,2\n", {"a|\"b\"c", "1|2"}},
        {"blanks after a closing quote", "\"ab\" ,d\n1,2\n", {"ab |d", "1|2"}},
        {"blanks before a line end", "\"ab\"  \nx,y\n", {"ab  ", "x|y"}},
        {"a quote before a letter", "\"ab\"c\"d,e\",f\n1,2\n", {"ab\"c\"d,e|f", "1|2"}},
        {"a quote before a letter, then a quoted comma", "\"ab\"c,\"d\"\n1,2\n", {"ab\"c,\"d", "1|2"}},
        {"quotes around a blank", "\"a\" \"b\",c\n1,2\n", {"a\" \"b|c", "1|2"}},
        {"a letter after the closing quote, never closed", "\"ab\"c,d\n1,2\n", {"\"ab\"c|d", "1|2"}},
        {"never closed", "\"unclosed,x\n1,2\n", {"\"unclosed|x", "1|2"}},
        {"a doubled quote, never closed", "\"ab\"\"\"c,d\n1,2\n", {"\"ab\"\"\"c|d", "1|2"}},
        {"never closed over two lines", "\"x\ny\n", {"\"x", "y"}},
        {"a quote at the end", "a,\"", {"a|\""}},
        {"a letter after the closing quote, closed lines later",
         "a,\"b\"c,d\n4,5\n\"q\",3\n",
         {"a|\"b\"c|d", "4|5", "q|3"}},
        {"a blank and a letter after it, closed lines later", "\"b\" c,d\n4,5\n\"q\",3\n", {"\"b\" c|d", "4|5", "q|3"}},
        {"two lone quotes, closed on the next line", "\"b\"c\"d\ne\",f\n", {"\"b\"c\"d", "e\"|f"}},
        {"two lone quotes and a field, closed on the next line", "\"b\"c\"d,e\nf\",g\n", {"\"b\"c\"d|e", "f\"|g"}},
        {"a quote between blanks, closed lines later", "\"a\" \"b,x\n4,5\n\"q\",3\n", {"\"a\" \"b|x", "4|5", "q|3"}},
        {"a lone quote, then two: the part runs on", "\"a\"b\"\",x\n4,5\n\"q\",3\n", {"a\"b\",x\n4,5\n\"q|3"}},
    };
    // A line that a lone quote ended ends every part opened in it, but for two quotes that
    // close at once; a row of its own after it is read anew.
    const Case afterALoneQuote[] = {
        {"a part opened later in the line", "\"a\"b,\"c\nd\",e\n", {"\"a\"b|\"c", "d\"|e"}},
        {"two quotes later in the line", "\"a\"b,\"\",c\"d\n", {"\"a\"b||c\"d"}},
        {"four quotes later in the line", "\"a\"b,\"\"\"\",c\"d\n", {"\"a\"b|\"|c\"d"}},
        {"three quotes and a letter later in the line", "\"a\"b,\"\"\"x,c\nd\",e\n", {"\"a\"b|\"\"\"x|c", "d\"|e"}},
        {"a part in a row of its own", "\"a\"b\"\"\nc,\"d\ne\",f\n", {"\"a\"b\"\"", "c|d\ne|f"}},
        {"a part with a lone quote in a row of its own",
         "\"a\"b\"\"\nc,\"d\"x\ne,f\n",
         {"\"a\"b\"\"", "c|\"d\"x", "e|f"}},
        {"a part after one in its row told from the line before",
         "\"\n\"ab,\"\",\"b\n\"\"\"",
         {"\"", "\"ab||\"b", "\"\"\""}},
        {"parts after one in their row told from the line before",
         "b\"\n,\",\"b\"\"\n,\"a,\"a,\n\"\"\",a\n\"\"a\"",
         {"b\"", "|\"|\"b\"\"", "|\"a|\"a", "\",a\n\"a"}},
        {"fields of a lone quote and two", "\"x\"y\"\",\"x\"y\"\",\"z\"w\nq\n", {"\"x\"y\"\"|\"x\"y\"\"|\"z\"w", "q"}},
        {"rows of a lone quote and two",
         "\"x\"y\"\"\n\"x\"y\"\"\n\"z\"w\nq\n",
         {"\"x\"y\"\"", "\"x\"y\"\"", "\"z\"w", "q"}},
    };
    // After a part never closed, quotes still open parts, which close among their opening
    // quotes or read as letters.
    const Case afterAPartNeverClosed[] = {
        {"quotes that close at once", "\"a\n1,\"\",2\n\"\"\"\"\n3,\"\",b\n", {"\"a", "1||2", "\"", "3||b"}},
        {"quotes that close at once in its line", "\"a,\"\",b\n", {"\"a||b"}},
    };
    auto expectRows = [](const Case& c) {
        SCOPED_TRACE(c.what);
        const std::string path = Scratch("quotes.csv");
        WriteText(path, c.bytes);
        CsvBook book(path);
        EXPECT_EQ(book.status, 1);
        for (size_t row = 0; row < c.rows.size(); ++row) {
            EXPECT_EQ(book.Row(static_cast<int>(row)), c.rows[row]) << "row " << row;
        }
        EXPECT_EQ(book.Row(static_cast<int>(c.rows.size())), "");
    };
    std::for_each(std::begin(cases), std::end(cases), expectRows);
    std::for_each(std::begin(afterALoneQuote), std::end(afterALoneQuote), expectRows);
    std::for_each(std::begin(afterAPartNeverClosed), std::end(afterAPartNeverClosed), expectRows);
    // The closed cases in one file, and a part never closed at its end, judged.
    std::string together;
    for (const Case& c : cases) {
        if (c.rows[0].find('"') != 0 && c.bytes.find("\n1,2\n") != std::string::npos) {
            together += c.bytes.substr(0, c.bytes.find('\n') + 1);
        }
    }
    together += "\"ab\"c,d\n1,2\n";
    const std::string path = Scratch("quotes-judged.csv");
    WriteText(path, together);
    // The lone quotes' cases, the lines each takes in one file, judged.
    std::string lone;
    for (const Case& c : cases) {
        lone += c.bytes.find("\n4,5\n") != std::string::npos || c.bytes.find("e\",f") != std::string::npos ||
                        c.bytes.find("f\",g") != std::string::npos
                    ? c.bytes
                    : "";
    }
    for (const Case& c : afterALoneQuote) {
        lone += c.bytes;
    }
    lone += afterAPartNeverClosed[0].bytes;  // never closed: its quotes take the file to its end
    const std::string lonePath = Scratch("lone-quotes-judged.csv");
    WriteText(lonePath, lone);
    const std::vector<std::string> judged = JudgeCsv({{path, "utf-8"}, {lonePath, "utf-8"}});
    EXPECT_GE(ExpectAsTheJudgeImports(path, judged[0]), 16);
    EXPECT_GE(ExpectAsTheJudgeImports(lonePath, judged[1]), 60);
}

std::string Repeated(const std::string& piece, size_t times)
{
    std::string text;
    text.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

// However its quotes fall, a table's bytes are each read a few times at most, never once more
// for each field or row after them: lone quotes whose line ends far on, before every field or
// every row; a part in a row of its own that runs past where the line before it ended; a
// part never closed. At the usual block and at one that every seek back reads again.
TEST_F(FrameTest, EveryByteOfACsvIsReadAFewTimesAtMost)
{
    // Some 2,000 fields of 100 bytes: a scan more for each would read 2,000 times the table.
    constexpr size_t kBytes = 200000;
    const std::string x = Repeated("x", 94);
    struct Case {
        const char* what;
        std::string head, piece, tail;  // the piece repeated to kBytes between them
        std::string first, last;        // the first field's text and the last row's
    } cases[] = {
        {"fields of a lone quote and two", "", "\"" + x + "\"y\"\",", "\"z\"w\n", "\"" + x + "\"y\"\"", ""},
        {"rows of a lone quote and two", "", "\"" + x + "\"y\"\"\n", "\"z\"w\n", "\"" + x + "\"y\"\"", "\"z\"w"},
        {"rows that run past the line before", "\"a\"b\"\"\n", "c,\"" + x + "\n", "", "\"a\"b\"\"", "c|\"" + x},
        {"a part never closed", "", "\"" + x + ",\"\"", "", "\"" + x, ""},
        {"lone quotes after a part never closed", "\"a\n", "\"" + x + "\"y\"\",", "", "\"a", ""},
        {"rows of two quotes after a part never closed", "\"a\n", "1,\"\"," + x + "\n", "", "\"a", "1||" + x},
    };
    const std::string path = Scratch("quote-scans.csv");
    for (const Case& c : cases) {
        const std::string bytes = c.head + Repeated(c.piece, kBytes / c.piece.size()) + c.tail;
        WriteText(path, bytes);
        for (const int block : {0, 509}) {
            SCOPED_TRACE(testing::Message() << c.what << ", block " << block);
            CsvBytes::setBlockBytesForTests(block);
            const int64_t before = CsvBytes::bytesReadForTests();
            CsvBook book(path);
            const int64_t read = CsvBytes::bytesReadForTests() - before;
            CsvBytes::setBlockBytesForTests(0);
            EXPECT_LE(read, 3 * static_cast<int64_t>(bytes.size())) << read << " bytes read of " << bytes.size();
            EXPECT_EQ(book.status, 1);
            EXPECT_EQ(book.Text(0, 0), c.first);
            if (!c.last.empty()) {
                EXPECT_EQ(book.Row(book.sheet()->getLastRow()), c.last);
            }
        }
    }
}

// A table larger than the sheet opens with what fits, and says it is cut (16): a field past
// the longest text a cell holds (32,767 units, never half a character), a line past the last
// column, lines past the last row. What fits exactly is whole and not cut.
TEST_F(FrameTest, ACsvLargerThanTheSheetOpensWithWhatFitsAndSaysSo)
{
    const std::string korean = "\xED\x95\x9C";
    const std::string smile = "\xF0\x9F\x98\x80";
    // Empty fields up to the last column: a line of it enters one cell.
    const std::string fields16384 = Repeated(",", 16383) + "ab";
    const std::string lastRowLines = Repeated("\n", xlsSheet::kLastRow);
    struct Case {
        const char* what;
        std::string bytes;
        int status;
        int row, col;          // a cell to look at
        std::string text;      // its text, when short
        size_t units;          // else its length
        std::string nextLine;  // the row after it
    } cases[] = {
        {"a field of the longest text", Repeated("a", 32767) + "\n1,2\n", 1, 0, 0, "", 32767, "1|2"},
        {"a field one longer", Repeated("a", 32768) + "\n1,2\n", 16, 0, 0, "", 32767, "1|2"},
        {"a quoted field with a comma, longer", "\"" + Repeated("a,", 20000) + "\"\n1,2\n", 16, 0, 0, "", 32767, "1|2"},
        {"three-byte characters past the field's bytes", Repeated(korean, 40000) + "\n1,2\n", 16, 0, 0, "", 32767,
         "1|2"},
        {"a pair not split at the cut", Repeated(smile, 20000) + "\n1,2\n", 16, 0, 0, "", 32766, "1|2"},
        {"a quote, then 2 MB of letters", "\"" + Repeated("a", 2 << 20) + "\n1,2\n", 16, 0, 0, "", 32767, "1|2"},
        {"a quote never closed, then more lines than a field holds", "\"open,x\n" + Repeated("abc,123\n", 16000), 1, 0,
         0, "\"open", 0, "abc|123"},
        {"a line of the last column", fields16384 + "\n1,2\n", 1, 0, 16383, "ab", 0, "1|2"},
        {"empty fields past it", fields16384 + ",,\n1,2\n", 1, 0, 16383, "ab", 0, "1|2"},
        {"a field past it", fields16384 + ",x\n1,2\n", 16, 0, 16383, "ab", 0, "1|2"},
        {"a 2 MB line", fields16384 + Repeated(",ab", 700000) + "\n1,2\n", 16, 0, 16383, "ab", 0, "1|2"},
        {"a cell on the last row", lastRowLines + "x\n", 1, xlsSheet::kLastRow, 0, "x", 0, ""},
        {"line ends past it", lastRowLines + "x\n\r\n\n", 1, xlsSheet::kLastRow, 0, "x", 0, ""},
        {"a line past it", lastRowLines + "x\ny", 16, xlsSheet::kLastRow, 0, "x", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Scratch("large.csv");
        WriteText(path, c.bytes);
        g_FennikThreadAtom.errorCode = 1;
        CsvBook book(path);
        EXPECT_EQ(book.status, c.status);
        EXPECT_EQ(g_FennikThreadAtom.errorCode, c.status);
        const BString text = book.frame.jBook()->getFormattedText(book.sheet(), c.row, c.col);
        if (c.units > 0) {
            EXPECT_EQ(text.length(), c.units);
            const uint16_t last = text.length() > 0 ? text.at(text.length() - 1).unicode : 0;
            EXPECT_FALSE(last >= 0xD800 && last <= 0xDBFF) << "half a pair";
        } else {
            EXPECT_EQ(Utf8(text), c.text);
        }
        if (c.row < xlsSheet::kLastRow) {
            EXPECT_EQ(book.Row(c.row + 1), c.nextLine);
        }
    }
}

// A file is read as UTF-8 while it is UTF-8 in shape: a surrogate, an over-long form or a code
// point past U+10FFFF, however late, reads as one U+FFFD a damaged sequence (as Python's
// "replace" reads it), the Korean around it kept. Bytes out of shape (a stray continuation
// byte, C0, a character cut by the end, a code-page word) have the whole file read in the
// phone's code page, the fields before them too. A UTF-8 mark says UTF-8 whatever follows. No
// field is lost, no line either.
TEST_F(FrameTest, ACsvIsUtf8WhileUtf8InShape)
{
    const std::string word = "\xED\x95\x9C\xEA\xB8\x80";
    const std::string bad = "\xEF\xBF\xBD";
    const std::string late = Repeated("\n", 70000);  // past the first block
    const std::string mark = "\xEF\xBB\xBF";
    struct Case {
        const char* what;
        std::string bytes;  // the first field's; a line "next" follows
        bool utf8;
        std::string text;  // the first field's text when UTF-8
        std::string last;  // the last line's, when it is not the first
    } cases[] = {
        {"UTF-8", word + " a\xF0\x9F\x98\x80z", true, word + " a\xF0\x9F\x98\x80z"},
        {"U+10FFFF", word + " a\xF4\x8F\xBF\xBFz", true, word + " a\xF4\x8F\xBF\xBFz"},
        {"a surrogate", word + " a\xED\xA0\x80z", true, word + " a" + bad + bad + bad + "z"},
        {"an over-long three-byte form", word + " a\xE0\x80\xAFz", true, word + " a" + bad + bad + bad + "z"},
        {"past U+10FFFF", word + " a\xF4\x90\x80\x80z", true, word + " a" + bad + bad + bad + bad + "z"},
        {"a lead past F4", word + " a\xF5\x80\x80\x80z", true, word + " a" + bad + bad + bad + bad + "z"},
        {"a surrogate after the first block", word + late + "a\xED\xA0\x80z", true, word, "a" + bad + bad + bad + "z"},
        {"a mark, then a code-page word", mark + word + " \xC7\xD1z", true, word + " " + bad + bad + "z"},
        {"a mark, then a late code-page word", mark + word + late + "\xC7\xD1z", true, word, bad + bad + "z"},
        {"an over-long slash", word + " a\xC0\xAFz", false, ""},
        {"a stray continuation byte", word + " a\x80z", false, ""},
        {"a character cut by the end", word + " a\xE3\x81", false, ""},
        {"a code-page word", "\xC7\xD1\xB1\xDB text", false, ""},
        {"UTF-8 and a code-page word", word + " \xC7\xD1\xB1\xDB", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Scratch("code-page.csv");
        const bool cutAtEnd = c.bytes.back() == '\x81';
        WriteText(path, c.bytes + (cutAtEnd ? "" : "\nnext\n"));
        CsvBook book(path);
        EXPECT_EQ(book.status, 1);
        auto decoded = [](int codePage, const std::string& bytes) {
            std::vector<uint16_t> units(bytes.size() + 1);
            const int n = TqMultiByteToWideChar(codePage, bytes.data(), static_cast<int>(bytes.size()), units.data(),
                                                static_cast<int>(units.size()));
            return BString(reinterpret_cast<const BChar*>(units.data()), static_cast<uint32_t>(n));
        };
        auto text = [&](int row) { return book.frame.jBook()->getFormattedText(book.sheet(), row, 0); };
        const std::string firstLine = c.bytes.substr(0, c.bytes.find('\n'));
        EXPECT_GT(text(0).length(), 0u);
        EXPECT_EQ(text(0), c.utf8 ? decoded(kCodePageUtf8, c.text) : decoded(kCodePageDefault, firstLine));
        const int lastRow = book.sheet()->getLastRow();
        if (!c.last.empty()) {
            EXPECT_EQ(text(lastRow - 1), decoded(kCodePageUtf8, c.last)) << "the field with the bad bytes kept";
        }
        if (!cutAtEnd) {
            EXPECT_EQ(book.Text(lastRow, 0), "next");
        }
    }
}

// A file past the 2 GiB the phone's file positions tell fails to open (-1), rather than open
// as some part of itself.
TEST_F(FrameTest, ACsvPastTwoGibibytesFailsToOpen)
{
    const std::string path = Scratch("huge.csv");
    WriteText(path, "1,2\n");
    ASSERT_EQ(truncate(path.c_str(), (int64_t{1} << 31) + 4), 0);
    xlsFrame frame;
    frame.FrameInit();
    int status = 1;
    EXPECT_EQ(frame.readCSV(path.c_str(), &status), 0);
    EXPECT_EQ(status, xlsFrame::kReadFailure);
    std::remove(path.c_str());
}

TEST_F(FrameTest, SheetsLoadNearestTheCurrentOneFirst)
{
    xlsFrame frame;
    frame.FrameInit();
    ASSERT_EQ(frame.createBook(nullptr, true, false), 1);
    frame.book()->setNumSheets(5);
    frame.remakeSheetInfo(1);
    struct Case {
        int current;
        std::vector<int> unloaded;
        int next;
    } cases[] = {
        {2, {3, 1}, 3}, {2, {1}, 1}, {0, {4}, 4}, {4, {0}, 0}, {2, {}, -1},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 5; ++i) {
            frame.book()->getSheet(i)->setLoadMark(true);
        }
        for (int i : c.unloaded) {
            frame.book()->getSheet(i)->setLoadMark(false);
        }
        frame.OnSelectSheetCommand(static_cast<unsigned>(c.current));
        EXPECT_EQ(frame.GetNextLoadSheetIndex(), c.next) << "current " << c.current;
    }
    // A hidden sheet is no visible position; the loader leaves it to the hidden pass.
    frame.book()->getSheet(3)->setVisibility(1);
    frame.book()->getSheet(3)->setLoadMark(false);
    frame.remakeSheetInfo(0);
    EXPECT_EQ(frame.GetNextLoadSheetIndex(), -1);
    EXPECT_EQ(frame.GetVisibleSheetCount(), 4);
    EXPECT_EQ(frame.GetSheetIndex(3), 4);
    EXPECT_EQ(frame.GetHiddenSheetCount(), 1);
    EXPECT_EQ(frame.GetLoadedHiddenSheetCount(), 0);
}

TEST_F(FrameTest, TheUndoLimitDecidesWhetherEditsModifyTheBook)
{
    xlsFrame frame;
    frame.FrameInit();
    ASSERT_EQ(frame.createBook(nullptr, true, false), 1);
    EXPECT_EQ(frame.getUndoLimit(), 10);
    EXPECT_EQ(frame.isModified(), 0);
    frame.undoableEditHappened(nullptr);
    EXPECT_EQ(frame.isModified(), 1);
    frame.setUndoLimit(80);
    EXPECT_EQ(frame.getUndoLimit(), 50);
    frame.setUndoLimit(-4);
    EXPECT_EQ(frame.getUndoLimit(), 0);
    EXPECT_EQ(frame.isModified(), 0);
    frame.undoableEditHappened(nullptr);
    EXPECT_EQ(frame.isModified(), 0) << "without a history the book never counts as modified";
    EXPECT_FALSE(frame.wantsUndoableEdit());
}

// The view listens to its book: a new book frees the view of the old one before the old
// book goes, and the next view listens to the new book.
TEST_F(FrameTest, ANewBookFreesTheOldBooksViewFirst)
{
    xlsFrame frame;
    frame.FrameInit();
    ASSERT_EQ(frame.createBook(nullptr, true, false), 1);
    unsigned short points = 0;
    frame.OnGetRowHeight(points);
    const int listeners = frame.book()->getBookListenerCount();
    ASSERT_EQ(frame.createBook(nullptr, true, false), 1);
    frame.OnGetRowHeight(points);
    EXPECT_EQ(frame.book()->getBookListenerCount(), listeners);
}

TEST_F(FrameTest, TheStaticsFreeOnceAndComeBack)
{
    xlsFrame::staticInit();
    ASSERT_NE(xlsObj::emptyCharBuffer, nullptr);
    xlsFrame::staticDelete();
    EXPECT_EQ(xlsObj::emptyCharBuffer, nullptr);
    EXPECT_EQ(xlsValue::m_zero, nullptr);
    xlsFrame::staticDelete();  // frees nothing twice
    xlsFrame::staticInit();
    EXPECT_NE(xlsValue::m_zero, nullptr);
}

// Every character 32 pixels wide, two columns of 64 pixels holding four.
struct WideLayout : xlsTextLayout {
    void setFont(const xlsFont*, int, int* height, int* descent, int* ascent) override
    {
        *height = 16;
        *descent = 3;
        *ascent = 13;
    }
    int32_t getTextWidth(const BString& text) override { return static_cast<int32_t>(text.length()) * 32; }
};

struct LayoutListener : xlsBookListener {
    WideLayout layout;
    xlsTextLayout* createTextLayout(xlsWndDC*) override { return &layout; }
};

TEST_F(FrameTest, ThePageExtentCoversCellsRunningTextAndObjects)
{
    struct Case {
        const char* what;
        void (*fill)(xlsSheet*);
        int rows, cols;
    } cases[] = {
        {"an empty sheet", [](xlsSheet*) {}, 1, 1},
        {"a last row index of 1048575 recorded", [](xlsSheet* s) { s->setRecordedExtent(1048576, 3); }, 1048575, 4},
        {"counts past the sheet", [](xlsSheet* s) { s->setRecordedExtent(INT32_MAX, INT32_MAX); }, 1048575, 16383},
        {"the rows held and each row's cells",
         [](xlsSheet* s) {
             s->initCell(6, 0);
             s->initCell(2, 4);
         },
         8, 6},
        {"text of 160 pixels from column 1 runs into columns 2 and 3",
         [](xlsSheet* s) { s->setText(3, 1, BString("abcde")); }, 5, 5},
        {"text that fits its column", [](xlsSheet* s) { s->setText(0, 1, BString("ab")); }, 2, 3},
        {"a number wider than its column stays in it, as painted",
         [](xlsSheet* s) { s->setNumber(0, 1, 12345678901.0); }, 2, 3},
        {"text running on stops at the last column",
         [](xlsSheet* s) { s->setText(0, 16380, BString("a text far wider than the columns left")); }, 2, 16383},
        {"an object past the cells",
         [](xlsSheet* s) {
             s->initCell(0, 0);
             frame_testing::AddObject(s, 30, 5, 40, 6);
         },
         42, 8},
        {"an object starting below the recorded extent, as a chart below its data",
         [](xlsSheet* s) {
             s->setRecordedExtent(10, 3);
             frame_testing::AddObject(s, 20, 0, 25, 1);
         },
         27, 4},
        {"an object starting right of the recorded extent",
         [](xlsSheet* s) {
             s->setRecordedExtent(10, 3);
             frame_testing::AddObject(s, 2, 6, 5, 9);
         },
         11, 11},
        {"an object of no size", [](xlsSheet* s) { frame_testing::AddObject(s, 30, 5, 30, 5); }, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LayoutListener listener;  // outlives the frame's book
        xlsFrame frame;
        frame.FrameInit();
        int status = 1;
        ASSERT_EQ(frame.read(nullptr, nullptr, &status, true), 1);
        frame.book()->addBookListener(&listener);
        xlsSheet* sheet = frame.sheet();
        ASSERT_NE(sheet, nullptr);
        sheet->setColWidth(0, 16383, 960, false);  // 64 pixels
        c.fill(sheet);
        Painter painter{};
        int rows = -1, cols = -1;
        ASSERT_EQ(frame.checkMaxRC(&painter, rows, cols), 1);
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(cols, c.cols);
        EXPECT_EQ(frame.checkMaxRC(nullptr, rows, cols), 0) << "no painter to page for";
        frame.book()->removeBookListener(&listener);
    }
}

// The writer a save goes through: `bytes` bytes into the file, or the code given; an engine
// error raised where the real writer yields, before or after its bytes.
enum class WriterStop { kNone, kBeforeWriting, kAfterWriting };
int g_writtenBytes = 0;
int g_writerResult = 1;
int g_writes = 0;
WriterStop g_writerStop = WriterStop::kNone;
std::string g_writtenTo;

int TestWriter(xlsBook*, xlsSheet*, const char* path, int version, void*)
{
    ++g_writes;
    g_writtenTo = path;
    EXPECT_EQ(version, 11);
    if (g_writerStop == WriterStop::kBeforeWriting) {
        ThrowTqThreadErr(FennikCurrentThread(), kTqThreadErrCancel);
    }
    if (g_writerResult != 1) {
        return g_writerResult;
    }
    WriteText(path, std::string(static_cast<size_t>(g_writtenBytes), 'w'));
    if (g_writerStop == WriterStop::kAfterWriting) {
        ThrowTqThreadErr(FennikCurrentThread(), kTqThreadErrCancel);
    }
    return 1;
}

FennikSaveEvent SaveAs(const std::string& path)
{
    FennikSaveEvent event{};
    std::snprintf(event.path, sizeof event.path, "%s", path.c_str());
    return event;
}

class SaveTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        xlsFrame::setBookWriter(TestWriter);
        g_writes = 0;
        g_writtenBytes = 4096;
        g_writerResult = 1;
        g_writerStop = WriterStop::kNone;
        made = std::make_unique<xlsFrame>();
        made->FrameInit();
        int status = 1;
        ASSERT_EQ(made->read(nullptr, nullptr, &status, true), 1);
    }
    void TearDown() override
    {
        made.reset();  // before the engine's heap goes
        xlsFrame::setBookWriter(nullptr);
        B_SetPageBgLoad(0);
        FrameTest::TearDown();
    }
    int Save(const std::string& target)
    {
        FennikSaveEvent event = SaveAs(target);
        return made->save(nullptr, target.empty() ? 0 : 1, &event);
    }
    std::unique_ptr<xlsFrame> made;
    xlsFrame& frame() { return *made; }
};

TEST_F(SaveTest, ASaveWhileASheetIsUnreadReturns32AndWritesNothing)
{
    int status = 1;
    ASSERT_EQ(frame().read(nullptr, MadeWorkbooks().Path("five.xls").c_str(), &status, false), 1);
    for (int position = 0; position < frame().GetVisibleSheetCount(); ++position) {
        ASSERT_NE(frame().readPage(frame().GetSheetIndex(position), &status), 0);
    }
    ASSERT_EQ(frame().GetHiddenSheetCount(), 1);
    const std::string target = Scratch("unread.xls");
    std::remove(target.c_str());
    EXPECT_EQ(Save(target), 32);
    EXPECT_EQ(g_writes, 0);
    EXPECT_FALSE(Exists(target));
    EXPECT_FALSE(Exists(target + ".qbk"));
    // Once the hidden sheet is read the same save writes.
    EXPECT_EQ(frame().readHiddenPage(), 1);
    EXPECT_EQ(Save(target), 1);
    EXPECT_TRUE(Exists(target));
    // While a background load runs nothing is written either.
    B_SetPageBgLoad(1);
    EXPECT_EQ(Save(target), 32);
    EXPECT_EQ(g_writes, 1);
}

TEST_F(SaveTest, OnlyAWholeTemporaryFileReplacesTheTarget)
{
    const std::string target = Scratch("saved");
    struct Case {
        const char* what;
        int bytes;
        int writerResult;
        int result;
    } cases[] = {
        {"a file of 100 bytes", 100, 1, -17},
        {"an empty file", 0, 1, -18},
        {"the writer's own failure", 4096, 7, 7},
    };
    WriteText(target + ".xls", "the earlier file");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_writtenBytes = c.bytes;
        g_writerResult = c.writerResult;
        EXPECT_EQ(Save(target), c.result);
        EXPECT_EQ(g_writtenTo, target + ".xls.qbk");
        EXPECT_FALSE(Exists(target + ".xls.qbk"));
        EXPECT_EQ(biff_testing::FileText(target + ".xls"), "the earlier file");
    }
    // A target that cannot be replaced (a folder that holds a file) keeps the temporary
    // file from standing in for it.
    const std::string folder = Scratch("taken.xls");
    vorn::tools::run_command("mkdir -p " + folder + " && touch " + folder + "/inside");
    g_writtenBytes = 4096;
    g_writerResult = 1;
    EXPECT_EQ(Save(folder), -17);
    EXPECT_FALSE(Exists(folder + ".qbk"));
    EXPECT_TRUE(Exists(folder + "/inside"));
    // A whole file: the target without extension gets ".xls", the book its new name.
    EXPECT_EQ(Save(target), 1);
    EXPECT_EQ(biff_testing::FileText(target + ".xls"), std::string(4096, 'w'));
    EXPECT_FALSE(Exists(target + ".xls.qbk"));
    EXPECT_EQ(frame().jBook()->getPath(), BString((target + ".xls").c_str()));
    EXPECT_EQ(frame().jBook()->getFileFormat(), 11);
}

// An engine error that stops the save in the writer, before or after it wrote its bytes,
// goes on outwards; the earlier file stays and no temporary is left.
TEST_F(SaveTest, AStopInTheWriterLeavesNoTemporary)
{
    const std::string target = Scratch("stopped");
    for (WriterStop stop : {WriterStop::kBeforeWriting, WriterStop::kAfterWriting}) {
        SCOPED_TRACE(static_cast<int>(stop));
        WriteText(target + ".xls", "the earlier file");
        g_writerStop = stop;
        int result = 0;
        bool stopped = false;
        FennikPMTTry(
            Tqcontext, [&] { result = Save(target); }, [&](FennikPMTTryHelper&) { stopped = true; });
        g_writerStop = WriterStop::kNone;
        EXPECT_TRUE(stopped) << "the error went on";
        EXPECT_EQ(result, 0) << "no result";
        EXPECT_EQ(g_writtenTo, target + ".xls.qbk");
        EXPECT_FALSE(Exists(target + ".xls.qbk")) << "no temporary left";
        EXPECT_EQ(biff_testing::FileText(target + ".xls"), "the earlier file");
    }
    EXPECT_EQ(Save(target), 1) << "the next save is whole";
    EXPECT_EQ(biff_testing::FileText(target + ".xls"), std::string(4096, 'w'));
}

// Each file call of a save failed in turn, at every step: the earlier file stays as it was
// and no temporary is left behind (a failed write or open reports -18), or the save is whole.
void SweepFileCallFailures(const std::string& target, const std::function<int()>& save,
                           const std::function<bool()>& savedWhole)
{
    using porting::FileCall;
    for (FileCall call : {FileCall::Open, FileCall::Write, FileCall::Seek, FileCall::Sync, FileCall::Rename}) {
        for (long n = 1;; ++n) {
            SCOPED_TRACE(n);
            WriteText(target, "the earlier file");
            porting::FailFileCall(call, n);
            const int result = save();
            const bool failed = !porting::FileCallFailurePending(call);
            porting::FailFileCall(call, 0);
            EXPECT_FALSE(Exists(target + ".qbk")) << "no temporary left";
            if (result == 1) {
                EXPECT_TRUE(savedWhole());
            } else {
                EXPECT_TRUE(failed);
                EXPECT_EQ(biff_testing::FileText(target), "the earlier file");
                if (call == FileCall::Write || call == FileCall::Open || call == FileCall::Sync) {
                    EXPECT_EQ(result, -18);
                }
            }
            if (!failed) {
                EXPECT_EQ(result, 1);
                break;
            }
        }
    }
}

// The binary writer through the temporary file: a save-as without extension becomes
// target + ".xls"; a file call that fails at any step leaves the earlier file as it was and
// no temporary behind, or the save is whole.
TEST_F(SaveTest, TheBinaryWriterReplacesTheTargetOnlyWithAWholeWorkbook)
{
    xlsFrame::setBookWriter(xlsSaveBook);
    frame().sheet()->setNumber(0, 0, 42);
    frame().sheet()->setText(1, 0, BString("kept"));
    const std::string target = Scratch("binary");
    auto savedWhole = [&] {
        xlsBook read;
        xlsBookFile file(&read);
        int error = 1, result = 1;
        return file.read(BString((target + ".xls").c_str()), &error) == 11 && file.readPage(0, &result) == 1 &&
               read.getSheet(0)->getNumber(0, 0, false) == 42 && read.getSheet(0)->getText(1, 0) == BString("kept");
    };
    SweepFileCallFailures(
        target + ".xls",
        [&] {
            frame().undoableEditHappened(nullptr);
            return Save(target);
        },
        savedWhole);
    EXPECT_EQ(frame().jBook()->getPath(), BString((target + ".xls").c_str()));
    EXPECT_EQ(frame().isModified(), 0);
}

// The same with drawing objects, whose records the writer goes back over to give their
// lengths: workbooks of shapes, pictures and text boxes (LibreOffice's, one with a picture
// store longer than a record, and one of our saves), whose every failed save keeps the
// earlier file and whose whole save is the one made without a failure, byte for byte.
TEST_F(SaveTest, ASaveOfDrawingObjectsReplacesTheTargetOnlyWithAWholeWorkbook)
{
    xlsFrame::setBookWriter(xlsSaveBook);
    for (const char* name :
         {"libreoffice-biff8-shapes", "libreoffice-biff8-objects-pictures-group", "saved-biff8-shapes-pictures-text"}) {
        SCOPED_TRACE(name);
        int status = 1;
        ASSERT_EQ(frame().read(nullptr,
                               (SHEET_BIFF_TESTS_DIR "/../../../../fuzz/corpus/workbook/" + std::string(name)).c_str(),
                               &status, false),
                  1);
        for (int position = 0; position < frame().GetVisibleSheetCount(); ++position) {
            ASSERT_NE(frame().readPage(frame().GetSheetIndex(position), &status), 0);
        }
        ASSERT_GT(frame().sheet()->getObjList()->getCount(), 0) << "a workbook with drawing objects";
        const std::string target = Scratch(std::string(name) + ".xls");
        auto save = [&] {
            frame().undoableEditHappened(nullptr);
            return Save(target);
        };
        ASSERT_EQ(save(), 1);
        const std::string whole = biff_testing::FileText(target);
        SweepFileCallFailures(target, save, [&] { return biff_testing::FileText(target) == whole; });
    }
}

TEST_F(SaveTest, ARenameThatFailsKeepsTheEarlierFile)
{
    const std::string target = Scratch("renamed.xls");
    WriteText(target, "the earlier file");
    porting::FailFileCall(porting::FileCall::Rename, 1);
    EXPECT_EQ(Save(target), -17);
    const bool failed = !porting::FileCallFailurePending(porting::FileCall::Rename);
    porting::FailFileCall(porting::FileCall::Rename, 0);
    ASSERT_TRUE(failed) << "the save renames once";
    EXPECT_EQ(biff_testing::FileText(target), "the earlier file");
    EXPECT_FALSE(Exists(target + ".qbk"));
    EXPECT_EQ(Save(target), 1);
    EXPECT_EQ(biff_testing::FileText(target), std::string(4096, 'w'));
}

TEST_F(SaveTest, WriteabilityLeavesAnExistingFileAsItWas)
{
    const std::string existing = Scratch("kept.xls");
    WriteText(existing, "contents");
    EXPECT_EQ(xlsFrame::isWriteable(BString(existing.c_str())), 1);
    EXPECT_EQ(biff_testing::FileText(existing), "contents");
    const std::string fresh = Scratch("fresh.xls");
    std::remove(fresh.c_str());
    EXPECT_EQ(xlsFrame::isWriteable(BString(fresh.c_str())), 1);
    EXPECT_FALSE(Exists(fresh)) << "the probe leaves no file behind";
    EXPECT_EQ(xlsFrame::isWriteable(BString(Scratch("no-folder/book.xls").c_str())), 0);
}

TEST_F(SaveTest, APlainSaveWritesOnlyAModifiedBook)
{
    const std::string target = Scratch("plain.xls");
    EXPECT_EQ(Save(""), -3) << "no path and no target";
    ASSERT_EQ(Save(target), 1);
    EXPECT_EQ(frame().isModified(), 0);
    g_writes = 0;
    EXPECT_EQ(Save(""), -19);
    EXPECT_EQ(g_writes, 0);
    frame().undoableEditHappened(nullptr);
    EXPECT_EQ(Save(""), 1);
    EXPECT_EQ(g_writes, 1);
    EXPECT_EQ(g_writtenTo, target + ".qbk");
    EXPECT_EQ(frame().isModified(), 0);
}

// Without a writer of the target's format a save that passed every check must fail, not
// look like a save that ran, and leave the file and the book's state as they were.
TEST_F(SaveTest, ASaveWithoutAWriterFailsAndLeavesTheFile)
{
    const std::string binary = Scratch("unwritten.xls");
    const std::string ooxml = Scratch("unwritten.XLSX");
    struct Case {
        const char* what;
        bool writer;
        std::string target;  // empty: a plain save to the book's path
    } cases[] = {
        {"save as, no binary writer", false, binary},
        {"plain save of a modified book, no binary writer", false, ""},
        {"an OOXML target, which has no writer at all", true, ooxml},
    };
    ASSERT_EQ(Save(binary), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteText(binary, "the earlier file");
        WriteText(ooxml, "the earlier package");
        xlsFrame::setBookWriter(c.writer ? TestWriter : nullptr);
        frame().undoableEditHappened(nullptr);
        g_writes = 0;
        EXPECT_EQ(Save(c.target), kGuiUnsupported);
        EXPECT_EQ(g_writes, 0);
        EXPECT_EQ(biff_testing::FileText(binary), "the earlier file");
        EXPECT_EQ(biff_testing::FileText(ooxml), "the earlier package");
        EXPECT_FALSE(Exists(binary + ".qbk"));
        EXPECT_FALSE(Exists(ooxml + ".qbk"));
        EXPECT_EQ(frame().isModified(), 1) << "the edits are not saved";
        EXPECT_EQ(frame().jBook()->getPath(), BString(binary.c_str()));
    }
    // Through the save entry the caller sees the same failure.
    xlsFrame::setBookWriter(nullptr);
    g_pXLSFrame = made.release();
    FennikSaveEvent event = SaveAs(binary);
    EXPECT_EQ(DezizEvavido_SavePagePtr_Xls(nullptr, &event), kGuiUnsupported);
    EXPECT_EQ(biff_testing::FileText(binary), "the earlier file");
}

}  // namespace
namespace {

// A budget set for one test, lifted with it.
struct ScopedBudget {
    explicit ScopedBudget(int64_t bytes) { xlsBifReader::setMemoryBudgetForTests(bytes); }
    ~ScopedBudget() { xlsBifReader::setMemoryBudgetForTests(-1); }
    ScopedBudget(const ScopedBudget&) = delete;
    ScopedBudget& operator=(const ScopedBudget&) = delete;
};

std::string Lines(int count, const std::string& line)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += line + "\n";
    }
    return text;
}

// A table larger than the memory budget opens with the rows that fit, reported as a
// binary sheet cut short is (16), never failed whole nor passed off as complete.
TEST_F(FrameTest, ACsvLargerThanTheBudgetShowsTheRowsThatFit)
{
    struct Case {
        const char* what;
        int64_t budget;
        int rows;
        bool cut;
    } cases[] = {
        {"no budget, a small table", -1, 120, false},
        {"a budget the table fits", 4 << 20, 120, false},
        {"a budget of a few hundred rows", 60000, 4000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScopedBudget budget(c.budget);
        const std::string path = Scratch("budget.csv");
        WriteText(path, Lines(c.rows, "1"));
        g_FennikThreadAtom.errorCode = 0;
        xlsFrame frame;
        frame.FrameInit();
        int status = 1;
        ASSERT_EQ(frame.readCSV(path.c_str(), &status), 1);
        const std::string shown = book_text::DisplayCsv(frame.book()->getSheet(0));
        const int read = static_cast<int>(std::count(shown.begin(), shown.end(), '\n'));
        if (c.cut) {
            EXPECT_EQ(status, 16);
            EXPECT_EQ(g_FennikThreadAtom.errorCode, 16);
            EXPECT_GT(read, 0);
            EXPECT_LT(read, c.rows);
            EXPECT_EQ(shown, Lines(read, "1"));  // the first rows, whole
        } else {
            EXPECT_EQ(status, 1);
            EXPECT_EQ(shown, Lines(c.rows, "1"));
        }
    }
}

// The viewer's entry keeps the frame of a cut table and gives the budget's word.
TEST_F(FrameTest, TheCsvEntryReportsATableCutByTheBudget)
{
    const ScopedBudget budget(60000);
    const std::string path = Scratch("entry-budget.csv");
    WriteText(path, Lines(4000, "1"));
    g_FennikThreadAtom.errorCode = 0;
    frame_testing::Record record;
    ASSERT_EQ(DezizEvavido_GetPagePtr_CSV(path.c_str(), record.get()), 1);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, 16);
    EXPECT_EQ(record->status, 16);
    ASSERT_NE(g_pXLSFrame, nullptr);
    const int lastRow = g_pXLSFrame->book()->getSheet(0)->getLastRow();
    EXPECT_GT(lastRow, 0);
    EXPECT_LT(lastRow, 3999);
}

// 4 MB of short text cells (some 840,000) through the viewer's entry under the engine's own
// memory: the table opens whole, or with its first rows whole and 16 said. Most of a minute
// under the sanitizers: run when VORN_EVERY_CASE names it (vantor-render's tests open the
// same table in CI).
TEST_F(FrameTest, TheCsvEntryOpensFourMegabytesOfCellsWholeOrSaysSo)
{
    if (!case_sample::Whole(case_sample::CurrentTest())) {
        GTEST_SKIP() << "VORN_EVERY_CASE runs it";
    }
    constexpr int kRows = 83886;
    const std::string line = Repeated("abcd,", 9) + "abcd";
    const std::string path = Scratch("cells.csv");
    WriteText(path, Lines(kRows, line));
    g_FennikThreadAtom.errorCode = 0;
    frame_testing::Record record;
    ASSERT_EQ(DezizEvavido_GetPagePtr_CSV(path.c_str(), record.get()), 1);
    ASSERT_NE(g_pXLSFrame, nullptr);
    xlsSheet* sheet = g_pXLSFrame->book()->getSheet(0);
    const int rows = sheet->getLastRow() + 1;
    EXPECT_GT(rows, 0);
    EXPECT_EQ(record->status, rows < kRows ? 16 : 1) << rows << " rows of " << kRows;
    EXPECT_EQ(g_FennikThreadAtom.errorCode, record->status);
    EXPECT_EQ(sheet->getLastCol(), 9);
    const int lastWhole = rows < kRows ? rows - 2 : rows - 1;  // a row the budget cut is partly there
    EXPECT_EQ(Utf8(g_pXLSFrame->jBook()->getFormattedText(sheet, lastWhole, 9)), "abcd");
    std::remove(path.c_str());
}

// A row of one cell takes its cell and a few slots of the engine's heap, not the hundred
// bytes of headroom an engine array adds to each buffer (224 bytes a row with them): a
// 400 KB table of one-digit rows must fit the phone's heap.
TEST_F(FrameTest, AOneCellRowTakesNoHeadroomOfTheHeap)
{
    constexpr int kRows = 5000;
    const std::string path = Scratch("one-digit-rows.csv");
    WriteText(path, Lines(kRows, "1"));
    const int before = GetCurrentAvailableMemory();
    xlsFrame frame;
    frame.FrameInit();
    int status = 1;
    ASSERT_EQ(frame.readCSV(path.c_str(), &status), 1);
    EXPECT_LT((before - GetCurrentAvailableMemory()) / kRows, 160);
}

// The budget is looked at within a line too: one line of many cells is cut where the budget
// is spent, not read whole.
TEST_F(FrameTest, ACsvLineWiderThanTheBudgetIsCutWithinIt)
{
    const ScopedBudget budget(60000);
    const std::string path = Scratch("wide-line.csv");
    WriteText(path, Repeated("1,", 16383) + "1\n");
    g_FennikThreadAtom.errorCode = 0;
    CsvBook book(path);
    EXPECT_EQ(book.status, 16);
    EXPECT_GT(book.sheet()->getLastCol(), 0);
    EXPECT_LT(book.sheet()->getLastCol(), 16383);
}

}  // namespace
