// The user's road for cell formats: formatting commands run through the frame, the book
// saved as ".xls", and LibreOffice's reading of the saved file (converted to XLSX for
// openpyxl) must hold each command's intent: number-format texts, fonts, fills, borders,
// alignment, wrap and the merged range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "biff_fixture.h"
#include "saving_frame_fixture.h"
#include "sheetframe/sheet_format_events.h"
#include "sheetframe/xls_frame.h"
#include "sheetmodel/xls_book_view_info.h"
#include "sheetmodel/xls_print_info.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetview/xls_ss_view.h"
#include "tools_common/run_command.h"

namespace frame_cell_edit {

class FrameFormatRoad : public SavingFrame {
public:
    // What the table's commands reach.
    using FrameCellEdit::frame;
    using FrameCellEdit::painter;
    using FrameCellEdit::Sheet;
    xlsSSView* View() { return frame->getPanel()->getView(); }
    void SelectRange(int row1, int col1, int row2, int col2)
    {
        Selection().setSelection(row1, col1, row2, col2, row1, col1);
    }

protected:
    // The render judge's two marker fills, on every sheet. They hold a letter each, for
    // LibreOffice prints a sheet's cells as far as their contents reach; and the sheets print
    // without gridlines, which on paper would look like borders.
    void PaintMarkers()
    {
        xlsBookViewInfo* tabs = View()->getBookViewInfo();
        for (int i = 0; i < frame->book()->getSheetCount(); ++i) {
            tabs->setSheetSelected(i, true);
            Sheet(i)->setText(0, 7, BString("M"));
            Sheet(i)->setText(15, 0, BString("M"));
            Sheet(i)->getPrintInfo()->m_printGridLines = false;
        }
        SelectRange(0, 7, 0, 7);
        ASSERT_EQ(frame->OnBKColor(0, 255, 0), 1);
        SelectRange(15, 0, 15, 0);
        ASSERT_EQ(frame->OnBKColor(255, 0, 255), 1);
    }
    // A fresh book under a fresh frame, as the fixture starts each test with.
    void StartAgain()
    {
        TearDown();
        SetUp();
    }
};

// LibreOffice writes the number-format texts it read with its own escapes and colour case.
std::string Plain(std::string line)
{
    line.erase(std::remove(line.begin(), line.end(), '\\'), line.end());
    for (size_t at = line.find("[RED]"); at != std::string::npos; at = line.find("[RED]")) {
        line.replace(at, 5, "[Red]");
    }
    return line;
}

// The user's road, a row per command: the command runs on the fixture's new book, which is
// saved as ".xls"; the cells it changed are named for the judges. Rows touch cells of their
// own, so that the format road can run them all on one book; they leave H1 and A16 to the
// render judge's markers.
struct RoadRow {
    const char* name;  // of the saved book
    void (*command)(FrameFormatRoad& road);
    const char* cells;  // the render judge's: "B2", "E1:F2", "2!B2" (the second visible sheet)
};

void NumberFormats(FrameFormatRoad& road)
{
    // A1: a red parenthesised number format, then one decimal more on both sections.
    road.Sheet()->setNumber(0, 0, -1234.5);
    road.SelectRange(0, 0, 0, 0);
    ASSERT_EQ(road.frame->OnSetTextFormat(1, 0, 1, 0, 0, 0, 0, 0), 1);
    ASSERT_EQ(road.frame->format("floatplusAction", 1), 1);
    // B1: percent with one decimal.
    road.Sheet()->setNumber(0, 1, 0.25);
    road.SelectRange(0, 1, 0, 1);
    ASSERT_EQ(road.frame->format("percentAction", 1), 1);
    ASSERT_EQ(road.frame->format("floatplusAction", 1), 1);
}

_tagEDITFONTEVENTTYPE FontDialog()
{
    using namespace sheet_format_events;
    _tagEDITFONTEVENTTYPE font{};
    font.eventId = 1;
    font.size = 12;  // within the row's 15 points
    font.style = kStyleBold | kStyleItalic;
    std::snprintf(font.fontName, sizeof font.fontName, "DejaVu Sans");
    font.color = 0x000000FF;  // red, in drawing order
    font.definedMask = ~0U;
    return font;
}

void Font(FrameFormatRoad& road)
{
    // A2: the font dialog: face, size, bold, italic, colour.
    road.Sheet()->setText(1, 0, BString("Font"));
    road.SelectRange(1, 0, 1, 0);
    _tagEDITFONTEVENTTYPE font = FontDialog();
    ASSERT_EQ(road.frame->OnSetFont(&font), 1);
}

void Fill(FrameFormatRoad& road)
{
    road.SelectRange(1, 1, 1, 1);
    ASSERT_EQ(road.frame->OnBKColor(255, 255, 0), 1);
}

void Align(FrameFormatRoad& road)
{
    road.Sheet()->setText(2, 0, BString("Up"));
    road.SelectRange(2, 0, 2, 0);
    ASSERT_EQ(road.frame->format("alignrightCHKAction", 1), 1);
    ASSERT_EQ(road.frame->format("alignverticalTopCHKAction", 1), 1);
}

void Wrap(FrameFormatRoad& road)
{
    road.Sheet()->setText(2, 1, BString("Wrap"));
    road.SelectRange(2, 1, 2, 1);
    ASSERT_EQ(road.frame->OnSetTextWrap(), 1);
}

void UnderlineAndStrike(FrameFormatRoad& road)
{
    road.Sheet()->setText(2, 2, BString("Lines"));
    road.SelectRange(2, 2, 2, 2);
    ASSERT_EQ(road.frame->format("underlineCHKAction", 1), 1);
    _tagEDITFONTEVENTTYPE font = FontDialog();
    font.style = sheet_format_events::kStyleStrikeout;
    font.definedMask = xlsFormatInfo::kMaskStrikeout;
    ASSERT_EQ(road.frame->OnSetFont(&font), 1);
}

void Borders(FrameFormatRoad& road)
{
    // C5:D6: thin red left, medium top, dashed blue right, double bottom, thin inner lines,
    // all black but two (black lines read back as the automatic colour).
    road.SelectRange(4, 2, 5, 3);
    _tagBORDEREVENTTYPE border{};
    border.eventId = 1;
    border.styles = 1U << 20 | 2U << 16 | 3U << 12 | 6U << 8 | 1U << 4 | 1U;
    const int32_t colours[6] = {0x0000FF, 0, 0xFF0000, 0, 0, 0};
    std::copy(std::begin(colours), std::end(colours), std::begin(border.colors));
    ASSERT_EQ(road.frame->OnSetBorder(&road.painter, &border), 1);
}

void Merge(FrameFormatRoad& road)
{
    // E1:F2 merged, the value of F2 moving to E1.
    road.Sheet()->setNumber(1, 5, 7);
    road.SelectRange(0, 4, 1, 5);
    ASSERT_EQ(road.frame->OnMergeCells(), 1);
}

void Tabs(FrameFormatRoad& road)
{
    // Three sheets, each its own fill in B2; the first moved last, then the middle one alone
    // selected: the saved book keeps the tabs' order, one page a sheet.
    ASSERT_EQ(road.frame->book()->insertSheets(1, 2), 1);
    // Sheets the model makes are whole at once, as a new book's are.
    road.Sheet(1)->setLoadMark(true);
    road.Sheet(2)->setLoadMark(true);
    const int fills[3][3] = {{255, 0, 0}, {0, 0, 255}, {255, 255, 0}};
    for (int i = 0; i < 3; ++i) {
        road.View()->selectOneSheet(i);
        road.SelectRange(1, 1, 1, 1);
        ASSERT_EQ(road.frame->OnBKColor(fills[i][0], fills[i][1], fills[i][2]), 1);
    }
    ASSERT_EQ(road.frame->book()->moveSheets(0, 1, 2, nullptr), 1);
    road.View()->selectOneSheet(1);
}

const RoadRow kFormatRows[] = {
    {"numbers", NumberFormats, "A1 B1"},
    {"font", Font, "A2"},
    {"fill", Fill, "B2"},
    {"align", Align, "A3"},
    {"wrap", Wrap, "B3"},
    {"lines", UnderlineAndStrike, "C3"},
    {"borders", Borders, "C5 D5 C6 D6"},
    {"merge", Merge, "E1:F2"},
};
const RoadRow kTabsRow = {"tabs", Tabs, "1!B2 2!B2 3!B2"};

TEST_F(FrameFormatRoad, EachCommandsIntentSurvivesTheSavedFile)
{
    for (const RoadRow& row : kFormatRows) {
        SCOPED_TRACE(row.name);
        row.command(*this);
        ASSERT_FALSE(HasFatalFailure());
    }

    const std::string path = biff_testing::ScratchFolder() + "/formats.xls";
    ASSERT_EQ(SaveAs(path), 1);
    auto outcome =
        vorn::tools::run_command(std::string(VORN_SYSTEM_PYTHON) + " " SHEET_FRAME_TESTS_DIR "/format_road_judge.py " +
                                 biff_testing::ScratchFolder() + " " + path + " A1 B1 A2 B2 A3 B3 C3 C5 D6 E1");
    ASSERT_EQ(outcome.exit_code, 0) << outcome.out;
    std::vector<std::string> lines;
    std::istringstream in(outcome.out);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(Plain(line));
    }
    // What each command meant, as another reader of the file sees it: cell, number format,
    // font, size, bold, italic, underline, strike, colour, fill, left, top, right, bottom,
    // horizontal, vertical, wrap. The new book's cells are centred vertically.
    const std::vector<std::string> intent = {
        "A1\t#,##0.0_);[Red](#,##0.0)\tTimes New Roman\t10\t-\t-\t-\t-\t-\t-\t-\t-\t-\t-\tgeneral\tcenter\t-",
        "B1\t0.0%\tTimes New Roman\t10\t-\t-\t-\t-\t-\t-\t-\t-\t-\t-\tgeneral\tcenter\t-",
        "A2\tGeneral\tDejaVu Sans\t12\tbold\titalic\t-\t-\tFF0000\t-\t-\t-\t-\t-\tgeneral\tcenter\t-",
        "B2\tGeneral\tTimes New Roman\t10\t-\t-\t-\t-\t-\tsolid/FFFF00\t-\t-\t-\t-\tgeneral\tcenter\t-",
        "A3\tGeneral\tTimes New Roman\t10\t-\t-\t-\t-\t-\t-\t-\t-\t-\t-\tright\ttop\t-",
        "B3\tGeneral\tTimes New Roman\t10\t-\t-\t-\t-\t-\t-\t-\t-\t-\t-\tgeneral\tcenter\twrap",
        "C3\tGeneral\tTimes New Roman\t10\t-\t-\tunderline\tstrike\t-\t-\t-\t-\t-\t-\tgeneral\tcenter\t-",
        "C5\tGeneral\tTimes New "
        "Roman\t10\t-\t-\t-\t-\t-\t-\tthin/FF0000\tmedium/auto\tthin/auto\tthin/auto\tgeneral\tcenter\t-",
        "D6\tGeneral\tTimes New "
        "Roman\t10\t-\t-\t-\t-\t-\t-\tthin/auto\tthin/auto\tdashed/0000FF\tdouble/auto\tgeneral\tcenter\t-",
        "E1\tGeneral\tTimes New Roman\t10\t-\t-\t-\t-\t-\t-\t-\t-\t-\t-\tcenter\tcenter\t-",
        "merged\tE1:F2",
    };
    EXPECT_EQ(lines, intent);
}

