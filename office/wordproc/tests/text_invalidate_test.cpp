// The invalid area: changed lines and frames as padded rectangles, the document's area and
// its tests, the scroll-strip fills, the tiled background, and a redraw limited to the area
// after every keystroke equal to a full redraw.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ebase/tq_units.h"
#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "graphics/tq_dc.h"
#include "painter/screen_buffers.h"
#include "rt/mem_pool.h"
#include "text_draw_fixture.h"
#include "wordproc/app_static.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/page.h"

namespace wordproc_testing {
namespace {

// Screen pixels equal to page twips (1440 dots an inch at 100 %), on a screen larger than
// the page, so that rectangles can be read as the lines' own.
class InvalidArea : public TextDrawing {
protected:
    void SetUp() override
    {
        TextDrawing::SetUp();
        doc->cmdEngine.dpiX = doc->cmdEngine.dpiY = 1440;
        gnLCDWidth = 40000;
        gnLCDHeight = 40000;
    }
    void Clear()
    {
        doc->drawFlags = static_cast<uint8_t>(doc->drawFlags & ~FennikDoc::kInvalidArea);
        doc->invalidArea = BRect(0, 0, 0, 0);
    }
    bool Set() const { return doc->hasInvalidArea(); }
    // The line's box: base - ascent to base + descent + spacing, relative to the frame.
    struct Box {
        int32_t top, bottom;
    };
    Box LineBox(CLine* line)
    {
        const int32_t top = BodyFrame(1)->m_rcFrame.top + line->m_nBase - line->m_nAscent;
        return {top, top + line->m_nAscent + line->m_nDescent + CTextProc::getLineSpace(doc, line, true, true)};
    }
    // A page rectangle where the screen shows it (the page's work origin, no scroll).
    BRect OnScreen(BRect rect, int page = 1)
    {
        doc->cmdEngine.page2Logical(doc->getEditingPage(page), rect);
        return rect;
    }
    void ExpectRect(const BRect& got, const BRect& want)
    {
        EXPECT_EQ(got.left, want.left);
        EXPECT_EQ(got.top, want.top);
        EXPECT_EQ(got.right, want.right);
        EXPECT_EQ(got.bottom, want.bottom);
    }
};

// 200 twips around a changed line beyond the fixed 200; 700 past a 500-twip overhang; a
// 400-twip border adds 20 on its sides and its whole width and 20 above and below; the
// first line of a slide flow 400 more above.
TEST_F(InvalidArea, ChangedLineRows)
{
    struct Row {
        const char* why;
        int32_t overhang;
        int32_t border;
        bool slide;
        int32_t left, top, right, bottom;  // beyond the frame's sides and the line's box
    } rows[] = {
        {"plain line", 0, 0, false, 400, 200, 400, 200},
        {"500 twips past the right edge", 500, 0, false, 400, 200, 900, 200},
        {"a 400-twip box border", 0, 400, false, 420, 620, 420, 620},
        {"the first line of a slide flow", 0, 0, true, 400, 600, 400, 200},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        Renew();
        int para = 0;
        if (row.border != 0) {
            CParaAtt att;
            att.border.flagWord = tagPARABORDER::kBox;
            att.border.lineWidth = static_cast<uint16_t>(row.border);
            para = doc->paraAttArray.getAttrID(att);
        }
        AddParagraph(u"A changed line", Att(u"Arial", 240), para);
        Arrange();
        CFrame* frame = BodyFrame(1);
        CLine* line = frame->getFirstLine();
        if (row.overhang != 0) {
            line->m_arPos[static_cast<uint32_t>(line->getCharNum())] =
                static_cast<uint32_t>(frame->m_rcFrame.right - frame->m_rcFrame.left + row.overhang);
        }
        if (row.slide) {
            doc->docFlags |= FennikDoc::kSlideDoc;
        }
        Clear();
        CTextProc::invalidateTextArea(doc, line, line);
        ASSERT_TRUE(Set());
        const Box box = LineBox(line);
        ExpectRect(doc->invalidArea, OnScreen(BRect(frame->m_rcFrame.left - row.left, box.top - row.top,
                                                    frame->m_rcFrame.right + row.right, box.bottom + row.bottom)));
    }
}

// A changed line of a boxed paragraph redraws its border wherever the layout put it: apart
// from the text by the border's spacing, as wide as its kind of line.
TEST_F(InvalidArea, ChangedLineCoversItsBorder)
{
    struct Row {
        const char* why;
        uint16_t width;
        int8_t kind;
        int32_t space;
    } rows[] = {
        {"a thin line at the text", 40, 1, 0},
        {"a thin line 30 points off", 40, 1, 600},
        {"a wide double line at the text", 240, 2, 0},
        {"a wide double line 30 points off", 240, 2, 600},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        Renew();
        CParaAtt att;
        att.border.flagWord = tagPARABORDER::kBox;
        att.border.lineWidth = row.width;
        att.border.penType = row.kind;
        att.border.spaceLeft = att.border.spaceTop = att.border.spaceRight = att.border.spaceBottom = row.space;
        AddParagraph(u"A changed line", Att(u"Arial", 240), doc->paraAttArray.getAttrID(att));
        Arrange();
        CFrame* frame = BodyFrame(1);
        CLine* line = frame->getFirstLine();
        BRect border;
        ASSERT_EQ(CTextProc::getParaDecoBorderArea(doc, frame, line, line, border), 1);
        const int32_t half = (att.border.drawnWidth() + 1) / 2;
        const BRect drawn =
            OnScreen(BRect(border.left - half, border.top - half, border.right + half, border.bottom + half));
        Clear();
        CTextProc::invalidateTextArea(doc, line, line);
        ASSERT_TRUE(Set());
        EXPECT_LE(doc->invalidArea.left, drawn.left);
        EXPECT_LE(doc->invalidArea.top, drawn.top);
        EXPECT_GE(doc->invalidArea.right, drawn.right);
        EXPECT_GE(doc->invalidArea.bottom, drawn.bottom);
    }
}

// Viewing mode and the no-update byte collect nothing, whatever asks.
TEST_F(InvalidArea, ViewingModeAndNoUpdateCollectNothing)
{
    AddParagraph(u"Seen only", Att(u"Arial", 240));
    Arrange();
    CLine* line = BodyFrame(1)->getFirstLine();
    BRect rect(10, 10, 50, 50);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "viewing" : "no update");
        doc->editMode = pass == 0 ? 0 : 1;
        AppStatic().noUpdate = pass == 0 ? 0 : 1;
        Clear();
        CTextProc::invalidateTextArea(doc, line, line);
        CTextProc::drawUpdatedLines(doc, line, line, 2);
        CTextProc::invalidateFrame(doc, BodyFrame(1));
        doc->InvalidateRect(&rect);
        doc->InvalidateRect(nullptr);
        doc->UpdateAllViews(BodyFrame(1));
        doc->UpdateAllViews(static_cast<CFrame*>(nullptr));
        EXPECT_FALSE(Set());
    }
    AppStatic().noUpdate = 0;
}

