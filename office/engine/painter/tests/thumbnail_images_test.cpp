// One page's thumbnail at the size the UI asks for (kept in proportion, as stored, stretched
// or letterboxed) and its pixels against a box reduction of the page, the two-page
// thumbnail screen, the version screen, and the editors' table and font previews (one
// suite: the font engine starts once for the pixel row and the font previews).
#include <gtest/gtest.h>

#include <algorithm>

#include "fonts/font_api.h"
#include "fonts/font_seams.h"
#include "graphics/dib.h"
#include "model/kdw_doc.h"
#include "model/kdw_text.h"
#include "graphics/dib_blit.h"
#include "page_frame_fixture.h"
#include "painter/document_globals.h"
#include "painter/page_cache.h"
#include "painter/previews.h"
#include "painter/screen_buffers.h"
#include "painter/thumbnail_images.h"
#include "painter/thumbnails.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_seams.h"

namespace {

// A pixel of a preview bitmap.
uint16_t PreviewAt(const _TqBitmap& b, int32_t x, int32_t y) { return LoadPixel16(DibPixelAddress(b.dib, x, y)); }

// How wide the black line across row y near column x of the table preview is (pixels
// within 4 of x).
int LineWidthAt(const _TqBitmap& b, int32_t x, int32_t y)
{
    int n = 0;
    for (int32_t i = x - 4; i <= x + 4; ++i) {
        n += PreviewAt(b, i, y) == 0 ? 1 : 0;
    }
    return n;
}

// The rows from 8 to 92 where a vertical line near column x shows.
int RowsWithLine(const _TqBitmap& b, int32_t x)
{
    int n = 0;
    for (int32_t y = 8; y <= 92; ++y) {
        n += LineWidthAt(b, x, y) > 0 ? 1 : 0;
    }
    return n;
}

// The columns from 25 to 174 where a horizontal line near row y shows in `colour`.
int ColumnsWithLine(const _TqBitmap& b, int32_t y, uint16_t colour = 0)
{
    int n = 0;
    for (int32_t x = 25; x < 175; ++x) {
        bool on = false;
        for (int32_t i = y - 2; i <= y + 2; ++i) {
            on = on || PreviewAt(b, x, i) == colour;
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

Ink InkOf(const _TqBitmap& b, uint16_t background)
{
    Ink ink;
    for (int32_t y = 0; y < DibHeight(b.dib); ++y) {
        for (int32_t x = 0; x < DibWidth(b.dib); ++x) {
            if (PreviewAt(b, x, y) != background) {
                ink.box = BRect(std::min(ink.box.left, x), std::min(ink.box.top, y), std::max(ink.box.right, x + 1),
                                std::max(ink.box.bottom, y + 1));
                ++ink.count;
            }
        }
    }
    return ink;
}

class ThumbnailImages : public painter_testing::PageFrameTest {
protected:
    void SetUp() override
    {
        PageFrameTest::SetUp();
        setTotalPages(5);
        Tqcontext.viewer.makeThumbnails = 1;
        ASSERT_EQ(setCacheArray(&painter, 5), 1);
    }
    void TearDown() override
    {
        freePreviews_Painter(&painter);
        PageFrameTest::TearDown();
    }
    // A stored thumbnail of w x h for the page, one colour.
    void Store(uint32_t page, int32_t w, int32_t h, uint32_t colour = 0x0000FF)
    {
        _tBITMAPINFOHEADER* dib = MakeDeviceDIB(w, h, 16);
        ASSERT_NE(dib, nullptr);
        FillColorDDB(dib, colour, 255);
        DibLayout stored;
        ReadDibLayout(dib, &stored);
        ASSERT_EQ(AddThumbnailArray(&painter, page, dib, static_cast<uint32_t>(stored.blockSize),
                                    static_cast<int16_t>(w), static_cast<int16_t>(h)),
                  1);
        TqFree(dib);
    }
    KDWFont& AddDocumentFont()
    {
        KDWDoc* doc = painter.doc;
        doc->FontReSize(static_cast<int16_t>(doc->GetFontSize() + 1));
        KDWFont& font = doc->fonts[static_cast<uint32_t>(doc->GetFontSize() - 1)];
        font = KDWFont{};
        return font;
    }
    _tBITMAPINFOHEADER* Get(uint32_t page, int32_t& w, int32_t& h)
    {
        _tBITMAPINFOHEADER* dib = GetThumbnailImage_Painter(&painter, page, &w, &h);
        if (dib != nullptr) {
            made.push_back(dib);
        }
        return dib;
    }
};

TEST_F(ThumbnailImages, ProportionsAsStoredAndTheRefusals)
{
    Store(2, 400, 300);
    g_FennikThreadAtom.thumbnailWidth = 200;
    g_FennikThreadAtom.thumbnailHeight = 200;
    Tqcontext.viewer.thumbnailKeepsProportions = 1;
    int32_t w = -1;
    int32_t h = -1;
    ASSERT_NE(Get(2, w, h), nullptr);
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 150);
    Tqcontext.viewer.thumbnailAsStored = 1;
    ASSERT_NE(Get(2, w, h), nullptr);
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 300);
    Tqcontext.viewer.thumbnailAsStored = 0;

    EXPECT_EQ(Get(0, w, h), nullptr) << "page 0";
    EXPECT_EQ(Get(6, w, h), nullptr) << "past the last page";
    w = h = 7;
    EXPECT_EQ(Get(3, w, h), nullptr) << "never stored";
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

TEST_F(ThumbnailImages, WithoutProportionsAPageIsLetterboxedOnGrey)
{
    Store(1, 100, 200, 0x0000FF);
    g_FennikThreadAtom.thumbnailWidth = 120;
    g_FennikThreadAtom.thumbnailHeight = 120;
    Tqcontext.viewer.thumbnailKeepsProportions = 0;
    SetScreen(480, 800);
    int32_t w = 0;
    int32_t h = 0;
    _tBITMAPINFOHEADER* dib = Get(1, w, h);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(w, 120);
    EXPECT_EQ(h, 120);
    const uint16_t grey = ColorWordTo565(0x7A7A7A);
    const uint16_t red = ColorWordTo565(0x0000FF);
    EXPECT_EQ(At(dib, 2, 60), grey) << "the letterbox";
    EXPECT_EQ(At(dib, 60, 0), grey) << "margin m = 1 above";
    EXPECT_EQ(At(dib, 60, 60), red) << "the page in the middle";
}

TEST_F(ThumbnailImages, TheThumbnailScreenPlacesTwoPagesOneAboveTheOther)
{
    SetScreen(480, 800);
    painter.docWidth100 = 1654;
    painter.docHeight100 = 2339;
    ASSERT_EQ(setScreenBuffer(&painter, 1, 0, 0), 1);
    painter.curPage = 5;  // the last page: pages 4 and 5
    Store(4, 50, 70);
    int32_t w = 0;
    int32_t h = 0;
    ASSERT_NE(GetThumbnailInternalImage_Painter(&painter, &w, &h), nullptr);
    EXPECT_EQ(w, 480);
    EXPECT_EQ(h, 800);
    EXPECT_EQ(CacheEntryOf(&painter, 4)->thumbRect, BRect(102, 6, 377, 396));
    EXPECT_EQ(CacheEntryOf(&painter, 5)->thumbRect, BRect(102, 402, 377, 792));
    EXPECT_EQ(At(painter.screenBitmap, 200, 200), ColorWordTo565(0x0000FF)) << "page 4's stored thumbnail";
    EXPECT_EQ(At(painter.screenBitmap, 200, 600), ColorWordTo565(0xDCDCDC)) << "page 5 has no thumbnail yet";
    bool framed = false;
    for (int32_t x = 100; x <= 103; ++x) {
        const uint16_t px = At(painter.screenBitmap, x, 200);
        framed = framed || ((px >> 11) < 16 && ((px >> 5) & 63) < 32);  // dark: the black frame
    }
    EXPECT_TRUE(framed) << "the frame at the left edge";
}

// A page of coloured shapes, thin pens and a picture of stripes one pixel wide, its thumbnail
// rendered and stored, then handed out at the UI's sizes: each equals numpy's box reduction
// of the page frame drawn at 100 % within 2 RGB565 steps on average, and matches it better
// than the reduction shifted by a pixel either way.
TEST_F(ThumbnailImages, PixelsAreABoxReductionOfThePageFrame)
{
    SetScreen(480, 800);
    SetPage(4320, 2880);  // 600 x 400 pixels at 100 %
    painter.docWidthTwips = 4320;
    painter.docHeightTwips = 2880;
    setDocSize_Painter(&painter);
    Tqcontext.documentMinZoom = 28;
    const int16_t blue = AddFormat(0x000000, 0xFF0000);
    const int16_t yellow = AddFormat(0x0000FF, 0x00FFFF, 40);
    const int16_t thin = AddFormat(0x008000, -1, 10);
    AddGraph(1, 360, 360, 1800, 1080, blue);
    AddGraph(2, 2300, 500, 1500, 1400, yellow);
    for (int32_t x = 400; x < 4000; x += 300) {
        AddGraph(1, x, 2000, 150, 600, thin);
    }
    AddPicture(360, 1600, 1440, 900, AddBareDib(64, 40, 0x204080));
    fonts_testing::SetPlatformFontFiles({"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"});
    _TqFontManager* fonts = createFontManager();
    ASSERT_NE(fonts, nullptr);
    setDocType(3);
    KDWFont& face = AddDocumentFont();
    const char16_t name[] = u"Liberation Sans";
    std::copy(std::begin(name), std::end(name) - 1, face.faceName);
    face.size = 200;
    for (int32_t row = 0; row < 3; ++row) {
        auto* line = KDWNew<KDWTextLine>();
        line->x = 2300;
        line->y = 2200 + 250 * row;
        line->height = 240;
        line->TextReSize(1);
        auto* run = KDWNew<KDWText>();
        line->runs[0] = run;
        run->fontId = static_cast<int16_t>(painter.doc->GetFontSize() - 1);
        for (char16_t c : std::u16string(u"Thumbnails judged by numpy")) {
            run->chars.Add(static_cast<uint16_t>(c));
        }
        run->charCount = static_cast<int16_t>(run->chars.count());
        run->ResizeMark();
        AddObject(line);
    }
    painter.curPage = 1;
    makeThumbnailImage_Painter(&painter, painter.page, 1);
    ASSERT_NE(CacheEntryOf(&painter, 1)->thumbnail, nullptr) << "rendered and stored";

    const int32_t fw = getDocZoomWidth(&painter, 100, 1);
    const int32_t fh = getDocZoomHeight(&painter, 100, 1);
    ASSERT_EQ(fw, 600);
    const std::string frame = painter_testing::HexWords(DrawAt(100, BPoint(0, 0), fw, fh));
    struct Size {
        int32_t width, height;
        uint8_t asStored;
    } sizes[] = {{200, 200, 0}, {90, 90, 0}, {0, 0, 1}};
    dib_testing::JudgeTable judge("thumbnail_judge.py", PAINTER_TESTS_DIR);
    std::vector<std::string> whys;
    Tqcontext.viewer.thumbnailKeepsProportions = 1;
    for (const Size& size : sizes) {
        g_FennikThreadAtom.thumbnailWidth = size.width;
        g_FennikThreadAtom.thumbnailHeight = size.height;
        Tqcontext.viewer.thumbnailAsStored = size.asStored;
        int32_t w = 0;
        int32_t h = 0;
        const _tBITMAPINFOHEADER* thumb = Get(1, w, h);
        ASSERT_NE(thumb, nullptr);
        judge.Add("{\"frame\": \"" + frame + "\", \"fw\": " + std::to_string(fw) + ", \"fh\": " + std::to_string(fh) +
                  ", \"thumb\": \"" + painter_testing::HexWords(thumb) + "\", \"tw\": " + std::to_string(w) +
                  ", \"th\": " + std::to_string(h) + "}");
        whys.push_back(std::to_string(w) + " x " + std::to_string(h));
    }
    const auto verdicts = judge.Judge(testing::TempDir());
    ASSERT_EQ(verdicts.size(), whys.size());
    for (size_t i = 0; i < verdicts.size(); ++i) {
        ASSERT_EQ(verdicts[i].size(), 2U) << whys[i];
        EXPECT_LE(verdicts[i][0], 200) << whys[i] << ": mean difference in hundredths of a step";
        EXPECT_LT(verdicts[i][0], verdicts[i][1]) << whys[i] << ": a pixel's shift matches better";
    }

    // The thumbnail screen writes each page's number beside its thumbnail.
    ASSERT_EQ(setScreenBuffer(&painter, 1, 0, 0), 1);
    int32_t w = 0;
    int32_t h = 0;
    ASSERT_NE(GetThumbnailInternalImage_Painter(&painter, &w, &h), nullptr);
    const BRect r = CacheEntryOf(&painter, 1)->thumbRect;
    int ink = 0;
    for (int32_t y = r.top + 3; y < r.top + 25; ++y) {
        for (int32_t x = r.right + 3; x < std::min(r.right + 40, w); ++x) {
            ink += At(painter.screenBitmap, x, y) != ColorWordTo565(0xDCDCDC) ? 1 : 0;
        }
    }
    EXPECT_GT(ink, 10) << "page 1's label";
    EndFontManager(fonts);
    fonts_testing::SetPlatformFontFiles({});
}

TEST_F(ThumbnailImages, TheVersionScreenAndAFrameTooNarrowForText)
{
    char line[256] = "untouched";
    getStringVersionInfo(line, 7);
    EXPECT_STREQ(line, "untouched");
    getStringVersionInfo(line, 3);
    EXPECT_STREQ(line, "Chipset : ARM");
    getStringVersionInfo(line, 0);
    EXPECT_STREQ(line, "Vantor\xA2\xE7 Office V3.51");

    // Frames of 20 pixels or less show the desk alone (the text would divide by W - 20 <= 0).
    const uint16_t desk = ColorWordTo565(0xDCDCDC);
    for (int32_t width : {20, 12}) {
        SetScreen(width, 200);
        freeScreenBuffer_Painter(&painter);
        ASSERT_EQ(setScreenBuffer(&painter, 1, 0, 0), 1);
        int32_t w = 0;
        int32_t h = 0;
        ASSERT_NE(GetImageBufferFrameVersioninfo_Painter(&painter, &w, &h), nullptr) << width;
        int ink = 0;
        for (uint16_t px : dib_testing::Pixels16(painter.screenBitmap)) {
            ink += px != desk ? 1 : 0;
        }
        EXPECT_EQ(ink, 0) << "frame " << width;
    }
}

// The editors' table preview: the grid (filled under 0x100) and the border lines the mask
// names, solid, styled by the line index under 0x400, or 3 pixels wide for line kind 2;
// refused outside the editors and when no bitmap can be had.
TEST_F(ThumbnailImages, TablePreviewBordersAreSolidStyledOrWideAsTheFlagsSay)
{
    painter.editorMode = 1;
    const uint16_t grey = ColorWordTo565(0xDDDDDD);
    const uint16_t yellow = ColorWordTo565(0x00FFFF);
    // The grid alone, filled under 0x100: grey lines, the fill inside the cells.
    ASSERT_EQ(B_TablePreview(&painter, 0x100, 0x00FFFF, 0, 0x3F, 1, 11, 200, 100), 1);
    EXPECT_EQ(PreviewAt(painter.tablePreviewBitmap, 60, 30), yellow);
    EXPECT_GT(ColumnsWithLine(painter.tablePreviewBitmap, 50, grey), 20) << "the inner horizontal grid line";
    EXPECT_EQ(PreviewAt(painter.tablePreviewBitmap, 10, 30), 0xFFFF) << "white beside the grid";
    EXPECT_EQ(RowsWithLine(painter.tablePreviewBitmap, 20), 0) << "no border without 0x800";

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
                EXPECT_EQ(RowsWithLine(painter.tablePreviewBitmap, x), 85) << "column " << x;
            } else {
                EXPECT_GT(RowsWithLine(painter.tablePreviewBitmap, x), 20) << "column " << x;
                EXPECT_LT(RowsWithLine(painter.tablePreviewBitmap, x), 85) << "column " << x << " has gaps";
            }
        }
        if (row.solid) {
            EXPECT_EQ(LineWidthAt(painter.tablePreviewBitmap, 20, 30), row.wide ? 3 : 1);
        }
        EXPECT_GT(ColumnsWithLine(painter.tablePreviewBitmap, 5), row.solid ? 140 : 20) << "the top line";
        EXPECT_GT(ColumnsWithLine(painter.tablePreviewBitmap, 50), row.solid ? 140 : 20) << "the inner horizontal line";
    }
    ASSERT_EQ(B_TablePreview(&painter, 0x0800, 0, 0, 0x01 | 0x08, 1, 0, 200, 100), 1);
    EXPECT_EQ(RowsWithLine(painter.tablePreviewBitmap, 20), 85) << "left in the mask";
    EXPECT_EQ(RowsWithLine(painter.tablePreviewBitmap, 180), 0) << "right not in it";
    EXPECT_EQ(ColumnsWithLine(painter.tablePreviewBitmap, 95), 150) << "bottom in it";
    EXPECT_EQ(ColumnsWithLine(painter.tablePreviewBitmap, 5), 0) << "top not in it";

    painter.editorMode = 0;
    EXPECT_EQ(B_TablePreview(&painter, 0x0800, 0, 0, 0x3F, 1, 0, 200, 100), 0) << "outside the editors";
    painter.editorMode = 1;
    rt::RefuseHeapPoolRequest(1, true);
    EXPECT_EQ(B_TablePreview(&painter, 0x0800, 0, 0, 0x3F, 1, 0, 200, 100), 0) << "no bitmap";
    rt::RefuseHeapPoolRequest(0);
    EXPECT_EQ(painter.tablePreviewBitmap.dib, nullptr);
}

// The font previews: the sample text and the UI's text centred (the UI's from the left
// edge when too wide), with their underline and strikeout rows, halved by the low flags,
// the bitmap kept while its size stays; nothing without text or size, or outside the editors.
TEST_F(ThumbnailImages, FontPreviewsAreCentredWithTheirRows)
{
    painter.editorMode = 1;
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
        underline += PreviewAt(painter.fontPreviewBitmap, x, lined.box.bottom - 1) == red ? 1 : 0;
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
