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
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "tools_common/run_command.h"

namespace frame_cell_edit {

class FrameFormatRoad : public SavingFrame {
protected:
    void SelectRange(int row1, int col1, int row2, int col2)
    {
        Selection().setSelection(row1, col1, row2, col2, row1, col1);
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

TEST_F(FrameFormatRoad, EachCommandsIntentSurvivesTheSavedFile)
{
    using namespace sheet_format_events;
    xlsSheet* sheet = Sheet();
    // A1: a red parenthesised number format, then one decimal more on both sections.
    sheet->setNumber(0, 0, -1234.5);
    SelectRange(0, 0, 0, 0);
    ASSERT_EQ(frame->OnSetTextFormat(1, 0, 1, 0, 0, 0, 0, 0), 1);
    ASSERT_EQ(frame->format("floatplusAction", 1), 1);
    // B1: percent with one decimal.
    sheet->setNumber(0, 1, 0.25);
    SelectRange(0, 1, 0, 1);
    ASSERT_EQ(frame->format("percentAction", 1), 1);
    ASSERT_EQ(frame->format("floatplusAction", 1), 1);
    // A2: the font dialog: face, size, bold, italic, colour.
    sheet->setText(1, 0, BString("Font"));
    SelectRange(1, 0, 1, 0);
    _tagEDITFONTEVENTTYPE font{};
    font.eventId = 1;
    font.size = 14;
    font.style = kStyleBold | kStyleItalic;
    std::snprintf(font.fontName, sizeof font.fontName, "DejaVu Sans");
    font.color = 0x000000FF;  // red, in drawing order
    font.definedMask = ~0U;
    ASSERT_EQ(frame->OnSetFont(&font), 1);
    // B2: a yellow fill; A3: right and top; B3: wrapped; C3: underlined and struck.
    SelectRange(1, 1, 1, 1);
    ASSERT_EQ(frame->OnBKColor(255, 255, 0), 1);
    SelectRange(2, 0, 2, 0);
    ASSERT_EQ(frame->format("alignrightCHKAction", 1), 1);
    ASSERT_EQ(frame->format("alignverticalTopCHKAction", 1), 1);
    SelectRange(2, 1, 2, 1);
    ASSERT_EQ(frame->OnSetTextWrap(), 1);
    SelectRange(2, 2, 2, 2);
    ASSERT_EQ(frame->format("underlineCHKAction", 1), 1);
    font.style = kStyleStrikeout;
    font.definedMask = xlsFormatInfo::kMaskStrikeout;
    ASSERT_EQ(frame->OnSetFont(&font), 1);
    // C5:D6: thin red left, medium top, dashed blue right, double bottom, thin inner lines,
    // all black but two (black lines read back as the automatic colour).
    SelectRange(4, 2, 5, 3);
    _tagBORDEREVENTTYPE border{};
    border.eventId = 1;
    border.styles = 1U << 20 | 2U << 16 | 3U << 12 | 6U << 8 | 1U << 4 | 1U;
    const int32_t colours[6] = {0x0000FF, 0, 0xFF0000, 0, 0, 0};
    std::copy(std::begin(colours), std::end(colours), std::begin(border.colors));
    ASSERT_EQ(frame->OnSetBorder(&painter, &border), 1);
    // E1:F2 merged, the value of F2 moving to E1.
    sheet->setNumber(1, 5, 7);
    SelectRange(0, 4, 1, 5);
    ASSERT_EQ(frame->OnMergeCells(), 1);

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
        "A2\tGeneral\tDejaVu Sans\t14\tbold\titalic\t-\t-\tFF0000\t-\t-\t-\t-\t-\tgeneral\tcenter\t-",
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

}  // namespace frame_cell_edit
