// Anchored objects in layout: lines cut into bands around square-wrapped objects, pushed
// below top-and-bottom ones, inline objects on the baseline, the anchor lookup and its
// cache, hit tests with their tolerance, re-anchoring above the line, and taking objects out.
#include <algorithm>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "model/kdw_text.h"
#include "base_fixture.h"
#include "rt/engine_context.h"
#include "wordproc/app_static.h"
#include "wordproc/bookmark.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/kdw_export.h"
#include "wordproc/page.h"
#include "wordproc/run_around.h"
#include "wordproc/viewer_request.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {
namespace {

std::u16string Words(int n)
{
    static const char16_t* const kWords[] = {u"alpha", u"beta", u"gamma", u"delta", u"epsilon", u"zeta", u"eta"};
    std::u16string text;
    for (int i = 0; i < n; ++i) {
        text += (i > 0 ? u" " : u"");
        text += kWords[i % 7];
    }
    return text;
}

class AnchoredObjects : public WordDoc {
protected:
    void SetUp() override
    {
        WordDoc::SetUp();
        att = Att(u"Arial", 200);
        AddParagraphs(4);
        Arrange();
    }

    void AddParagraphs(int n)
    {
        for (int p = 0; p < n; ++p) {
            paragraphs.push_back(AddParagraph(Words(60), att, Para()));
        }
        body = BodyFrame();
        page = doc->getEditingPage(1);
    }

    // A new document of n paragraphs, not laid out yet, in place of the fixture's.
    void NewDocument(int n = 4)
    {
        DropDocument();
        MakeDocument();
        paragraphs.clear();
        att = Att(u"Arial", 200);
        AddParagraphs(n);
    }

    // A floating object anchored at the start of paragraph p, placed by the page.
    CFrame* Floating(int p, const BRect& rect, int wrap, int type = CFrame::kTextBox)
    {
        CFrame* f = ListedFrame(type, rect);
        f->m_nOffsetX = rect.left;
        f->m_nOffsetY = rect.top;
        f->m_flags[0] = static_cast<uint8_t>(wrap << 4);
        EXPECT_EQ(f->moveAnchorNode(paragraphs[static_cast<size_t>(p)], 0), 1);
        return f;
    }

    void ArrangeAll()
    {
        for (CLine* l = doc->getFirstLine(); l != nullptr; l = l->getNext()) {
            l->setStatus(CLine::kDirty, 1);
        }
        Arrange();
    }

    // The lines of paragraph p, in order.
    std::vector<CLine*> LinesOf(int p)
    {
        std::vector<CLine*> out;
        for (CLine* l = paragraphs[static_cast<size_t>(p)]; l != nullptr; l = l->getNext()) {
            out.push_back(l);
            if (l->isParaEnd()) {
                break;
            }
        }
        return out;
    }

    BRect PageRectOf(CLine* l)
    {
        const CFrame* f = l->getFrame();
        int32_t top = f->m_rcFrame.top + l->m_nBase - l->m_nAscent;
        return BRect(f->m_rcFrame.left, top, f->m_rcFrame.right, top + l->m_nAscent + l->m_nDescent);
    }