// Lines changed across two frames: the first frame's union grown by 60, the second's as
// it is.
TEST_F(InvalidArea, TwoFramesSendTwoRectangles)
{
    const uint16_t att = Att(u"Arial", 240);
    for (int p = 0; p < 60; ++p) {
        AddParagraph(u"Paragraph filling the first page", att);
    }
    Arrange();
    ASSERT_GE(doc->getEditingTotalPage(), 2);
    // The lines to redraw run on to the last page on screen.
    doc->cmdEngine.endPage = 2;
    CFrame* first = BodyFrame(1);
    CFrame* second = BodyFrame(2);
    CLine* from = first->getLastLine()->getPrevInFrame();
    CLine* to = second->getLastLine();
    BRect a1, a2, b1, b2;
    ASSERT_EQ(CTextProc::getInvalidateArea(doc, first, from, a1), 1);
    ASSERT_EQ(CTextProc::getInvalidateArea(doc, first, first->getLastLine(), a2), 1);
    ASSERT_EQ(CTextProc::getInvalidateArea(doc, second, second->getFirstLine(), b1), 1);
    ASSERT_EQ(CTextProc::getInvalidateArea(doc, second, to, b2), 1);
    BRect firstUnion = a1.GetUnion(a2);
    firstUnion.InflateRect(60, 60);
    const BRect secondUnion = b1.GetUnion(b2);
    Clear();
    CTextProc::invalidateTextArea(doc, from, to);
    ASSERT_TRUE(Set());
    ExpectRect(doc->invalidArea, OnScreen(firstUnion, 1).GetUnion(OnScreen(secondUnion, 2)));
    // Within one frame nothing is grown.
    Clear();
    CTextProc::invalidateTextArea(doc, from, first->getLastLine());
    ExpectRect(doc->invalidArea, OnScreen(a1.GetUnion(a2)));
}

