// A frame's text as a whole: text boxes that grow and shrink with their text, vertical
// alignment in boxes and cells, the text height, and the passes over one frame.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "rt/engine_context.h"
#include "rt/mem_pool_seams.h"
#include "rt/try_frame.h"
#include "wordproc/frame.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {
namespace {

class FrameText : public WordDoc {
protected:
    // A frame of `type` on page 1 with `words` words of 10-point Courier (20 characters a
    // line in a 2400-twip box) as one unbroken paragraph.
    CFrame* Box(const BRect& rect, int words, uint8_t type = CFrame::kTextBox)
    {
        CFrame* box = new CFrame();
        box->m_nType = type;
        box->m_pPage = doc->bodyPages.getPage(1);
        doc->assignFrameId(box);
        doc->frameList.insertAtTail(box);
        box->m_rcFrame = rect;
        AddText(box, Words(words));
        return box;
    }
    static std::u16string Words(int n)
    {
        std::u16string text;
        for (int i = 0; i < n; ++i) {
            text += i % 3 == 0 ? u"word " : u"text ";
        }
        return text;
    }
    CLine* AddText(CFrame* box, const std::u16string& text)
    {
        uint16_t att = Att(u"Courier New", 200);
        CLine* line = new CLine();
        for (char16_t c : text) {
            line->charSets()->Add(CCharSet(static_cast<uint16_t>(c), att, 0, 0));
        }
        line->charSets()->Add(CCharSet(10, att, 0, 0));
        line->setStatus(CLine::kParaPosition, 3);
        box->lineList()->insertAtTail(line);
        expected[box] += text + u"\n";
        return line;
    }
    static std::u16string TextOf(const CFrame* frame, int* over = nullptr)
    {
        std::u16string kept;
        for (CLine* l = frame->getFirstLine(); l != nullptr; l = l->getNextInFrame()) {
            for (int i = 0; i < l->getCharNum(); ++i) {
                kept.push_back(static_cast<char16_t>(l->getCharSet(i)->code));
            }
            if (over != nullptr && l->isOverFrame()) {
                ++*over;
            }
        }
        return kept;
    }
    // `n` one-line paragraphs of 12-point body text; their characters.
    std::u16string BodyLines(int n)
    {
        uint16_t att = Att(u"Times New Roman", 240);
        std::u16string text;
        for (int i = 0; i < n; ++i) {
            AddParagraph(u"body line", att);
            text += u"body line\n";
        }
        return text;
    }
    // A paragraph "tall" in Courier of `size` twips.
    void AddTallParagraph(CFrame* box, int size)
    {
        uint16_t big = Att(u"Courier New", size);
        CLine* tall = AddText(box, u"tall");
        for (int i = 0; i < tall->getCharNum(); ++i) {
            tall->getCharSet(i)->attrId = big;
        }
    }
    // Words typed before the box's last paragraph mark; that line is left dirty.
    CLine* TypeAtEnd(CFrame* box, const std::u16string& more)
    {
        CLine* last = box->getLastLine();
        uint16_t att = last->getCharSet(0)->attrId;
        for (char16_t c : more) {
            last->charSets()->InsertAt(static_cast<uint32_t>(last->getCharNum() - 1),
                                       CCharSet(static_cast<uint16_t>(c), att, 0, 0));
        }
        expected[box].insert(expected[box].size() - 1, more);
        last->setStatus(CLine::kDirty, 1);
        return last;
    }
    CLine* ArrangeBox(CFrame* box) { return CTextProc::arrangeMarkingLines(doc, box->getFirstLine(), nullptr); }
    // Free room above the first placed line and below the last one's arranged bottom.
    void Room(const CFrame* box, int32_t& above, int32_t& below)
    {
        CLine* first = box->getFirstLine();
        CLine* last = box->getLastLine();
        while (last->isOverFrame()) {
            last = last->getPrevInFrame();
        }
        above = first->m_nBase - first->m_nAscent - box->m_rcInner.top;
        below = box->height() - box->m_rcInner.bottom - CTextProc::getArrangedHeightInFrame(box, last);
    }
    static void ClearEngineError()
    {
        g_FennikThreadAtom = FennikThreadAtom{};
        Tqcontext.fatalErrorPending = 0;
    }
    std::map<const CFrame*, std::u16string> expected;
};

// The box grows to the page foot while its text is arranged, then ends at its last line.
TEST_F(FrameText, ATextBoxWhoseHeightFollowsItsTextGrowsAndShrinksToIt)
{
    struct Row {
        int words;
        BRect inner;
        bool overAtEnd;  // more text than the page holds below the box
        int align;
    } rows[] = {
        {40, BRect(0, 0, 0, 0), false, 0}, {40, BRect(100, 150, 100, 210), false, 0}, {400, BRect(0, 0, 0, 0), true, 0},
        {40, BRect(0, 0, 0, 0), false, 1}, {40, BRect(0, 90, 0, 30), false, 2},
    };
    for (const Row& row : rows) {
        Renew();
        expected.clear();
        CFrame* box = Box(BRect(1000, 2000, 3399, 2500), row.words);
        box->m_rcInner = row.inner;
        box->m_flags[1] |= 0x10;
        box->m_flags[0] = static_cast<uint8_t>(row.align << 2);
        ArrangeBox(box);
        int over = 0;
        EXPECT_EQ(Utf8(TextOf(box, &over)), Utf8(expected[box])) << row.words;
        EXPECT_EQ(over > 0, row.overAtEnd) << row.words;
        CLine* last = box->getLastLine();
        while (last->isOverFrame()) {
            last = last->getPrevInFrame();
        }
        EXPECT_NEAR(box->m_rcFrame.bottom - box->m_rcFrame.top,
                    row.inner.bottom + CTextProc::getArrangedHeightInFrame(box, last), row.align == 2 ? 1 : 0)
            << "shortened to its text and inner bottom margin, " << row.words;
        CLine* first = box->getFirstLine();
        // The shortened box leaves one twip (its rectangle is inclusive) for the alignment.
        EXPECT_NEAR(first->m_nBase - first->m_nAscent, row.inner.top, 1) << "text at the top, " << row.align;
        EXPECT_LE(box->m_rcFrame.bottom, doc->bodyPages.getPage(1)->m_paper.m_nHeight);
        EXPECT_GT(last->m_nBase, 500) << "grew beyond its first height";
        EXPECT_FALSE(box->isStretched());
        EXPECT_EQ(g_bZadStretchFlag, 0);
        // Arranged again from scratch, the shortened box holds the same lines.
        int32_t bottom = box->m_rcFrame.bottom;
        std::vector<int32_t> bases;
        for (CLine* l = box->getFirstLine(); l != nullptr; l = l->getNextInFrame()) {
            bases.push_back(l->m_nBase);
            l->setStatus(CLine::kDirty, 1);
        }
        ArrangeBox(box);
        std::vector<int32_t> again;
        for (CLine* l = box->getFirstLine(); l != nullptr; l = l->getNextInFrame()) {
            again.push_back(l->m_nBase);
        }
        EXPECT_EQ(again, bases) << row.words;
        EXPECT_EQ(box->m_rcFrame.bottom, bottom);
    }
}

// A slide's box grows a step at a time, and keeps growing while a step leaves its text over
// the foot: long text needs many steps, a line taller than a step needs two.
TEST_F(FrameText, ASlideTextBoxGrowsUntilItsTextFits)
{
    struct Row {
        int words;
        int size;       // of the last paragraph, in twips
        bool vertical;  // grows leftwards, which gives its lines no more height: growth ends
    } rows[] = {{400, 200, false}, {2, 6000, false}, {2, 12000, false}, {40, 6000, true}};
    for (const Row& row : rows) {
        Renew();
        expected.clear();
        doc->docFlags = FennikDoc::kSlideDoc;
        CFrame* box = Box(BRect(1000, 2000, 3399, 2500), row.words);
        AddTallParagraph(box, row.size);
        box->m_flags[1] |= 0x10;
        box->m_nTextDir = row.vertical ? 1 : 0;
        ArrangeBox(box);
        int over = 0;
        EXPECT_EQ(Utf8(TextOf(box, &over)), Utf8(expected[box])) << row.size;
        EXPECT_FALSE(box->isStretched());
        EXPECT_EQ(g_bZadStretchFlag, 0);
        if (row.vertical) {
            continue;
        }
        EXPECT_EQ(over, 0) << "words " << row.words << ", size " << row.size;
        CLine* last = box->getLastLine();
        EXPECT_EQ(box->m_rcFrame.bottom - box->m_rcFrame.top, CTextProc::getArrangedHeightInFrame(box, last))
            << row.size;
    }
    doc->docFlags = 0;
}

TEST_F(FrameText, AFixedTextBoxNeitherGrowsNorShrinks)
{
    for (int words : {4, 60}) {
        Renew();
        expected.clear();
        CFrame* box = Box(BRect(1000, 2000, 3399, 2999), words);
        ArrangeBox(box);
        EXPECT_EQ(box->m_rcFrame, BRect(1000, 2000, 3399, 2999));
        int over = 0;
        EXPECT_EQ(Utf8(TextOf(box, &over)), Utf8(expected[box]));
        EXPECT_EQ(over > 0, words == 60);
    }
}

TEST_F(FrameText, StretchingAndShorteningRows)
{
    CPage* page = doc->bodyPages.getPage(1);
    int32_t foot = page->m_paper.m_nHeight - 1;
    struct Row {
        bool vertical;
        bool slide;
        bool pageEdge;
        BRect rect;
        int stretched;
        BRect grown;
    } rows[] = {
        {false, false, false, BRect(100, 200, 2499, 900), 1, BRect(100, 200, 2499, foot)},
        {false, false, false, BRect(100, 200, 2499, foot), 0, BRect(100, 200, 2499, foot)},
        {false, true, false, BRect(100, 200, 2499, 900), 1, BRect(100, 200, 2499, 4900)},
        {false, true, true, BRect(100, 200, 2499, 900), 1, BRect(100, 200, 2499, foot)},
        {true, false, false, BRect(3000, 200, 5399, 900), 1, BRect(0, 200, 5399, 900)},
        {true, false, false, BRect(0, 200, 5399, 900), 0, BRect(0, 200, 5399, 900)},
        {true, true, false, BRect(5000, 200, 5399, 900), 1, BRect(1000, 200, 5399, 900)},
    };
    for (const Row& row : rows) {
        CFrame frame;
        frame.m_nType = CFrame::kTextBox;
        frame.m_nTextDir = row.vertical ? 1 : 0;
        frame.m_flags[3] = row.pageEdge ? 0x04 : 0;
        frame.m_rcFrame = row.rect;
        doc->docFlags = row.slide ? FennikDoc::kSlideDoc : 0;
        g_bZadStretchFlag = 0;
        EXPECT_EQ(CTextProc::stretchTextFrame(page, &frame), row.stretched);
        EXPECT_EQ(frame.m_rcFrame, row.grown);
        EXPECT_EQ(frame.isStretched(), row.stretched == 1);
        EXPECT_EQ(g_bZadStretchFlag, row.stretched);
        // Without lines the box shortens to its margins; only a stretched box is shortened.
        frame.m_rcInner = BRect(30, 40, 50, 60);
        doc->invalidArea = BRect(0, 0, 0, 0);
        EXPECT_EQ(CTextProc::shortenTextFrame(page, &frame), row.stretched);
        EXPECT_FALSE(frame.isStretched());
        EXPECT_EQ(g_bZadStretchFlag, 0);
        if (row.stretched == 1) {
            int32_t edge = row.vertical ? frame.m_rcFrame.left : frame.m_rcFrame.bottom;
            int32_t expectedEdge = row.vertical ? row.rect.right - 30 - 50 : row.rect.top + 60 + 40;
            EXPECT_EQ(edge, expectedEdge);
            // The strip at the new edge, with its inner margin, is redrawn.
            EXPECT_TRUE(doc->invalidArea.ptInRect(row.vertical ? edge - 119 : frame.m_rcFrame.left,
                                                  row.vertical ? frame.m_rcFrame.top : edge + 119));
        }
    }
    doc->docFlags = 0;
    EXPECT_EQ(CTextProc::stretchTextFrame(nullptr, BodyFrame()), 0);
    EXPECT_EQ(CTextProc::shortenTextFrame(page, nullptr), 0);
}

// Refusing each heap request in turn, returning null and unwinding, while a growing box, an
// edited centred box, a box whose width follows its line and a body frame arranged alone are
// laid out: the text stays in its frame in order, the stretch never outlives the pass, and
// the next pass gives the layout an unrefused one gives. The long sweeps (300 to 600
// requests) take every eighth request in CI, each with VORN_WORDPROC_FAULT_STRIDE=1.
TEST_F(FrameText, RefusingEachHeapRequestKeepsTheTextAndTheFramesRight)
{
    const char* strideSetting = std::getenv("VORN_WORDPROC_FAULT_STRIDE");
    long longStride = strideSetting != nullptr ? std::max(1L, std::atol(strideSetting)) : 8;
    enum Kind { kGrowing, kEditedCentred, kWidthFollows, kBodyAlone, kSlideTall, kCentredGrowing };
    for (Kind kind : {kGrowing, kEditedCentred, kWidthFollows, kBodyAlone, kSlideTall, kCentredGrowing}) {
        long stride = kind == kEditedCentred || kind == kWidthFollows ? 1 : longStride;
        for (long n = 1;; n += stride) {
            Renew();
            expected.clear();
            CFrame* box = nullptr;
            std::u16string body;
            std::function<void()> run;
            if (kind == kBodyAlone) {
                body = BodyLines(45);
                box = BodyFrame();
                run = [&] { CTextProc::arrangeOnlyOneFrame(doc, box); };
            } else if (kind == kEditedCentred || kind == kCentredGrowing) {
                // A centred box, and one taller than its text that grows past it.
                box = Box(BRect(1000, 2000, 3399, 3799), kind == kEditedCentred ? 20 : 8);
                box->m_flags[0] = 1 << 2;
                box->m_flags[1] |= kind == kCentredGrowing ? 0x10 : 0;
                ArrangeBox(box);
                TypeAtEnd(box, Words(kind == kEditedCentred ? 4 : 40));
                run = [&] { CTextProc::arrangeDirtyLine(doc, box->getLastLine()); };
            } else if (kind == kSlideTall) {
                // A slide's box growing three steps for one line taller than a step.
                doc->docFlags = FennikDoc::kSlideDoc;
                box = Box(BRect(1000, 2000, 3399, 2500), 2);
                AddTallParagraph(box, 9000);
                box->m_flags[1] |= 0x10;
                run = [&] { ArrangeBox(box); };
            } else {
                box = Box(BRect(1000, 2000, 3399, 2500), kind == kGrowing ? 60 : 3);
                box->m_flags[1] |= kind == kGrowing ? 0x10 : 0x20;
                run = [&] { ArrangeBox(box); };
            }
            std::u16string text = kind == kBodyAlone ? body : expected[box];
            rt::RefuseHeapPoolRequest(n);
            FennikEscapePoint(0, [&] {
                run();
                return 1;
            });
            bool refused = !rt::HeapPoolRefusalPending();
            rt::RefuseHeapPoolRequest(0);
            ClearEngineError();
            ASSERT_EQ(Utf8(TextOf(box)), Utf8(text)) << "kind " << kind << ", request " << n;
            ASSERT_EQ(g_bZadStretchFlag, 0) << "kind " << kind << ", request " << n;
            // A pass cut short leaves no box stretched over the page below its text.
            ASSERT_FALSE(box->isStretched()) << "kind " << kind << ", request " << n;
            if (kind == kGrowing) {
                ASSERT_LT(box->m_rcFrame.bottom, box->m_pPage->m_paper.m_nHeight - 1) << "request " << n;
            }
            if (kind == kWidthFollows) {
                ASSERT_LE(box->m_rcFrame.right, 3399) << "widened to the page edge, request " << n;
            }
            ASSERT_EQ(doc->bodyPages.count(), 1u) << "kind " << kind << ", request " << n;
            for (CLine* l = box->getFirstLine(); l != nullptr; l = l->getNextInFrame()) {
                l->setStatus(CLine::kDirty, 1);
            }
            if (kind == kBodyAlone) {
                ASSERT_EQ(CTextProc::arrangeOnlyOneFrame(doc, box), 1);
            } else {
                ArrangeBox(box);
            }
            int over = 0;
            ASSERT_EQ(Utf8(TextOf(box, &over)), Utf8(text));
            ASSERT_EQ(over, kind == kBodyAlone ? 4 : 0) << "kind " << kind << ", request " << n;
            ASSERT_FALSE(box->isStretched()) << "request " << n;
            if (kind == kGrowing || kind == kSlideTall) {
                ASSERT_EQ(box->m_rcFrame.bottom - box->m_rcFrame.top,
                          CTextProc::getArrangedHeightInFrame(box, box->getLastLine()))
                    << "request " << n;
            }
            if (kind == kWidthFollows) {
                CLine* only = box->getFirstLine();
                ASSERT_EQ(only->getNextInFrame(), nullptr) << "request " << n;
                ASSERT_EQ(box->m_rcFrame.right,
                          box->m_rcFrame.left + static_cast<int32_t>(only->m_arPos[only->m_arPos.count() - 1]))
                    << "request " << n;
            }
            if (!refused) {
                EXPECT_GT(n, 3) << "kind " << kind;
                break;
            }
        }
    }
}

// Top, centre and bottom: the free room lies below, on both sides, or above the text.
TEST_F(FrameText, VerticalAlignmentInTextBoxesAndCells)
{
    struct Row {
        uint8_t type;
        int align;
        int words;
        BRect inner;
    } rows[] = {
        {CFrame::kTextBox, 0, 12, BRect(0, 0, 0, 0)},    {CFrame::kTextBox, 1, 12, BRect(0, 0, 0, 0)},
        {CFrame::kTextBox, 1, 12, BRect(0, 90, 0, 300)}, {CFrame::kTextBox, 2, 12, BRect(0, 90, 0, 300)},
        {CFrame::kCell, 1, 12, BRect(0, 0, 0, 0)},       {CFrame::kCell, 2, 8, BRect(0, 50, 0, 70)},
        {CFrame::kTextBox, 3, 12, BRect(0, 90, 0, 0)},
    };
    for (const Row& row : rows) {
        Renew();
        expected.clear();
        CFrame* box = Box(BRect(1000, 2000, 3399, 3999), row.words, row.type);
        box->m_rcInner = row.inner;
        box->m_flags[0] = static_cast<uint8_t>(row.align << 2);
        ArrangeBox(box);
        int32_t above = 0;
        int32_t below = 0;
        Room(box, above, below);
        ASSERT_GT(above + below, 500) << "the text leaves room";
        if (row.align == 1) {
            EXPECT_LE(std::abs(above - below), 1) << above << " " << below;
        } else {
            EXPECT_EQ(row.align == 2 ? below : above, 0) << row.align;
        }
        EXPECT_EQ(Utf8(TextOf(box)), Utf8(expected[box]));
        // Arranging again keeps the placement: the passes do not drift the lines.
        std::vector<int32_t> bases;
        for (CLine* l = box->getFirstLine(); l != nullptr; l = l->getNextInFrame()) {
            bases.push_back(l->m_nBase);
            l->setStatus(CLine::kDirty, 1);
        }
        ArrangeBox(box);
        for (CLine* l = box->getFirstLine(); l != nullptr; l = l->getNextInFrame()) {
            EXPECT_EQ(l->m_nBase, bases[0]);
            bases.erase(bases.begin());
        }
    }
}

TEST_F(FrameText, TextTallerThanItsFrameIsCentredInACellButKeptInABox)
{
    for (uint8_t type : {CFrame::kTextBox, CFrame::kCell}) {
        Renew();
        expected.clear();
        // A shape that grows with its text places every line, past the frame's foot.
        CFrame* box = Box(BRect(1000, 2000, 3399, 2999), 60, type);
        box->m_flags[0] = 1 << 2;
        box->m_flags[3] |= 0x10;
        ArrangeBox(box);
        int32_t above = 0;
        int32_t below = 0;
        Room(box, above, below);
        int over = 0;
        EXPECT_EQ(Utf8(TextOf(box, &over)), Utf8(expected[box]));
        ASSERT_EQ(over, 0);
        ASSERT_LT(above + below, -1000) << "taller than the frame";
        if (type == CFrame::kTextBox) {
            EXPECT_EQ(above, 0) << "a box keeps its lines";
        } else {
            EXPECT_LE(std::abs(above - below), 1) << "a cell centres what it holds: " << above << " " << below;
        }
    }
}

// An edit that lengthens a centred text: the dirty-line pass starts at the edit, below the
// shifted lines; the over-frame text is brought back and the text centred again.
TEST_F(FrameText, AnEditInACentredBoxBringsBackWhatTheShiftPushedOverFrame)
{
    // Five lines of 300 twips centred in 1800; a sixth fits from the top, not below the shift.
    CFrame* box = Box(BRect(1000, 2000, 3399, 3799), 20);
    box->m_flags[0] = 1 << 2;
    ArrangeBox(box);
    int32_t above = 0;
    int32_t below = 0;
    Room(box, above, below);
    ASSERT_EQ(above, 150);
    CTextProc::arrangeDirtyLine(doc, TypeAtEnd(box, Words(4)));
    int over = 0;
    EXPECT_EQ(Utf8(TextOf(box, &over)), Utf8(expected[box]));
    EXPECT_EQ(over, 0) << "the box holds the longer text";
    Room(box, above, below);
    EXPECT_LE(std::abs(above - below), 1) << above << " " << below;
}

// A centred box whose height follows its text, taller than it, takes much more text: the
// shift up into the room above is not the end of the growth.
TEST_F(FrameText, ACentredGrowingBoxHoldsTextAddedBeyondItsRoom)
{
    for (int align : {1, 2}) {
        Renew();
        expected.clear();
        CFrame* box = Box(BRect(1000, 2000, 3399, 3799), 8);
        box->m_flags[0] = static_cast<uint8_t>(align << 2);
        box->m_flags[1] |= 0x10;
        ArrangeBox(box);
        int32_t above = 0;
        int32_t below = 0;
        Room(box, above, below);
        ASSERT_GT(above, 300) << "the box is not shortened without a stretch";
        CTextProc::arrangeDirtyLine(doc, TypeAtEnd(box, Words(120)));
        int over = 0;
        EXPECT_EQ(Utf8(TextOf(box, &over)), Utf8(expected[box]));
        EXPECT_EQ(over, 0) << "align " << align;
        EXPECT_FALSE(box->isStretched());
        Room(box, above, below);
        EXPECT_LE(std::abs(above), 1) << "align " << align;
        EXPECT_LE(std::abs(below), 1) << "align " << align;
    }
}

TEST_F(FrameText, LinesReturnToTheTopOfTheirFrame)
{
    CFrame* box = Box(BRect(1000, 2000, 3399, 3999), 12);
    box->m_rcInner = BRect(0, 80, 0, 0);
    ArrangeBox(box);
    EXPECT_EQ(CTextProc::arrangeLineTopPos(doc, box, 0), 0) << "already at the top";
    std::vector<int32_t> bases;
    for (CLine* l = box->getFirstLine(); l != nullptr; l = l->getNextInFrame()) {
        bases.push_back(l->m_nBase);
        l->m_nBase += 333;
        l->m_bMoved = 0;
    }
    EXPECT_EQ(CTextProc::arrangeLineTopPos(doc, box, 0), 1);
    for (CLine* l = box->getFirstLine(); l != nullptr; l = l->getNextInFrame()) {
        EXPECT_EQ(l->m_nBase, bases.front());
        EXPECT_EQ(l->m_bMoved, 1);
        bases.erase(bases.begin());
    }
    box->getLastLine()->m_nBase = CLine::kOverFrame;
    EXPECT_EQ(CTextProc::arrangeLineTopPos(doc, box, 0), 0) << "not with a line over frame";
    EXPECT_EQ(CTextProc::arrangeLinePos(doc, box, 0), 0);
    EXPECT_EQ(CTextProc::arrangeLineTopPos(doc, nullptr, 0), 0);
}

// A floating object placed from its paragraph counts in the height that is aligned.
TEST_F(FrameText, AFloatingObjectBelowTheTextCountsInItsHeight)
{
    int32_t aboveWithout = 0;
    for (bool object : {false, true}) {
        Renew();
        expected.clear();
        CFrame* box = Box(BRect(1000, 2000, 3399, 5999), 12);
        box->m_flags[0] = 2 << 2;  // bottom
        if (object) {
            CFrame* picture = new CFrame();
            picture->m_nType = CFrame::kRect;
            picture->m_nVertRel = 2;
            picture->m_nOffsetY = 100;
            picture->m_rcFrame = BRect(0, 0, 999, 1999);
            doc->assignFrameId(picture);
            doc->frameList.insertAtTail(picture);
            CLine* line = box->getFirstLine();
            uint16_t att = line->getCharSet(0)->attrId;
            line->charSets()->InsertAt(0, CCharSet(static_cast<uint16_t>(picture->anchorId()), att, 3, 0));
        }
        ArrangeBox(box);
        CLine* first = box->getFirstLine();
        int32_t above = first->m_nBase - first->m_nAscent;
        if (!object) {
            aboveWithout = above;
            continue;
        }
        // The object reaches 100 + 2000 below the first line's top: the text block is taller.
        CLine* last = box->getLastLine();
        int32_t text = CTextProc::getArrangedHeightInFrame(box, last) - above;
        EXPECT_EQ(above, box->height() - 2100) << "bottom-aligned by the object's reach";
        EXPECT_LT(above, aboveWithout);
        EXPECT_LT(text, 2100);
    }
}

TEST_F(FrameText, TextHeightRows)
{
    // Space before the first paragraph counts in a top-aligned frame; lines over frame count
    // only when asked; a frame whose first line is over frame is 0 high unless asked.
    CParaAtt para;
    para.spaceBefore = 120;
    struct Row {
        int32_t height;
        int words;
        int align;
    } rows[] = {{1999, 12, 0}, {1999, 12, 1}, {599, 40, 0}, {99, 12, 0}};
    for (const Row& row : rows) {
        Renew();
        expected.clear();
        CFrame* box = Box(BRect(1000, 2000, 3399, 2000 + row.height), row.words);
        box->getFirstLine()->m_nParaAttrID = doc->paraAttArray.getAttrID(para);
        box->m_flags[0] = static_cast<uint8_t>(row.align << 2);
        ArrangeBox(box);
        CLine* first = box->getFirstLine();
        int32_t plain = CTextProc::getTextHeight(doc, box, 0);
        int32_t all = CTextProc::getTextHeight(doc, box, 1);
        int over = 0;
        TextOf(box, &over);
        if (first->isOverFrame()) {
            EXPECT_EQ(plain, 0);
            EXPECT_GT(all, 0);
            continue;
        }
        CLine* last = box->getLastLine();
        while (last->isOverFrame()) {
            last = last->getPrevInFrame();
        }
        int32_t bottom = CTextProc::getArrangedHeightInFrame(box, last);
        int32_t top = first->m_nBase - first->m_nAscent;
        if (row.align == 0) {
            EXPECT_EQ(top, 120) << "below its space before";
            top = 0;  // the space before is the text's top
        }
        EXPECT_EQ(plain, bottom - top);
        EXPECT_EQ(all > plain, over > 0);
    }
    EXPECT_EQ(CTextProc::getTextHeight(doc, nullptr, 1), 0);
}

// A body frame arranged alone keeps what does not fit, over frame, and leaves the next page
// alone; arranged as one frame of the flow, the text goes on to the next page.
TEST_F(FrameText, ABodyFrameArrangedAloneKeepsItsText)
{
    for (bool alone : {true, false}) {
        Renew();
        uint16_t att = Att(u"Times New Roman", 240);
        std::u16string text;
        for (int i = 0; i < 60; ++i) {
            std::u16string line = u"line " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26));
            AddParagraph(line, att);
            text += line + u"\n";
        }
        CFrame* frame = BodyFrame();
        if (alone) {
            EXPECT_EQ(CTextProc::arrangeOnlyOneFrame(doc, frame), 1);
        } else {
            CTextProc::arrangeOneFrame(doc, frame);
        }
        EXPECT_EQ(Utf8(BodyText()), Utf8(text));
        int placed = 0;
        int over = 0;
        for (CLine* l = frame->getFirstLine(); l != nullptr; l = l->getNextInFrame()) {
            (l->isOverFrame() ? over : placed) += 1;
            if (!l->isOverFrame()) {
                EXPECT_LE(l->m_nBase + l->m_nDescent, frame->height());
            }
        }
        EXPECT_EQ(placed, 41);
        EXPECT_EQ(over, alone ? 19 : 0);
        EXPECT_EQ(doc->bodyPages.count(), alone ? 1u : 2u);
    }
    EXPECT_EQ(CTextProc::arrangeOnlyOneFrame(doc, nullptr), 0);
    EXPECT_EQ(CTextProc::arrangeOneFrame(doc, nullptr), nullptr);
}

