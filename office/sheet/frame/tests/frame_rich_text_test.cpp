// A cell of several text runs painted as the viewer pages it: the frame's painting with the
// page painter, each run in its own font and colour, one after the other on one baseline.
#include <gtest/gtest.h>

#include <algorithm>

#include "device_target.h"
#include "input_frame_fixture.h"
#include "model/kdw_doc.h"
#include "painter/painter.h"
#include "sheetframe/workbook_filters.h"
#include "sheetframe/xls_frame.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_ssformat.h"
#include "sheetview/xls_ss_view.h"

namespace {

constexpr int kRedIndex = 10;  // of the default palette
constexpr int kBlueIndex = 12;

// Where the pixels leaning to a colour lie in the target; empty (right < left) when nowhere.
struct Ink {
    int32_t left = 1 << 20;
    int32_t top = 1 << 20;
    int32_t right = -1;
    int32_t bottom = -1;
    bool Found() const { return right >= left; }
    int32_t Height() const { return bottom - top + 1; }
};

// The channel (16 red, 0 blue) a pixel leans to: glyph edges are blended with the white.
bool Leans(uint32_t pixel, int channel)
{
    const int lean = static_cast<int>(pixel >> channel & 0xFF);
    const int others = static_cast<int>(std::max(pixel >> (channel ^ 16) & 0xFF, pixel >> 8 & 0xFF));
    return lean > others + 64;
}

Ink InkOf(const view_testing::DeviceTarget& target, int channel)
{
    Ink ink;
    for (int32_t y = 0; y < target.Height(); ++y) {
        for (int32_t x = 0; x < target.Width(); ++x) {
            if (Leans(target.Pixel(x, y), channel)) {
                ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x), std::max(ink.bottom, y)};
            }
        }
    }
    return ink;
}

class FrameRichText : public frame_testing::InputFrame {
protected:
    int AddFont(int height, bool bold, int colour)
    {
        auto* font = new xlsFont;
        font->setFont(height, BString("DejaVu Sans"), bold, false);
        font->m_colour = colour;
        return frame->book()->appendFont(font);
    }
    // "MMM MMM" at (row, 0): the first three letters in `small`, the rest in `big`.
    void RichCell(int row, int small, int big, bool wraps)
    {
        xlsCell* cell = sheet->initCell(row, 0);
        cell->setText(BString("MMM MMM"));
        auto* runs = new BArray<KDWxlsFormatInfo>;
        runs->Add({0, small});
        runs->Add({4, big});
        cell->setFormatInfo(runs);
        if (wraps) {
            xlsBook* book = frame->book();
            auto* xf = static_cast<xlsSSFormat*>(book->getFormat(xlsSheet::kDefaultXf)->clone(nullptr));
            xf->setWrap(true);
            xf->setUsedFlags(true, true, true, true, true, true);
            cell->setFormat(book->newFormat(xf));
        }
    }
};

TEST_F(FrameRichText, EachRunIsPaintedInItsFontWhereTheLineGoesOn)
{
    view_testing::StartFonts();
    {
        RegisterSheetPainting();
        view_testing::DeviceTarget target(300, 180);
        frame->book()->setColWidthInTwips(true);
        sheet->setRowHeight(0, 3, 900, false, false);      // 60 pixels
        const int small = AddFont(200, false, kRedIndex);  // 10 points
        const int big = AddFont(400, true, kBlueIndex);    // 20 points, bold
        struct Case {
            const char* what;
            int32_t columnTwips;
            bool wraps;
        };
        const Case cases[] = {
            {"one line", 3000, false},            // 200 pixels
            {"the big run wrapped", 1500, true},  // 100
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            sheet->setColWidth(0, 3, c.columnTwips, false);
            RichCell(1, small, big, c.wraps);
            target.Clear();
            KDWDoc doc{BString("book.xls")};  // given the book's fonts as the cell asks for them
            Painter page{};
            page.dc = target.dc();
            page.doc = &doc;
            page.dpiX = page.dpiY = 96;
            page.zoom = 100;
            page.paintRect = BRect(0, 0, target.Width(), target.Height());
            frame->paint(&page, 0, 0);

            xlsSheetPainter* cells = frame->getPanel()->getView()->getPainter();
            xlsPixelRect header;
            const int32_t left = cells->getRowHdrRect(header) ? header.right + 1 : 0;
            const int32_t top = (cells->getColHdrRect(header) ? header.bottom + 1 : 0) + 60;
            const int32_t bottom = top + 59;
            const Ink red = InkOf(target, 16);
            const Ink blue = InkOf(target, 0);
            ASSERT_TRUE(red.Found());
            ASSERT_TRUE(blue.Found());
            // Each run in its own font: the big letters twice as tall, both in the cell.
            EXPECT_NEAR(blue.Height(), 2 * red.Height(), 2);
            EXPECT_GT(blue.right - blue.left, 2 * (red.right - red.left) - 4);
            EXPECT_GE(red.left, left + 1);
            EXPECT_LE(red.left, left + 4);
            EXPECT_GE(std::min(red.top, blue.top), top);
            EXPECT_LE(std::max(red.bottom, blue.bottom), bottom);
            if (c.wraps) {
                // The big run starts the next line at the cell's left edge.
                EXPECT_NEAR(blue.left, red.left, 2);
                EXPECT_GT(blue.top, red.bottom);
            } else {
                // After the small run and its space, on its base line: the page painter puts
                // a run's top its ascent above the base, an ascent never more than its height
                // less its descent, so the larger letters sit a little lower.
                EXPECT_GT(blue.left, red.right + 1);
                EXPECT_LE(blue.left, red.right + 8);
                EXPECT_GE(blue.bottom, red.bottom);
                EXPECT_LE(blue.bottom, red.bottom + 4);
                EXPECT_GE(blue.bottom, bottom - 8);  // a bottom-aligned line, its descent below
            }
        }
    }
    view_testing::EndFonts();
}

}  // namespace