    uint16_t att = 0;
    std::vector<CLine*> paragraphs;
    CFrame* body = nullptr;
    CPage* page = nullptr;
};

// A square object leaves bands on both sides; a band of 380 twips is dropped, 381 kept.
TEST_F(AnchoredObjects, SquareWrapCutsBandsAndDropsTheNarrowOnes)
{
    const int32_t left = body->m_rcFrame.left;
    const int32_t right = body->m_rcFrame.right;
    CLine* line = paragraphs[1];
    BRect lineRect = PageRectOf(line);
    struct Case {
        int32_t leftBand;
        int bands;
    };
    for (Case c : {Case{380, 1}, Case{381, 2}, Case{0, 1}, Case{2000, 2}}) {
        SCOPED_TRACE(c.leftBand);
        BRect box(left + c.leftBand, lineRect.top - 100, left + c.leftBand + 1500, lineRect.bottom + 100);
        CFrame* f = Floating(1, box, 1);
        f->m_nHorzRel = f->m_nVertRel = 0;
        int n = CTextProc::makeRearrangeBand(doc, page, body, line, lineRect, 0);
        EXPECT_EQ(n, c.bands);
        const CBand* bands = AppStatic().bands;
        const CBand& last = bands[n - 1];
        EXPECT_EQ(last.start, box.right - left);
        EXPECT_EQ(last.end, right - left);
        if (c.bands == 2) {
            EXPECT_EQ(bands[0].start, 0);
            EXPECT_EQ(bands[0].end, c.leftBand);
        }
        f->skipAnchorNode();
        doc->frameList.remove(f);
    }
    // After a text-wrapping break a square object takes the whole line as top-and-bottom.
    CFrame* f = Floating(1, BRect(left + 2000, lineRect.top, left + 3000, lineRect.bottom), 1);
    EXPECT_EQ(CTextProc::makeRearrangeBand(doc, page, body, line, lineRect, 1), 0);
    // A line the object does not meet keeps one band.
    BRect below = lineRect;
    below.Move(0, 5000);
    EXPECT_EQ(CTextProc::makeRearrangeBand(doc, page, body, line, below, 0), 1);
    EXPECT_EQ(f->m_pAnchorLine, line);
}

TEST_F(AnchoredObjects, TextFlowsOnBothSidesOfASquareObject)
{
    const size_t plainLines = LinesOf(1).size();
    const int32_t left = body->m_rcFrame.left;
    CLine* first = paragraphs[1];
    BRect top = PageRectOf(first);
    BRect box(left + 3000, top.top + 50, left + 5500, top.top + 1500);
    CFrame* f = Floating(1, box, 1);
    f->m_nHorzRel = f->m_nVertRel = 0;
    const std::u16string before = BodyText();
    ArrangeAll();

    EXPECT_EQ(BodyText(), before) << "no character lost or doubled";
    int beside = 0;
    for (CLine* l : LinesOf(1)) {
        BRect r = PageRectOf(l);
        const bool meets = r.bottom > box.top && r.top < box.bottom;
        EXPECT_EQ(l->m_arBand.count(), meets ? 1u : 0u) << "line at " << r.top;
        beside += meets ? 1 : 0;
        for (int i = 0; meets && i + 1 < l->getCharNum(); ++i) {
            const int32_t x0 = left + static_cast<int32_t>(l->m_arPos[i]);
            const int32_t x1 = left + static_cast<int32_t>(l->m_arPos[i + 1]);
            if (x1 > x0 && l->getCharSet(i)->code != u' ') {
                EXPECT_TRUE(x1 <= box.left || x0 >= box.right) << "character " << i << " stands in the object";
            }
        }
    }
    EXPECT_GE(beside, 3);
    EXPECT_GT(LinesOf(1).size(), plainLines) << "the shorter lines beside it make the paragraph longer";
    EXPECT_EQ(f->m_rcFrame.left, box.left) << "the object stays where its page offsets put it";

    // The viewer page keeps the object's area free: each band is a text line of its own.
    CKDWExport exporter;
    ViewerPageRequest request;
    ASSERT_EQ(exporter.DoPageSaveFile(3, 1, &request, 0), 1);
    ASSERT_NE(request.page, nullptr);
    int leftOf = 0;
    int rightOf = 0;
    for (uint32_t i = 0; i < request.page->dataObjects.count(); ++i) {
        if (request.page->dataObjects[i]->GetType() != kKDWTextLine) {
            continue;
        }
        auto* t = static_cast<KDWTextLine*>(request.page->dataObjects[i]);
        if (t->y <= box.top + 300 || t->y >= box.bottom - 300) {
            continue;
        }
        EXPECT_TRUE(t->x + t->width <= box.left || t->x >= box.right) << "a text line at " << t->y << " runs into it";
        leftOf += t->x + t->width <= box.left ? 1 : 0;
        rightOf += t->x >= box.right ? 1 : 0;
    }
    EXPECT_GE(leftOf, 2);
    EXPECT_GE(rightOf, 2);
    KDWDelete(request.page);
    KDWDelete(request.document);
}

// A right-aligned paragraph beside a square object is aligned in each band.
TEST_F(AnchoredObjects, EachBandAlignsItsOwnCharacters)
{
    for (CLine* l : LinesOf(1)) {
        l->m_nParaAttrID = Para(1);
    }
    const int32_t left = body->m_rcFrame.left;
    BRect box(left + 3000, PageRectOf(paragraphs[1]).top, left + 5000, PageRectOf(paragraphs[1]).top + 1000);
    CFrame* f = Floating(1, box, 1);
    f->m_nHorzRel = f->m_nVertRel = 0;
    ArrangeAll();
    int checked = 0;
    for (CLine* l : LinesOf(1)) {
        if (l->m_arBand.count() != 1 || l->isParaEnd()) {
            continue;
        }
        const int split = static_cast<int>(l->m_arBand[0]);
        auto lastInk = [&](int from, int to) {
            int32_t end = 0;
            for (int i = from; i < to; ++i) {
                const CCharSet* c = l->getCharSet(i);
                if (c->isTextLink() && c->code != u' ' && !c->isCRLink()) {
                    end = static_cast<int32_t>(l->m_arPos[i]) + CTextProc::getCharWid(doc, l, i);
                }
            }
            return end;
        };
        EXPECT_EQ(lastInk(0, split), box.left - left) << "the left band's text ends at the object";
        EXPECT_EQ(lastInk(split, l->getCharNum()), body->width()) << "the right band's at the frame's edge";
        EXPECT_GE(static_cast<int32_t>(l->m_arPos[split]), box.right - left);
        ++checked;
    }
    EXPECT_GE(checked, 2);
}

TEST_F(AnchoredObjects, TopAndBottomObjectPushesLinesBelowItInSteps)
{
    CLine* first = paragraphs[2];
    const BRect natural = PageRectOf(first);
    BRect box(body->m_rcFrame.left + 1000, natural.top + 20, body->m_rcFrame.left + 4000, natural.top + 1234);
    CFrame* f = Floating(2, box, 2);
    f->m_nHorzRel = f->m_nVertRel = 0;
    ArrangeAll();

    const BRect pushed = PageRectOf(first);
    EXPECT_GE(pushed.top, box.bottom) << "nothing stands beside a top-and-bottom object";
    EXPECT_EQ((pushed.top - natural.top) % CTextProc::kBandSearchStep, 0);
    EXPECT_LT(pushed.top - box.bottom, CTextProc::kBandSearchStep);
    EXPECT_EQ(first->m_arBand.count(), 0u);
    for (CLine* l : LinesOf(1)) {
        BRect r = PageRectOf(l);
        EXPECT_FALSE(r.bottom > box.top && r.top < box.bottom) << "the paragraph before stays clear";
    }
}

TEST_F(AnchoredObjects, FirstLineOfABodyFrameStaysWhenNothingFits)
{
    CLine* first = body->getFirstLine();
    const BRect natural = PageRectOf(first);
    BRect box(body->m_rcFrame.left, body->m_rcFrame.top, body->m_rcFrame.right, body->m_rcFrame.bottom + 100);
    CFrame* f = Floating(0, box, 2);
    f->m_nHorzRel = f->m_nVertRel = 0;
    ArrangeAll();
    EXPECT_EQ(PageRectOf(first).top, natural.top);
    EXPECT_NE(paragraphs[1]->getPage(), page) << "the rest goes to the next page";
}

// In Word-compatible layout an object anchored in the page's header pushes the body text.
TEST_F(AnchoredObjects, HeaderObjectsPushBodyTextInWordLayoutOnly)
{
    auto* header = new CFrame();
    header->m_nType = CFrame::kHeader;
    header->m_pContent = header->newElementByType(CFrame::kHeader);
    header->m_rcFrame = BRect(body->m_rcFrame.left, 300, body->m_rcFrame.right, 700);
    header->m_pPage = page;
    page->m_pSpecialList->insertAtTail(header);
    auto* line = new CLine();
    line->charSets()->Add(CCharSet(10, att, 0, 0));
    header->lineList()->insertAtTail(line);
    const BRect top = PageRectOf(body->getFirstLine());
    CFrame* box = ListedFrame(CFrame::kTextBox, BRect(body->m_rcFrame.left + 3000, top.top - 200,
                                                      body->m_rcFrame.left + 5000, top.top + 900));
    box->m_nOffsetX = box->m_rcFrame.left;
    box->m_nOffsetY = box->m_rcFrame.top;
    box->m_flags[0] = 1 << 4;
    ASSERT_EQ(box->moveAnchorNode(line, 0), 1);
    struct Case {
        int docType;
        bool pushed;
    };
    for (Case c : {Case{3, true}, Case{2, false}}) {
        SCOPED_TRACE(c.docType);
        doc->docType = c.docType;
        ArrangeAll();
        EXPECT_EQ(body->getFirstLine()->m_arBand.count() > 0, c.pushed);
    }
}

// An inline object's bottom sits half a line spacing below the baseline (on it in HWP layout).
TEST_F(AnchoredObjects, InlineObjectSitsHalfALineSpacingBelowTheBaseline)
{
    struct Case {
        int docType;
        bool half;
    };
    for (Case c : {Case{3, true}, Case{2, false}}) {
        SCOPED_TRACE(c.docType);
        doc->docType = c.docType;
        CLine* line = paragraphs[3];
        CFrame* picture = ListedFrame(CFrame::kRect, BRect(0, 0, 99, 99));
        picture->m_rcDist = BRect(0, 0, 0, 30);
        picture->m_flags[1] = 1;
        ASSERT_EQ(picture->moveAnchorNode(line, 3), 1);
        ArrangeAll();
        ASSERT_EQ(picture->m_pAnchorLine, line);
        const int32_t baseline = body->m_rcFrame.top + line->m_nBase;
        const int32_t spacing = CTextProc::getLineSpace(doc, line, true, false);
        ASSERT_GT(spacing, 0) << "150 % spacing leaves room below the line";
        EXPECT_EQ(picture->m_rcFrame.bottom + 30, baseline + (c.half ? spacing / 2 : 0));
        EXPECT_EQ(picture->m_rcFrame.left, body->m_rcFrame.left + static_cast<int32_t>(line->m_arPos[3]));
        EXPECT_EQ(picture->width(), 100);
        picture->skipAnchorNode();
        doc->frameList.remove(picture);
    }
}

// The same frame looked up twice is answered from the cache; another frame resets it.
TEST_F(AnchoredObjects, AnchorLookupIsCachedUntilAnotherFrameIsAsked)
{
    CFrame* a = Floating(2, BRect(0, 0, 100, 100), 0);
    CFrame* b = Floating(3, BRect(0, 0, 100, 100), 0);
    CLocation at;
    ASSERT_EQ(CTextProc::getAnchorPositionInPage(doc, page, a->anchorId(), at, CTextProc::kSearchPage), 1);
    EXPECT_EQ(at.line, paragraphs[2]);
    EXPECT_EQ(at.index, 0);
    // A second entry with a's id earlier in the text: a search would find it, the cache does not.
    CLine* earlier = paragraphs[0];
    earlier->charSets()->InsertAt(1, CCharSet(a->anchorId(), att, CCharSet::kAnchor, 0));
    earlier->setStatus(CLine::kAnchors, 1);
    CLocation again;
    ASSERT_EQ(CTextProc::getAnchorPositionInPage(doc, page, a->anchorId(), again, CTextProc::kSearchPage), 1);
    EXPECT_EQ(again.line, paragraphs[2]) << "answered from the cache";

    CLocation other;
    ASSERT_EQ(CTextProc::getAnchorPositionInPage(doc, page, b->anchorId(), other, CTextProc::kSearchPage), 1);
    EXPECT_EQ(other.line, paragraphs[3]);
    EXPECT_EQ(doc->anchorCacheId, b->anchorId());
    CLocation searched;
    ASSERT_EQ(CTextProc::getAnchorPositionInPage(doc, page, a->anchorId(), searched, CTextProc::kSearchPage), 1);
    EXPECT_EQ(searched.line, earlier) << "another frame reset the cache: a is searched again";
    EXPECT_EQ(searched.index, 1);

    CTextProc::resetAnchorPositionCache(doc);
    EXPECT_EQ(doc->anchorCacheId, 0);
    EXPECT_FALSE(doc->anchorCache.isValid());
    CLocation none;
    EXPECT_EQ(CTextProc::getAnchorPositionInPage(doc, page, 4321, none, CTextProc::kSearchPage), 0);
    EXPECT_FALSE(none.isValid());
    EXPECT_EQ(CTextProc::getAnchorPositionInPage(doc, nullptr, a->anchorId(), none, CTextProc::kSearchPage), 0);
    EXPECT_EQ(CTextProc::getAnchorPositionInDoc(doc, b->anchorId(), none, CTextProc::kSearchDoc), 1);
    EXPECT_EQ(CTextProc::getAnchorPositionInDoc(doc, b->anchorId(), none, 0), 0) << "no pages asked for";

    // A search over pages advances the progress a page at a time, never past its total.
    g_FennikThreadAtom.progressTotal = 1;
    g_FennikThreadAtom.progressDone = 0;
    EXPECT_EQ(CTextProc::getAnchorPositionInDoc(doc, 4321, none, CTextProc::kSearchDoc), 0);
    EXPECT_EQ(g_FennikThreadAtom.progressDone, 1);
    EXPECT_EQ(CTextProc::getAnchorPositionInDoc(doc, 4322, none, CTextProc::kSearchDoc), 0);
    EXPECT_EQ(g_FennikThreadAtom.progressDone, 1);
}

// The cached answer goes with its line: a deleted line is never given back.
TEST_F(AnchoredObjects, CachedAnchorDiesWithItsLine)
{
    CFrame* box = ListedFrame(CFrame::kTextBox, BRect(0, 0, 999, 999));
    auto* doomed = new CLine();
    doomed->charSets()->Add(CCharSet(10, att, 0, 0));
    body->lineList()->insertAtTail(doomed);
    doomed->setStatus(CLine::kAnchors, 1);
    ASSERT_EQ(box->moveAnchorNode(doomed, 0), 1);
    CLocation at;
    ASSERT_EQ(CTextProc::getAnchorPositionInPage(doc, page, box->anchorId(), at, CTextProc::kSearchPage), 1);
    ASSERT_EQ(doc->anchorCache.line, doomed);

    ASSERT_EQ(box->moveAnchorNode(paragraphs[3], 0), 1);
    CTextProc::deleteOneLine(doomed);
    EXPECT_FALSE(doc->anchorCache.isValid());
    CLocation again;
    ASSERT_EQ(CTextProc::getAnchorPositionInPage(doc, page, box->anchorId(), again, CTextProc::kSearchPage), 1);
    EXPECT_EQ(again.line, paragraphs[3]);
}

TEST_F(AnchoredObjects, HitsWithinSixtyTwipsOfAnAnchoredObject)
{
    CFrame* box = Floating(1, BRect(3000, 3000, 4000, 4000), 1);
    box->m_nHorzRel = box->m_nVertRel = 0;
    ArrangeAll();
    struct Case {
        BPoint point;
        bool hit;
    };
    for (Case c : {Case{{3500, 3500}, true}, Case{{2940, 3500}, true}, Case{{4060, 4060}, true},
                   Case{{2939, 3500}, false}, Case{{3500, 4061}, false}}) {
        SCOPED_TRACE(c.point.x * 100000 + c.point.y);
        EXPECT_EQ(CTextProc::detectAnchorObjectInText(doc, body, c.point), c.hit ? box : body);
    }
}

// An object anchored as a character finds its anchor, holder and page again; a paragraph
// object follows its paragraph when asked.
TEST_F(AnchoredObjects, ObjectsFindTheirAnchorHolderAndPage)
{
    CFrame* box = Floating(2, BRect(0, 0, 999, 499), 0);
    box->m_flags[1] = 1;
    box->m_pAnchorLine = nullptr;
    box->m_nAnchorPos = 77;
    EXPECT_EQ(CTextProc::setFrameAnchorPosition(doc, box), 1);
    EXPECT_EQ(box->m_pAnchorLine, paragraphs[2]);
    EXPECT_EQ(box->m_nAnchorPos, 0);
    EXPECT_EQ(CTextProc::getAnchorBasicFrame(doc, box), body);

    box->m_pPage = nullptr;
    EXPECT_EQ(CTextProc::restoreBackwardPointOfPage(doc, box), page);
    EXPECT_EQ(box->m_pPage, page);

    CFrame* floating = Floating(1, BRect(0, 0, 999, 499), 0);
    EXPECT_EQ(CTextProc::setFrameAnchorPosition(doc, floating), 0) << "only objects anchored as characters";
    EXPECT_EQ(CTextProc::getAnchorBasicFrame(doc, floating), nullptr);
    floating->m_nVertRel = 2;
    floating->m_nOffsetY = 100;
    floating->m_nHorzRel = 0;
    floating->m_nOffsetX = 3000;
    CTextProc::moveFrameWithOrgPara(doc, page, floating);
    const BRect expected = paragraphs[1]->getPageRectOfParaAnchor(floating, 0);
    EXPECT_EQ(floating->m_rcFrame.left, 3000);
    EXPECT_EQ(floating->m_rcFrame.top, expected.top);
    EXPECT_EQ(floating->m_rcFrame.top, PageRectOf(paragraphs[1]).top + 100) << "100 below its paragraph's top";

    // The object, now standing in its line as a character, is laid out there again.
    ASSERT_EQ(paragraphs[2]->m_arPos[1] - paragraphs[2]->m_arPos[0], 0u) << "laid out while it floated";
    CTextProc::updateParentOfAnchor(doc, box, 0);
    EXPECT_EQ(paragraphs[2]->m_arPos[1] - paragraphs[2]->m_arPos[0], static_cast<uint32_t>(box->width()));
    EXPECT_FALSE(paragraphs[2]->isDirty());
}

// A page-placed object above its line's previous line moves to the frame's first line once.
TEST_F(AnchoredObjects, ObjectAboveItsLineIsReanchoredToTheFramesFirstLineOnce)
{
    CFrame* box = Floating(3,
                           BRect(body->m_rcFrame.left + 500, body->m_rcFrame.top + 100, body->m_rcFrame.left + 1500,
                                 body->m_rcFrame.top + 600),
                           1);
    box->m_nHorzRel = box->m_nVertRel = 0;
    ArrangeAll();
    CLine* first = body->getFirstLine();
    EXPECT_EQ(box->m_pAnchorLine, first);
    EXPECT_EQ(box->m_nAnchorPos, 0);
    EXPECT_EQ(paragraphs[3]->getFirstLink()->isAnchorLink(), false) << "the entry left its old line";

    ASSERT_EQ(box->moveAnchorNode(paragraphs[3], 0), 1);
    ArrangeAll();
    EXPECT_EQ(box->m_pAnchorLine, paragraphs[3]) << "moved once: the next pass leaves it";
}

TEST_F(AnchoredObjects, ObjectsMoveWithWhatHoldsThemAndLeaveWithTheirEntries)
{
    CFrame* box = Floating(1, BRect(2000, 2000, 5000, 5000), 0);
    auto* inner = new CLine();
    inner->charSets()->Add(CCharSet(10, att, 0, 0));
    box->lineList()->insertAtTail(inner);
    CFrame* picture = ListedFrame(CFrame::kRect, BRect(2100, 2100, 2199, 2199));
    picture->m_flags[1] = 1;
    ASSERT_EQ(picture->moveAnchorNode(inner, 0), 1);

    CTextProc::moveAnchorObject(doc, page, box, 2500, 1800, 0);
    EXPECT_EQ(box->m_rcFrame, BRect(2500, 1800, 5500, 4800));
    EXPECT_EQ(picture->m_rcFrame, BRect(2600, 1900, 2699, 1999)) << "the box's contents follow it";

    CLine* line = nullptr;
    int index = -1;
    EXPECT_EQ(CTextProc::getParentBasicFrameOfFrame(picture, &line, &index), body);
    EXPECT_EQ(line, paragraphs[1]);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(CTextProc::getParentBasicFrameOfFrame(body, &line, &index), nullptr);
    EXPECT_EQ(CTextProc::getAnchorParent(doc, picture), box);

    CFrameList taken;
    EXPECT_EQ(CTextProc::pullAnchorFrame(doc, inner->m_pCharSets, &taken), 1);
    EXPECT_EQ(taken.getFirst(), picture);
    EXPECT_EQ(doc->frameList.getFrame(picture->anchorId()), nullptr);

    const int chars = paragraphs[1]->getCharNum();
    EXPECT_EQ(CTextProc::deleteAnchorLink(doc, paragraphs[1], 0), 1);
    EXPECT_EQ(paragraphs[1]->getCharNum(), chars - 1);
    EXPECT_EQ(doc->frameList.getFrame(box->anchorId()), nullptr);
    EXPECT_EQ(CTextProc::deleteAnchorLink(doc, paragraphs[1], 0), 0) << "no anchor entry there any more";
    delete box;
}

// What a reader of the page sees of its layout: each line's page, text, positions and baseline.
using Layout = std::vector<std::tuple<int, std::u16string, std::vector<int32_t>, int32_t>>;

Layout LayoutOf(const std::vector<LaidLine>& lines)
{
    Layout out;
    for (const LaidLine& l : lines) {
        out.emplace_back(l.page, l.text, l.positions, l.base);
    }
    return out;
}

// The first line where two layouts part, reported alone.
void ExpectSameLayout(const Layout& actual, const Layout& expected)
{
    EXPECT_EQ(actual.size(), expected.size()) << "lines";
    for (size_t i = 0; i < actual.size() && i < expected.size(); ++i) {
        if (actual[i] != expected[i]) {
            ADD_FAILURE() << "line " << i << " parts: base " << std::get<3>(actual[i]) << " against "
                          << std::get<3>(expected[i]) << ", " << std::get<1>(actual[i]).size() << " against "
                          << std::get<1>(expected[i]).size() << " characters";
            return;
        }
    }
}

// A square or top-and-bottom object, placed by the page, as a user leaves it.
struct ObjectState {
    int32_t dx, dy, width, height;  // from the body frame's top left
    int wrap;
    bool present = true;
};

class RunAroundList : public AnchoredObjects {
protected:
    BRect RectOf(const ObjectState& o) const
    {
        const int32_t left = body->m_rcFrame.left + o.dx;
        const int32_t top = body->m_rcFrame.top + o.dy;
        return BRect(left, top, left + o.width, top + o.height);
    }