// Text after a page or column break in a body frame arranged alone is not placed on the
// break's page; it is kept, in order.
TEST_F(FrameText, ABodyFrameArrangedAlonePlacesNothingAfterABreak)
{
    for (uint8_t subType : {1, 2}) {
        Renew();
        uint16_t att = Att(u"Times New Roman", 240);
        CLine* first = AddParagraph(u"before the break", att);
        (*first->charSets())[static_cast<uint32_t>(first->getCharNum() - 1)] = CCharSet(10, att, 0, subType);
        AddParagraph(u"after the break", att);
        AddParagraph(u"and on", att);
        EXPECT_EQ(CTextProc::arrangeOnlyOneFrame(doc, BodyFrame()), 1);
        EXPECT_EQ(Utf8(BodyText()), "before the break\nafter the break\nand on\n");
        for (CLine* l = doc->getFirstLine()->getNext(); l != nullptr; l = l->getNext()) {
            EXPECT_TRUE(l->isOverFrame() || l->getPage()->m_nPageNum > 1)
                << "placed on page 1 after the break, type " << int{subType};
        }
    }
}

TEST_F(FrameText, ABodyFrameArrangedAloneTakesNothingFromTheNextPage)
{
    BodyLines(50);
    Arrange();
    ASSERT_EQ(doc->bodyPages.count(), 2u);
    // Room made on page 1: a flowing pass pulls page 2's lines back, this one must not.
    CFrame* first = BodyFrame();
    for (int i = 0; i < 5; ++i) {
        first->getLastLine()->remove();
    }
    for (CLine* l = first->getFirstLine(); l != nullptr; l = l->getNextInFrame()) {
        l->setStatus(CLine::kDirty, 1);
    }
    int onTwo = 0;
    for (CLine* l = BodyFrame(2)->getFirstLine(); l != nullptr; l = l->getNextInFrame()) {
        ++onTwo;
    }
    EXPECT_EQ(CTextProc::arrangeOnlyOneFrame(doc, first), 1);
    int after = 0;
    for (CLine* l = BodyFrame(2)->getFirstLine(); l != nullptr; l = l->getNextInFrame()) {
        ++after;
    }
    EXPECT_EQ(after, onTwo);
    for (CLine* l = first->getFirstLine(); l != nullptr; l = l->getNextInFrame()) {
        EXPECT_FALSE(l->isDirty());
    }
}