// A null rectangle makes the client area the invalid area, replacing what was there.
TEST_F(InvalidArea, DocumentAreaRows)
{
    BRect small(10, 10, 20, 20);
    doc->InvalidateRect(&small);
    BRect other(100, 100, 120, 130);
    doc->InvalidateRect(&other);
    ExpectRect(doc->invalidArea, BRect(10, 10, 120, 130));
    doc->InvalidateRect(nullptr);
    ExpectRect(doc->invalidArea, BRect(0, 0, gnLCDWidth, gnLCDHeight));

    Clear();
    BRect area(100, 100, 200, 200);
    doc->InvalidateRect(&area);
    struct Row {
        const char* why;
        BRect rect;
        int inside;
        char stop;
    } rows[] = {
        {"left of the area, same height", BRect(0, 150, 50, 160), 1, 0},
        {"top at the area's bottom", BRect(100, 200, 150, 260), 1, 0},
        {"below the area", BRect(100, 201, 150, 260), 0, 1},
        {"above the area", BRect(100, 0, 150, 99), 0, 0},
        {"bottom at the area's top", BRect(100, 0, 150, 100), 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        char stop = 7;
        EXPECT_EQ(doc->IsInInvalidateRect(row.rect, &stop), row.inside);
        EXPECT_EQ(stop, row.stop);
    }
    doc->cmdEngine.drawState = 15;
    char untouched = 7;
    EXPECT_EQ(doc->IsInInvalidateRect(BRect(0, 900, 5, 905), &untouched), 1) << "off-screen rendering draws all";
    EXPECT_EQ(untouched, 7);
    doc->cmdEngine.drawState = 0;

    // Narrowing to a rectangle that does not meet the area leaves all four values 0.
    doc->ChkInvalidateRect(BRect(500, 500, 600, 600));
    ExpectRect(doc->invalidArea, BRect(0, 0, 0, 0));
    EXPECT_EQ(doc->IsInInvalidateRect(BRect(0, 30000, 5, 30005), nullptr), 1) << "an empty area means the screen";
}

// A frame is invalidated by its boundary on screen grown by 3.
TEST_F(InvalidArea, FrameViews)
{
    AddParagraph(u"Frame", Att(u"Arial", 240));
    Arrange();
    CFrame* frame = BodyFrame(1);
    Clear();
    doc->UpdateAllViews(frame);
    const BRect& r = frame->m_rcFrame;
    BRect grown = OnScreen(BRect(r.left, r.top, r.right + 1, r.bottom + 1));
    grown.InflateRect(3, 3);
    ExpectRect(doc->invalidArea, grown);
    Clear();
    CTextProc::invalidateFrame(doc, frame);
    ExpectRect(doc->invalidArea, OnScreen(BRect(r.left - 2000 - 120, r.top - 2000 - 120, r.right + 1 + 2000 + 120,
                                                r.bottom + 1 + 2000 + 120)));
}

// While both scroll strips are set, only what meets or touches one of them is drawn.
TEST_F(InvalidArea, ClipTestWithScrollStrips)
{
    doc->clipRect1 = BRect(0, 100, 300, 120);
    doc->clipRect2 = BRect(250, 0, 300, 120);
    doc->drawFlags |= FennikDoc::kClipRect1 | FennikDoc::kClipRect2;
    struct Row {
        const char* why;
        int x, y, height, width;
        int drawn;
    } rows[] = {
        {"in the vertical strip", 10, 105, 5, 0, 1},
        {"in the horizontal strip", 260, 10, 5, 0, 1},
        {"in neither", 10, 10, 5, 20, 0},
        {"a square of its height reaching the strip", 240, 10, 12, 0, 1},
        // A glyph's blended edge reaches the row below its box, as with the invalid area.
        {"a box ending where the horizontal strip begins", 10, 90, 10, 20, 1},
        {"a box ending a row above the strip", 10, 89, 10, 20, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(CTextProc::isClipRegion(row.x, row.y, row.height, row.width), row.drawn) << row.why;
    }
    doc->drawFlags = static_cast<uint8_t>(doc->drawFlags & ~(FennikDoc::kClipRect1 | FennikDoc::kClipRect2));
    EXPECT_EQ(CTextProc::isClipRegion(10, 10, 5, 20), 1) << "the screen without strips or area";
}

// A rectangle is cut off the page's header above and its footer below.
TEST_F(InvalidArea, RectanglesKeepOutOfHeadersAndFooters)
{
    AddParagraph(u"Body", Att(u"Arial", 240));
    Arrange();
    CFrame* body = BodyFrame(1);
    CPage* page = body->m_pPage;
    ASSERT_NE(page->m_pSpecialList, nullptr);
    CFrame* header = new CFrame();
    header->m_nType = CFrame::kHeader;
    header->m_rcFrame = BRect(1000, 500, 9000, 900);
    header->m_rcDist = BRect(0, 0, 0, 50);
    page->m_pSpecialList->insertAtTail(header);
    CFrame* footer = new CFrame();
    footer->m_nType = CFrame::kFooter;
    footer->m_rcFrame = BRect(1000, 15000, 9000, 15400);
    page->m_pSpecialList->insertAtTail(footer);
    BRect rect(2000, 400, 3000, 15200);
    CTextProc::reformDrawRectPos(body, rect);
    EXPECT_EQ(rect.top, 951) << "below the header and its distance";
    EXPECT_EQ(rect.bottom, 14999) << "above the footer";
}

// ---- fills of the screen ----

class ScreenFills : public TextDrawing {
protected:
    void SetUp() override
    {
        TextDrawing::SetUp();
        gnLCDWidth = 200;
        gnLCDHeight = 100;
        screen = Bitmap(MakeDeviceDIB(200, 100, 0));
        ASSERT_NE(screen.dib, nullptr);
        FillColorDDB(screen.dib, 0xFFFFFF, 255);
        ASSERT_EQ(bindContext(Context(), screen.dib), 1);
    }
    Bitmap screen;
};

// The fill is limited to the screen's height, and with scroll strips to them.
TEST_F(ScreenFills, ClippedFillRows)
{
    struct Row {
        const char* why;
        BRect rect;
        uint8_t strips;
        BRect strip1, strip2;
        int filled;  // red pixels expected
    } rows[] = {
        {"above the screen", BRect(0, -50, 100, -1), 0, {}, {}, 0},
        {"cut at the top", BRect(0, -50, 100, 10), 0, {}, {}, 0},
        {"one strip", BRect(0, 0, 199, 99), 1, BRect(0, 80, 199, 99), {}, 0},
        {"two strips", BRect(0, 0, 199, 99), 3, BRect(0, 80, 199, 99), BRect(150, 0, 199, 99), 0},
    };
    for (Row& row : rows) {
        SCOPED_TRACE(row.why);
        FillColorDDB(screen.dib, 0xFFFFFF, 255);
        doc->drawFlags = static_cast<uint8_t>((doc->drawFlags & ~3) | row.strips);
        doc->clipRect1 = row.strip1;
        doc->clipRect2 = row.strip2;
        doc->fillSolidRectWithClip(&painter, row.rect.left, row.rect.top, row.rect.right, row.rect.bottom, kRedInk);
        const int red = CountColour(screen, kRedInk, 0, 0, 199, 99);
        if (std::string(row.why) == "above the screen") {
            EXPECT_EQ(red, 0);
        } else if (std::string(row.why) == "cut at the top") {
            EXPECT_GT(red, 0);
            EXPECT_EQ(CountColour(screen, kRedInk, 0, 11, 199, 99), 0) << "nothing below its bottom";
            EXPECT_EQ(CountColour(screen, kRedInk, 0, 0, 99, 0), 100) << "from the screen's top row";
        } else {
            EXPECT_EQ(CountColour(screen, kRedInk, 0, 0, 149, 78), 0) << "outside the strips";
            EXPECT_GT(CountColour(screen, kRedInk, 0, 81, 199, 98), 0);
            EXPECT_EQ(CountColour(screen, kRedInk, 151, 0, 199, 78) > 0, row.strips == 3);
        }
    }
    doc->drawFlags = static_cast<uint8_t>(doc->drawFlags & ~3);
}

// The tiled background shows on the first draw at 100 % and on every redraw at an
// unchanged zoom (building it only when the zoom changed showed none in both cases).
TEST_F(ScreenFills, TiledBackgroundDrawsAtEveryRedraw)
{
    _tBITMAPINFOHEADER* picture = MakeDeviceDIB(8, 8, 0);
    ASSERT_NE(picture, nullptr);
    FillColorDDB(picture, kRedInk, 255);
    auto* image = new CFennikImage;
    image->SetImage(picture);
    const int32_t id = doc->imageArray.AddImageObject(image, 4, 0);
    ASSERT_NE(id, 0);
    EXPECT_EQ(doc->makeTileBitmap(nullptr, -1, id), 1);
    CDrawUnit unit = Unit(100);
    BRect rect(0, 0, 199, 99);
    for (int draw = 0; draw < 3; ++draw) {
        SCOPED_TRACE("draw " + std::to_string(draw));
        FillColorDDB(screen.dib, 0xFFFFFF, 255);
        doc->drawTileImage(Context(), unit, rect);
        EXPECT_GT(CountColour(screen, kRedInk, 0, 0, 199, 99), 190 * 90);
    }
    const BString path("picture.png");
    EXPECT_EQ(doc->makeTileBitmap(&path, 0x00FF00, 0), 0) << "a path alone changes nothing";
    EXPECT_EQ(doc->backgroundImageId, id);
    EXPECT_EQ(doc->makeTileBitmap(nullptr, 0x00FF00, 0), 1);
    EXPECT_EQ(doc->backgroundImageId, 0);
    EXPECT_EQ(doc->backgroundColor, 0x00FF00);
    EXPECT_EQ(doc->imageArray.Get(id), nullptr) << "the picture leaves the document";
}

// The page background: with an invalid area only its part of the page is filled; without
// one the page on screen; the slide editor outlines the slide and gives it a shadow.
TEST_F(ScreenFills, PageBackgroundAndSlideFrame)
{
    doc->cmdEngine.dpiX = doc->cmdEngine.dpiY = 6;  // the page fits the screen
    doc->backgroundColor = static_cast<int32_t>(kYellowInk);
    BRect page(0, 0, doc->getEditingPage(1)->m_paper.m_nWidth, doc->getEditingPage(1)->m_paper.m_nHeight);
    doc->cmdEngine.page2Logical(doc->getEditingPage(1), page);
    ASSERT_LT(page.right, 199);
    ASSERT_LT(page.bottom, 99);
    doc->invalidArea = BRect(page.left + 10, page.top + 10, page.left + 20, page.top + 20);
    doc->drawFlags |= FennikDoc::kInvalidArea;
    doc->OnDraw(&painter, Context());
    const int yellow = CountColour(screen, kYellowInk, 0, 0, 199, 99);
    EXPECT_GE(yellow, 10 * 10);
    EXPECT_LE(yellow, 11 * 11);
    EXPECT_EQ(CountColour(screen, kYellowInk, 0, 0, 199, page.top + 9), 0);

    FillColorDDB(screen.dib, 0xFFFFFF, 255);
    doc->drawFlags = static_cast<uint8_t>(doc->drawFlags & ~FennikDoc::kInvalidArea);
    doc->OnDraw(&painter, Context());
    EXPECT_GT(CountColour(screen, kYellowInk, 0, 0, 199, 99),
              (page.right - page.left - 2) * (page.bottom - page.top - 2));

    FillColorDDB(screen.dib, 0xFFFFFF, 255);
    doc->editMode = 3;
    doc->OnDraw(&painter, Context());
    EXPECT_GT(CountColour(screen, 0x5B503E, page.right + 1, page.top + 3, page.right + 2, page.bottom), 0)
        << "the shadow right of the slide";
    EXPECT_GT(CountInk(screen, page.left, page.top, page.right, page.top), page.right - page.left - 2)
        << "the outline along the top";
}

// ---- redraw limited to the invalid area ----

class LimitedRedraw : public TextDrawing {
protected:
    // What a painter does with the area after an edit: on each page shown, the lines that
    // meet it drawn onto a white page of their own, and the area copied from there onto the
    // shown bitmap.
    void Redraw(Bitmap& shown, int zoom, int n, const BRect& screenArea)
    {
        TqDC* dc = Context();
        // The area is on the screen; the page's bitmap starts at the page's origin there, so
        // the drawing tests the area moved by it.
        BPoint origin(0, 0);
        doc->cmdEngine.page2Logical(doc->getEditingPage(n), origin);
        BRect area = screenArea;
        area.Move(-origin.x, -origin.y);
        doc->invalidArea = area;
        Bitmap scratch(MakeDeviceDIB(shown.width(), shown.height(), 0));
        ASSERT_NE(scratch.dib, nullptr);
        FillColorDDB(scratch.dib, 0xFFFFFF, 255);
        ASSERT_EQ(bindContext(dc, scratch.dib), 1);
        CDrawUnit unit = Unit(zoom);
        doc->getEditingPage(n)->OnDraw(&painter, dc, unit, 1, 1, 0);
        dc->clearBitmapDC();
        for (int32_t y = std::max(area.top, 0); y <= std::min(area.bottom, shown.height() - 1); ++y) {
            for (int32_t x = std::max(area.left, 0); x <= std::min(area.right, shown.width() - 1); ++x) {
                std::memcpy(DibPixelAddress(shown.dib, x, y), DibPixelAddress(scratch.dib, x, y), 2);
            }
        }
    }
    // The shown pages (page 1 first) after the limited redraw against full redraws.
    void ExpectLikeAFullDraw(std::vector<Bitmap>& shown, int zoom)
    {
        ASSERT_TRUE(doc->hasInvalidArea());
        const BRect area = doc->invalidArea;
        for (size_t i = 0; i < shown.size(); ++i) {
            const int n = static_cast<int>(i) + 1;
            SCOPED_TRACE("page " + std::to_string(n));
            Redraw(shown[i], zoom, n, area);
            Bitmap full = Page(n, zoom);
            ASSERT_NE(full.dib, nullptr);
            ASSERT_EQ(DibRowSize(shown[i].dib), DibRowSize(full.dib));
            int differing = 0;
            for (int32_t y = 0; y < shown[i].height(); ++y) {
                differing += std::memcmp(DibPixelAddress(shown[i].dib, 0, y), DibPixelAddress(full.dib, 0, y),
                                         DibRowSize(shown[i].dib)) != 0
                                 ? 1
                                 : 0;
            }
            ASSERT_EQ(differing, 0) << "rows differing";
        }
        doc->invalidArea = area;
        doc->drawFlags = static_cast<uint8_t>(doc->drawFlags & ~FennikDoc::kInvalidArea);
    }
    // The screen as the document itself draws it (`OnDraw`, pages on screen at their work
    // origins); drawn within the invalid area onto white and that area copied onto `shown`,
    // it must equal the whole screen drawn afresh.
    Bitmap ScreenDrawn(bool limited)
    {
        Bitmap b(MakeDeviceDIB(gnLCDWidth, gnLCDHeight, 0));
        if (b.dib == nullptr) {
            return b;
        }
        FillColorDDB(b.dib, 0xFFFFFF, 255);
        const uint8_t flags = doc->drawFlags;
        if (!limited) {
            doc->drawFlags = static_cast<uint8_t>(doc->drawFlags & ~FennikDoc::kInvalidArea);
        }
        if (bindContext(Context(), b.dib) == 1) {
            doc->OnDraw(&painter, Context());
            Context()->clearBitmapDC();
        }
        doc->drawFlags = flags;
        return b;
    }
    void ExpectScreenLikeAFullDraw(Bitmap& shown)
    {
        ASSERT_TRUE(doc->hasInvalidArea());
        const BRect area = doc->invalidArea;
        Bitmap part = ScreenDrawn(true);
        Bitmap full = ScreenDrawn(false);
        ASSERT_NE(part.dib, nullptr);
        ASSERT_NE(full.dib, nullptr);
        for (int32_t y = std::max(area.top, 0); y <= std::min(area.bottom, shown.height() - 1); ++y) {
            for (int32_t x = std::max(area.left, 0); x <= std::min(area.right, shown.width() - 1); ++x) {
                std::memcpy(DibPixelAddress(shown.dib, x, y), DibPixelAddress(part.dib, x, y), 2);
            }
        }
        int differing = 0;
        for (int32_t y = 0; y < shown.height(); ++y) {
            differing += std::memcmp(DibPixelAddress(shown.dib, 0, y), DibPixelAddress(full.dib, 0, y),
                                     DibRowSize(shown.dib)) != 0
                             ? 1
                             : 0;
        }
        EXPECT_EQ(differing, 0) << "screen rows differing after the redraw within the area";
    }
    std::vector<Bitmap> Shown(int pages, int zoom)
    {
        std::vector<Bitmap> shown;
        for (int n = 1; n <= pages; ++n) {
            shown.push_back(Page(n, zoom));
        }
        return shown;
    }
    void FillPage(int paragraphs = 5)
    {
        const uint16_t att = Att(u"Times New Roman", 240);
        for (int p = 0; p < paragraphs; ++p) {
            AddParagraph(u"Typing changes a few lines at a time, and only they are drawn again here.", att);
        }
        Arrange();
    }
};

// Each keystroke of a script (letters, a space run that rewraps the paragraph, an Enter)
// redrawn only inside its invalid area leaves the bitmap a full redraw gives.
TEST_F(LimitedRedraw, KeystrokesRedrawLikeAFullDraw)
{
    FillPage();
    const uint16_t att = Att(u"Times New Roman", 240);
    for (int zoom : {50, 100}) {
        SCOPED_TRACE("zoom " + std::to_string(zoom));
        std::vector<Bitmap> shown = Shown(1, zoom);
        ASSERT_NE(shown[0].dib, nullptr);
        const std::u16string script = u"Hello, editor\n wrapped";
        CLine* line = BodyFrame(1)->getFirstLine()->getNextInFrame()->getNextInFrame();
        int index = 3;
        for (char16_t key : script) {
            SCOPED_TRACE(std::string("key ") + static_cast<char>(key));
            doc->drawFlags = static_cast<uint8_t>(doc->drawFlags & ~FennikDoc::kInvalidArea);
            CLocation end;
            ASSERT_EQ(CTextProc::insertCharSet(doc, line, index, CCharSet(key == u'\n' ? 10 : key, att, 0, 0), &end),
                      1);
            CTextProc::updateDrawLines(doc, line, end.line, 0, 1);
            line = end.line;
            index = end.index;
            ExpectLikeAFullDraw(shown, zoom);
        }
    }
}

// The same through the command engine's character entry, as the painter hands keys on:
// letters, Enter, backspaces that join the paragraphs again, and undo. Each edit leaves an
// invalid area that is less than the page, and drawing only it gives the full redraw, of
// the page and of the screen the document draws.
TEST_F(LimitedRedraw, EngineKeysInvalidateWhatTheyChange)
{
    FillPage();
    CCmdEngine& engine = doc->cmdEngine;
    for (int zoom : {50, 100}) {
        SCOPED_TRACE("zoom " + std::to_string(zoom));
        std::vector<Bitmap> shown = Shown(1, zoom);
        ASSERT_NE(shown[0].dib, nullptr);
        engine.zoom = zoom;
        engine.startPage = engine.endPage = 1;
        Bitmap screen = ScreenDrawn(false);
        ASSERT_NE(screen.dib, nullptr);
        ASSERT_EQ(engine.caret.moveToStartOfDoc(1), 1);
        for (int i = 0; i < 90; ++i) {
            engine.caret.right(0);
        }
        const std::u16string script = u"Hi\n there\b\b\b\b\b\b\b\b\u0001";
        for (char16_t key : script) {
            SCOPED_TRACE("key " + std::to_string(static_cast<int>(key)));
            doc->drawFlags = static_cast<uint8_t>(doc->drawFlags & ~FennikDoc::kInvalidArea);
            doc->invalidArea = BRect(0, 0, 0, 0);
            if (key == 1) {
                ASSERT_NE(engine.OnUndo(nullptr), 0);
            } else {
                ASSERT_EQ(engine.processOnChar(nullptr, key, 1, 0), 1);
            }
            ASSERT_TRUE(doc->hasInvalidArea()) << "the edit asks for no redraw";
            BRect page(0, 0, doc->getEditingPage(1)->m_paper.m_nWidth, doc->getEditingPage(1)->m_paper.m_nHeight);
            engine.page2Logical(doc->getEditingPage(1), page);
            EXPECT_LT(doc->invalidArea.GetHeight(), page.GetHeight() / 2) << "more than the changed lines";
            ExpectScreenLikeAFullDraw(screen);
            ExpectLikeAFullDraw(shown, zoom);
        }
    }
}

// An empty paragraph put in on page 1 pushes its last line over to page 2 and all of
// page 2's text down; taking it out moves all back up: both pages redrawn only inside the
// area equal their full redraws.
TEST_F(LimitedRedraw, EngineEditsMovingTextAcrossPagesRedrawBothPages)
{
    FillPage(60);
    ASSERT_GE(doc->getEditingTotalPage(), 2);
    CCmdEngine& engine = doc->cmdEngine;
    engine.startPage = 1;
    engine.endPage = 2;
    const int zoom = 50;
    std::vector<Bitmap> shown = Shown(2, zoom);
    ASSERT_EQ(engine.caret.moveToStartOfDoc(1), 1);
    ASSERT_EQ(engine.caret.moveStartOfNextPara(), 1);
    ASSERT_EQ(engine.caret.moveStartOfNextPara(), 1);
    for (char16_t key : std::u16string(u"\n\b")) {
        SCOPED_TRACE("key " + std::to_string(static_cast<int>(key)));
        doc->drawFlags = static_cast<uint8_t>(doc->drawFlags & ~FennikDoc::kInvalidArea);
        ASSERT_EQ(engine.processOnChar(nullptr, key, 1, 0), 1);
        ExpectLikeAFullDraw(shown, zoom);
    }
}

}  // namespace
}  // namespace wordproc_testing
