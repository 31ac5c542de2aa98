// Arranging whole documents: text carried over frames and pages, nothing lost under a
// short heap, and the placement and alignment rows of single lines.
#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "rt/engine_context.h"
#include "rt/mem_pool_seams.h"
#include "rt/try_frame.h"
#include "wordproc/caret.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/text_proc.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {
namespace {

class Arranging : public WordDoc {
protected:
    static void ClearEngineError()
    {
        g_FennikThreadAtom = FennikThreadAtom{};
        Tqcontext.fatalErrorPending = 0;
    }

    // Words enough for `pages` pages of 12-point Times text.
    void Fill(int paragraphs, int words)
    {
        uint16_t att = Att(u"Times New Roman", 240);
        for (int p = 0; p < paragraphs; ++p) {
            std::u16string text;
            for (int w = 0; w < words; ++w) {
                text += (w % 7 == 3 ? u"paragraphs" : w % 5 == 1 ? u"of" : u"text") + std::u16string(u" ");
            }
            text += u"end" + std::u16string(1, static_cast<char16_t>(u'0' + p % 10));
            expected += text + u"\n";
            AddParagraph(text, att);
        }
    }
    std::u16string expected;

    static constexpr int kShortLines = CTextProc::kMaxLineRestarts + 8;
    struct Laid {
        std::vector<LaidLine> lines;
        bool inside = true;
    };
    // After `fillers` lines, a paragraph of short words, each `sizeStep` twips larger than
    // the one before: as lines of one word each, or as one unbroken line.
    Laid LayoutShortLines(int fillers, int sizeStep, bool broken)
    {
        Renew();
        uint16_t filler = Att(u"Times New Roman", 240);
        for (int i = 0; i < fillers; ++i) {
            AddParagraph(u"filler line", filler);
        }
        CLine* line = nullptr;
        for (int k = 0; k < kShortLines; ++k) {
            uint16_t att = Att(u"Times New Roman", 200 + sizeStep * k);
            bool last = k + 1 == kShortLines;
            std::u16string word = last ? u"end" : u"ab ";
            if (broken || line == nullptr) {
                line = AddParagraph(word, att, 0, last);
                line->setStatus(CLine::kParaPosition, (k == 0 ? 1 : 0) | (last ? 2 : 0));
                continue;
            }
            for (char16_t c : word) {
                line->charSets()->Add(CCharSet(static_cast<uint16_t>(c), att, 0, 0));
            }
            if (last) {
                line->charSets()->Add(CCharSet(10, att, 0, 0));
                line->setStatus(CLine::kParaPosition, 3);
            }
        }
        Arrange();
        Laid out{Lines()};
        for (CLine* l = doc->getFirstLine(); l != nullptr; l = l->getNext()) {
            CFrame* frame = l->getFrame();
            bool below = l->m_nBase + l->m_nDescent > frame->height() - frame->m_rcInner.bottom;
            out.inside = out.inside && (l->getPrevInFrame() == nullptr || !below);
        }
        return out;
    }
};

TEST_F(Arranging, AParagraphBreaksIntoLinesOfTheFrameAndKeepsEveryCharacter)
{
    std::u16string text;
    for (int i = 0; i < 40; ++i) {
        text += u"lorem ipsum dolor ";
    }
    uint16_t att = Att(u"Times New Roman", 240);
    AddParagraph(text, att);
    Arrange();
    std::vector<LaidLine> lines = Lines();
    ASSERT_GT(lines.size(), 3u);
    EXPECT_EQ(BodyText(), text + u"\n");
    for (const LaidLine& l : lines) {
        EXPECT_FALSE(l.dirty);
        EXPECT_EQ(l.positions.size(), l.text.size() + 1);
        EXPECT_LE(l.positions.back(), BodyFrame()->width() + 40);
    }
    EXPECT_EQ(lines[1].base - lines[0].base, 360);
}

TEST_F(Arranging, AThreeHundredPageDocumentIsPlacedWholeAndClean)
{
    // 41 lines a page; paragraphs of about 9 lines.
    Fill(1800, 110);
    Arrange();
    std::vector<LaidLine> lines = Lines();
    EXPECT_EQ(BodyText(), expected);
    EXPECT_GE(doc->bodyPages.count(), 300u);
    int page = 0;
    int onPage = 0;
    for (const LaidLine& l : lines) {
        ASSERT_FALSE(l.dirty);
        ASSERT_NE(l.base, CLine::kOverFrame);
        if (l.page != page) {
            ASSERT_EQ(l.page, page + 1) << "pages follow each other";
            if (page > 0 && page < static_cast<int>(doc->bodyPages.count())) {
                EXPECT_LE(onPage, 41);
            }
            page = l.page;
            onPage = 0;
        }
        ++onPage;
        ASSERT_LE(l.base, BodyFrame(l.page)->height()) << "page " << l.page;
    }
    EXPECT_EQ(page, static_cast<int>(doc->bodyPages.count()));
}

TEST_F(Arranging, FullPagesHoldFortyOneLinesOfTwelvePointText)
{
    Fill(30, 110);
    Arrange();
    std::vector<int> perPage(doc->bodyPages.count() + 1, 0);
    for (const LaidLine& l : Lines()) {
        ++perPage[l.page];
    }
    for (size_t p = 1; p + 1 < perPage.size(); ++p) {
        EXPECT_EQ(perPage[p], 41) << "page " << p;
    }
}

TEST_F(Arranging, RefusingEachHeapRequestNeverLosesOrReordersACharacter)
{
    // Refusals that return null, and refusals that unwind to an escape point; without and with
    // a page break after the first paragraph (the move makes a page; every third request in
    // CI, each with VORN_WORDPROC_FAULT_STRIDE=1).
    const char* strideSetting = std::getenv("VORN_WORDPROC_FAULT_STRIDE");
    for (int row = 0; row < 4; ++row) {
        bool escape = (row & 1) != 0;
        bool pageBreak = (row & 2) != 0;
        Renew();
        expected.clear();
        Fill(3, 60);
        if (pageBreak) {
            CLine* mark = doc->getFirstLine()->getLastLineOfPara();
            CCharSet* last = &(*mark->charSets())[static_cast<uint32_t>(mark->getCharNum() - 1)];
            *last = CCharSet(10, last->attrId, 0, 2);
        }
        long stride = pageBreak ? (strideSetting != nullptr ? std::max(1L, std::atol(strideSetting)) : 3) : 1;
        long n = 1;
        for (;; n += stride) {
            rt::RefuseHeapPoolRequest(n);
            if (escape) {
                FennikEscapePoint(0, [&] {
                    Arrange();
                    return 1;
                });
            } else {
                Arrange();
            }
            bool refused = !rt::HeapPoolRefusalPending();
            rt::RefuseHeapPoolRequest(0);
            ClearEngineError();
            ASSERT_EQ(BodyText(), expected) << "request " << n << " refused, escape " << escape;
            // What a refusal left dirty is arranged by the next passes over dirty lines.
            ArrangeMarkedLines();
            ASSERT_EQ(BodyText(), expected);
            std::vector<bool> holdsText(doc->bodyPages.count() + 1, false);
            for (const LaidLine& l : Lines()) {
                ASSERT_FALSE(l.dirty) << "request " << n << " line " << Utf8(l.text);
                ASSERT_NE(l.base, CLine::kOverFrame) << "request " << n << " line " << Utf8(l.text);
                holdsText[static_cast<size_t>(l.page)] = true;
            }
            // A page made for lines that a refusal then kept back is not left blank.
            for (size_t page = 1; page < holdsText.size(); ++page) {
                ASSERT_TRUE(holdsText[page]) << "page " << page << " blank, request " << n << ", escape " << escape;
            }
            if (pageBreak) {
                CLine* after = doc->getFirstLine()->getLastLineOfPara()->getNext();
                ASSERT_EQ(after->getPage()->m_nPageNum, 2) << "request " << n << ", escape " << escape;
            }
            if (!refused) {
                break;
            }
            // Back to one unbroken line a paragraph for the next refusal.
            for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
                line->setStatus(CLine::kDirty, 1);
            }
        }
        EXPECT_GT(n, 10) << "the arrangement asks the heap for memory";
    }
}

