// One page's thumbnail at the size the UI asks for (kept in proportion, as stored, stretched
// or letterboxed), the two-page thumbnail screen's geometry, and the version screen.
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
#include "painter/screen_buffers.h"
#include "painter/thumbnail_images.h"
#include "painter/thumbnails.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"

namespace {

class ThumbnailImages : public painter_testing::PageFrameTest {
protected:
    void SetUp() override
    {
        PageFrameTest::SetUp();
        setTotalPages(5);
        Tqcontext.viewer.makeThumbnails = 1;
        ASSERT_EQ(setCacheArray(&painter, 5), 1);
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

}  // namespace
