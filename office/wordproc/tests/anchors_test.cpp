// Anchor entries of floating and inline frames: where they are made, how the entries behind
// them are renumbered, relocation and removal, the offsets kept from each reference and the
// page rectangle they give back, and the anchor chain up to the body text.
#include <string>

#include "base_fixture.h"
#include "wordproc/bookmark.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/page.h"
#include "wordproc/run_around.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {
namespace {

class Anchors : public WordDoc {
protected:
    void SetUp() override
    {
        WordDoc::SetUp();
        att = Att(u"Arial", 200);
        // Three paragraphs; the second breaks over several lines.
        AddParagraph(u"First paragraph.", att);
        AddParagraph(std::u16string(300, u'x').replace(40, 1, u" ").replace(90, 1, u" ").replace(160, 1, u" "), att);
        AddParagraph(u"Third paragraph.", att);
        Arrange();
        body = BodyFrame();
        ASSERT_NE(body, nullptr);
    }

    // A frame of the anchored-object list on page 1, placed by its rectangle.
    CFrame* Object(const BRect& rect, bool inlined = false, int type = CFrame::kTextBox)
    {
        CFrame* f = ListedFrame(type, rect);
        if (inlined) {
            f->m_flags[1] = 1;
        }
        return f;
    }

    // The n-th line of the body frame, 0 first.
    CLine* BodyLine(int n)
    {
        CLine* l = body->getFirstLine();
        for (int i = 0; i < n && l != nullptr; ++i) {
            l = l->getNextInFrame();
        }
        return l;
    }

    // A point inside line n of the body, `dx` twips from the frame's left.
    BRect AtLine(int n, int32_t dx, int32_t w = 1000, int32_t h = 800)
    {
        CLine* l = BodyLine(n);
        int32_t top = body->m_rcFrame.top + l->m_nBase - l->m_nAscent + 10;
        int32_t left = body->m_rcFrame.left + dx;
        return BRect(left, top, left + w, top + h);
    }