// A pass after an edit lays out the clean lines below it again (they move down); a line of
// theirs refused its memory is left marked for the next pass, so that pass places it and
// the lines after it as a fresh layout does. Each request of the pass refused in turn, with
// null and unwound by the escape.
TEST_F(Arranging, ACleanLineRefusedItsMemoryAfterAnEditIsLaidOutByTheNextPass)
{
    const auto edited = [&] {
        Renew();
        expected.clear();
        Fill(2, 60);
        Arrange();
        // The first paragraph in larger letters: the clean lines below it move down.
        const uint16_t large = Att(u"Times New Roman", 360);
        for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
            for (int i = 0; i < line->getCharNum(); ++i) {
                line->charSets()->setCharSetAttID(i, large);
            }
            line->setStatus(CLine::kDirty, 1);
            if (line->isParaEnd()) {
                break;
            }
        }
    };
    edited();
    CTextProc::arrangeMarkingLines(doc, doc->getFirstLine(), nullptr, 1);
    const std::vector<LaidLine> fresh = Lines();
    for (const bool escape : {false, true}) {
        long refusals = 0;
        for (long n = 1;; ++n) {
            edited();
            rt::RefuseHeapPoolRequest(n);
            if (escape) {
                FennikEscapePoint(0, [&] {
                    CTextProc::arrangeMarkingLines(doc, doc->getFirstLine(), nullptr, 1);
                    return 1;
                });
            } else {
                CTextProc::arrangeMarkingLines(doc, doc->getFirstLine(), nullptr, 1);
            }
            const bool refused = !rt::HeapPoolRefusalPending();
            rt::RefuseHeapPoolRequest(0);
            ClearEngineError();
            ArrangeMarkedLines();
            const std::vector<LaidLine> now = Lines();
            ASSERT_EQ(now.size(), fresh.size()) << "request " << n << ", escape " << escape;
            for (size_t i = 0; i < now.size(); ++i) {
                ASSERT_EQ(now[i].text, fresh[i].text) << "line " << i << ", request " << n << ", escape " << escape;
                ASSERT_EQ(now[i].base, fresh[i].base) << "line " << i << ", request " << n << ", escape " << escape;
                ASSERT_EQ(now[i].page, fresh[i].page) << "line " << i << ", request " << n << ", escape " << escape;
            }
            if (!refused) {
                break;
            }
            ++refusals;
        }
        EXPECT_GT(refusals, 20) << "the pass asks the heap for memory";
    }
}

TEST_F(Arranging, ATextBoxKeepsTheLinesItCannotHoldOverFrame)
{
    uint16_t att = Att(u"Courier New", 200);
    CFrame* box = new CFrame();
    box->m_nType = CFrame::kTextBox;
    box->m_pPage = doc->bodyPages.getPage(1);
    doc->assignFrameId(box);
    doc->frameList.insertAtTail(box);
    box->m_rcFrame = BRect(0, 0, 2399, 1000);  // 20 characters a line, three lines high
    std::u16string text;
    for (int i = 0; i < 30; ++i) {
        text += u"word ";
    }
    CLine* line = new CLine();
    line->charSets()->resize(static_cast<uint32_t>(text.size()) + 1);
    for (size_t i = 0; i <= text.size(); ++i) {
        (*line->m_pCharSets)[static_cast<uint32_t>(i)] =
            CCharSet(i < text.size() ? static_cast<uint16_t>(text[i]) : 10, att, 0, 0);
    }
    line->setStatus(CLine::kParaPosition, 3);
    box->lineList()->insertAtTail(line);
    CTextProc::arrangeMarkingLines(doc, line, nullptr);
    std::u16string kept;
    int placed = 0;
    int over = 0;
    for (CLine* l = box->getFirstLine(); l != nullptr; l = l->getNextInFrame()) {
        for (int i = 0; i < l->getCharNum(); ++i) {
            kept.push_back(static_cast<char16_t>(l->getCharSet(i)->code));
        }
        (l->isOverFrame() ? over : placed) += 1;
        if (!l->isOverFrame()) {
            EXPECT_LE(l->m_nBase, box->height());
        }
    }
    EXPECT_EQ(kept, text + u"\n") << "what the box cannot hold stays in it";
    EXPECT_GE(placed, 2);
    EXPECT_GE(over, 1);
    EXPECT_EQ(CTextProc::getOverFrameFirstLine(box) != nullptr, true);
}