TEST_F(FrameText, ArrangingOverFrameNeedsAGapAboveThePlacedLines)
{
    CFrame* box = Box(BRect(1000, 2000, 3399, 2999), 40);
    ArrangeBox(box);
    EXPECT_EQ(CTextProc::arrangeOverFrame(doc, box), nullptr) << "no gap";
    EXPECT_EQ(CTextProc::arrangeOverFrame(doc, nullptr), nullptr);
    int overBefore = 0;
    TextOf(box, &overBefore);
    ASSERT_GE(overBefore, 1);
    // The placed lines shifted down by two lines: moved back up, the freed room is filled.
    for (CLine* l = box->getFirstLine(); l != nullptr && !l->isOverFrame(); l = l->getNextInFrame()) {
        l->m_nBase += 480;
    }
    CLine* reached = CTextProc::arrangeOverFrame(doc, box);
    ASSERT_NE(reached, nullptr);
    int overAfter = 0;
    EXPECT_EQ(Utf8(TextOf(box, &overAfter)), Utf8(expected[box]));
    EXPECT_EQ(overAfter, overBefore);
    EXPECT_EQ(box->getFirstLine()->m_nBase - box->getFirstLine()->m_nAscent, 0);
    box->getFirstLine()->m_nBase = CLine::kOverFrame;
    EXPECT_EQ(CTextProc::arrangeOverFrame(doc, box), nullptr) << "first line over frame";
}