TEST_F(FrameFormatRoad, EachCommandsSavedBookShowsAsLibreOfficeShowsIt)
{
    std::vector<const RoadRow*> rows;
    for (const RoadRow& row : kFormatRows) {
        rows.push_back(&row);
    }
    rows.push_back(&kTabsRow);
    std::string books;
    for (const RoadRow* row : rows) {
        SCOPED_TRACE(row->name);
        if (row != rows.front()) {
            StartAgain();
        }
        row->command(*this);
        ASSERT_FALSE(HasFatalFailure());
        PaintMarkers();
        ASSERT_FALSE(HasFatalFailure());
        const std::string path = biff_testing::ScratchFolder() + "/road-" + row->name + ".xls";
        ASSERT_EQ(SaveAs(path), 1);
        books += " " + vorn::tools::shell_quoted(path + "=" + row->cells);
    }
    auto outcome = vorn::tools::run_command(std::string(VORN_SYSTEM_PYTHON) +
                                            " " SHEET_FRAME_TESTS_DIR "/road_render_judge.py " VANTOR_RENDER " " +
                                            vorn::tools::shell_quoted(biff_testing::ScratchFolder()) + books);
    EXPECT_EQ(outcome.exit_code, 0) << outcome.out;
}

}  // namespace frame_cell_edit