TEST_F(Arranging, JustificationSharesTheRoomOverTheSpaces)
{
    uint16_t att = Att(u"Courier New", 200);
    CLine* line = AddParagraph(u"ab cd ef gh", att, Para(4));
    int32_t used = 0;
    for (int i = 0; i < 11; ++i) {
        used += CTextProc::getCharWid(doc, line, i);
    }
    BodyFrame()->m_rcFrame.right = BodyFrame()->m_rcFrame.left + used + 7 - 1;
    Arrange();
    std::vector<LaidLine> lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    int32_t w = CTextProc::getCharWid(doc, line, 0);
    const std::vector<int32_t>& p = lines[0].positions;
    // Spaces at 2, 5 and 8 take 3, 2 and 2 twips more.
    EXPECT_EQ(p[3] - p[0], 3 * w + 3);
    EXPECT_EQ(p[6] - p[3], 3 * w + 2);
    EXPECT_EQ(p[9] - p[6], 3 * w + 2);
    EXPECT_EQ(p[11] - p[0], used + 7);
}

TEST_F(Arranging, AlignmentRows)
{
    uint16_t att = Att(u"Courier New", 200);
    int32_t w = 0;
    struct Row {
        int align;
        std::u16string text;
        int32_t room;     // free room in the band before alignment
        int32_t firstAt;  // expected start of the first character, relative to the band
    };
    for (const Row& r : {Row{1, u"ab ", 100, 100}, Row{2, u"ab", 1, 0}, Row{2, u"ab", 2, 1}, Row{2, u"ab", 9, 4},
                         Row{3, u"ab cd", 50, 0}, Row{0, u"ab cd", 50, 0}}) {
        Renew();
        att = Att(u"Courier New", 200);
        CLine* line = AddParagraph(r.text, att, Para(r.align));
        w = CTextProc::getCharWid(doc, line, 0);
        int letters = 0;
        size_t end = r.text.find_last_not_of(u' ');
        letters = static_cast<int>(end + 1);
        BodyFrame()->m_rcFrame.right = BodyFrame()->m_rcFrame.left + letters * w + r.room - 1;
        Arrange();
        std::vector<LaidLine> lines = Lines();
        ASSERT_EQ(lines.size(), 1u) << "align " << r.align;
        EXPECT_EQ(lines[0].positions[0], r.firstAt) << "align " << r.align << " room " << r.room;
    }
}

TEST_F(Arranging, WordLayoutTakesTheLargerOfSpaceAfterAndBefore)
{
    uint16_t att = Att(u"Times New Roman", 240);
    CParaAtt first;
    first.spaceAfter = 200;
    CParaAtt second;
    second.spaceBefore = 300;
    AddParagraph(u"one", att, doc->paraAttArray.getAttrID(first));
    AddParagraph(u"two", att, doc->paraAttArray.getAttrID(second));
    Arrange();
    std::vector<LaidLine> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    // 240 of text and 120 of spacing; then 300, not 200 + 300.
    EXPECT_EQ(lines[1].base - lines[0].base, 360 + 300);
}

TEST_F(Arranging, ATextBoxKeepsAnOverflowOfTwentyFiveTwipsInItsLastThreeCharacters)
{
    for (int32_t over : {25, 26}) {
        Renew();
        uint16_t att = Att(u"Courier New", 200);
        CFrame* box = new CFrame();
        box->m_nType = CFrame::kTextBox;
        box->m_pPage = doc->bodyPages.getPage(1);
        doc->assignFrameId(box);
        doc->frameList.insertAtTail(box);
        CLine* line = new CLine();
        line->charSets()->resize(6);
        for (int i = 0; i < 6; ++i) {
            (*line->m_pCharSets)[i] = CCharSet(static_cast<uint16_t>(i < 5 ? u'x' : 10), att, 0, 0);
        }
        box->lineList()->insertAtTail(line);
        int32_t w = CTextProc::getCharWid(doc, line, 0);
        box->m_rcFrame = BRect(0, 0, 5 * w - over - 1, 5000);
        EXPECT_EQ(CTextProc::arrangeOneLine(doc, line, 1) != CTextProc::kFailed, true);
        EXPECT_EQ(box->getLineList()->getTotalLine(), over == 25 ? 1u : 2u) << "overflow " << over;
    }
}

TEST_F(Arranging, ProhibitedCharactersAndHangingPunctuation)
{
    uint16_t att = Att(u"Courier New", 200);
    struct Row {
        std::u16string text;
        int fit;  // characters the band holds
        std::u16string firstLine;
    };
    for (const Row& r : {Row{u"abcd.", 4, u"abcd.\n"},  // a single full stop hangs
                         Row{u"abcd..x", 5, u"abc"},  // two do not hang; stops may not begin a line: "d" goes with them
                         Row{u"ab (cd", 4, u"ab "},   // an opening bracket goes with its word
                         Row{u"abcdefgh", 5, u"abcde"}}) {  // a word longer than the band breaks inside
        Renew();
        att = Att(u"Courier New", 200);
        CLine* line = AddParagraph(r.text, att, Para(0, 0));
        int32_t w = CTextProc::getCharWid(doc, line, 0);
        BodyFrame()->m_rcFrame.right = BodyFrame()->m_rcFrame.left + r.fit * w + w / 2 - 1;
        Arrange();
        std::vector<LaidLine> lines = Lines();
        ASSERT_GE(lines.size(), 1u) << Utf8(r.text);
        EXPECT_EQ(Utf8(lines[0].text), Utf8(r.firstLine)) << Utf8(r.text);
        EXPECT_EQ(BodyText(), r.text + u"\n");
    }
}