// Nested frames lead out to the body line that anchors them; a ring of anchors leads nowhere.
TEST_F(FrameText, TheBodyLineBehindNestedFrames)
{
    CLine* body = AddParagraph(u"anchor", Att(u"Courier New", 200));
    CFrame* outer = Box(BRect(1000, 2000, 3399, 2999), 4);
    CFrame* inner = Box(BRect(1000, 2000, 3399, 2999), 4);
    EXPECT_EQ(body->getBasicLine(), body);
    EXPECT_EQ(inner->getFirstLine()->getBasicLine(), nullptr) << "no anchor";
    outer->m_pAnchorLine = body;
    inner->m_pAnchorLine = outer->getFirstLine();
    EXPECT_EQ(inner->getFirstLine()->getBasicLine(), body);
    EXPECT_EQ(outer->getFirstLine()->getBasicLine(), body);
    outer->m_pAnchorLine = inner->getFirstLine();
    EXPECT_EQ(inner->getFirstLine()->getBasicLine(), nullptr) << "a ring of anchors";
}

TEST_F(FrameText, TheLastLineToRedraw)
{
    BodyLines(100);
    Arrange();
    ASSERT_EQ(doc->bodyPages.count(), 3u);
    CFrame* one = BodyFrame(1);
    CLine* first = one->getFirstLine();
    CLine* onTwo = BodyFrame(2)->getFirstLine();
    doc->cmdEngine.startPage = 1;
    doc->cmdEngine.endPage = 2;
    EXPECT_EQ(CTextProc::getLastLineOfUpdate(doc, one, first, onTwo), BodyFrame(2)->getLastLine()) << "to page 2";
    EXPECT_EQ(CTextProc::getLastLineOfUpdate(doc, one, first, first->getNextInFrame()), one->getLastLine())
        << "both lines in the frame";
    doc->cmdEngine.endPage = 9;
    EXPECT_EQ(CTextProc::getLastLineOfUpdate(doc, one, first, onTwo), nullptr) << "no such page";
    // A box: its last placed line.
    CFrame* box = Box(BRect(1000, 2000, 3399, 2999), 60);
    ArrangeBox(box);
    CLine* placed = box->getFirstLine();
    while (placed->getNextInFrame() != nullptr && !placed->getNextInFrame()->isOverFrame()) {
        placed = placed->getNextInFrame();
    }
    ASSERT_NE(placed, box->getLastLine());
    EXPECT_EQ(CTextProc::getLastLineOfUpdate(doc, box, box->getFirstLine(), nullptr), placed);
}