    uint16_t att = 0;
    CFrame* body = nullptr;
};

TEST_F(Anchors, FloatingObjectAnchorsAtItsParagraphsFirstLineAndRenumbersTheOthers)
{
    CLine* first = BodyLine(1);
    ASSERT_TRUE(first->isParaStart());
    ASSERT_FALSE(BodyLine(2)->isParaStart()) << "the fixture's second paragraph must break";
    const int chars = first->getCharNum();
    // An object already anchored at index 3 of the paragraph's first line.
    CFrame* earlier = Object(AtLine(1, 600), true);
    ASSERT_EQ(earlier->moveAnchorNode(first, 3), 1);
    first->setStatus(CLine::kDirty, 0);
    const uint32_t positions = first->m_arPos.count();

    CFrame* dropped = Object(AtLine(2, 2000));
    dropped->makeAnchorNode();

    EXPECT_EQ(dropped->m_pAnchorLine, first);
    EXPECT_EQ(dropped->m_nAnchorPos, 0);
    const CCharSet* entry = first->getCharSet(0);
    EXPECT_TRUE(entry->isAnchorLink());
    EXPECT_EQ(entry->code, dropped->anchorId());
    EXPECT_EQ(entry->getSubType(), 0);
    EXPECT_EQ(earlier->m_nAnchorPos, 4) << "raised by the entry made before it";
    EXPECT_EQ(first->getCharSet(earlier->m_nAnchorPos)->code, earlier->anchorId());
    EXPECT_EQ(first->getCharNum(), chars + 2);
    EXPECT_EQ(first->m_arPos.count(), positions + 1);
    EXPECT_EQ(first->m_arPos[0], 0u);
    EXPECT_EQ(first->getStatus(CLine::kAnchors), 1);
    EXPECT_FALSE(first->isDirty()) << "making an anchor does not send the line to layout";
}

TEST_F(Anchors, InlineObjectAnchorsAtTheCharacterUnderItsCorner)
{
    CLine* line = BodyLine(0);
    const int32_t x = static_cast<int32_t>(line->m_arPos[5]) + 5;
    CFrame* f = Object(AtLine(0, x), true);
    f->makeAnchorNode();
    EXPECT_EQ(f->m_pAnchorLine, line);
    EXPECT_EQ(f->m_nAnchorPos, 5);
    EXPECT_EQ(line->getCharSet(5)->code, f->anchorId());
    EXPECT_EQ(line->getCharSet(4)->code, u't');
    EXPECT_EQ(line->getCharSet(6)->code, u' ') << "the character under the corner follows the entry";
}

TEST_F(Anchors, NothingIsMadeWithoutTextUnderTheFrameOrInASlideDocument)
{
    CFrame* outside = Object(BRect(-5000, -5000, -4000, -4000));
    outside->makeAnchorNode();
    EXPECT_EQ(outside->m_pAnchorLine, nullptr);
    EXPECT_EQ(outside->changeAnchorNodePos(), 1) << "no text position: the anchor must move";

    const int before = BodyLine(1)->getCharNum();
    doc->docFlags |= FennikDoc::kSlideDoc;
    CFrame* onSlide = Object(AtLine(1, 500));
    onSlide->makeAnchorNode();
    EXPECT_EQ(onSlide->m_pAnchorLine, nullptr);
    EXPECT_EQ(BodyLine(1)->getCharNum(), before);
}

TEST_F(Anchors, RelocationAndRemovalKeepEveryRecordedIndexOnItsEntry)
{
    CLine* line = BodyLine(0);
    CFrame* a = Object(AtLine(0, 0), true);
    CFrame* b = Object(AtLine(0, 0), true);
    ASSERT_EQ(a->moveAnchorNode(line, 2), 1);
    ASSERT_EQ(b->moveAnchorNode(line, 6), 1);
    line->setStatus(CLine::kDirty, 0);
    const int chars = line->getCharNum();

    // The same place: nothing changes, not even the dirty mark.
    EXPECT_EQ(a->moveAnchorNode(line, 2), 1);
    EXPECT_EQ(line->getCharNum(), chars);
    EXPECT_FALSE(line->isDirty());

    // Moving a to another line lowers b's index and marks both lines.
    CLine* other = BodyLine(3);
    other->setStatus(CLine::kDirty, 0);
    ASSERT_EQ(a->moveAnchorNode(other, 1), 1);
    EXPECT_EQ(b->m_nAnchorPos, 5);
    EXPECT_EQ(line->getCharSet(5)->code, b->anchorId());
    EXPECT_EQ(other->getCharSet(1)->code, a->anchorId());
    EXPECT_TRUE(line->isDirty());
    EXPECT_TRUE(other->isDirty());
    EXPECT_EQ(line->getCharNum(), chars - 1);

    // A stale index is left alone: nothing removed, result 0.
    b->m_nAnchorPos = 4;
    EXPECT_EQ(b->skipAnchorNode(), 0);
    EXPECT_EQ(line->getCharNum(), chars - 1);
    b->m_nAnchorPos = 999;
    EXPECT_EQ(b->skipAnchorNode(), 0);
    b->m_nAnchorPos = 5;
    EXPECT_EQ(b->skipAnchorNode(), chars - 2) << "the line's remaining entries";
    EXPECT_EQ(b->m_pAnchorLine, nullptr);
    EXPECT_EQ(b->skipAnchorNode(), 0) << "no anchor line any more";

    EXPECT_EQ(a->moveAnchorNode(nullptr, 0), 0);
}

// Moving an anchor into a line whose entries must be made first: each refused request
// leaves exactly one entry, where the frame says it is.
TEST_F(Anchors, ARefusedMoveLeavesTheAnchorWhereItWas)
{
    CLine* from = BodyLine(0);
    CFrame* f = Object(AtLine(0, 0), true);
    ASSERT_EQ(f->moveAnchorNode(from, 2), 1);
    CFrame* box = Object(BRect(0, 0, 2000, 2000));
    auto* empty = new CLine();
    box->lineList()->insertAtTail(empty);
    const int chars = from->getCharNum();
    int result = -1;
    auto entries = [&](const CLine* l) {
        int n = 0;
        for (int i = 0; i < l->getCharNum(); ++i) {
            n += l->getCharSet(i)->isAnchorLink() && l->getCharSet(i)->code == f->anchorId() ? 1 : 0;
        }
        return n;
    };
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] { result = -1; };
    sweep.operation = [&] { result = f->moveAnchorNode(empty, 0); };
    sweep.check = [&] {
        EXPECT_EQ(entries(from) + entries(empty), 1);
        ASSERT_NE(f->m_pAnchorLine, nullptr) << "the anchor is never lost";
        EXPECT_EQ(f->m_pAnchorLine->getCharSet(f->m_nAnchorPos)->code, f->anchorId());
        EXPECT_EQ(f->m_pAnchorLine, result == 1 ? empty : from);
        EXPECT_EQ(from->getCharNum(), result == 1 ? chars - 1 : chars);
    };
    sweep.release = [&] {
        ASSERT_EQ(f->moveAnchorNode(from, 2), 1);
        delete empty->m_pCharSets;
        empty->m_pCharSets = nullptr;
    };
    EXPECT_GE(base_testing::SweepAllocationFailures(sweep), 1);
}