// A paragraph left broken into short lines (as after a deletion): its first line pulls each of
// them up. Where the text grows taller line by line, every pull that makes the line taller
// finds its top again, more often than the restarts a line is allowed; near a page's foot the
// line must still move to the next page rather than stay below its frame. The lines equal a
// layout of the same text as one unbroken line, and every line not first in its frame lies
// inside it.
TEST_F(Arranging, ShortLinesArePulledIntoOneLineAsFromScratchAndInsideTheFrame)
{
    struct Row {
        int sizeStep;  // twips the size grows from one short line to the next
        int fillers;   // 12-point lines before the paragraph on page 1
    };
    // Equal sizes: more pulls than a few. Growing: the restarts run out in the open, before,
    // at and after the moment the line must leave page 1.
    for (const Row& r : {Row{0, 0}, Row{20, 0}, Row{20, 38}, Row{20, 39}, Row{20, 40}, Row{20, 41}}) {
        Laid broken = LayoutShortLines(r.fillers, r.sizeStep, true);
        Laid whole = LayoutShortLines(r.fillers, r.sizeStep, false);
        std::string row = "step " + std::to_string(r.sizeStep) + ", " + std::to_string(r.fillers) + " fillers";
        EXPECT_TRUE(broken.inside) << row;
        EXPECT_TRUE(whole.inside) << row;
        ASSERT_EQ(broken.lines.size(), whole.lines.size()) << row;
        for (size_t i = 0; i < broken.lines.size(); ++i) {
            const LaidLine& a = broken.lines[i];
            const LaidLine& b = whole.lines[i];
            EXPECT_EQ(Utf8(a.text), Utf8(b.text)) << row << ", line " << i;
            EXPECT_EQ(a.page, b.page) << row << ", line " << i;
            EXPECT_EQ(a.base, b.base) << row << ", line " << i;
            EXPECT_EQ(a.positions, b.positions) << row << ", line " << i;
            EXPECT_FALSE(a.dirty) << row << ", line " << i;
        }
    }
}

// A page break, and a column break on pages of one column, start the next paragraph on the
// next page; a plain mark does not. Arranging again leaves it there.
TEST_F(Arranging, PageAndColumnBreaksStartTheNextPage)
{
    struct Row {
        uint8_t subType;  // of the first paragraph's mark: 0 plain, 1 column break, 2 page break
        int secondPage;
    };
    for (const Row& r : {Row{0, 1}, Row{1, 2}, Row{2, 2}}) {
        Renew();
        uint16_t att = Att(u"Times New Roman", 240);
        CLine* first = AddParagraph(u"before the break", att);
        (*first->charSets())[static_cast<uint32_t>(first->getCharNum() - 1)] = CCharSet(10, att, 0, r.subType);
        AddParagraph(u"after the break", att);
        AddParagraph(u"and on", att);
        for (int pass = 0; pass < 2; ++pass) {
            Arrange();
            std::vector<LaidLine> lines = Lines();
            ASSERT_EQ(lines.size(), 3u) << int{r.subType};
            EXPECT_EQ(lines[0].page, 1) << int{r.subType};
            EXPECT_EQ(lines[1].page, r.secondPage) << int{r.subType} << ", pass " << pass;
            EXPECT_EQ(lines[2].page, r.secondPage) << int{r.subType} << ", pass " << pass;
            EXPECT_EQ(lines[1].base, lines[0].base + (r.secondPage == 1 ? 360 : 0)) << int{r.subType};
            EXPECT_EQ(BodyText(), u"before the break\nafter the break\nand on\n");
            for (CLine* l = doc->getFirstLine(); l != nullptr; l = l->getNext()) {
                l->setStatus(CLine::kDirty, 1);
            }
        }
    }
}

// The areas of placed lines tile their frame's text from top to bottom, each as wide as its
// line's band; a line over frame has none. The last body frame is the last page's.
TEST_F(Arranging, ArrangeAreasTileTheTextAndTheLastBodyFrameIsTheLastPages)
{
    Fill(3, 400);
    Arrange();
    ASSERT_GE(doc->bodyPages.count(), 2u);
    EXPECT_EQ(CTextProc::getLastBasicFrame(doc), BodyFrame(static_cast<int>(doc->bodyPages.count())));
    EXPECT_EQ(CTextProc::getLastBasicFrame(nullptr), nullptr);
    int lines = 0;
    for (CLine* l = doc->getFirstLine(); l != nullptr; l = l->getNext(), ++lines) {
        CFrame* frame = l->getFrame();
        BRect area;
        ASSERT_EQ(CTextProc::getArrangeArea(doc, frame, l, area), 1);
        int32_t start = 0;
        int32_t width = 0;
        CTextProc::getLineStartAndWidth(doc, frame, l, start, width);
        EXPECT_EQ(area.left, frame->m_rcFrame.left + start);
        EXPECT_EQ(area.right - area.left + 1, width);
        EXPECT_EQ(area.top, frame->m_rcFrame.top + l->m_nBase - l->m_nAscent);
        CLine* next = l->getNextInFrame();
        BRect below;
        if (next != nullptr && CTextProc::getArrangeArea(doc, frame, next, below) == 1 && !next->isParaStart()) {
            EXPECT_EQ(area.bottom + 1, below.top) << "line " << lines;
        }
        if (next == nullptr) {
            EXPECT_LE(area.bottom, frame->m_rcFrame.top + frame->height() - frame->m_rcInner.bottom)
                << "line " << lines;
        }
    }
    CLine* last = doc->getLastLine();
    int32_t base = last->m_nBase;
    last->m_nBase = CLine::kOverFrame;
    BRect none;
    EXPECT_EQ(CTextProc::getArrangeArea(doc, last->getFrame(), last, none), 0);
    last->m_nBase = base;
}

