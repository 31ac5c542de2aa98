// The editor's drawing of laid-out text: strings in rectangles, the layers around a line's
// characters, the invalid area and the redraw limited to it.
#include <gtest/gtest.h>

#include <random>

#include "ebase/bstring.h"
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
#include "wordproc/para_att.h"
#include "wordproc/text_proc.h"
#include "wordproc/util.h"
#include "base_fixture.h"
#include "rt/engine_context.h"
#include "rt/mem_pool_seams.h"
#include "rt/mem_pool.h"

namespace wordproc_testing {
namespace {

// A white bitmap bound to the painter's context.
class Canvas : public TextDrawing {
protected:
    void Bind(int32_t w, int32_t h)
    {
        canvas = Bitmap(MakeDeviceDIB(w, h, 0));
        ASSERT_NE(canvas.dib, nullptr);
        FillColorDDB(canvas.dib, 0xFFFFFF, 255);
        ASSERT_EQ(bindContext(Context(), canvas.dib), 1);
    }
    // The first and last columns holding ink, -1 when none.
    std::pair<int32_t, int32_t> InkColumns(int32_t top, int32_t bottom) const
    {
        int32_t first = -1;
        int32_t last = -1;
        for (int32_t x = 0; x < canvas.width(); ++x) {
            if (CountInk(canvas, x, top, x, bottom) > 0) {
                first = first < 0 ? x : first;
                last = x;
            }
        }
        return {first, last};
    }
    Bitmap canvas;
};

using DrawTextInRect = Canvas;

// Without an attribute the string is 12 points in black; with one, in its colour.
TEST_F(DrawTextInRect, AttributeChoosesSizeAndColour)
{
    Bind(400, 100);
    BString text("Prompt");
    BRect rect(0, 0, 399, 99);
    ASSERT_EQ(CTextProc::drawText(Context(), doc, &text, nullptr, 0, 0, 0, &rect, 1), 1);
    const int black = CountColour(canvas, kBlackInk, 0, 0, 399, 99);
    EXPECT_GT(black, 20);
    const int32_t left = InkColumns(0, 99).first;
    EXPECT_GE(left, 2) << "left alignment starts 2 pixels in, the glyph's bearing after";
    EXPECT_LE(left, 8);

    Bind(400, 100);
    CTextAtt att;
    att.engFontId = att.hanFontId = static_cast<uint16_t>(doc->fontArray.getFontID(u"Arial"));
    att.engSize = att.hanSize = 240;
    att.textColor = kRedInk;
    ASSERT_EQ(CTextProc::drawText(Context(), doc, &text, &att, 0, 0, 0, &rect, 1), 1);
    EXPECT_EQ(CountColour(canvas, kBlackInk, 0, 0, 399, 99), 0);
    EXPECT_GT(CountColour(canvas, kRedInk, 0, 0, 399, 99), 20);
}

// A string wider than its rectangle shrinks until it fits; without shrinking it runs over;
// a rectangle lower than any ascent draws nothing.
TEST_F(DrawTextInRect, ShrinksToFitOrRefuses)
{
    BString text("A prompt far wider than its box");
    struct Row {
        const char* why;
        BRect rect;
        char shrink;
        int result;
        bool inkOutside;
    } rows[] = {
        {"shrunk", BRect(0, 0, 99, 59), 1, 1, false},
        {"not shrunk", BRect(0, 0, 99, 59), 0, 1, true},
        {"lower than any ascent", BRect(0, 5, 99, 4), 1, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        Bind(600, 100);
        BRect rect = row.rect;
        EXPECT_EQ(CTextProc::drawText(Context(), doc, &text, nullptr, 0, 0, 0, &rect, row.shrink), row.result);
        EXPECT_EQ(CountInk(canvas, rect.right + 1, 0, 599, 99) > 0, row.inkOutside);
        if (row.result == 0) {
            EXPECT_EQ(CountInk(canvas, 0, 0, 599, 99), 0);
        }
    }
}

// Distributed alignment gives every character the same advance: 90 / (3 - 1 + 1) = 30.
TEST_F(DrawTextInRect, DistributedAdvancesAreEqual)
{
    Bind(200, 60);
    BString text("l l");
    BRect rect(10, 0, 99, 59);
    ASSERT_EQ(rect.GetWidth(), 90);
    ASSERT_EQ(CTextProc::drawText(Context(), doc, &text, nullptr, 6, 0, 0, &rect, 0), 1);
    std::vector<int32_t> starts;
    bool inside = false;
    for (int32_t x = 0; x < 200; ++x) {
        const bool ink = CountInk(canvas, x, 0, x, 59) > 0;
        if (ink && !inside) {
            starts.push_back(x);
        }
        inside = ink;
    }
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1] - starts[0], 60);
}

// ---- the layers of a drawn line ----

class LineLayers : public TextDrawing {
protected:
    struct Placed {
        int32_t x1;  // the styled word's left and right device edges
        int32_t x2;
        int32_t y0;  // the line's base y
        int32_t ascent;
        int32_t top;  // the fill band
        int32_t bottom;
    };
    // "plain STYLED plain" with the middle word in the attribute, drawn at 100 %.
    Placed Draw(const CTextAtt& styled, Bitmap& page)
    {
        const uint16_t plain = Att(u"Arial", 240);
        CTextAtt att = styled;
        att.engFontId = att.hanFontId = static_cast<uint16_t>(doc->fontArray.getFontID(u"Arial"));
        att.engSize = att.hanSize = 240;
        const uint16_t id = doc->textAttArray.getAttrID(att);
        CLine* line = AddParagraph(u"plain ", plain, 0, false);
        for (char16_t c : std::u16string(u"STYLED")) {
            line->charSets()->Add(CCharSet(static_cast<uint16_t>(c), id, 0, 0));
        }
        for (char16_t c : std::u16string(u" plain")) {
            line->charSets()->Add(CCharSet(static_cast<uint16_t>(c), plain, 0, 0));
        }
        line->charSets()->Add(CCharSet(10, plain, 0, 0));
        line->setStatus(CLine::kParaPosition, 3);
        Arrange();
        page = Page(1, 100);
        CDrawUnit unit = Unit(100);
        CFrame* frame = BodyFrame(1);
        CLine* laid = frame->getFirstLine();
        const int32_t x0 = unit.doc2LogicalX(frame->m_rcFrame.left, 1);
        const int32_t space = CTextProc::getLineSpace(doc, laid, true, true);
        Placed p{};
        p.x1 = x0 + unit.doc2LogicalDX(static_cast<int32_t>(laid->m_arPos[6u]), 0);
        p.x2 = x0 + unit.doc2LogicalDX(static_cast<int32_t>(laid->m_arPos[12u]), 0);
        p.y0 = unit.doc2LogicalY(frame->m_rcFrame.top + laid->m_nBase + space / 2, 1);
        p.ascent = unit.doc2LogicalDY(laid->m_nAscent, 0);
        p.top = p.y0 - p.ascent - unit.doc2LogicalDY(space, 0) / 2;
        p.bottom = p.y0 + unit.doc2LogicalDY(space, 0) / 2;
        return p;
    }
};

// Underline, strike-out, highlight and reverse video, each where its row says and nowhere
// else on the line.
TEST_F(LineLayers, DecorationsAndBackgrounds)
{
    struct Row {
        const char* why;
        uint16_t style;
        uint32_t text;
        uint32_t back;
        uint8_t backOn;
    } rows[] = {
        {"underline", CTextAtt::kUnderline, kRedInk, 0xFFFFFF, 0},
        {"strike-out", CTextAtt::kStrikeout, kRedInk, 0xFFFFFF, 0},
        {"highlight", 0, kBlackInk, kYellowInk, 1},
        {"reverse video", CTextAtt::kDecorationBack, kRedInk, kBlueInk, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        Renew();
        CTextAtt att;
        att.styleBits = row.style;
        att.textColor = row.text;
        att.backColor = row.back;
        att.backColorSet = row.backOn;
        Bitmap page;
        const Placed p = Draw(att, page);
        ASSERT_NE(page.dib, nullptr);
        const int32_t width = p.x2 - p.x1;
        ASSERT_GT(width, 40) << "the styled word's extent";
        // A one-pixel line drawn at y covers row y - 1 or y: the columns with the colour in
        // either.
        const auto inRow = [&](uint32_t colour, int32_t y) {
            int n = 0;
            for (int32_t x = p.x1; x <= p.x2; ++x) {
                n += CountColour(page, colour, x, y - 1, x, y) > 0 ? 1 : 0;
            }
            return n;
        };
        if (row.style == CTextAtt::kUnderline) {
            EXPECT_GE(inRow(kRedInk, p.y0), width) << "a line at the base y across the word";
            EXPECT_EQ(CountColour(page, kRedInk, 0, p.y0 - 1, p.x1 - 2, p.y0), 0);
        }
        if (row.style == CTextAtt::kStrikeout) {
            EXPECT_GE(inRow(kRedInk, p.y0 - p.ascent / 2), width);
            EXPECT_LT(inRow(kRedInk, p.y0 + 1), width / 2) << "no underline";
        }
        if (row.backOn != 0) {
            const int filled = CountColour(page, kYellowInk, p.x1, p.top, p.x2 - 1, p.bottom - 1);
            const int box = width * (p.bottom - p.top);
            EXPECT_GT(filled * 10, box * 6) << "the band behind the word";
            EXPECT_EQ(CountColour(page, kYellowInk, 0, p.top, p.x1 - 1, p.bottom), 0);
            EXPECT_EQ(CountColour(page, kYellowInk, p.x2 + 1, p.top, page.width() - 1, p.bottom), 0);
        }
        if (row.style == CTextAtt::kDecorationBack) {
            const int filled = CountColour(page, kRedInk, p.x1, p.top, p.x2 - 1, p.bottom - 1);
            EXPECT_GT(filled * 10, width * (p.bottom - p.top) * 6) << "the text colour behind";
            EXPECT_GT(CountColour(page, kBlueInk, p.x1, p.top, p.x2, p.bottom), 20) << "glyphs in the back colour";
        }
    }
}

// A boxed paragraph on screen: its top line, crossed by a column of pixels over the text,
// shows one stroke for a single line and two for a double, which spans three times the
// width of one.
TEST_F(LineLayers, ParagraphBordersDrawTheirKindOfLine)
{
    const struct {
        int8_t kind;
        int strokes;
    } kRows[] = {{1, 1}, {2, 2}};
    for (const auto& row : kRows) {
        SCOPED_TRACE(int{row.kind});
        Renew();
        CParaAtt para;
        para.border.flagWord = tagPARABORDER::kBox;
        para.border.lineColor = static_cast<int32_t>(kRedInk);
        para.border.lineWidth = 60;
        para.border.penType = row.kind;
        AddParagraph(u"Boxed words", Att(u"Arial", 240), doc->paraAttArray.getAttrID(para));
        Arrange();
        const Bitmap page = Page(1, 100);
        ASSERT_NE(page.dib, nullptr);
        const CDrawUnit unit = Unit(100);
        const CFrame* frame = BodyFrame(1);
        const CLine* line = frame->getFirstLine();
        const int32_t x = unit.doc2LogicalX((frame->m_rcFrame.left + frame->m_rcFrame.right) / 2, 1);
        const int32_t textTop = unit.doc2LogicalY(frame->m_rcFrame.top + line->m_nBase - line->m_nAscent, 1);
        int strokes = 0, reddened = 0;
        bool inStroke = false;
        for (int32_t y = 0; y < textTop; ++y) {
            const bool red = CountColour(page, kRedInk, x, y, x, y) > 0;
            strokes += red && !inStroke ? 1 : 0;
            reddened += red ? 1 : 0;
            inStroke = red;
        }
        EXPECT_EQ(strokes, row.strokes);
        const int32_t one = unit.doc2LogicalDY(60, 0);
        EXPECT_NEAR(reddened, one * row.strokes, 2) << "each stroke as wide as one line";
    }
}

// A paragraph mark shows only while marks are shown and at 8 pixels or more, in grey.
TEST_F(LineLayers, ParagraphMarksFollowTheViewAndTheirSize)
{
    struct Row {
        const char* why;
        int size;
        int marks;
        bool drawn;
    } rows[] = {
        {"shown", 240, 1, true},
        {"marks off", 240, 0, false},
        {"under 8 pixels", 30, 1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        Renew();
        doc->cmdEngine.viewFlag.setStatus(4, row.marks);
        CLine* line = AddParagraph(u"Mark", Att(u"Arial", row.size));
        Arrange();
        Bitmap page = Page(1, 100);
        CDrawUnit unit = Unit(100);
        CFrame* frame = BodyFrame(1);
        line = frame->getFirstLine();
        const int32_t x = unit.doc2LogicalX(frame->m_rcFrame.left, 1) +
                          unit.doc2LogicalDX(static_cast<int32_t>(line->m_arPos[4u]), 0);
        const int32_t y = unit.doc2LogicalY(frame->m_rcFrame.top + line->m_nBase, 1);
        const int32_t frameTop = unit.doc2LogicalY(frame->m_rcFrame.top, 1);
        EXPECT_EQ(CountInk(page, x + 1, std::max(y - 15, frameTop + 2), x + 12, y + 5) > 0, row.drawn);
    }
}

// ---- the pure helpers of line drawing ----

class LineHelpers : public TextDrawing {};

// Word widths follow the positions without drift: every running sum stays within a pixel
// of the exact position.
TEST_F(LineHelpers, WordWidthsNeverDrift)
{
    std::mt19937 random(108);
    for (int zoom : {50, 75, 100, 133, 200}) {
        CDrawUnit unit = Unit(zoom);
        BArray<uint32_t> positions;
        uint32_t at = 0;
        for (int i = 0; i <= 254; ++i) {
            positions.Add(at);
            at += 40 + random() % 200;
        }
        int widths[256] = {};
        ASSERT_EQ(CTextProc::getTextWidthOfCharWord(unit, 0, 254, positions, widths), 254);
        const double scale = unit.xResolution * zoom / 144000.0;
        int32_t sum = 0;
        for (int k = 0; k < 254; ++k) {
            sum += widths[k];
            EXPECT_NEAR(sum, scale * positions[static_cast<uint32_t>(k + 1)], 1.0) << "zoom " << zoom << " k " << k;
        }
    }
}

// A word of 300 letters in one attribute is cut into runs of at most 254; a run stops at
// another attribute, a space and right-to-left text.
TEST_F(LineHelpers, AsciiWordRuns)
{
    const uint16_t a = Att(u"Arial", 240);
    const uint16_t b = Att(u"Arial", 280);
    CCharSetArray entries;
    for (int i = 0; i < 300; ++i) {
        entries.Add(CCharSet('x', a, 0, 0));
    }
    EXPECT_EQ(CTextProc::getCharCountOfEngWord(&entries, 0, 300, nullptr), 254);
    EXPECT_EQ(CTextProc::getCharCountOfEngWord(&entries, 254, 300, nullptr), 46);
    entries.setCharSetAttID(10, b);
    EXPECT_EQ(CTextProc::getCharCountOfEngWord(&entries, 0, 300, nullptr), 10);
    entries.setCharSetCode(5, ' ');
    EXPECT_EQ(CTextProc::getCharCountOfEngWord(&entries, 0, 300, nullptr), 5);
    CTextAtt rtl = *doc->textAttArray.getAttr(a);
    rtl.scriptBits |= CTextAtt::kScriptRtl;
    entries.setCharSetAttID(0, doc->textAttArray.getAttrID(rtl));
    EXPECT_EQ(CTextProc::getCharCountOfEngWord(&entries, 0, 300, nullptr), 0);
}

TEST_F(LineHelpers, VerticalTextCodes)
{
    struct Convert {
        uint16_t code, previous, want;
    } converts[] = {{',', 'a', 0x3001}, {'.', '7', 0x00B7}, {'.', 'a', 0x3002}, {'x', '1', 'x'}};
    for (const Convert& c : converts) {
        EXPECT_EQ(CTextProc::isConvertingChar(c.code, c.previous, 0), c.want) << c.code;
    }
    struct Gather {
        uint16_t code;
        uint8_t flags;
        int want;
    } gathers[] = {{'5', 0x40, 1}, {'q', 0x40, 1}, {'5', 0xC0, 0}, {'5', 0, 0}, {0xAC00, 0x40, 0}};
    for (const Gather& g : gathers) {
        EXPECT_EQ(CTextProc::isGatheringChar(g.code, g.flags), g.want) << g.code;
    }
    struct Rotate {
        uint16_t code;
        uint8_t flags, mode;
        int want;
    } rotates[] = {{0x3008, 0, 1, 1}, {0x30FC, 0, 1, 1}, {0x3001, 0x80, 0, 0}, {'(', 0, 0, 1},
                   {'(', 0, 1, 0},    {'a', 0x80, 1, 1}, {'a', 0, 1, 0}};
    for (const Rotate& r : rotates) {
        EXPECT_EQ(CTextProc::isRotatingChar(r.code, r.flags, r.mode), r.want) << r.code << " mode " << int(r.mode);
    }
}

// The drawing record: marks and spaces, field colours, reverse video's exchanged colours.
TEST_F(LineHelpers, DrawingRecords)
{
    CDrawUnit unit = Unit(100);
    CTextAtt att;
    att.engSize = att.hanSize = 240;
    att.textColor = 0x112233;
    att.backColor = 0x445566;
    DRAWCHARINFO record;
    CCharSet space(' ', 0, 0, 0);
    EXPECT_EQ(CTextProc::drawCharMakeParam(unit, &space, &att, record, nullptr, 0), 0);
    CCharSet letter('A', 0, 0, 0);
    ASSERT_EQ(CTextProc::drawCharMakeParam(unit, &letter, &att, record, nullptr, 0), 1);
    EXPECT_EQ(record.size, unit.doc2LogicalDY(240, 0));
    EXPECT_EQ(record.textColor, 0x112233u);
    att.styleBits = CTextAtt::kDecorationBack | CTextAtt::kUnderline;
    ASSERT_EQ(CTextProc::drawCharMakeParam(unit, &letter, &att, record, nullptr, 0), 1);
    EXPECT_EQ(record.textColor, 0x445566u);
    EXPECT_EQ(record.backColor, 0x112233u);
    EXPECT_EQ(record.style & CTextAtt::kUnderline, 0) << "decorations are drawn by their own pass";
    att.styleBits = 0;
    att.textColor = 0;
    CCharSet field('F', 0, CCharSet::kField, 0);
    ASSERT_EQ(CTextProc::drawCharMakeParam(unit, &field, &att, record, nullptr, 0), 1);
    EXPECT_EQ(record.textColor, kBlueInk) << "an automatic field colour is blue";
    CCharSet fieldStart('F', 0, CCharSet::kField, 1);
    EXPECT_EQ(CTextProc::drawCharMakeParam(unit, &fieldStart, &att, record, nullptr, 0), 0);
    CCharSet merge('M', 0, CCharSet::kField, 0x18);
    ASSERT_EQ(CTextProc::drawCharMakeParam(unit, &merge, &att, record, nullptr, 0), 1);
    EXPECT_EQ(record.textColor, kRedInk);
    EXPECT_NE(record.style & CTextAtt::kItalic, 0);
    doc->showMarks[0] = 1;
    CCharSet pageBreak(10, 0, 0, 2);
    ASSERT_EQ(CTextProc::drawCharMakeParam(unit, &pageBreak, &att, record, nullptr, 0), 1);
    EXPECT_EQ(record.textColor, kBlueInk);
    EXPECT_EQ(record.size, 12) << "marks are capped at 12 pixels";
    CCharSet mark(10, 0, 0, 0);
    ASSERT_EQ(CTextProc::drawCharMakeParam(unit, &mark, &att, record, nullptr, 0), 1);
    EXPECT_EQ(record.textColor, 0x808080u);
    doc->showMarks[0] = 0;
    EXPECT_EQ(CTextProc::drawCharMakeParam(unit, &mark, &att, record, nullptr, 0), 0);
    // A date shows the day's date; a note reference its raised mark.
    CCharSet date('d', 0, CCharSet::kText, 0x20);
    ASSERT_EQ(CTextProc::drawCharMakeParam(unit, &date, &att, record, nullptr, 0), 1);
    const BString today = CUtil::getSimpleDateFormat(0, 0);
    EXPECT_EQ(BString(reinterpret_cast<const BChar*>(record.text), static_cast<uint32_t>(record.length)), today);
    doc->typesetInfo.m_footnote.setAfterStr(BString::fromLatin1(")"));
    CCharSet reference(3, 0, CCharSet::kTypeset, static_cast<uint8_t>(CTextProc::kFootnoteRef));
    att.engFontId = 2;
    att.hanFontId = 1;
    att.hanSize = 480;
    ASSERT_EQ(CTextProc::drawCharMakeParam(unit, &reference, &att, record, nullptr, 0), 1);
    EXPECT_EQ(record.fontId, 2) << "a mark is drawn in the Latin font";
    EXPECT_EQ(record.size, unit.doc2LogicalDY(240, 0)) << "at the Latin size";
    EXPECT_EQ(record.length, 2);
    EXPECT_EQ(record.text[0], u'3');
    EXPECT_EQ(record.text[1], u')');
    EXPECT_NE(record.style & CTextAtt::kSuperscript, 0) << "a reference is raised";
}

// A composition of 10 characters of which 4 lie on the previous line highlights indexes 0
// to 6 of the caret's line, and 6 to 10 of the previous one.
TEST_F(LineHelpers, CompositionSpansLines)
{
    const uint16_t att = Att(u"Arial", 240);
    CLine* previous = AddParagraph(u"abcdefghij", att, 0, false);
    CLine* current = AddParagraph(u"klmnopqrst", att);
    int first = -1;
    int last = -1;
    ASSERT_EQ(CTextProc::getCompBackIndex(current, 6, 10, 0, 10, current, first, last), 1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 6);
    ASSERT_EQ(CTextProc::getCompBackIndex(current, 6, 10, 0, 10, previous, first, last), 1);
    EXPECT_EQ(first, 6);
    EXPECT_EQ(last, 10);
    EXPECT_EQ(CTextProc::getCompBackIndex(current, 6, 10, 5, 10, previous, first, last), 0)
        << "a range wholly on the caret's line misses the previous one";
}

}  // namespace
}  // namespace wordproc_testing

namespace wordproc_testing {
namespace {

class RenderFailures : public TextDrawing {
protected:
    // Each heap request of a rendering refused in turn, until it asks for no more: what
    // the rendering gives (kept off the engine heap) is checked, and no block is left
    // behind. How many were refused.
    template <typename Render, typename Check>
    int EachRequestRefused(Render render, Check check)
    {
        int refused = 0;
        for (long n = 1;; ++n) {
            SCOPED_TRACE("request " + std::to_string(n) + " refused");
            const long before = rt::HeapPoolBlocksInUse();
            rt::RefuseHeapPoolRequest(n);
            const auto got = render();
            const bool hit = !rt::HeapPoolRefusalPending();
            rt::RefuseHeapPoolRequest(0);
            check(got);
            EXPECT_EQ(rt::HeapPoolBlocksInUse(), before);
            g_FennikThreadAtom = FennikThreadAtom{};
            Tqcontext.fatalErrorPending = 0;
            if (!hit || ::testing::Test::HasFailure()) {
                break;
            }
            ++refused;
        }
        return refused;
    }
    std::vector<uint16_t> PageWords(int zoom)
    {
        return Bitmap(doc->getEditingPage(1)->pageToDIB(&painter, 0, zoom)).words();
    }
    std::vector<uint8_t> FramePng(CFrame* frame)
    {
        unsigned long size = 0;
        uint8_t* bytes = frame->FrameToPNG(&painter, 0, &size);
        std::vector<uint8_t> png(bytes, bytes + (bytes != nullptr ? size : 0));
        TqFree(bytes);
        return png;
    }
};

// Every heap request of a page rendering refused in turn: the result is nothing or the
// whole page (never one cut short), the painter's context is left bound as it was, the
// invalid area as it was, and nothing is left behind.
TEST_F(RenderFailures, RefusedRequestsLeaveTheContextAndAreaAsTheyWere)
{
    AddParagraph(u"A page rendered while the heap refuses.", Att(u"Arial", 240));
    Arrange();
    const std::vector<uint16_t> whole = PageWords(50);
    ASSERT_FALSE(whole.empty());
    TqDC* dc = Context();
    const BRect area(5, 6, 70, 80);
    const int refused = EachRequestRefused(
        [&] {
            doc->invalidArea = area;
            doc->drawFlags |= FennikDoc::kInvalidArea;
            return PageWords(50);
        },
        [&](const std::vector<uint16_t>& got) {
            EXPECT_TRUE(got.empty() || got == whole) << "a page cut short";
            EXPECT_EQ(dc->target, nullptr) << "the context is not left on a bitmap it does not own";
            EXPECT_EQ(doc->invalidArea.left, area.left);
            EXPECT_EQ(doc->invalidArea.bottom, area.bottom);
            EXPECT_TRUE(doc->hasInvalidArea());
        });
    EXPECT_GT(refused, 0);
}

// A frame's PNG under the same sweep: none, or the bytes of the whole picture.
TEST_F(RenderFailures, ARefusedRequestGivesNoPngOrTheWholeOne)
{
    AddParagraph(u"Rendered whole or not at all, whichever request is refused.", Att(u"Arial", 240));
    Arrange();
    CFrame* frame = BodyFrame(1);
    const std::vector<uint8_t> whole = FramePng(frame);
    ASSERT_FALSE(whole.empty());
    const int refused = EachRequestRefused(
        [&] { return FramePng(frame); },
        [&](const std::vector<uint8_t>& got) { EXPECT_TRUE(got.empty() || got == whole) << "a frame cut short"; });
    EXPECT_GT(refused, 0);
}

// A frame without extent renders to nothing and allocates nothing.
TEST_F(RenderFailures, EmptyFramesRenderToNothing)
{
    AddParagraph(u"Frame", Att(u"Arial", 240));
    Arrange();
    CFrame* frame = BodyFrame(1);
    ASSERT_NE(Context(), nullptr);
    const long before = rt::HeapPoolBlocksInUse();
    const BRect kept = frame->m_rcFrame;
    frame->m_rcFrame = BRect(100, 100, 100, 200);
    unsigned long size = 7;
    EXPECT_EQ(frame->FrameToDIB(&painter), nullptr) << "no width";
    frame->m_rcFrame = BRect();
    ASSERT_TRUE(frame->m_rcFrame.IsEmpty());
    EXPECT_EQ(frame->FrameToPNG(&painter, 0, &size), nullptr) << "an empty boundary";
    EXPECT_EQ(rt::HeapPoolBlocksInUse(), before);
    frame->m_rcFrame = kept;
    Bitmap alone(frame->FrameToDIB(&painter));
    ASSERT_NE(alone.dib, nullptr);
    EXPECT_GT(CountInk(alone, 0, 0, alone.width() - 1, alone.height() - 1), 50) << "the frame's text";
    uint8_t* png = frame->FrameToPNG(&painter, 0, &size);
    ASSERT_NE(png, nullptr);
    EXPECT_GT(size, 8u);
    EXPECT_EQ(png[1], 'P');
    TqFree(png);
}

}  // namespace
}  // namespace wordproc_testing

namespace wordproc_testing {
namespace {

class VerticalLines : public TextDrawing {};

// A vertical frame's first line stands at its right edge, its characters stacked downwards:
// the ink lies in a column by the right edge, taller than wide.
TEST_F(VerticalLines, CharactersStackDownTheRightEdge)
{
    CFrame* frame = BodyFrame(1);
    frame->m_nTextDir = 1;
    AddParagraph(u"\uAC00\uB098\uB2E4\uB77C\uB9C8\uBC14\uC0AC", Att(u"Arial", 280));
    Arrange();
    CLine* line = frame->getFirstLine();
    ASSERT_NE(line, nullptr);
    ASSERT_FALSE(line->isOverFrame());
    Bitmap page = Page(1, 100);
    ASSERT_NE(page.dib, nullptr);
    CDrawUnit unit = Unit(100);
    const int32_t right = unit.doc2LogicalX(frame->m_rcFrame.right, 1);
    const int32_t top = unit.doc2LogicalY(frame->m_rcFrame.top, 1);
    const int32_t column = unit.doc2LogicalDX(line->m_nAscent + line->m_nDescent + 240, 0);
    const int inColumn = CountInk(page, right - column, top + 2, right - 2, top + unit.doc2LogicalDY(3000, 0));
    EXPECT_GT(inColumn, 200);
    EXPECT_EQ(CountInk(page, unit.doc2LogicalX(frame->m_rcFrame.left, 1) + 2, top + 2, right - column - 1,
                       top + unit.doc2LogicalDY(3000, 0)),
              0)
        << "nothing left of the first column";
}

}  // namespace
}  // namespace wordproc_testing

namespace wordproc_testing {
namespace {

class Placeholders : public Canvas {};

// An empty title placeholder in the slide editor shows its built-in prompt inside the frame;
// a typed character takes the prompt away.
TEST_F(Placeholders, EmptyTitleShowsItsPrompt)
{
    doc->editMode = 3;
    CPage* page = doc->getEditingPage(1);
    CFrame* box = new CFrame();
    box->m_nType = CFrame::kTextBox;
    box->m_nPlaceholder = 13;
    box->m_rcFrame = BRect(1440, 1440, 1440 * 5, 1440 * 2);
    box->m_pPage = page;
    page->m_pSpecialList->insertAtTail(box);
    const uint16_t att = Att(u"Arial", 400);
    CLine* line = new CLine();
    line->charSets()->Add(CCharSet(10, att, 0, 0));
    box->lineList()->insertAtTail(line);
    EXPECT_EQ(box->isDrawPlaceHolderText(doc, 1), 1);

    CDrawUnit unit = Unit(100);
    BRect device = box->m_rcFrame;
    doc->cmdEngine.page2Logical(page, device);
    Bind(device.right + 20, device.bottom + 20);
    ASSERT_EQ(box->drawPlaceHolderText(Context(), doc), 1);
    EXPECT_GT(CountInk(canvas, device.left + 1, device.top + 1, device.right - 1, device.bottom - 1), 100);
    EXPECT_EQ(CountInk(canvas, 0, 0, device.left - 1, canvas.height() - 1), 0) << "nothing outside the frame";

    line->charSets()->InsertAt(0, CCharSet('T', att, 0, 0));
    EXPECT_EQ(box->isDrawPlaceHolderText(doc, 1), 0) << "two entries are no empty paragraph";
    Bind(device.right + 20, device.bottom + 20);
    EXPECT_EQ(box->drawPlaceHolderText(Context(), doc), 0);
    EXPECT_EQ(CountInk(canvas, 0, 0, canvas.width() - 1, canvas.height() - 1), 0);
}

}  // namespace
}  // namespace wordproc_testing

namespace wordproc_testing {
namespace {

// Frames drawn one by one onto a page-sized canvas, the whole canvas invalid.
class GuideOutlines : public Canvas {
protected:
    void DrawFrame(CFrame* frame)
    {
        CDrawUnit unit = Unit(100);
        Bind(unit.doc2LogicalDX(12240, 0), unit.doc2LogicalDY(15840, 0));
        doc->invalidArea = BRect(0, 0, canvas.width(), canvas.height());
        doc->drawFlags |= FennikDoc::kInvalidArea;
        frame->draw(&painter, Context(), unit);
    }
};

// A basic frame shows a light grey guide outline in page layout and none in web layout; a
// text box lying below the screen in web layout is not drawn at all.
TEST_F(GuideOutlines, BasicFrameOutlineFollowsTheLayout)
{
    AddParagraph(u"Body", Att(u"Arial", 240));
    Arrange();
    CFrame* frame = BodyFrame(1);
    CDrawUnit unit = Unit(100);
    const int32_t left = unit.doc2LogicalX(frame->m_rcFrame.left, 1);
    const int32_t top = unit.doc2LogicalY(frame->m_rcFrame.top, 1);
    const int32_t bottom = unit.doc2LogicalY(frame->m_rcFrame.bottom, 1);
    const auto edgeInk = [&] { return CountInk(canvas, left - 1, top + 200, left + 1, bottom - 10); };
    DrawFrame(frame);
    EXPECT_GE(edgeInk(), (bottom - top - 210) * 9 / 10) << "the outline down the left edge";
    doc->stateFlags |= FennikDoc::kWebLayout;
    DrawFrame(frame);
    EXPECT_EQ(edgeInk(), 0);

    // Below the screen: the view's origin is the page's top, the screen 800 rows high.
    CFrame* box = new CFrame();
    box->m_nType = CFrame::kTextBox;
    box->m_pPage = frame->m_pPage;
    const int32_t screenTwips = doc->cmdEngine.distanceLogical2DocY(gnLCDHeight);
    box->m_rcFrame = BRect(1440, screenTwips + 10, 1440 * 3, screenTwips + 1440);
    frame->m_pPage->m_pSpecialList->insertAtTail(box);
    const int32_t boxLeft = unit.doc2LogicalX(box->m_rcFrame.left, 1);
    const int32_t boxTop = unit.doc2LogicalY(box->m_rcFrame.top, 1);
    DrawFrame(box);
    EXPECT_EQ(CountInk(canvas, boxLeft - 1, boxTop - 1, boxLeft + 1, boxTop + 50), 0) << "not drawn";
    box->m_rcFrame.Move(0, -20);
    DrawFrame(box);
    EXPECT_GT(CountInk(canvas, boxLeft - 1, boxTop + 2, boxLeft + 1, boxTop + 50), 40) << "reaching the screen";
    doc->stateFlags = static_cast<uint8_t>(doc->stateFlags & ~FennikDoc::kWebLayout);
}

// An anchored object is drawn at the device place asked for, and the unit's origin comes
// back as it was.
TEST_F(GuideOutlines, AnchoredObjectIsDrawnWhereItIsAsked)
{
    CPage* page = doc->getEditingPage(1);
    auto* box = new CFrame();
    box->m_nType = CFrame::kTextBox;
    box->m_rcFrame = BRect(6000, 9000, 9000, 10000);
    box->m_rcDist = BRect(200, 0, 0, 0);
    box->m_pPage = page;
    page->m_pSpecialList->insertAtTail(box);
    const uint16_t att = Att(u"Arial", 400);
    CLine* line = new CLine();
    for (char16_t c : std::u16string(u"XXXXXX")) {
        line->charSets()->Add(CCharSet(c, att, 0, 0));
    }
    line->charSets()->Add(CCharSet(10, att, 0, 0));
    line->setStatus(CLine::kParaPosition, 3);
    box->lineList()->insertAtTail(line);
    ASSERT_EQ(CTextProc::arrangeOnlyOneFrame(doc, box), 1);

    CDrawUnit unit = Unit(100);
    Bind(unit.doc2LogicalDX(12240, 0), unit.doc2LogicalDY(15840, 0));
    doc->invalidArea = BRect(0, 0, canvas.width(), canvas.height());
    doc->drawFlags |= FennikDoc::kInvalidArea;
    BRect own = box->m_rcFrame;
    unit.doc2Logical(own, 1);
    const CDrawUnit before = unit;
    const int32_t w = unit.doc2LogicalDX(3000, 0);
    const int32_t h = unit.doc2LogicalDY(1000, 0);
    const int32_t shift = unit.doc2LogicalDX(200, 0);
    CTextProc::drawAnchorObject(&painter, Context(), unit, box, 40, 50);
    EXPECT_GT(CountInk(canvas, 40 + shift, 50, 40 + shift + w, 50 + h), 0) << "drawn where asked";
    EXPECT_EQ(CountInk(canvas, own.left, own.top, own.right, own.bottom), 0) << "not at its own place";
    EXPECT_EQ(unit.offsetX, before.offsetX);
    EXPECT_EQ(unit.offsetY, before.offsetY);
}

}  // namespace
}  // namespace wordproc_testing
