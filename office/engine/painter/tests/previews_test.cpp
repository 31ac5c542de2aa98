// The editors' previews: a table style's border lines on its grid (solid, styled, wide),
// a font on the sample text and on the UI's text, centred, with its rows of underline and
// strikeout; refused outside the editors and when no bitmap can be had.
#include <gtest/gtest.h>

#include <algorithm>

#include "fonts/font_api.h"
#include "fonts/font_seams.h"
#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "painter/previews.h"
#include "painter_fixture.h"
#include "rt/mem_pool_seams.h"

namespace {

class Previews : public painter_testing::PainterTest {
protected:
    void SetUp() override
    {
        PainterTest::SetUp();
        painter.editorMode = 1;
    }
    void TearDown() override
    {
        freePreviews_Painter(&painter);
        PainterTest::TearDown();
    }
    static uint16_t At(const _TqBitmap& b, int32_t x, int32_t y) { return LoadPixel16(DibPixelAddress(b.dib, x, y)); }
    // How wide the black line across row y near column x is (pixels within 4 of x).
    int LineWidthAt(int32_t x, int32_t y) const
    {
        int n = 0;
        for (int32_t i = x - 4; i <= x + 4; ++i) {
            n += At(painter.tablePreviewBitmap, i, y) == 0 ? 1 : 0;
        }
        return n;
    }
    // The rows from 8 to 92 where a vertical line near column x shows.
    int RowsWithLine(int32_t x) const
    {
        int n = 0;
        for (int32_t y = 8; y <= 92; ++y) {
            n += LineWidthAt(x, y) > 0 ? 1 : 0;
        }
        return n;
    }
    // The columns from 25 to 174 where a horizontal line near row y shows in `colour`.
    int ColumnsWithLine(int32_t y, uint16_t colour = 0) const
    {
        int n = 0;
        for (int32_t x = 25; x < 175; ++x) {
            bool on = false;
            for (int32_t i = y - 2; i <= y + 2; ++i) {
                on = on || At(painter.tablePreviewBitmap, x, i) == colour;
            }
            n += on ? 1 : 0;
        }
        return n;
    }
    // The box of the pixels unlike the background, and how many there are.
    struct Ink {
        BRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        int count = 0;
    };
    static Ink InkOf(const _TqBitmap& b, uint16_t background)
    {
        Ink ink;
        for (int32_t y = 0; y < DibHeight(b.dib); ++y) {
            for (int32_t x = 0; x < DibWidth(b.dib); ++x) {
                if (At(b, x, y) != background) {
                    ink.box = BRect(std::min(ink.box.left, x), std::min(ink.box.top, y), std::max(ink.box.right, x + 1),
                                    std::max(ink.box.bottom, y + 1));
                    ++ink.count;
                }
            }
        }
        return ink;
    }
};

TEST_F(Previews, TableBordersAreSolidStyledOrWideAsTheFlagsSay)
{
    const uint16_t grey = ColorWordTo565(0xDDDDDD);
    const uint16_t yellow = ColorWordTo565(0x00FFFF);
    // The grid alone, filled under 0x100: grey lines, the fill inside the cells.
    ASSERT_EQ(B_TablePreview(&painter, 0x100, 0x00FFFF, 0, 0x3F, 1, 11, 200, 100), 1);
    EXPECT_EQ(At(painter.tablePreviewBitmap, 60, 30), yellow);
    EXPECT_GT(ColumnsWithLine(50, grey), 20) << "the inner horizontal grid line";
    EXPECT_EQ(At(painter.tablePreviewBitmap, 10, 30), 0xFFFF) << "white beside the grid";
    EXPECT_EQ(RowsWithLine(20), 0) << "no border without 0x800";

    const struct {
        const char* what;
        uint16_t flags;
        int32_t kind;
        bool solid;
        bool wide;
    } rows[] = {
        {"index 11 without 0x400: solid", 0x0800, 1, true, false},
        {"with 0x400: style 9", 0x0C00, 1, false, false},
        {"line kind 2: 3 pixels wide", 0x0800, 2, true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_EQ(B_TablePreview(&painter, row.flags, 0, 0, 0x3F, row.kind, 11, 200, 100), 1);
        for (int32_t x : {20, 100, 180}) {
            if (row.solid) {
                EXPECT_EQ(RowsWithLine(x), 85) << "column " << x;
            } else {
                EXPECT_GT(RowsWithLine(x), 20) << "column " << x;
                EXPECT_LT(RowsWithLine(x), 85) << "column " << x << " has gaps";
            }
        }
        if (row.solid) {
            EXPECT_EQ(LineWidthAt(20, 30), row.wide ? 3 : 1);
        }
        EXPECT_GT(ColumnsWithLine(5), row.solid ? 140 : 20) << "the top line";
        EXPECT_GT(ColumnsWithLine(50), row.solid ? 140 : 20) << "the inner horizontal line";
    }
    ASSERT_EQ(B_TablePreview(&painter, 0x0800, 0, 0, 0x01 | 0x08, 1, 0, 200, 100), 1);
    EXPECT_EQ(RowsWithLine(20), 85) << "left in the mask";
    EXPECT_EQ(RowsWithLine(180), 0) << "right not in it";
    EXPECT_EQ(ColumnsWithLine(95), 150) << "bottom in it";
    EXPECT_EQ(ColumnsWithLine(5), 0) << "top not in it";

    painter.editorMode = 0;
    EXPECT_EQ(B_TablePreview(&painter, 0x0800, 0, 0, 0x3F, 1, 0, 200, 100), 0) << "outside the editors";
    painter.editorMode = 1;
    rt::RefuseHeapPoolRequest(1, true);
    EXPECT_EQ(B_TablePreview(&painter, 0x0800, 0, 0, 0x3F, 1, 0, 200, 100), 0) << "no bitmap";
    rt::RefuseHeapPoolRequest(0);
    EXPECT_EQ(painter.tablePreviewBitmap.dib, nullptr);
}

TEST_F(Previews, FontsAreCentredWithTheirRows)
{
    fonts_testing::SetPlatformFontFiles({"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"});
    _TqFontManager* fonts = createFontManager();
    ASSERT_NE(fonts, nullptr);
    const uint16_t background = ColorWordTo565(0xFFFF00);
    const uint16_t red = ColorWordTo565(0x0000FF);

    ASSERT_EQ(B_FontPreview(&painter, 0, nullptr, 20, 0, 0x0000FF, 0xFFFF00, 300, 80), 1);
    const Ink plain = InkOf(painter.fontPreviewBitmap, background);
    ASSERT_GT(plain.count, 100);
    EXPECT_NEAR(plain.box.left + plain.box.right, 300, 6) << "centred across";
    EXPECT_NEAR(plain.box.top + plain.box.bottom, 80, 12) << "centred down";
    ASSERT_EQ(B_FontPreview(&painter, 0, nullptr, 20, 0x100 | 0x80, 0x0000FF, 0xFFFF00, 300, 80), 1);
    const Ink lined = InkOf(painter.fontPreviewBitmap, background);
    int underline = 0;
    for (int32_t x = plain.box.left; x < plain.box.right; ++x) {
        underline += At(painter.fontPreviewBitmap, x, lined.box.bottom - 1) == red ? 1 : 0;
    }
    EXPECT_GE(underline, plain.box.right - plain.box.left - 2) << "an underline the text's width below it";
    EXPECT_GT(lined.count, plain.count + 3 * (plain.box.right - plain.box.left) / 2) << "and a strikeout row";
    ASSERT_EQ(B_FontPreview(&painter, 0, nullptr, 20, 0x01, 0x0000FF, 0xFFFF00, 300, 80), 1);
    EXPECT_LT(
        InkOf(painter.fontPreviewBitmap, background).box.right - InkOf(painter.fontPreviewBitmap, background).box.left,
        (plain.box.right - plain.box.left) * 2 / 3)
        << "halved";

    // The UI's text: centred when it fits; the bitmap kept while the size stays.
    _tagFONTDATA font{};
    font.size = 16;
    font.colour = 0x0000FF;
    font.background = 0xFFFF00;
    font.underline = 1;
    font.italic = 2;  // a switch is on only when exactly 1
    const uint16_t text[] = {u'P', u'r', u'e', u'v', u'i', u'e', u'w'};
    const uint8_t* pixels = B_GetFontPreview(&painter, font, text, 7, 200, 60);
    ASSERT_NE(pixels, nullptr);
    const _tBITMAPINFOHEADER* kept = painter.fontPreviewBitmap.dib;
    const Ink shown = InkOf(painter.fontPreviewBitmap, background);
    EXPECT_NEAR(shown.box.left + shown.box.right, 200, 6);
    EXPECT_EQ(B_GetFontPreview(&painter, font, text, 7, 200, 60), pixels);
    EXPECT_EQ(painter.fontPreviewBitmap.dib, kept) << "the same size keeps the bitmap";
    EXPECT_EQ(B_GetFontPreview(&painter, font, text, 0, 200, 60), nullptr) << "no text";
    EXPECT_EQ(B_GetFontPreview(&painter, font, nullptr, 7, 200, 60), nullptr);
    EXPECT_EQ(B_GetFontPreview(&painter, font, text, 7, 0, 60), nullptr) << "no size";
    // Too wide for the field: from its left edge.
    ASSERT_NE(B_GetFontPreview(&painter, font, text, 7, 30, 60), nullptr);
    EXPECT_LE(InkOf(painter.fontPreviewBitmap, background).box.left, 2);
    painter.editorMode = 0;
    EXPECT_EQ(B_GetFontPreview(&painter, font, text, 7, 200, 60), nullptr) << "outside the editors";
    EXPECT_EQ(B_FontPreview(&painter, 0, nullptr, 20, 0, 0, 0, 300, 80), 0);
    EndFontManager(fonts);
    fonts_testing::SetPlatformFontFiles({});
}

}  // namespace