TEST_F(Anchors, AnchorMustMoveOnlyWhenItsParagraphChanged)
{
    CFrame* f = Object(AtLine(2, 1500));
    f->makeAnchorNode();
    ASSERT_EQ(f->m_pAnchorLine, BodyLine(1));
    EXPECT_EQ(f->changeAnchorNodePos(), 0);
    f->m_rcFrame = AtLine(3, 1500);  // still the second paragraph
    EXPECT_EQ(f->changeAnchorNodePos(), 0);
    f->m_rcFrame = AtLine(0, 1500);
    EXPECT_EQ(f->changeAnchorNodePos(), 1);
}

// Offsets derived from a rectangle give the same rectangle back, for every reference.
TEST_F(Anchors, OffsetsFromARectangleReproduceItForEveryReference)
{
    struct Case {
        int horz, vert, wrap;
        const char* name;
    };
    const Case cases[] = {
        {0, 0, 0, "page"}, {1, 1, 0, "margin"}, {2, 2, 0, "paragraph"}, {2, 2, 1, "paragraph square"},
        {3, 3, 0, "line"}, {4, 4, 0, "column"}, {0, 2, 2, "mixed"},     {1, 3, 1, "margin and line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFrame* f = Object(AtLine(2, 2500, 1200, 900));
        f->m_nHorzRel = static_cast<uint8_t>(c.horz);
        f->m_nVertRel = static_cast<uint8_t>(c.vert);
        f->m_flags[0] = static_cast<uint8_t>(c.wrap << 4);
        f->makeAnchorNode();
        ASSERT_NE(f->m_pAnchorLine, nullptr);
        const BRect wanted = f->m_rcFrame;
        f->recalcOrgDistOfFrame();
        BRect got = f->m_pAnchorLine->getPageRectOfParaAnchor(f, 0);
        EXPECT_EQ(got.left, wanted.left);
        EXPECT_EQ(got.top, wanted.top);
        EXPECT_EQ(got.right - got.left, wanted.right - wanted.left);
        EXPECT_EQ(got.bottom - got.top, wanted.bottom - wanted.top);
        f->skipAnchorNode();
    }
}

TEST_F(Anchors, PageRectangleRules)
{
    CLine* line = BodyLine(2);
    CFrame* f = Object(BRect(0, 0, 6000, 999));

    // A frame wider than its holder, offset -1339 by line, before the line's positions are valid.
    CFrame holder;
    holder.m_nType = CFrame::kTextBox;
    holder.m_rcFrame = BRect(1800, 1000, 5799, 9000);
    auto* lines = new CLineList();
    holder.m_pContent = lines;
    lines->m_pFrame = &holder;
    auto* own = new CLine();
    own->charSets()->Add(CCharSet(10, att, 0, 0));
    lines->insertAtTail(own);
    f->m_nHorzRel = 3;
    f->m_nOffsetX = CFrame::kCentreOnHolderOffset;
    ASSERT_EQ(holder.width(), 4000);
    EXPECT_EQ(own->getPageRectOfParaAnchor(f, 0).left, 800);

    // Paragraph reference, negative vertical offset: top and bottom ignore it, square keeps it.
    f->m_nHorzRel = 2;
    f->m_nVertRel = 2;
    f->m_nOffsetX = 0;
    f->m_nOffsetY = -400;
    f->m_flags[0] = 2 << 4;
    const int32_t ignored = line->getPageRectOfParaAnchor(f, 0).top;
    f->m_flags[0] = 1 << 4;
    EXPECT_EQ(line->getPageRectOfParaAnchor(f, 0).top, ignored - 400);

    // Wrap distances grow the rectangle by their sums.
    f->m_rcDist = BRect(100, 50, 100, 50);
    BRect plain = line->getPageRectOfParaAnchor(f, 0);
    BRect grown = line->getPageRectOfParaAnchor(f, 1);
    EXPECT_EQ((grown.right - grown.left) - (plain.right - plain.left), 200);
    EXPECT_EQ((grown.bottom - grown.top) - (plain.bottom - plain.top), 100);
    f->m_rcDist = BRect(0, 0, 0, 0);

    // Kept inside its anchor frame: 300 above its top moves down 300, height kept.
    f->m_nHorzRel = 4;
    f->m_nVertRel = 4;
    f->m_nOffsetX = 0;
    f->m_nOffsetY = -300;
    BRect free = line->getPageRectOfParaAnchor(f, 0);
    f->m_flags2 |= 0x40;
    BRect kept = line->getPageRectOfParaAnchor(f, 0);
    EXPECT_EQ(kept.top, free.top + 300);
    EXPECT_EQ(kept.top, body->m_rcFrame.top);
    EXPECT_EQ(kept.bottom - kept.top, free.bottom - free.top);

    // Right alignment on the holder.
    f->m_flags2 &= ~0x40u;
    f->m_nHorzRel = 2;
    f->m_flags[1] = 2 << 2;
    BRect right = line->getPageRectOfParaAnchor(f, 0);
    EXPECT_EQ(right.left, body->m_rcFrame.right - f->width());

    EXPECT_TRUE(line->getPageRectOfParaAnchor(nullptr, 0).IsEmpty());
}

// In Word-compatible layout a wrapping picture is kept on the paper; one its anchor would put
// past the paper's foot is pulled up, and the page's text keeps clear of where it is drawn.
TEST_F(Anchors, APicturePulledUpOntoThePaperKeepsTheTextClearOfWhereItIsDrawn)
{
    doc->docType = 3;
    CPage* page = body->m_pPage;
    const int32_t paper = page->m_paper.m_nHeight;
    struct Case {
        const char* where;
        int32_t top;
        bool listed;
    };
    for (const Case c : {Case{"past the foot", paper - 500, true}, Case{"on the paper", paper - 2000, false}}) {
        SCOPED_TRACE(c.where);
        CFrame* f = Object(BRect(2000, 0, 3000, 999));
        f->m_flags[1] = static_cast<uint8_t>(f->m_flags[1] | 0x80);  // a picture
        f->m_flags[0] = 1 << 4;
        f->m_rcDist = BRect(60, 40, 60, 40);
        f->m_nHorzRel = f->m_nVertRel = 0;
        f->m_nOffsetX = 2000;
        f->m_nOffsetY = c.top;
        const BRect asked = f->m_rcFrame;
        const BRect drawn = BodyLine(1)->getPageRectOfParaAnchor(f, 0);
        EXPECT_LE(drawn.bottom, paper);
        EXPECT_EQ(f->m_rcFrame, asked) << "the frame's own rectangle is set back";
        const int entry = page->m_pRunAroundArray != nullptr ? page->m_pRunAroundArray->find(f->m_nID) : -1;
        ASSERT_EQ(entry >= 0, c.listed);
        if (c.listed) {
            EXPECT_EQ(drawn.bottom, paper);
            EXPECT_EQ(page->m_pRunAroundArray->at(static_cast<uint32_t>(entry))->m_rcArea,
                      BRect(drawn.left - 60, drawn.top - 40, drawn.right + 60, drawn.bottom + 40));
        }
    }
}

// Web layout and HTML export switch page and margin references to the paragraph and back.
TEST_F(Anchors, PageReferencesBecomeParagraphReferencesAndReturn)
{
    CFrame* byPage = Object(AtLine(3, 2200));
    byPage->m_nHorzRel = 0;
    byPage->m_nVertRel = 1;
    byPage->makeAnchorNode();
    byPage->recalcOrgDistOfFrame();
    CFrame* byParagraph = Object(AtLine(0, 900));
    byParagraph->m_nHorzRel = byParagraph->m_nVertRel = 2;
    byParagraph->makeAnchorNode();
    byParagraph->m_nOffsetX = 123;
    byParagraph->m_nOffsetY = 45;
    CFrame* nowhere = Object(BRect(-9000, -9000, -8000, -8000));
    nowhere->m_nHorzRel = 1;
    nowhere->m_nVertRel = 0;
    const BRect place = byPage->m_rcFrame;
    const uint32_t flags = byPage->m_flags2;

    doc->changeAnchorPageToPara();
    EXPECT_EQ(byPage->m_nHorzRel, 2);
    EXPECT_EQ(byPage->m_nVertRel, 2);
    BRect followed = byPage->m_pAnchorLine->getPageRectOfParaAnchor(byPage, 0);
    EXPECT_EQ(followed.left, place.left) << "the frame keeps its place while following its paragraph";
    EXPECT_EQ(followed.top, place.top);
    EXPECT_EQ(byParagraph->m_nOffsetX, 123);
    EXPECT_EQ(nowhere->m_nHorzRel, 1) << "no line to follow: the references stay";
    EXPECT_EQ(nowhere->m_nVertRel, 0);

    doc->restoreAnchorPage();
    EXPECT_EQ(byPage->m_nHorzRel, 0);
    EXPECT_EQ(byPage->m_nVertRel, 1);
    EXPECT_EQ(byPage->m_flags2, flags) << "the saved-reference bits are cleared again";
    BRect back = byPage->m_pAnchorLine->getPageRectOfParaAnchor(byPage, 0);
    EXPECT_EQ(back.left, place.left);
    EXPECT_EQ(back.top, place.top);
    EXPECT_EQ(byParagraph->m_nHorzRel, 2);
    EXPECT_EQ(byParagraph->m_nVertRel, 2);
    EXPECT_EQ(byParagraph->m_nOffsetY, 45);
}

// What line placement reads of a line's anchored objects.
TEST_F(Anchors, LineHelpersReadTheObjectsAnchoredInIt)
{
    CLine* line = BodyLine(0);
    EXPECT_FALSE(line->isRunAroundObject(doc));
    EXPECT_EQ(line->getMaxMinusDy(doc), 0);
    CFrame* a = Object(BRect(0, 0, 99, 99), true);
    CFrame* b = Object(BRect(0, 0, 199, 99), true);
    CFrame* plain = Object(BRect(0, 0, 999, 99), true);
    a->m_flags[1] = b->m_flags[1] = 1 | (1 << 2);  // inline, aligned left
    a->m_rcDist = b->m_rcDist = BRect(10, 0, 20, 0);
    ASSERT_EQ(a->moveAnchorNode(line, 1), 1);
    ASSERT_EQ(plain->moveAnchorNode(line, 2), 1);
    ASSERT_EQ(b->moveAnchorNode(line, 4), 1);
    EXPECT_EQ(line->getLeftAlignWidth(doc, 2), 130);
    EXPECT_EQ(line->getLeftAlignWidth(doc, 5), 130 + 230) << "the unaligned object takes no room";
    EXPECT_FALSE(line->isRunAroundObject(doc)) << "inline objects do not push text aside";

    CFrame* low = Object(BRect(0, 0, 99, 99));
    CFrame* lower = Object(BRect(0, 0, 99, 99));
    low->m_nVertRel = lower->m_nVertRel = 2;
    low->m_nOffsetY = -100;
    lower->m_nOffsetY = -300;
    lower->m_flags[0] = 1 << 4;
    ASSERT_EQ(low->moveAnchorNode(line, 0), 1);
    ASSERT_EQ(lower->moveAnchorNode(line, 0), 1);
    EXPECT_EQ(line->getMaxMinusDy(doc), 300);
    EXPECT_TRUE(line->isRunAroundObject(doc));

    // A page-placed top-and-bottom object below which a rectangle must start.
    CFrame* band = Object(BRect(0, 0, 99, 499));
    band->m_flags[0] = 2 << 4;
    band->m_nOffsetY = 1000;
    ASSERT_EQ(band->moveAnchorNode(line, 0), 1);
    struct Case {
        BRect given;
        int32_t top;
    };
    for (Case c : {Case{BRect(0, 1200, 100, 1300), 1500}, Case{BRect(0, 600, 100, 900), 600},
                   Case{BRect(0, 1600, 100, 1700), 1600}}) {
        SCOPED_TRACE(c.given.top);
        BRect r = c.given;
        line->checkPageRunAroundForParaObject(doc, r);
        EXPECT_EQ(r.top, c.top);
        EXPECT_EQ(r.bottom - r.top, c.given.bottom - c.given.top);
    }
}

TEST_F(Anchors, TallTablesReportNothing)
{
    CFrame* table = Object(BRect(0, 0, 5000, 199), false, CFrame::kTable);
    BRect r = table->m_rcFrame;
    EXPECT_EQ(table->getPageRectOfParaAnchor(doc, r), 0);
    EXPECT_EQ(r, table->m_rcFrame);
}

TEST_F(Anchors, ChainOfCharacterAnchorsEndsInTheBodyText)
{
    CFrame* box = Object(AtLine(0, 0), true);
    ASSERT_EQ(box->moveAnchorNode(BodyLine(0), 1), 1);
    auto* inner = new CLine();
    inner->charSets()->Add(CCharSet(10, att, 0, 0));
    box->lineList()->insertAtTail(inner);
    CFrame* picture = Object(BRect(0, 0, 100, 100), true, CFrame::kRect);
    ASSERT_EQ(picture->moveAnchorNode(inner, 0), 1);

    EXPECT_EQ(picture->isAnchoredInBaseFrame(), 1);
    EXPECT_EQ(picture->isAnchoredInFrame(box), 1);
    EXPECT_EQ(picture->isAnchoredInFrame(body), 1);
    CFrame* stranger = Object(BRect(0, 0, 10, 10));
    EXPECT_EQ(picture->isAnchoredInFrame(stranger), 0);

    box->m_flags[1] = 0;  // the box floats: the chain stops at it
    EXPECT_EQ(picture->isAnchoredInBaseFrame(), 0);
    EXPECT_EQ(stranger->isAnchoredInBaseFrame(), 0) << "no anchor line";
}

}  // namespace
}  // namespace wordproc_testing