// The same growing short lines in a text box too small for them: the restarts run out inside
// the box, and what it cannot hold stays in it, over frame, in order.
TEST_F(Arranging, ShortLinesGrowingInASmallTextBoxStayInItInOrder)
{
    CFrame* box = new CFrame();
    box->m_nType = CFrame::kTextBox;
    box->m_pPage = doc->bodyPages.getPage(1);
    doc->assignFrameId(box);
    doc->frameList.insertAtTail(box);
    // Wide enough for every word in one line, tall enough only for the first ten sizes.
    box->m_rcFrame = BRect(0, 0, 8999, 419);
    std::u16string text;
    for (int k = 0; k < kShortLines; ++k) {
        bool last = k + 1 == kShortLines;
        std::u16string word = last ? u"end" : u"ab ";
        uint16_t att = Att(u"Times New Roman", 200 + 20 * k);
        CLine* line = new CLine();
        for (char16_t c : word + (last ? u"\n" : u"")) {
            line->charSets()->Add(CCharSet(static_cast<uint16_t>(c == u'\n' ? 10 : c), att, 0, 0));
        }
        line->setStatus(CLine::kParaPosition, (k == 0 ? 1 : 0) | (last ? 2 : 0));
        box->lineList()->insertAtTail(line);
        text += word;
    }
    CTextProc::arrangeMarkingLines(doc, box->getFirstLine(), nullptr);
    std::u16string kept;
    for (CLine* l = box->getFirstLine(); l != nullptr; l = l->getNextInFrame()) {
        for (int i = 0; i < l->getCharNum(); ++i) {
            kept.push_back(static_cast<char16_t>(l->getCharSet(i)->code));
        }
        if (!l->isOverFrame()) {
            EXPECT_LE(l->m_nBase + l->m_nDescent, box->height());
        }
    }
    EXPECT_EQ(Utf8(kept), Utf8(text + u"\n"));
}

// The marking pass's arguments: leading clean lines skipped, a page limit, the restart bit;
// its progress never passes its limit.
TEST_F(Arranging, MarkingPassSkipsCleanLinesStopsAtItsPageLimitAndRestarts)
{
    Fill(8, 110);
    Arrange();
    ASSERT_EQ(doc->bodyPages.count(), 2u);
    std::vector<LaidLine> laid = Lines();
    auto nth = [&](int n) {
        CLine* line = doc->getFirstLine();
        for (int i = 0; i < n; ++i) {
            line = line->getNext();
        }
        return line;
    };
    auto same = [&] {
        std::vector<LaidLine> now = Lines();
        ASSERT_EQ(now.size(), laid.size());
        for (size_t i = 0; i < now.size(); ++i) {
            EXPECT_EQ(now[i].text, laid[i].text);
            EXPECT_EQ(now[i].base, laid[i].base);
            EXPECT_EQ(now[i].page, laid[i].page);
            EXPECT_FALSE(now[i].dirty);
        }
    };
    for (int skip : {1, 0}) {
        CLine* edited = nth(30);
        edited->setStatus(CLine::kDirty, 1);
        int32_t before = doc->arrangeCounter;
        CTextProc::arrangeMarkingLines(doc, doc->getFirstLine(), edited, skip);
        int32_t arranged = doc->arrangeCounter - before;
        if (skip != 0) {
            EXPECT_LT(arranged, 10) << "the clean lines before the edit are left";
        } else {
            EXPECT_GE(arranged, 31);
        }
        same();
    }
    // A clean end line ends a skipping pass at once.
    int32_t before = doc->arrangeCounter;
    EXPECT_EQ(CTextProc::arrangeMarkingLines(doc, doc->getFirstLine(), nth(3), 1), nth(3));
    EXPECT_EQ(doc->arrangeCounter, before);

    for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
        line->setStatus(CLine::kDirty, 1);
    }
    g_FennikThreadAtom.progressTotal = g_FennikThreadAtom.progressDone = 0;
    CTextProc::arrangeMarkingLines(doc, doc->getFirstLine(), nullptr, 0, 1);
    // Past the limit only the line that went on to page 2 is placed.
    for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
        bool beyond = line->getPage()->m_nPageNum > 1 && line->getPrevInFrame() != nullptr;
        EXPECT_EQ(line->isDirty(), beyond) << "page " << line->getPage()->m_nPageNum;
    }
    EXPECT_GT(g_FennikThreadAtom.progressTotal, 40);
    EXPECT_EQ(g_FennikThreadAtom.progressDone, g_FennikThreadAtom.progressTotal);
    CLine* dirty = doc->getFirstLine();
    while (!dirty->isDirty()) {
        dirty = dirty->getNext();
    }
    CTextProc::arrangeDirtyLine(doc, dirty);
    same();

    // The restart bit sends the pass back to its frame's first line, once.
    CLine* restarting = nth(20);
    restarting->m_flags2 |= CLine::kRestartBit;
    restarting->setStatus(CLine::kDirty, 1);
    before = doc->arrangeCounter;
    CTextProc::arrangeMarkingLines(doc, restarting, nullptr);
    EXPECT_EQ(restarting->m_flags2 & CLine::kRestartBit, 0);
    EXPECT_GE(doc->arrangeCounter - before, 2);
    same();
}

// A pending start page makes the next pass arrange every line up to it, however stable the
// lines before are; a later pass that finds a stable line beyond it clears it.
TEST_F(Arranging, APendingStartPageKeepsThePassGoingToIt)
{
    Fill(12, 110);
    Arrange();
    ASSERT_GE(doc->bodyPages.count(), 3u);
    std::vector<LaidLine> laid = Lines();
    int onFirstTwo = 0;
    for (const LaidLine& l : laid) {
        onFirstTwo += l.page <= 2 ? 1 : 0;
    }
    CLine* first = doc->getFirstLine();
    first->setStatus(CLine::kDirty, 1);
    int32_t before = doc->arrangeCounter;
    CTextProc::arrangeMarkingLines(doc, first, first);
    EXPECT_LT(doc->arrangeCounter - before, 10) << "nothing pending: the paragraph, then a stable line";

    doc->arrangeFromPage = 2;
    first->setStatus(CLine::kDirty, 1);
    before = doc->arrangeCounter;
    CTextProc::arrangeMarkingLines(doc, first, first);
    // Page 2's last line takes page 3's first and gives it back: one more.
    EXPECT_GE(doc->arrangeCounter - before, onFirstTwo) << "every line of pages 1 and 2";
    EXPECT_LE(doc->arrangeCounter - before, onFirstTwo + 1);
    EXPECT_EQ(doc->arrangeFromPage, 0) << "taken over";
    EXPECT_EQ(doc->pageLimit, 2);
    CLine* onThree = doc->bodyPages.getPage(3)->getFirstLine();
    onThree->setStatus(CLine::kDirty, 1);
    before = doc->arrangeCounter;
    CTextProc::arrangeMarkingLines(doc, onThree, onThree);
    EXPECT_LE(doc->arrangeCounter - before, 2);
    EXPECT_EQ(doc->pageLimit, 0) << "cleared beyond it";
    std::vector<LaidLine> now = Lines();
    ASSERT_EQ(now.size(), laid.size());
    for (size_t k = 0; k < now.size(); ++k) {
        EXPECT_EQ(now[k].base, laid[k].base);
        EXPECT_FALSE(now[k].dirty);
    }
}

