// Shape texts broken into lines as LibreOffice breaks the same text boxes: Latin and Korean
// paragraphs in DejaVu Sans and NanumGothic at box widths from narrow to wide, laid out by
// the text layout with the fonts' own widths; the judge (text_layout_judge.py under the
// renderer's tests) writes every box into one flat ODS, converts it to PDF once and reads
// each box's lines back with pdftotext.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "book_text.h"
#include "device_target.h"
#include "sheet_text.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_font.h"
#include "sheetview/xls_wnd_text_layout.h"
#include "tools_common/run_command.h"

namespace {

using book_text::FromUtf8;

struct Box {
    const char* font;
    int points;
    int width;  // pixels at 96 dpi
    const char* text;
};

// Widths chosen so that no break falls within a pixel of the box's edge: LibreOffice lays
// text out in hundredths of a millimetre, this layout in whole pixels, and LibreOffice adds a
// little space between Hangul and Western punctuation, so no Korean line ends within a few
// pixels of its box either.
const Box kBoxes[] = {
    {"DejaVu Sans", 10, 150, "The quick brown fox jumps over the lazy dog while the cat sleeps on the warm mat."},
    {"DejaVu Sans", 10, 240, "Shapes hold their own words, and a box keeps them inside its width line by line."},
    {"DejaVu Sans", 12, 110, "Spreadsheet text boxes break at blanks between words first."},
    {"DejaVu Sans", 10, 200, "First paragraph here.\nSecond paragraph follows after the break."},
    {"NanumGothic", 10, 150,
     "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 \xEB\xAC\xB8\xEC\x9E\xA5\xEC\x9D\x80 "
     "\xEB\x9D\x84\xEC\x96\xB4\xEC\x93\xB0\xEA\xB8\xB0\xEB\xA1\x9C \xEB\x82\x98\xEB\x89\x9C\xEB\x8B\xA4. "
     "\xEC\x83\x81\xEC\x9E\x90 \xEC\x95\x88\xEC\x9D\x98 \xEA\xB8\x80\xEC\x9E\x90\xEB\x8A\x94 "
     "\xEC\xA4\x84\xEB\xA7\x88\xEB\x8B\xA4 \xEB\x82\x98\xEB\x89\x98\xEC\x96\xB4 "
     "\xEB\xB3\xB4\xEC\x9E\x85\xEB\x8B\x88\xEB\x8B\xA4."},
    {"NanumGothic", 12, 190,
     "\xEC\x98\xA4\xEB\x8A\x98\xEC\x9D\x80 \xEB\x82\xA0\xEC\x94\xA8\xEA\xB0\x80 "
     "\xEB\xA7\x91\xEA\xB3\xA0 \xEB\xB0\x94\xEB\x9E\x8C\xEC\x9D\xB4 "
     "\xEC\x8B\x9C\xEC\x9B\x90\xED\x95\xA9\xEB\x8B\x88\xEB\x8B\xA4. "
     "\xEC\x9A\xB0\xEB\xA6\xAC\xEB\x8A\x94 \xEA\xB3\xB5\xEC\x9B\x90\xEC\x97\x90\xEC\x84\x9C "
     "\xEC\xB1\x85\xEC\x9D\x84 \xEC\x9D\xBD\xEC\x97\x88\xEC\x8A\xB5\xEB\x8B\x88\xEB\x8B\xA4."},
};

class TextLayoutJudge : public base_testing::EngineBase {
protected:
    void SetUp() override
    {
        EngineBase::SetUp();
        view_testing::StartFonts(
            {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/nanum/NanumGothic.ttf"});
    }
    void TearDown() override
    {
        view_testing::EndFonts();
        EngineBase::TearDown();
    }
};

TEST_F(TextLayoutJudge, ShapeTextsBreakIntoLibreOfficesLines)
{
    // A job a box: font, size, width, the text, then our lines, fields and lines apart by
    // unit and record separators.
    std::ostringstream jobs;
    for (const Box& box : kBoxes) {
        xlsFont font;
        font.setFont(box.points * 20, FromUtf8(box.font), false, false);
        xlsWndTextLayout layout(nullptr, nullptr, nullptr);
        layout.setFont(&font, nullptr, 100, 96);
        const BString text = FromUtf8(box.text);
        xlsCharBuffer buffer(text);
        BRect rect(0, 0, box.width, 0);
        layout.layoutText(buffer, rect, xlsTextLayout::kBreakLines);
        jobs << box.font << '\x1f' << box.points << '\x1f' << box.width << '\x1f' << box.text;
        for (int i = 0; i < layout.getLayoutLineCount(); ++i) {
            const int32_t start = layout.getLayoutStart(i);
            jobs << '\x1f'
                 << Utf8(text.mid(static_cast<uint32_t>(start), static_cast<uint32_t>(layout.getLayoutEnd(i) - start)));
        }
        jobs << '\x1e';
    }
    const std::string in = testing::TempDir() + "/text_layout_jobs_" + std::to_string(getpid()) + ".txt";
    std::ofstream(in) << jobs.str();
    const auto judged = vorn::tools::run_command(std::string(VORN_SYSTEM_PYTHON) + " " + TEXT_LAYOUT_JUDGE + " < " +
                                                 vorn::tools::shell_quoted(in));
    std::remove(in.c_str());
    EXPECT_EQ(judged.exit_code, 0) << judged.out << judged.err;
}

}  // namespace