    // The object anchored in the first paragraph, where the state puts it.
    CFrame* Place(const ObjectState& o)
    {
        CFrame* f = Floating(0, RectOf(o), o.wrap);
        f->m_nHorzRel = f->m_nVertRel = 0;
        f->m_rcDist = BRect(60, 60, 60, 60);
        return f;
    }

    // The layout a new document of the same text gives with the object in that state.
    Layout FreshLayout(const ObjectState& o)
    {
        NewDocument();
        if (o.present) {
            Place(o);
        }
        Arrange();
        return LayoutOf(Lines());
    }

    // Every entry of the page's list is the area of a wrapping frame of the page where it
    // stands now, once.
    void ExpectListWhole(CPage* p)
    {
        const CRunAroundArray* list = p->m_pRunAroundArray;
        for (uint32_t i = 0; list != nullptr && i < list->count(); ++i) {
            const CRunAround& e = *list->at(i);
            const CFrame* f = doc->frameList.getFrame(static_cast<uint16_t>(e.m_nFrameID));
            ASSERT_NE(f, nullptr) << "entry " << i << " names no frame";
            EXPECT_EQ(list->find(e.m_nFrameID), static_cast<int>(i)) << "one entry a frame";
            EXPECT_NE(f->wrapType(), 0);
            BRect area = f->m_rcFrame;
            area.InflateRect(f->m_rcDist.left, f->m_rcDist.top, f->m_rcDist.right, f->m_rcDist.bottom);
            EXPECT_EQ(e.m_rcArea, area) << "entry " << i << " is the frame's area where it stands";
            EXPECT_EQ(e.m_nWrapType, f->wrapType());
        }
    }
};

// A square box beside the first paragraph's lower lines, and what the user makes of it.
constexpr ObjectState kBox{3000, 600, 1500, 1400, 1};

// Moving, resizing, rewrapping or deleting an object lays the text beside it out as a new
// document with the object in its new state is laid out; the page's list follows.
TEST_F(RunAroundList, AChangedObjectReflowsItsPageAsAFreshLayoutWould)
{
    struct Case {
        const char* change;
        ObjectState after;
    };
    const Case cases[] = {
        {"moved", {1000, 1900, 1500, 1400, 1}},
        {"resized", {3000, 600, 3200, 2100, 1}},
        {"rewrapped top and bottom", {3000, 600, 1500, 1400, 2}},
        {"rewrapped to none", {3000, 600, 1500, 1400, 0}},
        {"deleted", {3000, 600, 1500, 1400, 1, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        const Layout fresh = FreshLayout(c.after);
        const Layout unchanged = FreshLayout(kBox);
        ASSERT_NE(fresh, unchanged) << "the change moves text";

        NewDocument();
        CFrame* f = Place(kBox);
        Arrange();
        ASSERT_NE(page->m_pRunAroundArray, nullptr);
        EXPECT_GE(page->m_pRunAroundArray->find(f->m_nID), 0) << "placed, the box has its area";
        const BRect target = RectOf(c.after);
        if (!c.after.present) {
            EXPECT_EQ(CTextProc::deleteAnchorLink(doc, paragraphs[0], 0), 1);
            EXPECT_EQ(page->m_pRunAroundArray->find(f->m_nID), -1) << "the area leaves with the box";
            delete f;
            CTextProc::updateRunAroundArea(doc, page, 0);
        } else {
            BRect size(f->m_rcFrame.left, f->m_rcFrame.top, f->m_rcFrame.left + c.after.width,
                       f->m_rcFrame.top + c.after.height);
            CTextProc::resizeFrame(doc, page, f, size);
            f->m_nOffsetX = target.left;
            f->m_nOffsetY = target.top;
            f->m_flags[0] = static_cast<uint8_t>(c.after.wrap << 4);
            CTextProc::updateRunAroundOfFrame(doc, f, page);
            EXPECT_EQ(f->m_rcFrame, target);
            EXPECT_EQ(page->m_pRunAroundArray->find(f->m_nID) >= 0, c.after.wrap != 0);
        }
        ExpectSameLayout(LayoutOf(Lines()), fresh);
        ExpectListWhole(page);
    }
}

// Objects anchored in the lines of page 2, and those page 2 holds by itself, leave page 1's
// list and lines as they were.
TEST_F(RunAroundList, AnObjectOnAnotherPageAddsNothingToThisOne)
{
    NewDocument(16);
    Arrange();
    CPage* second = doc->getEditingPage(2);
    ASSERT_NE(second, nullptr);
    const Layout plain = LayoutOf(Lines());
    auto pageLines = [](const Layout& all, int n) {
        Layout out;
        for (const auto& l : all) {
            if (std::get<0>(l) == n) {
                out.push_back(l);
            }
        }
        return out;
    };
    CLine* onSecond = second->getFirstLine();
    ASSERT_NE(onSecond, nullptr);
    const BRect box(body->m_rcFrame.left + 2500, body->m_rcFrame.top + 300, body->m_rcFrame.left + 4500,
                    body->m_rcFrame.top + 1800);
    struct Case {
        const char* holder;
        bool anchored;
    };
    for (const Case c : {Case{"anchored in a line of page 2", true}, Case{"held by page 2", false}}) {
        SCOPED_TRACE(c.holder);
        CFrame* f = ListedFrame(CFrame::kTextBox, box, 2);
        f->m_nOffsetX = box.left;
        f->m_nOffsetY = box.top;
        f->m_nHorzRel = f->m_nVertRel = 0;
        f->m_flags[0] = static_cast<uint8_t>(1 << 4);
        if (c.anchored) {
            ASSERT_EQ(f->moveAnchorNode(onSecond, 0), 1);
        }
        CTextProc::updateRunAroundArea(doc, page, 0);
        CTextProc::updateRunAroundArea(doc, second, 0);
        const Layout now = LayoutOf(Lines());
        ExpectSameLayout(pageLines(now, 1), pageLines(plain, 1));
        EXPECT_NE(pageLines(now, 2), pageLines(plain, 2)) << "page 2's text runs around it";
        EXPECT_TRUE(page->m_pRunAroundArray == nullptr || page->m_pRunAroundArray->find(f->m_nID) == -1);
        ASSERT_NE(second->m_pRunAroundArray, nullptr);
        EXPECT_GE(second->m_pRunAroundArray->find(f->m_nID), 0);
        ExpectListWhole(second);
        if (c.anchored) {
            EXPECT_EQ(CTextProc::deleteAnchorLink(doc, f->m_pAnchorLine, f->m_nAnchorPos), 1);
        } else {
            doc->frameList.unLink(f);
        }
        delete f;
        CTextProc::updateRunAroundArea(doc, second, 0);
        ExpectSameLayout(LayoutOf(Lines()), plain);
    }
}

// An object whose anchor goes on to the next page takes its area along: the page it left
// keeps no entry for it and lays its text out as though it had never stood there.
TEST_F(RunAroundList, AnObjectWhoseAnchorGoesToTheNextPageLeavesThisPagesList)
{
    NewDocument(16);
    Arrange();
    CPage* second = doc->getEditingPage(2);
    ASSERT_NE(second, nullptr);
    auto firstPage = [](const Layout& all) {
        Layout out;
        std::copy_if(all.begin(), all.end(), std::back_inserter(out),
                     [](const auto& l) { return std::get<0>(l) == 1; });
        return out;
    };
    const Layout plain = firstPage(LayoutOf(Lines()));
    // Placed by its paragraph, so that the layout moves it with its anchor.
    CFrame* f = Place(kBox);
    f->m_nVertRel = 2;
    f->m_nOffsetY = 300;
    ArrangeAll();
    ASSERT_NE(page->m_pRunAroundArray, nullptr);
    ASSERT_GE(page->m_pRunAroundArray->find(f->m_nID), 0);
    ASSERT_NE(firstPage(LayoutOf(Lines())), plain) << "the box pushes page 1's text";
    // Well into page 2, so that the text page 1 takes back does not bring it along.
    CLine* later = second->getFirstLine();
    for (int i = 0; i < 10 && later->getNext() != nullptr; ++i) {
        later = later->getNext();
    }
    ASSERT_EQ(f->moveAnchorNode(later, 0), 1);
    ArrangeAll();
    EXPECT_EQ(f->m_pPage, second);
    EXPECT_EQ(page->m_pRunAroundArray->find(f->m_nID), -1) << "the page it left keeps no area for it";
    ASSERT_NE(second->m_pRunAroundArray, nullptr);
    EXPECT_GE(second->m_pRunAroundArray->find(f->m_nID), 0);
    ExpectListWhole(page);
    ExpectListWhole(second);
    CTextProc::updateRunAroundArea(doc, page, 0);
    ExpectSameLayout(firstPage(LayoutOf(Lines())), plain);
}

// Each heap request of a move refused in turn: the list names only frames where they stand,
// no text is lost, and laying the page out again gives the fresh layout.
TEST_F(RunAroundList, ARefusedRequestLeavesTheListAndTheLayoutWhole)
{
    const ObjectState moved{1000, 1900, 1500, 1400, 1};
    const Layout fresh = FreshLayout(moved);
    DropDocument();
    CFrame* f = nullptr;
    std::u16string text;
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] {
        NewDocument();
        f = Place(kBox);
        Arrange();
        text = BodyText();
    };
    sweep.operation = [&] {
        const BRect target = RectOf(moved);
        f->m_nOffsetX = target.left;
        f->m_nOffsetY = target.top;
        CTextProc::updateRunAroundOfFrame(doc, f, page);
    };
    sweep.check = [&] {
        EXPECT_EQ(BodyText(), text);
        ExpectListWhole(page);
        // The refusal is answered; the next layout of the page runs whole.
        Tqcontext.fatalErrorPending = 0;
        CTextProc::updateRunAroundArea(doc, page, 0);
        ExpectSameLayout(LayoutOf(Lines()), fresh);
        ExpectListWhole(page);
    };
    sweep.release = [&] { DropDocument(); };
    EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
    MakeDocument();
}

// Word-compatible merging slides a rectangle right past a collected one whose right edge
// lies inside it, keeping its width.
TEST_F(RunAroundList, MergedRectanglesSlidePastTheOnesBeforeThem)
{
    struct Case {
        BRect collected;
        BRect expected;
        int moved;
    };
    const BRect rect(1000, 1000, 2000, 1500);
    const Case cases[] = {
        {BRect(500, 1200, 1400, 1300), BRect(1400, 1000, 2400, 1500), 1},  // right edge inside
        {BRect(500, 1200, 2000, 1300), rect, 0},                           // reaches its right edge
        {BRect(500, 1200, 1000, 1300), rect, 0},                           // ends at its left edge
        {BRect(500, 1500, 1400, 1900), rect, 0},                           // below it
    };
    for (const Case& c : cases) {
        AppStatic().overlaps[0] = c.collected;
        BRect r = rect;
        EXPECT_EQ(CTextProc::recalcRunArndRect(r, 1), c.moved);
        EXPECT_EQ(r, c.expected);
    }
}

// In Word-compatible layout an object that may not overlap the others is placed past the
// one before it in the line that anchors both; elsewhere, or when it may overlap, it stays.
TEST_F(RunAroundList, AnObjectThatMayNotOverlapIsPlacedPastTheOneBeforeIt)
{
    struct Case {
        int docType;
        bool mayOverlap;
        bool slides;
    };
    for (const Case c : {Case{3, false, true}, Case{3, true, false}, Case{2, false, false}}) {
        SCOPED_TRACE(::testing::Message() << "type " << c.docType << (c.mayOverlap ? ", may overlap" : ""));
        NewDocument();
        doc->docType = c.docType;
        CFrame* second = Place({2000, 0, 1500, 1400, 1});
        CFrame* first = Place({1000, 0, 1500, 1400, 1});
        if (!c.mayOverlap) {
            second->m_flags2 &= ~0x10u;
        }
        Arrange();
        const int32_t asked = RectOf({2000, 0, 1500, 1400, 1}).left;
        const int32_t past = first->m_rcFrame.right + first->m_rcDist.right + second->m_rcDist.left;
        EXPECT_EQ(second->m_rcFrame.left, c.slides ? past : asked);
        EXPECT_EQ(second->m_rcFrame.right - second->m_rcFrame.left, 1500) << "it keeps its width";
        ExpectListWhole(page);
    }
}

// An object the page holds by itself, anchored in no line, pushes the text from the page's
// first layout on, as it does once the page's list is made anew.
TEST_F(RunAroundList, AnObjectThePageHoldsPushesTextFromTheFirstLayout)
{
    const Layout plain = FreshLayout({0, 0, 0, 0, 0, false});
    for (const int wrap : {1, 2}) {
        SCOPED_TRACE(wrap);
        NewDocument();
        CFrame* held = ListedFrame(CFrame::kTextBox, RectOf(kBox));
        held->m_flags[0] = static_cast<uint8_t>(wrap << 4);
        Arrange();
        const Layout first = LayoutOf(Lines());
        EXPECT_NE(first, plain);
        ASSERT_NE(page->m_pRunAroundArray, nullptr);
        EXPECT_GE(page->m_pRunAroundArray->find(held->m_nID), 0);
        CTextProc::updateRunAroundArea(doc, page, 0);
        ExpectSameLayout(LayoutOf(Lines()), first);
        ExpectListWhole(page);
    }
}

}  // namespace
}  // namespace wordproc_testing