// Widow protection's pass re-arranges from a line until the layout is stable again, and not
// beyond its page limit.
TEST_F(Arranging, TheWidowPassStopsWhereTheLayoutIsStableOrAtItsPageLimit)
{
    Fill(8, 110);
    Arrange();
    std::vector<LaidLine> laid = Lines();
    CLine* line = doc->getFirstLine()->getNext()->getNext();
    line->setStatus(CLine::kDirty, 1);
    CLine* stop = CTextProc::protectWidowRearrange(doc, line, 0);
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->getPage()->m_nPageNum, 1) << "stable within the paragraph";
    for (CLine* l = doc->getFirstLine(); l != nullptr; l = l->getNext()) {
        l->setStatus(CLine::kDirty, 1);
        l->m_nBase = 0;
    }
    CTextProc::protectWidowRearrange(doc, doc->getFirstLine(), 1);
    for (CLine* l = doc->getFirstLine(); l != nullptr; l = l->getNext()) {
        bool beyond = l->getPage()->m_nPageNum > 1 && l->getPrevInFrame() != nullptr;
        EXPECT_EQ(l->isDirty(), beyond);
    }
    // From page 1, stable within the first paragraph; from the first line left dirty, the rest.
    EXPECT_EQ(CTextProc::protectWidowRearrange(doc, doc->getFirstLine(), 0)->getPage()->m_nPageNum, 1);
    CLine* dirty = doc->getFirstLine();
    while (!dirty->isDirty()) {
        dirty = dirty->getNext();
    }
    CTextProc::protectWidowRearrange(doc, dirty, 0);
    std::vector<LaidLine> now = Lines();
    ASSERT_EQ(now.size(), laid.size());
    for (size_t k = 0; k < now.size(); ++k) {
        EXPECT_EQ(now[k].base, laid[k].base);
        EXPECT_EQ(now[k].page, laid[k].page);
        EXPECT_FALSE(now[k].dirty);
    }
    EXPECT_EQ(CTextProc::protectWidowRearrange(nullptr, line, 0), nullptr);
}

// Keep rules: a paragraph whose lines a page boundary would split the wrong way is carried
// over; the document around it is laid out by the same pass.
class KeepingParagraphs : public Arranging {
protected:
    struct Case {
        const char* name;
        uint32_t keep;
        int linesLeft;           // of the page's room, before the paragraph (a negative: past the page)
        int words;               // in the paragraph: 1 a single line, else enough for its lines
        bool pageBreak;          // the paragraph ends by breaking the page
        int fillerPages;         // more pages after it
        std::vector<int> pages;  // of the paragraph's lines, laid out
    };

    int Room()
    {
        Renew();
        uint16_t att = Att(u"Times New Roman", 240);
        for (int i = 0; i < 200; ++i) {
            AddParagraph(u"filler", att);
        }
        Arrange();
        int n = 0;
        for (const LaidLine& l : Lines()) {
            n += l.page == 1 ? 1 : 0;
        }
        return n;
    }

    std::vector<int> LayOut(const Case& c, int room)
    {
        Renew();
        uint16_t att = Att(u"Times New Roman", 240);
        for (int i = 0; i < room - c.linesLeft; ++i) {
            AddParagraph(u"filler", att);
        }
        CParaAtt keep;
        keep.further[0] = static_cast<int32_t>(c.keep);
        int para = doc->paraAttArray.getAttrID(keep);
        std::u16string text = u"kept";
        for (int w = 1; w < c.words; ++w) {
            text += u" paragraphs";
        }
        CLine* kept = AddParagraph(text, att, para);
        if (c.pageBreak) {
            kept->getLastLink()->setSubType(2);
        }
        for (int i = 0; i < 4 + c.fillerPages * room; ++i) {
            AddParagraph(u"after", att);
        }
        Arrange();
        std::vector<int> pages;
        for (CLine* l = kept; l != nullptr; l = l->getNext()) {
            pages.push_back(l->getPage()->m_nPageNum);
            if (l->isParaEnd()) {
                break;
            }
        }
        return pages;
    }
};