// A box whose width follows its text: one line is not broken at the box's edge, and the box
// ends where its text ends; text wider than the page breaks at the page's edge.
TEST_F(FrameText, ATextBoxWhoseWidthFollowsItsTextFitsItsLine)
{
    struct Row {
        int words;
        BRect inner;
        int lines;
    } rows[] = {{3, BRect(0, 0, 0, 0), 1}, {3, BRect(60, 0, 90, 0), 1}, {60, BRect(0, 0, 0, 0), 0}};
    for (const Row& row : rows) {
        Renew();
        expected.clear();
        CFrame* box = Box(BRect(1000, 2000, 1299, 7999), row.words);
        box->m_rcInner = row.inner;
        box->m_flags[1] |= 0x20;
        for (int pass = 0; pass < 2; ++pass) {
            for (CLine* l = box->getFirstLine(); l != nullptr; l = l->getNextInFrame()) {
                l->setStatus(CLine::kDirty, 1);
            }
            ArrangeBox(box);
            int count = 0;
            for (CLine* l = box->getFirstLine(); l != nullptr; l = l->getNextInFrame()) {
                ++count;
                EXPECT_FALSE(l->isOverFrame());
            }
            EXPECT_EQ(Utf8(TextOf(box)), Utf8(expected[box]));
            CLine* first = box->getFirstLine();
            int32_t end = static_cast<int32_t>(first->m_arPos[first->m_arPos.count() - 1]);
            if (row.lines == 1) {
                EXPECT_EQ(count, 1) << "not broken at the box's first edge";
                EXPECT_EQ(box->m_rcFrame.right, box->m_rcFrame.left + end + row.inner.right) << "pass " << pass;
            } else {
                EXPECT_GT(count, 1);
                EXPECT_LE(box->m_rcFrame.right, doc->bodyPages.getPage(1)->m_paper.m_nWidth - 1);
                EXPECT_GT(box->width(), 8000) << "as wide as the page lets it";
            }
        }
    }
    // A box too low for its line keeps the line over frame, and its width.
    Renew();
    expected.clear();
    CFrame* low = Box(BRect(1000, 2000, 1299, 2099), 3);
    low->m_flags[1] |= 0x20;
    ArrangeBox(low);
    int over = 0;
    EXPECT_EQ(Utf8(TextOf(low, &over)), Utf8(expected[low]));
    EXPECT_EQ(over, 1);
    EXPECT_EQ(low->m_rcFrame, BRect(1000, 2000, 1299, 2099));
}

}  // namespace
}  // namespace wordproc_testing