TEST_F(KeepingParagraphs, AParagraphSplitTheWrongWayIsCarriedOver)
{
    const int room = Room();
    ASSERT_GT(room, 10);
    // Three lines of 12-point text on the page's width.
    constexpr int kWords = 17;
    constexpr uint32_t kWidow = CParaAtt::kWidowControl;
    const std::vector<Case> cases = {
        {"a lone last line takes the line before it", kWidow, 3, kWords + 7, false, 0, {1, 1, 2, 2}},
        {"and the first too when it would be left alone", kWidow, 2, kWords, false, 0, {2, 2, 2}},
        {"without the bit the lone last line stays", 0, 2, kWords, false, 0, {1, 1, 2}},
        {"a lone first line goes to the next page", kWidow, 1, kWords, false, 0, {2, 2, 2}},
        {"without the bit the lone first line stays", 0, 1, kWords, false, 0, {1, 2, 2}},
        {"two lines of three stay together", kWidow, 1, kWords - 7, false, 0, {2, 2}},
        {"kept together the paragraph moves whole", CParaAtt::kKeepTogether, 2, kWords, false, 0, {2, 2, 2}},
        {"kept with the next a last line goes with it", CParaAtt::kKeepWithNext, 1, 1, false, 0, {2}},
        {"kept with the next a paragraph on the page's foot moves",
         CParaAtt::kKeepWithNext,
         3,
         kWords,
         false,
         0,
         {2, 2, 2}},
        {"kept with the next a paragraph is kept whole", CParaAtt::kKeepWithNext, 2, kWords, false, 0, {2, 2, 2}},
        {"a line breaking the page is passed", CParaAtt::kKeepWithNext, 1, 1, true, 0, {1}},
        {"a paragraph that fits is left", kWidow | CParaAtt::kKeepTogether, 5, kWords, false, 0, {1, 1, 1}},
        // Once only documents of up to 49 pages kept them: read page by page, the pages laid
        // out while short kept them, laid out whole not.
        {"long documents keep them too", kWidow, 1, kWords, false, 50, {2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LayOut(c, room), c.pages);
        EXPECT_EQ(doc->getFirstLine()->getPage()->m_nPageNum, 1);
    }
}

// Paragraphs each kept with the next go on together: the run that a page's foot would split
// from the paragraph after it moves to the next page whole, not only its last paragraph.
TEST_F(KeepingParagraphs, ARunOfParagraphsKeptWithTheNextMovesTogether)
{
    const int room = Room();
    ASSERT_GT(room, 10);
    for (const bool kept : {true, false}) {
        SCOPED_TRACE(kept ? "kept with the next" : "not kept");
        Renew();
        uint16_t att = Att(u"Times New Roman", 240);
        for (int i = 0; i < room - 2; ++i) {
            AddParagraph(u"filler", att);
        }
        CParaAtt keep;
        keep.setKeepBits(false, kept, false);
        const int para = doc->paraAttArray.getAttrID(keep);
        std::vector<CLine*> run;
        for (const char16_t* text : {u"first", u"second", u"third"}) {
            run.push_back(AddParagraph(text, att, para));
        }
        for (int i = 0; i < 4; ++i) {
            AddParagraph(u"after", att);
        }
        Arrange();
        std::vector<int> pages;
        for (const CLine* line : run) {
            pages.push_back(line->getPage()->m_nPageNum);
        }
        const std::vector<int> expected = kept ? std::vector<int>{2, 2, 2} : std::vector<int>{1, 1, 2};
        EXPECT_EQ(pages, expected);
    }
}

// A kept paragraph longer than a page cannot be kept: carried over, it goes only to the
// page after the one it starts on, its text in order and its pages never going back.
TEST_F(KeepingParagraphs, AParagraphLongerThanAPageKeepsItsOrder)
{
    const int room = Room();
    const std::vector<Case> cases = {
        {"kept together", CParaAtt::kKeepTogether, 3, 0, false, 0, {}},
        {"kept with the next", CParaAtt::kKeepWithNext, 3, 0, false, 0, {}},
        {"both", CParaAtt::kKeepTogether | CParaAtt::kKeepWithNext | CParaAtt::kWidowControl, 3, 0, false, 0, {}},
    };
    for (Case c : cases) {
        // Six words a line: two pages and a half of lines.
        for (int words : {room * 6 * 3 / 2, room * 6 * 5 / 2}) {
            SCOPED_TRACE(std::string(c.name) + ", words " + std::to_string(words));
            c.words = words;
            std::vector<int> pages = LayOut(c, room);
            ASSERT_FALSE(pages.empty());
            EXPECT_LE(pages.front(), 2);
            EXPECT_GE(pages.back() - pages.front(), 1);
            EXPECT_TRUE(std::is_sorted(pages.begin(), pages.end()));
            std::u16string body = BodyText();
            std::u16string kept = u"kept";
            for (int w = 1; w < words; ++w) {
                kept += u" paragraphs";
            }
            EXPECT_NE(body.find(kept), std::u16string::npos);
            int last = 0;
            for (const LaidLine& l : Lines()) {
                EXPECT_GE(l.page, last);
                last = l.page;
            }
        }
    }
}

// A run of paragraphs kept with the next goes to the next page with the paragraph after it
// when that one does not fit (its first line alone would be left, or it is kept whole), and
// with the next page's first paragraph when the run ends the page; a run that starts the
// page stays, breaking before the paragraph that does not fit. A fixture: `filler` lines,
// `run` one-line paragraphs kept with the next, then a paragraph of `keep` and three lines
// (four where `longer`).
TEST_F(KeepingParagraphs, RunsKeptWithTheNextGoTogether)
{
    const int room = Room();
    ASSERT_GT(room, 10);
    constexpr int kWords = 17;  // three lines
    const struct Row {
        const char* name;
        int filler;
        int run;
        uint32_t keep;  // of the paragraph after the run
        bool longer;
        std::vector<int> pages;  // of the run's paragraphs, then of the lines after it
    } rows[] = {
        {"a lone first line after the run takes it along",
         room - 3,
         2,
         CParaAtt::kWidowControl,
         false,
         {2, 2, 2, 2, 2}},
        {"a paragraph kept whole after it takes it along",
         room - 4,
         2,
         CParaAtt::kKeepTogether,
         false,
         {2, 2, 2, 2, 2}},
        {"a lone last line's move takes the run too", room - 4, 2, CParaAtt::kWidowControl, false, {2, 2, 2, 2, 2}},
        {"a paragraph that splits well leaves it", room - 5, 2, CParaAtt::kWidowControl, true, {1, 1, 1, 1, 2, 2}},
        {"a run ending the page goes with the next page's first", room - 2, 2, 0, false, {2, 2, 2, 2, 2}},
        {"a run starting the page stays", 0, room - 1, CParaAtt::kWidowControl, false, {}},
        {"without the bits all fall where they fall", room - 3, 2, 0, false, {1, 1, 1, 2, 2}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Renew();
        const uint16_t att = Att(u"Times New Roman", 240);
        for (int i = 0; i < r.filler; ++i) {
            AddParagraph(u"filler", att);
        }
        CParaAtt kept;
        kept.further[0] = static_cast<int32_t>(CParaAtt::kKeepWithNext);
        const int keptId = doc->paraAttArray.getAttrID(kept);
        CParaAtt after;
        after.further[0] = static_cast<int32_t>(r.keep);
        const int afterId = doc->paraAttArray.getAttrID(after);
        std::vector<CLine*> run;
        for (int i = 0; i < r.run; ++i) {
            run.push_back(AddParagraph(u"kept", att, keptId));
        }
        std::u16string text = u"after";
        for (int w = 1; w < kWords + (r.longer ? 7 : 0); ++w) {
            text += u" paragraphs";
        }
        CLine* next = AddParagraph(text, att, afterId);
        for (int i = 0; i < 4; ++i) {
            AddParagraph(u"filler", att);
        }
        Arrange();
        std::vector<int> pages;
        for (CLine* l : run) {
            pages.push_back(l->getPage()->m_nPageNum);
        }
        for (CLine* l = next; l != nullptr; l = l->getNext()) {
            pages.push_back(l->getPage()->m_nPageNum);
            if (l->isParaEnd()) {
                break;
            }
        }
        if (r.pages.empty()) {
            // The run keeps page 1; the paragraph that does not fit goes alone.
            std::vector<int> expected(static_cast<size_t>(r.run), 1);
            expected.resize(pages.size(), 2);
            EXPECT_EQ(pages, expected);
        } else {
            EXPECT_EQ(pages, r.pages);
        }
        EXPECT_EQ(doc->getFirstLine()->getPage()->m_nPageNum, 1);
    }
}

TEST_F(KeepingParagraphs, TheWalkStopsAtItsLastLineAndPageLimit)
{
    const int room = Room();
    LayOut({"", 0, 1, 34, false, 0, {}}, room);
    CLine* first = doc->getFirstLine();
    EXPECT_EQ(CTextProc::protectWidowLine(doc, first, first, 0), first);
    CLine* stop = CTextProc::protectWidowLine(doc, first, nullptr, 1);
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->getPage()->m_nPageNum, 1);
    EXPECT_EQ(stop->getNext()->getPage()->m_nPageNum, 2);
    EXPECT_EQ(CTextProc::protectWidowLine(nullptr, first, nullptr, 0), nullptr);
}

// Laying a paragraph out again joins its rest into its first line: both ends of the caret on
// a later line go along with their characters, at the same place in the paragraph. On a
// right-to-left line an end names its character by its place in the text (its real column)
// apart from its place on screen.
TEST_F(Arranging, TheCaretKeepsItsPlaceInAParagraphJoinedForLayout)
{
    struct Case {
        const char* what;
        std::u16string words;
        bool rightToLeft;
    };
    const Case cases[] = {{"left to right", u"lorem ipsum dolor ", false},
                          {"right to left", u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD ", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Renew();
        std::u16string text;
        for (int i = 0; i < 40; ++i) {
            text += c.words;
        }
        AddParagraph(text, Att(u"Times New Roman", 240));
        Arrange();
        CLine* first = doc->getFirstLine();
        ASSERT_NE(first, nullptr);
        CLine* third = first->getNext() != nullptr ? first->getNext()->getNext() : nullptr;
        ASSERT_NE(third, nullptr);
        ASSERT_GE(third->getCharNum(), 4);
        // On screen a right-to-left line runs from its last character to its first.
        const int last = third->getCharNum() - 1;
        const int caretReal = c.rightToLeft ? last - 2 : -1;
        const int anchorReal = c.rightToLeft ? last - 1 : -1;
        CCaret& caret = doc->cmdEngine.caret;
        caret.update(third, 2, CCaret::kCaret, 0, 0);
        caret.realColumn = caretReal;
        caret.updateMS(third, 1, anchorReal);
        int para = 0;
        int offset = 0;
        ASSERT_EQ(caret.getParaColumn(para, offset), 1);
        const int before = first->getCharNum() + first->getNext()->getCharNum();
        first->setStatus(CLine::kDirty, 1);
        CTextProc::arrangeAndExpandFrame(doc, first, nullptr, 1, 7);
        int paraAfter = -1;
        int offsetAfter = -1;
        ASSERT_EQ(caret.getParaColumn(paraAfter, offsetAfter), 1);
        EXPECT_EQ(paraAfter, para);
        EXPECT_EQ(offsetAfter, offset);
        EXPECT_EQ(caret.line, first);
        EXPECT_EQ(caret.realColumn, c.rightToLeft ? before + caretReal : -1);
        EXPECT_EQ(caret.anchorLine, first);
        EXPECT_EQ(caret.anchorColumn, before + 1);
        EXPECT_EQ(caret.anchorRealColumn, c.rightToLeft ? before + anchorReal : -1);
        EXPECT_EQ(BodyText(), text + u"\n");
    }
}

// Whichever step frees a line, an end of the caret on it moves to the end of the line that
// stood before it (one that left before it is followed on), or to the start of the line
// after it at the head of the list; with no line left, the caret has none.
TEST_F(Arranging, TheCaretLeavesEveryFreedLineForTheOneStandingInItsPlace)
{
    const uint16_t att = Att(u"Times New Roman", 240);
    CLine* a = AddParagraph(u"ab", att);
    CLine* b = AddParagraph(u"cd", att);
    CLine* c = AddParagraph(u"ef", att);
    CLine* d = AddParagraph(u"gh", att);
    CLineList* list = a->m_pLineList;
    ASSERT_EQ(list->getFirst(), a);
    CCaret& caret = doc->cmdEngine.caret;
    caret.update(b, 1, CCaret::kSelection, 0, 0);
    caret.updateMS(d, 1, -1);
    b->remove();
    EXPECT_EQ(caret.line, a);
    EXPECT_EQ(caret.column, 2) << "before the paragraph mark";
    EXPECT_EQ(caret.anchorLine, d);
    EXPECT_EQ(caret.anchorColumn, 1);
    // The anchor's line leaves its list first, then the line standing in for it goes.
    list->unLink(d);
    EXPECT_EQ(caret.anchorLine, d) << "a line moved, not freed, keeps the caret";
    c->remove();
    delete d;
    EXPECT_EQ(caret.anchorLine, a);
    EXPECT_EQ(caret.anchorColumn, 2);
    caret.anchorLine = nullptr;
    caret.status = CCaret::kCaret;
    CLine* e = AddParagraph(u"ij", att);
    a->remove();
    EXPECT_EQ(caret.line, e);
    EXPECT_EQ(caret.column, 0);
    list->remove(e);
    EXPECT_EQ(caret.line, nullptr);
    EXPECT_EQ(caret.status, CCaret::kNone);
}

}  // namespace
}  // namespace wordproc_testing
